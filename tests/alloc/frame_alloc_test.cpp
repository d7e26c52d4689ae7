// A frame that makes no object allocates no memory: its work runs on what the scene already holds.
// Every allocation of this program is counted, so it runs on its own, apart from the other tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/game_world.h"

namespace {
std::size_t allocations = 0;

void* allocate(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace gametest {
namespace {

using G = OmbrivelGameManager;
constexpr plat::Ticks kFrame = 16'667;  // the game's 60 frames a second

class FrameAllocations : public GameScene {
protected:
    // Allocations made by one frame.
    std::size_t frameAllocations() {
        const std::size_t before = allocations;
        engine->frame(kFrame);
        return allocations - before;
    }
    std::size_t flakes() const { return obj("canvasSnow").children().size(); }
};

TEST_F(FrameAllocations, FramesOnViewA1AllocateNothing) {
    play();
    gm().wallNo = G::WALL_A1;
    engine->runFor(2, kFrame);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(frameAllocations(), 0u) << "frame " << i;
}

TEST_F(FrameAllocations, FramesOnViewC4AllocateNothingUnlessTheyMakeAFlake) {
    play(inHouse('C'));
    gm().wallNo = G::WALL_C4;
    gm().doesHaveC4Now = 1;
    engine->runFor(4, kFrame);  // flakes made and removed once already
    int made = 0, removed = 0;
    for (int i = 0; i < 600; ++i) {
        const std::size_t before = flakes();
        const std::size_t n = frameAllocations();
        // The snow timer starts again from 0 exactly when a flake is made; a new object is allocated,
        // which also shows that the count sees the engine's allocations.
        if (gm().time == 0) {
            ++made;
            EXPECT_GT(n, 0u) << "frame " << i;
            continue;
        }
        if (flakes() < before) ++removed;
        ASSERT_EQ(n, 0u) << "frame " << i << ", " << flakes() << " flakes";
    }
    // The window saw flakes come and go, and the frames that removed one allocated nothing either.
    EXPECT_GT(made, 10);
    EXPECT_GT(removed, 10);
}

}  // namespace
}  // namespace gametest
