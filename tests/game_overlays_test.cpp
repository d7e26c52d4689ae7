// The touch blocker, the black-out and the white-out of the real scene against taps, their timed
// hides, a cancel-all that drops those hides, and continuations due at the same moment.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::HasSubstr;

// A button at the bottom of the scene, and a stagehand that shows the touch blocker when told.
const char* const kProbe = R"(
object probeButton parent=panelWallsA button=gameManeger.StartBGMA
object stagehand
component Stagehand on=stagehand
  target = imageBlockTouch
)";

class Overlays : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        addSceneFile(kProbe);
        startGame();
    }
    // Taps the probe; empty when the tap reached its operation, else why it was refused.
    std::string tapProbe() {
        const plat::headless::TapOutcome out = engine->tap("probeButton", 1);
        return out.delivered ? std::string() : out.refusal;
    }
    Stagehand& stagehand() const { return *obj("stagehand").getComponent<Stagehand>(); }
};

TEST_F(Overlays, TheStartOverlayTakesEveryTapUntilItGoes) {
    EXPECT_THAT(tapProbe(), HasSubstr("covered by imageStartWait"));
    run(4.7);
    EXPECT_THAT(tapProbe(), HasSubstr("covered by imageStartWait"));
    run(0.1);
    EXPECT_EQ(tapProbe(), "");
}

TEST_F(Overlays, TheTouchBlockerStaysUntilABlockTouchOffRunsEvenAfterACancelAll) {
    run(5);
    obj("imageBlockTouch").setActive(true);
    gm().schedule("BlockTouchOff", 1.5);
    EXPECT_THAT(tapProbe(), HasSubstr("covered by imageBlockTouch"));
    gm().cancelScheduled();
    run(60);  // the blocker has no fade of its own
    EXPECT_TRUE(active("imageBlockTouch"));
    EXPECT_THAT(tapProbe(), HasSubstr("covered by imageBlockTouch"));
    runOp("BlockTouchOff");
    EXPECT_EQ(tapProbe(), "");
}

struct Overlay {
    const char* show;
    const char* hide;
    const char* object;
};
const Overlay kOverlays[] = {
    {"LongBlackOut", "LongBlackOutOff", "imageLongBlackOut"},
    {"LongWhiteOut", "LongWhiteOutOff", "imageLongWhiteOut"},
};

TEST_F(Overlays, AnOverlayTakesTapsWhileDarkAndGoesSixSecondsLater) {
    run(5);
    for (const Overlay& o : kOverlays) {
        SCOPED_TRACE(o.object);
        runOp(o.show);
        EXPECT_THAT(tapProbe(), HasSubstr(std::string("covered by ") + o.object));
        run(5.8);
        EXPECT_TRUE(active(o.object));
        EXPECT_THAT(tapProbe(), HasSubstr(std::string("covered by ") + o.object));
        run(0.2);
        EXPECT_FALSE(active(o.object));
        EXPECT_EQ(tapProbe(), "");
    }
}

TEST_F(Overlays, ASecondOverlayWithinSixSecondsEndsWithTheFirst) {
    run(5);
    for (const Overlay& o : kOverlays) {
        SCOPED_TRACE(o.object);
        runOp(o.show);
        run(3);
        runOp(o.show);
        run(2.9);
        EXPECT_TRUE(active(o.object));
        run(0.1);
        EXPECT_FALSE(active(o.object));  // six seconds after the first
        run(3.5);                        // the second hide finds it hidden and changes nothing
        EXPECT_FALSE(active(o.object));
        EXPECT_EQ(engine->pendingContinuations(), 0u);
    }
}

// A cancel-all drops the hide; the overlay stays shown but turns see-through and tap-free by itself
// six seconds after it was shown, so the play screen comes back.
TEST_F(Overlays, AnOverlayWhoseHideWasCancelledStillLetsTapsThroughAfterSixSeconds) {
    run(5);
    for (const Overlay& o : kOverlays) {
        SCOPED_TRACE(o.object);
        runOp(o.show);
        run(1);
        gm().cancelScheduled();
        run(4.8);
        EXPECT_THAT(tapProbe(), HasSubstr(std::string("covered by ") + o.object));
        run(0.2);
        EXPECT_TRUE(active(o.object));
        EXPECT_TRUE(obj(o.object).faded());
        EXPECT_EQ(tapProbe(), "");
        // Hidden and shown again, it is dark again.
        runOp(o.hide);
        runOp(o.show);
        EXPECT_THAT(tapProbe(), HasSubstr(std::string("covered by ") + o.object));
        run(6);
    }
}

// A continuation due at the same moment as a pending BlockTouchOff runs after it when it was
// scheduled after it, so a chain that shows the blocker again keeps it.
TEST_F(Overlays, ContinuationsDueTogetherRunInTheOrderTheyWereScheduled) {
    run(5);
    for (const bool blockerFirst : {true, false}) {
        SCOPED_TRACE(blockerFirst);
        obj("imageBlockTouch").setActive(true);
        if (blockerFirst) {
            gm().schedule("BlockTouchOff", 1.5);
            stagehand().schedule("ShowTarget", 1.5);
        } else {
            stagehand().schedule("ShowTarget", 1.5);
            gm().schedule("BlockTouchOff", 1.5);
        }
        run(1.5);
        EXPECT_EQ(active("imageBlockTouch"), blockerFirst);
    }
}

}  // namespace
}  // namespace gametest
