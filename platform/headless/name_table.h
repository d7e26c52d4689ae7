#pragma once
// The scene's objects by name: open addressing in one flat array, so a lookup, an insert or an erase
// touches a slot or two and allocates nothing once the table has grown. The keys are the objects' own
// names, which never change while an object is in the table.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace plat::headless {

class NameTable {
public:
    // Room for n names without growing.
    void reserve(std::size_t n) {
        if (n * 2 > slots_.size()) rehash(std::bit_ceil(std::max<std::size_t>(n * 2, 16)));
    }

    Object* find(std::string_view name) const {
        if (slots_.empty()) return nullptr;
        const std::uint64_t h = hash(name);
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.object) return nullptr;
            if (s.hash == h && s.object->name() == name) return s.object;
        }
    }
    bool contains(std::string_view name) const { return find(name) != nullptr; }

    // Files o under its own name; false, and nothing changes, when the name is taken.
    bool insert(Object* o) {
        if ((size_ + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(slots_.size() * 2, 16));
        const std::uint64_t h = hash(o->name());
        std::size_t i = h & mask_;
        for (; slots_[i].object; i = (i + 1) & mask_)
            if (slots_[i].hash == h && slots_[i].object->name() == o->name()) return false;
        slots_[i] = {h, o};
        ++size_;
        return true;
    }

    // Takes o out, if it is the object filed under its name.
    void erase(const Object* o) {
        if (slots_.empty()) return;
        std::size_t i = hash(o->name()) & mask_;
        for (; slots_[i].object != o; i = (i + 1) & mask_)
            if (!slots_[i].object) return;
        // Moves up every later entry of the run that may sit in the freed slot, so no probe stops early.
        for (std::size_t j = (i + 1) & mask_; slots_[j].object; j = (j + 1) & mask_) {
            const std::size_t home = slots_[j].hash & mask_;
            if (((j - home) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --size_;
    }

    std::size_t size() const { return size_; }

    // Eight bytes at a time, mixed by multiplication; names differ most often in their last bytes.
    static std::uint64_t hash(std::string_view s) {
        std::uint64_t h = 0x9e3779b97f4a7c15ull ^ s.size();
        const char* p = s.data();
        std::size_t n = s.size();
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        std::uint64_t w = 0;
        for (std::size_t k = 0; k < n; ++k) w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
        h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        return h ^ (h >> 33);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        Object* object = nullptr;  // null: free
    };

    void rehash(std::size_t capacity) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        for (const Slot& s : old) {
            if (!s.object) continue;
            std::size_t i = s.hash & mask_;
            while (slots_[i].object) i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

}  // namespace plat::headless
