// Waits and continuations at every frame rate the program offers, with the frame length it uses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Session.h"
#include "tests/engine_world.h"

namespace enginetest {
namespace {

plat::Ticks frameAt(int fps) {
    ombrivel::Settings s;
    s.fps = fps;
    return s.frameTicks();
}

// The first frame at or after `from + span`, for frames of dt from `from`.
plat::Ticks firstFrameBy(plat::Ticks from, plat::Ticks span, plat::Ticks dt) { return from + (span + dt - 1) / dt * dt; }

// A chain of 0.5 s, 0.5 s and 1 s, and a wait of its 2 s: each link runs in the first frame at or after
// its time counted from the chain's start, so the lateness of one link is not passed on to the next, and
// the wait lasts until the last link has run, however the frames fall on the delays.
TEST_F(World, AWaitOutlastsTheChainMeantToEndWithItAtEveryFrameRate) {
    start("S", "object Manager\ncomponent Probe on=Manager\n");
    auto& p = comp<Probe>("Manager");
    for (int fps = 10; fps <= 144; ++fps) {
        SCOPED_TRACE("at " + std::to_string(fps) + " fps");
        const plat::Ticks dt = frameAt(fps);
        const plat::Ticks from = engine->now();
        const std::size_t mark = engine->logs().size();
        p.schedule("ChainHalf", 0.5);
        engine->runFor(2, dt);
        const auto& l = engine->logs();
        ASSERT_EQ(l.size(), mark + 3);
        const plat::Ticks half = l[mark].at, chain = l[mark + 1].at, b = l[mark + 2].at;
        EXPECT_TRUE(l[mark].text.starts_with("ChainHalf@") && l[mark + 1].text.starts_with("ChainB@") &&
                    l[mark + 2].text.starts_with("B@"));
        EXPECT_EQ(half, firstFrameBy(from, 500'000, dt));
        EXPECT_EQ(chain, firstFrameBy(from, 1'000'000, dt));
        EXPECT_EQ(b, firstFrameBy(from, 2'000'000, dt));
        EXPECT_EQ(engine->now(), std::max(b, firstFrameBy(from, 2'000'000, dt)));
        // Where the frames divide the delays, the chain ends on the frame of its exact time.
        if (fps % 2 == 0) {
            EXPECT_EQ(b - from, 2 * fps * dt);
        }
    }
}

// One that sets itself again every half second, for ten minutes of play: every run is in the frame of
// its own time from the first, and a wait of a second then lasts at most a frame more.
TEST_F(World, AContinuationThatKeepsSettingItselfNeitherDriftsNorStretchesAWait) {
    start("S", "object Manager\ncomponent Probe on=Manager\n");
    auto& p = comp<Probe>("Manager");
    for (int fps : {10, 59, 60, 61, 144}) {
        SCOPED_TRACE("at " + std::to_string(fps) + " fps");
        const plat::Ticks dt = frameAt(fps);
        const plat::Ticks from = engine->now();
        p.repeats.clear();
        p.schedule("Repeat", 0.5);
        engine->runFor(600, dt);
        EXPECT_LE(engine->now() - from, 600'000'000 + dt);
        const plat::Ticks waitFrom = engine->now();
        engine->runFor(1, dt);
        EXPECT_LE(engine->now() - waitFrom, 1'000'000 + dt);
        p.cancelScheduled();
        ASSERT_GE(p.repeats.size(), 1200u);
        for (std::size_t i = 0; i < p.repeats.size(); ++i) {
            const plat::Ticks due = firstFrameBy(from, static_cast<plat::Ticks>(i + 1) * 500'000, dt);
            if (p.repeats[i] != due) {
                ADD_FAILURE() << "run " << i << " at " << p.repeats[i] << ", not in the frame of its time, " << due;
                break;
            }
        }
    }
}

// A continuation given no delay by a running one waits for the next frame, behind every one already
// due in this frame.
TEST_F(World, NoDelayFromARunningContinuationMeansTheNextFrame) {
    start("S", "object Manager\ncomponent Probe on=Manager\n");
    auto& p = comp<Probe>("Manager");
    p.schedule("ChainNow", 0.5);
    p.schedule("B", 0.5);
    for (int i = 0; i < 5; ++i) engine->frame(kDt);
    EXPECT_THAT(logs(1), ::testing::ElementsAre("ChainNow@0.500", "B@0.500"));
    EXPECT_EQ(engine->pendingContinuations(), 1u);
    engine->frame(kDt);
    EXPECT_THAT(logs(1), ::testing::ElementsAre("ChainNow@0.500", "B@0.500", "A@0.600"));
}

// One that sets itself again within a frame, over and over, cannot keep a wait from ending.
TEST_F(World, ContinuationsShorterThanAFrameDoNotHoldAWait) {
    start("S", "object Manager\ncomponent Probe on=Manager\n");
    auto& p = comp<Probe>("Manager");
    const plat::Ticks dt = frameAt(30);
    p.schedule("Again", 0.001);
    engine->runFor(1, dt);
    EXPECT_EQ(engine->now(), firstFrameBy(0, 1'000'000, dt));
    EXPECT_EQ(engine->pendingContinuations(), 1u);
}

}  // namespace
}  // namespace enginetest
