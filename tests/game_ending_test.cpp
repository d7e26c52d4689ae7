// The ending on the real scene, through taps: the last key picked up in C5, the key turned in the last
// door with the chain at its times, the goal screen with its review prompt and its buttons, the way
// back to the title, and what a continue after the escape finds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/game_ads_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Access = OmbrivelGameManagerTestAccess;

// A longer game in house C after the pupa finale: the red bear door is open, the last key lies in
// C5. The tree, owned and never planted, keeps an icon in the bar that tells whether taps get through.
const Store kFinale = {{"HouseCNow", 1}, {"FirstInC", 1}, {"Lid", 1},      {"SetLid", 1},    {"Tree", 1},
                       {"Key3", 1},      {"SetKey3", 1},  {"FatherOut", 1}, {"Lighter", 1}, {"LastdoorOn", 1},
                       {"Last1", 1},     {"Last2", 1},    {"Last3", 1},     {"PupaBreak", 3}};
const Store kLastKey = with(kFinale, {{"LastKey", 1}});

const std::string kPackageId = "org.example.test.room";

class Ending : public AdsScene {
protected:
    using G = OmbrivelGameManager;

    void playEnding(const Store& stored) {
        seed(stored);
        journal.lines.clear();
        plat::headless::EngineOptions o;
        o.dataDir = dataDir().string();
        o.scenesDir = scenesDir.string();
        o.language = plat::SystemLanguage::English;
        o.settings = testPages();
        o.settings["app.packageId"] = kPackageId;
        engine = std::make_unique<Engine>(adRegistry(), o, &journal);
        engine->startScene(kGameScene);
        run(5);
        journal.lines.clear();
    }
    // The last door's keyhole, opened from view C1 with the last key selected.
    void atKeyhole() {
        taps({"buttonItemIconUILastKey", "buttonZoomLastdoor", "buttonZoomLastdoorKey"});
        ASSERT_TRUE(Access::selected(gm(), item("LastKey")));
    }
    void turnKey() {
        ASSERT_EQ(tap("buttonLastDoorOpen"), "");
        pressedAt = engine->now();
    }
    void runTo(double seconds) {
        const plat::Ticks until = pressedAt + plat::secondsToTicks(seconds);
        ASSERT_GE(until, engine->now());
        if (until > engine->now()) engine->runFor(plat::ticksToSeconds(until - engine->now()), kDt);
    }
    // The goal screen fully up, its prompt answered or not.
    void toGoalScreen() {
        atKeyhole();
        turnKey();
        runTo(20.1);
    }
    bool tappable(const std::string& name) { return engine->tapRefusal(obj(name)).empty(); }
    float parameter(const std::string& name) const { return engine->recordedAudio().parameter(name).value_or(-1); }
    float bgmSpeed() const { return gm().*Access::bgmSpeed(); }
    float masterSpeed() const { return gm().*Access::masterSpeed(); }
    float houseCTarget() const { return gm().*Access::channels()[4].target; }
    float masterBgmTarget() const { return gm().*Access::channels()[0].target; }

    plat::Ticks pressedAt = 0;
};

// --- the last key ---

TEST_F(Ending, TheLastKeyInC5GoesIntoTheBarWithTouchHeldForASecondAndAHalfAndIsSaved) {
    playEnding(kFinale);
    ASSERT_EQ(tap("buttonRightC1"), "");  // C2
    ASSERT_EQ(tap("buttonRightC2"), "");  // C3
    ASSERT_EQ(tap("buttonRightC3"), "");  // C4
    ASSERT_EQ(tap("buttonRedBearDoor"), "");
    run(8.1);
    ASSERT_EQ(gm().wallNo, G::WALL_C5);
    ASSERT_TRUE(obj("imageLastKey").visible());
    ASSERT_EQ(stored("LastKey"), -1);

    const std::size_t m = cueMark();
    ASSERT_EQ(tap("buttonGetLastKey"), "");
    EXPECT_THAT(cueNames(m), ElementsAre("Play_Good"));
    EXPECT_FALSE(active("imageLastKey"));
    EXPECT_TRUE(active("buttonItemIconUILastKey"));
    EXPECT_TRUE(active("buttonCItemIconUILastKey"));
    EXPECT_EQ(gm().doesHaveLastKey, 1);
    EXPECT_EQ(stored("LastKey"), 1);
    EXPECT_FALSE(Access::selected(gm(), item("LastKey")));  // owned, not yet selected
    run(1.3);
    EXPECT_FALSE(tappable("buttonItemIconUITree"));
    run(0.3);
    EXPECT_TRUE(tappable("buttonItemIconUITree"));

    relaunch();
    EXPECT_TRUE(active("buttonItemIconUILastKey"));
    EXPECT_FALSE(active("imageLastKey"));
}

// --- the keyhole ---

TEST_F(Ending, TheKeyholeWithoutTheLastKeySelectedDoesNothing) {
    for (const std::string& selectedItem : std::vector<std::string>{"", "Tree"}) {
        SCOPED_TRACE("selected: " + (selectedItem.empty() ? std::string("none") : selectedItem));
        playEnding(kLastKey);
        if (!selectedItem.empty()) {
            ASSERT_EQ(tap("buttonItemIconUI" + selectedItem), "");
        }
        taps({"buttonZoomLastdoor", "buttonZoomLastdoorKey"});
        const std::size_t m = journal.mark();
        const std::size_t pending = engine->pendingContinuations();
        ASSERT_EQ(tap("buttonLastDoorOpen"), "");
        run(25);
        EXPECT_THAT(journal.since(m, {"cue ", "show ", "hide ", "log: ", "error: ", "open "}), IsEmpty());
        EXPECT_EQ(engine->pendingContinuations(), pending);
        EXPECT_TRUE(active("buttonItemIconUILastKey"));
        EXPECT_TRUE(active("imageZoomLastDoorKey"));
        EXPECT_TRUE(active("buttonMenu"));
        EXPECT_FLOAT_EQ(bgmSpeed(), 100);
    }
}

// --- the ending chain ---

// What the chain shows, sampled just before and just after each of its moments.
struct Moment {
    double at;
    bool blocked, keyOn, keyhole, keyBack, doorOpen, menu, white, goal, review, goalButtons;
};
const std::vector<Moment> kChain = {
    // at  blocked keyOn  keyhole keyBack doorOpen menu  white  goal   review goalButtons
    {0.0, true, true, true, false, false, true, false, false, false, false},
    {1.9, true, true, true, false, false, true, false, false, false, false},
    {2.0, true, true, false, false, true, false, false, false, false, false},
    {3.9, true, true, false, false, true, false, false, false, false, false},
    {4.0, false, true, false, false, true, false, true, false, false, false},
    {7.9, false, true, false, false, true, false, true, false, false, false},
    {8.0, false, true, false, false, true, false, true, true, false, false},
    {11.9, false, true, false, false, true, false, true, true, false, false},
    {12.0, false, true, false, false, true, false, false, true, false, false},
    {18.9, false, true, false, false, true, false, false, true, false, false},
    {19.0, false, true, false, false, true, false, false, true, true, false},
    {19.9, false, true, false, false, true, false, false, true, true, false},
    {20.0, false, true, false, false, true, false, false, true, true, true},
    {60.0, false, true, false, false, true, false, false, true, true, true},
};

TEST_F(Ending, TheKeyOpensTheDoorAndTheGoalScreenComesAtItsTimesWithoutASave) {
    playEnding(kLastKey);
    atKeyhole();
    const auto storedBefore = engine->sqliteStore().values();
    const std::size_t cuesFrom = cueMark();
    turnKey();
    EXPECT_FALSE(active("buttonItemIconUILastKey"));
    EXPECT_EQ(houseCTarget(), 0);
    EXPECT_FLOAT_EQ(bgmSpeed(), 80);
    for (const Moment& s : kChain) {
        runTo(s.at);
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        EXPECT_EQ(active("imageBlockTouch"), s.blocked);
        EXPECT_EQ(active("imageZoomLastDoorKeyOn"), s.keyOn);
        EXPECT_EQ(active("imageZoomLastDoorKey"), s.keyhole);
        EXPECT_EQ(active("imageZoomLastDoorBack"), s.keyBack);
        EXPECT_EQ(active("imageWallLastDoorOpen"), s.doorOpen);
        EXPECT_EQ(active("buttonMenu"), s.menu);
        EXPECT_EQ(active("imageGoalWhiteOut"), s.white);
        EXPECT_EQ(active("imageGoal"), s.goal);
        EXPECT_EQ(active("imageReviewAndroid"), s.review);
        for (const char* b : {"buttonGoToBackToTitle", "buttonGoalShare", "buttonGoalAboutUs"})
            EXPECT_EQ(active(b), s.goalButtons) << b;
        // The game under the ending never takes a tap again.
        EXPECT_FALSE(tappable("buttonItemIconUITree"));
        EXPECT_FALSE(tappable("imageWallLastDoorBack"));
    }
    std::vector<std::pair<plat::Ticks, std::string>> posted;
    const auto& events = engine->recordedAudio().events();
    for (std::size_t i = cuesFrom; i < events.size(); ++i) posted.emplace_back(events[i].at - pressedAt, events[i].event);
    using Cue = std::pair<plat::Ticks, std::string>;
    EXPECT_THAT(posted, ElementsAre(Cue{0, "Play_LastOpen"}, Cue{plat::secondsToTicks(2), "Play_LastDoor"},
                                    Cue{plat::secondsToTicks(2), "Play_EndingBGM"}));
    EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
    EXPECT_FLOAT_EQ(bgmSpeed(), 80);
    EXPECT_TRUE(Access::selected(gm(), item("LastKey")));
    EXPECT_EQ(engine->pendingContinuations(), 0u);
}

// The key turns once per scene: a second press during the ending or after it posts and schedules
// nothing, though the last key is still the selected item.
TEST_F(Ending, TheLastDoorTurnsOncePerScene) {
    playEnding(kLastKey);
    atKeyhole();
    turnKey();
    for (const double at : {1.0, 30.0}) {
        runTo(at);
        SCOPED_TRACE("again at " + std::to_string(at) + " s");
        ASSERT_TRUE(Access::selected(gm(), item("LastKey")));
        const std::size_t m = journal.mark();
        const std::size_t pending = engine->pendingContinuations();
        runOp("PushButtonLastDoorOpen");
        EXPECT_THAT(journal.since(m, {"cue ", "schedule ", "show ", "hide "}), IsEmpty());
        EXPECT_EQ(engine->pendingContinuations(), pending);
    }
}

TEST_F(Ending, HouseCsMusicFadesOutAtEightyUnitsASecond) {
    playEnding(kLastKey);
    run(2);  // the house's music at full volume
    ASSERT_FLOAT_EQ(parameter("vol_Ombrivel_C_RTPC"), 100);
    atKeyhole();
    turnKey();
    const float atPress = parameter("vol_Ombrivel_C_RTPC");
    runTo(0.5);
    EXPECT_NEAR(parameter("vol_Ombrivel_C_RTPC"), atPress - 40, 0.01);
    runTo(1.3);
    EXPECT_FLOAT_EQ(parameter("vol_Ombrivel_C_RTPC"), 0);
    EXPECT_FLOAT_EQ(parameter("vol_Ombrivel_MasterBGM"), 100);
}

// --- the goal screen ---

struct GoalTap {
    std::string what;
    std::vector<std::string> taps;
    std::vector<std::string> out;        // cues, log lines and opened pages, in order
    std::vector<std::string> shown, hidden;
};
const std::vector<GoalTap> kGoalTaps = {
    {"review yes", {"buttonReviewYes"}, {kClick, "open market://details?id=" + kPackageId}, {"imageGoal"},
     {"imageReviewAndroid"}},
    {"review no", {"buttonReviewNo"}, {kClick}, {"imageGoal"}, {"imageReviewAndroid"}},
    {"about us", {"buttonGoalAboutUs"}, {kNativeHide, kClick}, {"imageAboutUs", "imageGoal"}, {"imageMenu"}},
    {"about us and back", {"buttonGoalAboutUs", "buttonAboutUsOut"}, {kNativeHide, kClick, kNativeRender, kClick},
     {"imageGoal", "imageReviewAndroid"}, {"imageAboutUs", "imageMenu"}},
    {"a page from about us", {"buttonGoalAboutUs", "buttonMusic"},
     {kNativeHide, kClick, "open https://music.example/soundtrack", kClick}, {"imageAboutUs", "imageGoal"}, {}},
};

TEST_F(Ending, EachGoalScreenButtonDoesItsOwnThingAndTheGoalScreenStays) {
    for (const GoalTap& c : kGoalTaps) {
        SCOPED_TRACE(c.what);
        playEnding(kLastKey);
        toGoalScreen();
        const std::size_t m = journal.mark();
        taps(c.taps);
        EXPECT_EQ(journal.since(m, kOutward), c.out);
        for (const auto& s : c.shown) EXPECT_TRUE(obj(s).visible()) << s;
        for (const auto& h : c.hidden) EXPECT_FALSE(active(h)) << h;
        EXPECT_EQ(engine->scene()->name(), kGameScene);
        EXPECT_TRUE(engine->recordedShares().records().empty());
    }
}

TEST_F(Ending, TheGoalShareSendsTheCongratulationWithACaptureAndKeepsItsButton) {
    playEnding(kLastKey);
    toGoalScreen();
    ASSERT_EQ(tap("buttonGoalShare"), "");
    run(1);
    const auto& shares = engine->recordedShares().records();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_THAT(shares[0].text, HasSubstr("Congratulations! Just escaped from OmbrivelRoom."));
    EXPECT_TRUE(shares[0].imageExisted);
    EXPECT_TRUE(active("buttonGoalShare"));
    EXPECT_TRUE(active("buttonShareButton"));  // the menu's share is not this one
    EXPECT_TRUE(active("imageGoal"));
}

// --- back to the title ---

TEST_F(Ending, BackToTheTitleBlacksOutFadesTheMusicThenStopsAllAsksForAnAdAndLoadsTheTitle) {
    playEnding(kLastKey);
    toGoalScreen();
    const auto storedBefore = engine->sqliteStore().values();
    const std::size_t m = journal.mark();
    ASSERT_EQ(tap("buttonGoToBackToTitle"), "");
    pressedAt = engine->now();
    EXPECT_THAT(journal.since(m, kOutward), ElementsAre(kClick));
    EXPECT_TRUE(active("imageGoalBlackOut"));
    // The black cover takes every tap: the goal screen cannot be used or left twice.
    for (const char* b : {"buttonGoToBackToTitle", "buttonGoalAboutUs", "buttonGoalShare", "buttonReviewNo"})
        EXPECT_FALSE(tappable(b)) << b;
    EXPECT_FLOAT_EQ(masterSpeed(), 20);
    EXPECT_EQ(masterBgmTarget(), 0);
    const float atPress = parameter("vol_Ombrivel_MasterBGM");
    runTo(2.5);
    EXPECT_NEAR(parameter("vol_Ombrivel_MasterBGM"), atPress - 50, 0.01);
    runTo(5.0);
    EXPECT_FLOAT_EQ(parameter("vol_Ombrivel_MasterBGM"), 0);
    runTo(5.9);
    EXPECT_EQ(engine->scene()->name(), kGameScene);
    EXPECT_THAT(journal.since(m, kOutward), ElementsAre(kClick));
    const std::size_t atSix = journal.mark();
    runTo(6.0);
    std::vector<std::string> atTitle = journal.since(atSix, {"cue ", "log: ", "error: ", "load scene", "scene "});
    atTitle.resize(std::min<std::size_t>(atTitle.size(), 4));  // what the title scene does at its start is its own
    EXPECT_THAT(atTitle, ElementsAre("cue All_Stop", kInterstitialShow, "load scene OmbrivelTitleScene",
                            "scene OmbrivelTitleScene"));
    EXPECT_EQ(engine->scene()->name(), "OmbrivelTitleScene");
    EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
}

// With the real ad components and no ad loaded, the title comes all the same; a continue finds the
// game as it was before the door opened, and the ending plays again.
TEST_F(GameScene, AfterTheEscapeAContinueHasTheLastKeyInTheBarAndTheDoorShut) {
    play(kLastKey);
    taps({"buttonItemIconUILastKey", "buttonZoomLastdoor", "buttonZoomLastdoorKey", "buttonLastDoorOpen"});
    run(20.1);
    ASSERT_EQ(tap("buttonGoToBackToTitle"), "");
    run(6.1);
    ASSERT_EQ(engine->scene()->name(), "OmbrivelTitleScene");
    EXPECT_EQ(stored("LastKey"), 1);

    relaunch();
    EXPECT_TRUE(active("buttonItemIconUILastKey"));
    for (const char* o : {"imageWallLastDoorOpen", "imageGoal", "imageGoalWhiteOut", "imageGoalBlackOut",
                          "imageReviewAndroid", "imageZoomLastDoorKeyOn", "buttonGoToBackToTitle"})
        EXPECT_FALSE(active(o)) << o;
    EXPECT_TRUE(active("buttonMenu"));
    EXPECT_TRUE(active("imageZoomLastDoorBack"));
    EXPECT_FLOAT_EQ(gm().*Access::masterSpeed(), 100);
    EXPECT_FLOAT_EQ(gm().*Access::bgmSpeed(), 100);
    taps({"buttonItemIconUILastKey", "buttonZoomLastdoor", "buttonZoomLastdoorKey", "buttonLastDoorOpen"});
    run(8.1);
    EXPECT_TRUE(active("imageGoal"));
}

}  // namespace
}  // namespace gametest
