#pragma once
// The persistent key-value store: 32-bit integers by string key, global across scenes.

#include <cstdint>
#include <string_view>

namespace plat {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    // Deleting a key that was never written changes nothing.
    virtual void deleteKey(std::string_view key) = 0;
    // Writes every change to disk now.
    virtual void save() = 0;
};

}  // namespace plat
