// The headless engine's rules, each pinned by a case that fails when the rule breaks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/headless/quote.h"
#include "platform/headless/sqlite_store.h"
#include "tests/engine_world.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using plat::headless::SceneError;

// The order of the objects is their drawing order. Blocker comes last, so once shown it lies over
// the buttons; Manager comes before Go, so what is put under Manager is drawn below Go. Dropper
// and DropperCap call operations whose names differ in the case of one letter.
const char* kProbeScene = R"(
object Canvas
object Manager parent=Canvas
component Probe on=Manager
  target = Blocker
object Go parent=Canvas button=Manager.A
object Dropper parent=Canvas button=Manager.GetEyedropsOn
object DropperCap parent=Canvas button=Manager.GetEyeDropsOn
object Block parent=Canvas button=Manager.ShowTarget
object Blocker parent=Canvas taps active=false
)";

// Keeps each trace line as its own string, because a string_view need not outlive the call that
// passes it.
struct TraceLog : plat::headless::EngineObserver {
    std::vector<std::string> lines;
    bool wantsTrace() const override { return true; }
    void onTrace(plat::Ticks, std::string_view l) override { lines.emplace_back(l); }
};

// --- objects ---

TEST_F(World, ShowAndHideTouchOnlyTheOwnFlag) {
    TraceLog trace;
    writeScene("S", "object Parent active=false\nobject Child parent=Parent active=false\n");
    engine = std::make_unique<Engine>(registry(), options(), &trace);
    engine->startScene("S");
    auto& parent = obj("Parent");
    auto& child = obj("Child");
    // The child's own flag is on now, yet it stays unseen: visibility needs its own flag and those
    // of its ancestors.
    child.setActive(true);
    EXPECT_FALSE(parent.activeSelf());
    EXPECT_FALSE(child.visible());
    parent.setActive(true);
    EXPECT_TRUE(child.visible());
    parent.setActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.visible());

    // Drops the lines from loading and from the real changes above, so whatever is left at the
    // check comes from calls that should change nothing.
    trace.lines.clear();
    child.setActive(true);   // already so
    parent.setActive(false); // already so
    child.setPicture("");
    // The message is evaluated only when the check fails, and then front() has a line to return.
    EXPECT_TRUE(trace.lines.empty()) << trace.lines.front();
}

TEST_F(World, WorldPositionFollowsTheParentChainAndReparentingKeepsLocal) {
    start("S",
          "object Canvas pos=100,50 rot=90 scale=2,2\n"
          "object Child parent=Canvas pos=10,0\n"
          "object Other pos=-5,-5\n");
    auto& child = obj("Child");
    const plat::Vec3 w = child.worldPosition();
    EXPECT_NEAR(w.x, 100, 1e-3);
    EXPECT_NEAR(w.y, 70, 1e-3);  // (10,0) scaled to (20,0), turned to (0,20), moved by (100,50)
    // Only the local placement is carried over, so the world position moves: (10,0) under an
    // unscaled, unturned parent at (-5,-5) gives (5,-5).
    child.setParent(&obj("Other"));
    EXPECT_EQ(child.localPosition(), (plat::Vec3{10, 0, 0}));
    EXPECT_NEAR(child.worldPosition().x, 5, 1e-4);
    EXPECT_NEAR(child.worldPosition().y, -5, 1e-4);
    child.rotateZ(30);
    child.rotateZ(30);
    EXPECT_FLOAT_EQ(child.localRotationZ(), 60);
}

// Visibility and world positions are kept, not walked up at each question: every change above an
// object must reach what was asked before.
TEST_F(World, KeptVisibilityAndWorldPositionsFollowEveryChangeAbove) {
    start("S",
          "object Top pos=100,0\n"
          "object Mid parent=Top\n"
          "object Leaf parent=Mid pos=10,0\n"
          "object Elsewhere active=false pos=0,-50\n");
    auto& top = obj("Top");
    auto& mid = obj("Mid");
    auto& leaf = obj("Leaf");
    // Each call also asks for the world position, which makes the engine hold a value that the
    // next change has to replace. Without these questions in between, a stale value could go
    // unnoticed.
    const auto at = [&](float x, float y) {
        const plat::Vec3 w = leaf.worldPosition();
        EXPECT_NEAR(w.x, x, 1e-4);
        EXPECT_NEAR(w.y, y, 1e-4);
    };
    at(110, 0);
    top.setLocalPosition({200, 0, 0});
    at(210, 0);
    mid.setLocalRotationZ(90);  // (10,0) turned to (0,10)
    at(200, 10);
    // Scale comes before the turn and the move: (10,0) becomes (30,0), then (0,30), then (200,30).
    mid.setLocalScale({3, 3, 1});
    at(200, 30);
    mid.setLocalRotationZ(0);
    at(230, 0);
    // Mid takes its scale of 3 along: the leaf's 30 is added to Elsewhere's (0,-50). Top's 200 no
    // longer counts.
    mid.setParent(&obj("Elsewhere"));  // keeps its local placement under its new parent
    at(30, -50);

    EXPECT_FALSE(leaf.visible());  // under a hidden parent now
    obj("Elsewhere").setActive(true);
    EXPECT_TRUE(leaf.visible());
    mid.setActive(false);
    EXPECT_FALSE(leaf.visible());
    // Both ancestors are off at this point, so turning Mid back on must not be enough to show the
    // leaf.
    obj("Elsewhere").setActive(false);
    mid.setActive(true);
    EXPECT_FALSE(leaf.visible());  // still under a hidden grandparent
    // A move alone changes visibility here, with no setActive call: Top is shown, and both Mid and
    // the leaf have their own flags on.
    mid.setParent(&top);
    EXPECT_TRUE(leaf.visible());
    EXPECT_TRUE(mid.visible());
}

TEST_F(World, ACopyThatTakesTapsCoversWhatIsDrawnBelowIt) {
    start("S", kProbeScene + std::string("template Curtain taps\n"));
    EXPECT_TRUE(engine->tap("Go", kDt).delivered);
    // The copy has no parent yet and is drawn after Canvas and all that is in it, so it lies over
    // Go.
    plat::Object* curtain = engine->instantiate(obj("Curtain"));
    EXPECT_EQ(engine->tap("Go", kDt).refusal, "Go is covered by Curtain(Clone)");
    // Under a parent drawn before Go, the copy is drawn below it.
    curtain->setParent(&obj("Manager"));
    EXPECT_TRUE(engine->tap("Go", kDt).delivered);
    // Block is declared after Go, so what hangs under it is drawn above Go.
    curtain->setParent(&obj("Block"));
    EXPECT_EQ(engine->tap("Go", kDt).refusal, "Go is covered by Curtain(Clone)");
    // Removal happens at the end of a frame, so one frame has to pass before the tap can find Go
    // uncovered.
    engine->destroy(*curtain);
    engine->frame(kDt);
    EXPECT_TRUE(engine->tap("Go", kDt).delivered);
}

// --- components ---

TEST_F(World, ComponentsAreBoundAndStartedBeforeTheFirstFrame) {
    start("S",
          "object M\ncomponent Needy on=M\n  target = T\n  panels = [T, U, T]\n  pictures = [p0, p1, p2]\n"
          "object T\nobject U\n");
    auto& n = comp<Needy>("M");
    EXPECT_EQ(n.target, &obj("T"));
    // Order and the repeated T are both kept: the array is bound entry by entry, not as a set.
    EXPECT_THAT(n.panels, ElementsAre(&obj("T"), &obj("U"), &obj("T")));
    EXPECT_THAT(n.pictures, ElementsAre("p0", "p1", "p2"));
    // A field that the scene does not name keeps the value its constructor gave it.
    EXPECT_EQ(n.constructorDefault, 7);

    // Two pictures suffice here where the scene above gave three: that array takes the length the
    // scene gives it, whereas panels is held to exactly three entries.
    start("S", "object M\ncomponent Needy on=M autobind\n  panels = [target, U, target]\n  pictures = [p0, p1]\n"
               "object target\nobject U\ncomponent Probe on=U autobind\n");
    EXPECT_EQ(comp<Needy>("M").target, &obj("target"));  // bound by its own name
    EXPECT_EQ(comp<Probe>("U").target, &obj("target"));  // optional references too

    start("S", kProbeScene);
    // The start line carries time 0 and is there before any frame has run; the frame counter below
    // is still 0.
    EXPECT_THAT(logs(), ElementsAre("start@0.000"));
    auto& p = comp<Probe>("Manager");
    EXPECT_EQ(p.frames, 0);
    engine->frame(kDt);
    EXPECT_EQ(p.frames, 1);
    // Frames are given in ticks, but the component receives seconds as a float.
    EXPECT_FLOAT_EQ(p.lastDt, 0.1f);
}

TEST_F(World, PerFrameStepsRunOnlyOnVisibleObjects) {
    start("S", "object Box active=false\nobject M parent=Box\ncomponent Probe on=M\n");
    auto& p = comp<Probe>("M");
    EXPECT_THAT(logs(), ElementsAre("start@0.000"));  // start runs on hidden objects too
    run(0.3);
    EXPECT_EQ(p.frames, 0);
    obj("Box").setActive(true);
    run(0.2);
    // Two steps for the 0.2 s since the box was shown: the frames spent hidden are not made up
    // afterwards.
    EXPECT_EQ(p.frames, 2);
}

TEST_F(World, ExactlyOnePauseNoticeEachWayAndTimeStandsStillInTheBackground) {
    start("S", kProbeScene);
    auto& p = comp<Probe>("Manager");
    p.schedule("A", 0.5);
    // Asked twice before one frame, and likewise for the return below; the log must still show a
    // single pause and a single resume.
    engine->queueBackground();
    engine->queueBackground();
    engine->frame(kDt);
    engine->store().setInt("k", 1);
    const plat::Ticks frozen = engine->now();
    // Were these 5 s counted, A would fall due in the background or at once on return, and not
    // after half a second of play.
    run(5);
    engine->frame(kDt);
    EXPECT_EQ(engine->now(), frozen);
    EXPECT_EQ(engine->tap("Go", kDt).refusal, "the app is in the background");
    engine->queueForeground();
    engine->queueForeground();
    engine->frame(kDt);
    run(0.5);
    // The argument of logs() is the index to begin from; 1 leaves out the start line of the probe.
    EXPECT_THAT(logs(1), ElementsAre("pause", "resume", "A@0.500"));  // due at 0.5 of game time
}

TEST_F(World, ComponentLookupToleratesMissingObjectOrComponent) {
    start("S", kProbeScene);
    auto& p = comp<Probe>("Manager");
    EXPECT_EQ(p.findComponent<Walker>(nullptr, "Walker"), nullptr);
    EXPECT_EQ(p.findComponent<Walker>(&obj("Go"), "Walker"), nullptr);
    EXPECT_EQ(p.findComponent<Probe>(&obj("Manager"), "Probe"), &p);
    // One start line and one error for each of the two failed lookups; the successful lookup adds
    // none. An ASSERT, because the lines below index into the log.
    ASSERT_EQ(engine->logs().size(), 3u);
    EXPECT_EQ(engine->logs()[1].level, plat::LogLevel::Error);
    EXPECT_EQ(engine->logs()[2].text, "No component Walker on object Go");

    // By class name: the operation runs when the component is there, and one error line otherwise.
    EXPECT_TRUE(p.callComponent(&obj("Manager"), "Probe", "B"));
    EXPECT_FALSE(p.callComponent(&obj("Go"), "Walker", "Go"));
    EXPECT_THAT(logs(3), ElementsAre(HasSubstr("B@"), "No component Walker on object Go"));
    // A missing component is logged and answered with false, but a component that is there without
    // such an operation is an error in the calling code and throws.
    EXPECT_THROW(p.callComponent(&obj("Manager"), "Probe", "Nope"), plat::EngineError);
}

// --- operations by name ---

TEST_F(World, OperationNamesAreCaseSensitiveAndUnknownNamesAreRefused) {
    start("S", kProbeScene);
    EXPECT_TRUE(engine->tap("Dropper", kDt).delivered);
    EXPECT_TRUE(engine->tap("DropperCap", kDt).delivered);
    EXPECT_THAT(logs(1), ElementsAre("GetEyedropsOn@0.100", "GetEyeDropsOn@0.200"));

    auto& p = comp<Probe>("Manager");
    // Differs from an existing operation only in its first letter, so it shows that no spelling is
    // matched loosely.
    EXPECT_THROW(p.schedule("getEyedropsOn", 1), plat::EngineError);
    EXPECT_THROW(p.schedule("Value", 1), plat::EngineError);  // takes an int
    // The names were checked at the time of scheduling, so the refused calls left nothing queued.
    EXPECT_EQ(engine->pendingContinuations(), 0u);
}

// --- timed continuations ---

TEST_F(World, SameMomentRunsInSchedulingOrderAcrossCallsAndFrames) {
    start("S", kProbeScene);
    auto& p = comp<Probe>("Manager");
    p.schedule("B", 7);  // 0 + 7
    run(1);
    p.schedule("A", 6);  // 1 + 6: the same moment
    run(0.3);
    // In whole microsecond ticks, 1,300,000 + 5,700,000 meets the other two at exactly 7,000,000.
    // A sum a hair below that would put C first.
    p.schedule("C", 5.7);  // 1.3 + 5.7, not exact in binary
    run(6);
    EXPECT_THAT(logs(1), ElementsAre("B@7.000", "A@7.000", "C@7.000"));
}

TEST_F(World, DueContinuationsOfOneLongFrameRunByDueTime) {
    start("S", kProbeScene);
    auto& p = comp<Probe>("Manager");
    p.schedule("A", 0.25);
    p.schedule("B", 0.15);
    p.schedule("A", 0.15);
    // One frame of half a second covers all three. The two due at 0.15 come first, in scheduling
    // order, and the A of 0.25 last, although it was scheduled first. All report 0.500, since the
    // clock shows the frame's time and not the moment each was due.
    engine->frame(500'000);
    EXPECT_THAT(logs(1), ElementsAre("B@0.500", "A@0.500", "A@0.500"));
}

TEST_F(World, SchedulingANameTwiceRunsItTwiceAndChainsCountFromTheirMoment) {
    start("S", kProbeScene);
    auto& p = comp<Probe>("Manager");
    p.schedule("A", 1);
    p.schedule("A", 1);
    // ChainB schedules B one second on from the moment it runs: 1.5 + 1 gives 2.5.
    p.schedule("ChainB", 1.5);
    run(3);
    EXPECT_THAT(logs(1), ElementsAre("A@1.000", "A@1.000", "ChainB@1.500", "B@2.500"));
}

TEST_F(World, CancelAllDropsWhatIsPendingEvenIfDueThisFrameAndKeepsWhatComesAfter) {
    start("S", kProbeScene);
    auto& p = comp<Probe>("Manager");
    // Restart cancels what is pending and then schedules B a second later, so B must survive the
    // cancel that comes just before it. The run lasts 5 s so that C, due at 4, would show if it
    // had been kept.
    p.schedule("Restart", 1);
    p.schedule("A", 1);  // due in the same frame, after the cancel
    p.schedule("C", 4);
    run(5);
    EXPECT_THAT(logs(1), ElementsAre("Restart@1.000", "B@2.000"));
}

TEST_F(World, CancelAllBelongsToOneComponent) {
    start("S", "object M\ncomponent Probe on=M\nobject N\ncomponent Probe on=N\n");
    auto& m = comp<Probe>("M");
    auto& n = comp<Probe>("N");
    m.schedule("A", 1);
    n.schedule("B", 1);
    // Drops N's own B, due at 1, and must leave M's A, due at the same time. The check starts at
    // index 2 because both probes log a start.
    n.schedule("CancelAll", 0.5);
    run(2);
    EXPECT_THAT(logs(2), ElementsAre("CancelAll@0.500", "A@1.000"));
}

TEST_F(World, LoadingASceneDropsEveryPendingContinuationUnrun) {
    writeScene("Second", "object Other\ncomponent Probe on=Other\n");
    start("S", kProbeScene);
    auto& p = comp<Probe>("Manager");
    // Leave asks for the scene Second. Its probe then logs start at 0.500, so game time runs on
    // across a load and does not begin again at 0. The reference p belongs to the old scene and
    // must not be used after the run.
    p.schedule("Leave", 0.5);
    p.schedule("A", 0.5);  // same frame, after the load request
    p.schedule("B", 2);
    run(3);
    EXPECT_EQ(engine->scene()->name(), "Second");
    EXPECT_EQ(engine->find("Manager"), nullptr);
    EXPECT_THAT(logs(1), ElementsAre("start@0.500"));
}

TEST_F(World, ABadSceneNeverStartsAndTheOldOneGoesOn) {
    writeScene("Second", "object Other\ncomponent Nothing on=Other\n");
    start("S", kProbeScene);
    auto& p = comp<Probe>("Manager");
    // The load fails inside a frame, where it becomes an error line instead of an exception. A
    // still runs at 1, so pending work is dropped only when the new scene can take over.
    p.schedule("Leave", 0.5);
    p.schedule("A", 1);
    run(1);
    EXPECT_EQ(engine->scene()->name(), "S");
    EXPECT_THAT(logs(1), ElementsAre(HasSubstr("Second.scene:2: no component class named Nothing"), "A@1.000"));
    // Asked for directly, the same fault reaches the caller as an exception, and scene S is again
    // left in place.
    EXPECT_THROW(engine->startScene("Second"), SceneError);
    EXPECT_EQ(engine->scene()->name(), "S");
}

// --- routines ---

TEST_F(World, RoutinesWaitForTheNextFrameOrForSeconds) {
    start("S", "object M\ncomponent Walker on=M\nobject Go button=M.Go\nobject Wait button=M.Wait\n");
    engine->tap("Go", kDt);  // runs at once up to its first wait
    EXPECT_THAT(logs(), ElementsAre("r0@0.100"));
    engine->frame(kDt);
    engine->frame(kDt);
    engine->frame(kDt);
    EXPECT_THAT(logs(), ElementsAre("r0@0.100", "r1@0.200", "r2@0.300"));
    // The third frame logs nothing more, and the finished routine is no longer held.
    EXPECT_EQ(engine->liveRoutines(), 0u);

    engine->tap("Wait", 300'000);  // started at 0.7: due 1.7, resumed at the frame of 1.9
    // The frames after the tap end at 1.0, 1.3, 1.6 and 1.9, so a wait due at 1.7 resumes at 1.9.
    // The next second counts from there: due 2.9, resumed at 3.1, then due 4.1, resumed at 4.3.
    // Counted from the due moment instead, the second one would resume at 2.8. Twelve frames just
    // reach 4.3.
    for (int i = 0; i < 12; ++i) engine->frame(300'000);
    EXPECT_THAT(logs(3), ElementsAre("w0@1.900", "w1@3.100", "w2@4.300"));
}

TEST_F(World, RoutinesEndWithTheirComponent) {
    writeScene("Second", "object Other\n");
    start("S", "object M\ncomponent Walker on=M\nobject Go button=M.Go\n");
    engine->tap("Go", kDt);
    // Called between frames; the routine is gone already at the next line, without a frame having
    // passed.
    engine->loadScene("Second");
    EXPECT_EQ(engine->liveRoutines(), 0u);
    run(1);
    EXPECT_THAT(logs(), ElementsAre("r0@0.100"));
}

// --- taps ---

const char* kTapScene = R"(
object Canvas
object Manager parent=Canvas
component Probe on=Manager
object Strip parent=Canvas
object Here parent=Strip button=Manager.A
object There parent=Strip pos=1000,0 button=Manager.A
object Hidden parent=Canvas active=false button=Manager.A
object Box parent=Canvas active=false
object InBox parent=Box button=Manager.A
object Plain parent=Canvas
object Overlay parent=Canvas taps
object InOverlay parent=Overlay button=Manager.A
object FarOverlay parent=Canvas pos=-1000,0 taps
object Mid parent=Canvas button=Manager.A
object Faded parent=Canvas taps fade=1
object Top parent=Canvas button=Manager.A
object UnderTile parent=Canvas pos=240,220 button=Manager.A
object BesideTile parent=Canvas pos=260,200 button=Manager.A
object Tile parent=Canvas pos=200,200 size=100,50 taps button=Manager.B
template Tmpl button=Manager.A
)";

TEST_F(World, TapsReachOnlyVisibleUncoveredButtonsOnScreen) {
    start("S", kTapScene);
    run(1);  // Faded has faded out
    struct Case {
        const char* name;
        const char* refusal;  // empty: delivered
    } cases[] = {
        {"Here", "Here is covered by Overlay"},
        {"There", "There is off screen at (1000, 0)"},
        {"Hidden", "Hidden is hidden"},
        {"InBox", "InBox is hidden: its parent Box is hidden"},
        {"Plain", "Plain is not a button"},
        {"InOverlay", ""},
        {"Mid", ""},
        {"Top", ""},
        {"UnderTile", "UnderTile is covered by Tile"},
        {"BesideTile", ""},  // a tile with a size covers only what lies under it
        {"Tile", ""},
        {"Tmpl", "Tmpl is a template"},
        {"Nope", "no object named \"Nope\" in S"},
    };
    // Later objects are drawn over earlier ones, so Overlay covers Here but not its own child.
    // FarOverlay also comes after Here and takes taps, but it lies 1000 to the left and hides
    // nothing. Tile reaches 50 to each side of x 200: UnderTile at 240 is beneath it, BesideTile
    // at 260 is clear.
    for (const auto& c : cases) {
        const auto out = engine->tap(c.name, kDt);
        EXPECT_EQ(out.refusal, c.refusal) << c.name;
        // The two answers must agree: a delivered tap has no refusal, and an undelivered one gives
        // a reason.
        EXPECT_EQ(out.delivered, std::string(c.refusal).empty()) << c.name;
    }
    obj("Overlay").setActive(false);
    EXPECT_TRUE(engine->tap("Here", kDt).delivered);

    // A copy of a template is a live button of its own, found by its copy's name.
    engine->instantiate(obj("Tmpl"))->setParent(&obj("Canvas"));
    engine->instantiate(obj("Tmpl"))->setParent(&obj("Canvas"));
    EXPECT_TRUE(engine->tap("Tmpl(Clone)", kDt).delivered);
    // Both copies bear the same name; the plain name finds the first of them and the suffix picks
    // the second.
    EXPECT_TRUE(engine->tap("Tmpl(Clone)#2", kDt).delivered);
}

TEST_F(World, AFadedOverlayTurnsSeeThroughAfterEachShowing) {
    start("S", kTapScene);
    obj("Overlay").setActive(false);
    // Faded counts as shown from the start of the scene at 0, and this tap comes at 0.1, well
    // within its fade of one second.
    EXPECT_EQ(engine->tap("Mid", kDt).refusal, "Mid is covered by Faded");
    run(0.9);
    EXPECT_TRUE(engine->tap("Mid", kDt).delivered);  // 1 s after it was shown
    auto& faded = obj("Faded");
    faded.setActive(false);
    faded.setActive(true);  // shown anew at 1.1
    run(0.5);
    faded.setActive(true);  // a redundant show does not restart the fade
    EXPECT_EQ(engine->tap("Mid", kDt).refusal, "Mid is covered by Faded");
    run(0.4);
    // This tap comes at 2.2, which is 1.1 s after the showing at 1.1. Had the redundant show at
    // 1.6 restarted the fade, Faded would cover Mid until 2.6 and the tap would be refused.
    EXPECT_TRUE(engine->tap("Mid", kDt).delivered);
}

TEST_F(World, EachTapIsHitTestedAfterThePreviousOneRan) {
    start("S", kProbeScene);
    // The outcome is filled in when the frame handles the tap, so it can be read only after
    // frame() below. Both taps wait for the same frame, and Go was still uncovered when its tap
    // was queued.
    auto first = engine->queueTap("Block");  // shows the blocker
    auto second = engine->queueTap("Go");
    engine->frame(kDt);
    EXPECT_TRUE(first->delivered);
    EXPECT_EQ(second->refusal, "Go is covered by Blocker");
    EXPECT_THAT(logs(1), ElementsAre("ShowTarget@0.100"));
}

TEST_F(World, IntArgumentsReachTheirOperation) {
    start("S", "object M\ncomponent Probe on=M\nobject B3 button=M.Value(3)\nobject Bm button=M.Value(-2)\n");
    engine->tap("B3", kDt);
    engine->tap("Bm", kDt);
    // The number in the button's text arrives as an int with its sign.
    EXPECT_THAT(logs(1), ElementsAre("Value 3@0.100", "Value -2@0.200"));
}

// --- scene loading against the code ---

TEST_F(World, SceneFaultsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* problem;
    } cases[] = {
        {"object M\ncomponent Needy on=M\n  target = Nowhere\n  panels = [M, M, M]\n  pictures = [a, b]\n",
         "S.scene:3: field target names Nowhere, which is no object or template"},
        {"object M\ncomponent Needy on=M\n  target = M\n  panels = [M, M]\n  pictures = [a, b]\n",
         "S.scene:4: field panels has 2 entries; Needy needs 3"},
        {"object M\ncomponent Needy on=M\n  target = M\n  panels = [M, M, M]\n",
         "S.scene:2: Needy on M: field pictures is not set"},
        {"object M\ncomponent Needy on=M\n  target = [M]\n  panels = [M, M, M]\n  pictures = [a, b]\n",
         "S.scene:3: field target takes one name, not an array"},
        {"object M\ncomponent Needy on=M\n  colour = M\n", "S.scene:3: Needy has no field named colour"},
        {"object M\ncomponent Missing on=M\n", "S.scene:2: no component class named Missing"},
        {"component Probe on=Ghost\n", "S.scene:1: component Probe is on Ghost, which is not declared"},
        {"object M\ncomponent Probe on=M\nobject B button=M.Nope\n", "S.scene:3: button of B: no component on M has an operation Nope"},
        {"object M\ncomponent Probe on=M\nobject B button=M.Value\n", "S.scene:3: button of B: Value takes an int argument"},
        {"object M\ncomponent Probe on=M\nobject B button=M.A(1)\n", "S.scene:3: button of B: A takes no argument"},
        {"object M\ncomponent Probe on=M\nobject B button=X.A\n", "S.scene:3: button of B targets X, which is no live object"},
        {"object M\ncomponent Needy on=M autobind\n  panels = [M, M, M]\n  pictures = [a, b]\n",
         "S.scene:2: Needy on M: field target is not set (and there is no object named target)"},
    };
    for (const auto& c : cases) {
        writeScene("S", c.text);
        // Done before the new engine is made, because a data folder admits one engine at a time.
        // Assignment alone would build the new one while the old one still holds the folder.
        engine.reset();
        engine = std::make_unique<Engine>(registry(), options());
        try {
            engine->startScene("S");
            // Records the failure without leaving the loop, so the remaining scenes are still
            // tried.
            ADD_FAILURE() << "started: " << c.text;
        } catch (const SceneError& e) {
            // A substring suffices because a scene can have more than one problem: the one with
            // colour also leaves the required fields of Needy unset.
            EXPECT_THAT(e.what(), HasSubstr(c.problem));
        }
        // This engine had no scene before, so a failed start leaves it with none.
        EXPECT_EQ(engine->scene(), nullptr);
        EXPECT_TRUE(engine->logs().empty());  // nothing was constructed or started
    }
}

// Problems found while the scene is built are listed like those of its files: the first ones and a count.
TEST_F(World, SceneBuildListsTheFirstProblemsAndCountsTheRest) {
    std::string text = "object M\ncomponent Probe on=M\n";
    for (int i = 0; i < 25; ++i) text += "object B" + std::to_string(i) + " button=X.A\n";
    writeScene("S", text);
    engine = std::make_unique<Engine>(registry(), options());
    try {
        engine->startScene("S");
        ADD_FAILURE() << "started";
    } catch (const SceneError& e) {
        const std::string what = e.what();
        // Each listed problem ends in a newline, while the closing line with the count has none,
        // which the last check of this test confirms.
        EXPECT_EQ(std::count(what.begin(), what.end(), '\n'), static_cast<std::ptrdiff_t>(plat::headless::kListedProblems)) << what;
        EXPECT_THAT(what, HasSubstr("S.scene:22: button of B19 targets X, which is no live object\n"
                                    "... and 5 more problems"));
        EXPECT_TRUE(what.ends_with("more problems"));
    }
}

// --- instantiate, motion, destroy ---

TEST_F(World, CopiesOfATemplateFallAndRemoveThemselves) {
    start("S",
          "object Canvas pos=0,100\n"
          "template Flake picture=flake motion=0,-300\n"
          "template FlakeShine parent=Flake picture=shine\n"
          "component Faller on=Flake\n");
    // Only Canvas is counted: neither the template nor the child declared under it is drawn.
    EXPECT_EQ(engine->scene()->drawOrder().size(), 1u);  // templates stay out of the live tree
    plat::Object* flake = engine->instantiate(obj("Flake"));
    // The copy keeps its local position of 0, so under Canvas it starts at a height of 100. Its
    // motion of -300 a second then takes 30 off in each frame of a tenth.
    flake->setParent(&obj("Canvas"));
    EXPECT_EQ(flake->children().size(), 1u);
    // Making the copy does not start its component; that waits for the next frame.
    EXPECT_TRUE(logs().empty());
    engine->frame(kDt);  // y 70
    EXPECT_THAT(logs(), ElementsAre("faller start"));
    engine->frame(kDt);  // 40
    engine->frame(kDt);  // 10
    // Canvas, the flake and its shine: the copy brought the template's child along.
    EXPECT_EQ(engine->scene()->drawOrder().size(), 3u);
    engine->frame(kDt);  // -20: removed at the end of this frame
    EXPECT_EQ(engine->scene()->drawOrder().size(), 1u);
    EXPECT_EQ(obj("Flake").localPosition().y, 0);  // the template never moved
}

// A removed copy takes its continuations and routines with it; the others' stay.
TEST_F(World, ARemovedCopyTakesItsOwnWorkAndNoneOfTheOthers) {
    start("S", "template Holder\ncomponent Probe on=Holder\ncomponent Walker on=Holder\n");
    plat::Object* busy = engine->instantiate(obj("Holder"));
    plat::Object* idle = engine->instantiate(obj("Holder"));
    plat::Object* doomed = engine->instantiate(obj("Holder"));
    // Operations called directly, at time 0 and before any frame: ChainB leaves B due at 1, and
    // Wait leaves a routine that resumes after each second. Busy and doomed get the same work, so
    // that the counts below tell whether just one share was dropped; idle has none.
    busy->getComponent<Probe>()->ChainB();
    busy->getComponent<Walker>()->Wait();
    doomed->getComponent<Probe>()->ChainB();
    doomed->getComponent<Walker>()->Wait();
    engine->destroy(*idle);
    engine->destroy(*doomed);
    // The removal takes place in this frame, so idle and doomed must not be used after it.
    engine->frame(kDt);
    EXPECT_EQ(engine->pendingContinuations(), 1u);
    EXPECT_EQ(engine->liveRoutines(), 1u);
    const std::size_t from = engine->logs().size();
    // With the frame above this reaches 3.2, past the last resume of the routine at 3.0. A
    // leftover from doomed would show as a doubled line.
    run(3.1);
    EXPECT_THAT(logs(from), ElementsAre("B@1.000", "w0@1.000", "w1@2.000", "w2@3.000"));
    plat::Object* again = engine->instantiate(obj("Holder"));
    engine->frame(kDt);
    EXPECT_EQ(again->getComponent<Probe>()->frames, 1);  // a fresh component, whatever the copy reuses
    EXPECT_EQ(engine->pendingContinuations(), 0u);
    EXPECT_EQ(engine->liveRoutines(), 0u);
}

// What is being removed goes at the end of the frame with the children it had when it was asked to:
// nothing may be put under it meanwhile, or that would be left under an object that is gone.
TEST_F(World, NothingIsPutUnderAnObjectBeingRemoved) {
    start("S", "object P\nobject Kid parent=P\nobject C pos=5,5\nobject Q pos=1,1\n");
    plat::Object& c = obj("C");
    // This only marks P; it can still be found by name until the frame below, which is what makes
    // the two refused calls possible.
    engine->destroy(obj("P"));
    const std::size_t m = engine->logs().size();
    c.setParent(&obj("P"));
    c.setParent(&obj("Kid"));  // what is under it goes too
    EXPECT_THAT(logs(m), ElementsAre("Refused to put C under P, which is being removed",
                                     "Refused to put C under Kid, which is being removed"));
    for (std::size_t i = m; i < engine->logs().size(); ++i) EXPECT_EQ(engine->logs()[i].level, plat::LogLevel::Error);
    obj("Kid").setParent(&obj("Q"));  // one being removed may still move
    engine->frame(kDt);
    EXPECT_EQ(engine->find("P"), nullptr);
    // Moving Kid to Q did not save it: it was under P when the removal was asked for, so it goes
    // as well and Q ends up with no children.
    EXPECT_EQ(engine->find("Kid"), nullptr);
    // A refused call leaves the object where it was: C is still a root at its own position.
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_EQ(c.worldPosition(), (plat::Vec3{5, 5, 0}));
    EXPECT_TRUE(obj("Q").children().empty());
    EXPECT_THAT(engine->scene()->drawOrder(), ElementsAre(&c, &obj("Q")));
}

// A button goes on calling the component it was bound to; once the object holding that component is
// removed, the button and any copy made of it afterwards do nothing, and a tap says why.
TEST_F(World, AButtonWhoseTargetWasRemovedDoesNothingAndSaysWhy) {
    start("S", "object Holder\ncomponent Probe on=Holder\nobject Press button=Holder.A\n"
               "template Knob button=Holder.B\n");
    engine->destroy(obj("Holder"));
    engine->frame(kDt);
    // Made after the holder has gone, so the copy takes over a binding that already leads nowhere.
    plat::Object* knob = engine->instantiate(obj("Knob"));
    const std::size_t m = engine->logs().size();
    // The copy's name is read from the object, so the expected message does not depend on how
    // copies are named.
    const std::pair<std::string, std::string> buttons[] = {{"Press", "A"}, {knob->name(), "B"}};
    for (const auto& [name, operation] : buttons) {
        const plat::headless::TapOutcome out = engine->tap(name, kDt);
        EXPECT_FALSE(out.delivered) << name;
        EXPECT_EQ(out.refusal, name + " does nothing: the object that held its " + operation + " was removed");
    }
    // Matches an empty list: neither operation ran, and the reason goes into the outcome of the
    // tap and not into the log.
    EXPECT_THAT(logs(m), ElementsAre());
}

// --- store, language, random, capture, audio ---

TEST_F(World, StoreChangesReachTheDiskAtTheEndOfTheFrame) {
    start("S", kProbeScene);
    engine->store().setInt("Paper1", 1);
    // Opens a store of its own on each call, so the answer comes from the file and not from what
    // the engine holds in memory. A key that is not there reads as 0.
    const auto onDisk = [&] { return plat::headless::SqliteStore((root / "data").string()).getInt("Paper1"); };
    EXPECT_EQ(onDisk(), 0);
    engine->frame(kDt);
    EXPECT_EQ(onDisk(), 1);
    engine->store().setInt("Paper1", 2);
    // The frame that enters the background writes too, so a change made just before it is not
    // lost.
    engine->queueBackground();
    engine->frame(kDt);
    EXPECT_EQ(onDisk(), 2);
}

TEST_F(World, ASecondEngineOnTheSameDataFolderIsRefused) {
    start("S", kProbeScene);
    try {
        // The constructor itself must throw, before any scene is asked for.
        Engine second(registry(), options());
        ADD_FAILURE() << "a second engine took the data folder";
    } catch (const plat::EngineError& e) {
        EXPECT_THAT(e.what(), HasSubstr("in use"));
    }
}

TEST_F(World, LanguageComesFromTheOptionElseTheLocaleAtEveryCall) {
    start("S", kProbeScene);
    struct Case {
        const char* lcAll;
        const char* lang;
        plat::SystemLanguage expected;
    } cases[] = {
        {"", "ja_JP.UTF-8", plat::SystemLanguage::Japanese},
        {"", "ko_KR.UTF-8", plat::SystemLanguage::Korean},
        {"ko_KR.UTF-8", "ja_JP.UTF-8", plat::SystemLanguage::Korean},
        {"", "fr_FR.UTF-8", plat::SystemLanguage::English},
        {"", "", plat::SystemLanguage::English},
    };
    // Copied into strings at once, since a later setenv may change what getenv pointed to.
    // LC_MESSAGES is cleared below because it ranks between LC_ALL and LANG: a value from the
    // machine would override the rows that set only LANG.
    const std::string savedAll = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
    const std::string savedLang = std::getenv("LANG") ? std::getenv("LANG") : "";
    ::unsetenv("LC_MESSAGES");
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.lcAll, 1);
        ::setenv("LANG", c.lang, 1);
        // One engine answers for all rows, so a language read once and remembered would fail from
        // the second row on.
        EXPECT_EQ(engine->systemLanguage(), c.expected) << c.lcAll << " " << c.lang;
    }
    // The last row's locale gave English, so Japanese here can only come from the option.
    engine->setLanguage(plat::SystemLanguage::Japanese);
    EXPECT_EQ(engine->systemLanguage(), plat::SystemLanguage::Japanese);
    ::setenv("LC_ALL", savedAll.c_str(), 1);
    ::setenv("LANG", savedLang.c_str(), 1);
}

TEST_F(World, RandomRangeIsSeededAndInclusive) {
    plat::headless::EngineOptions o;
    o.seed = 42;
    start("S", kProbeScene, o);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) {
        const float v = engine->randomRange(-370, 370);
        EXPECT_GE(v, -370);
        EXPECT_LE(v, 370);
        first.push_back(v);
    }
    // Equal bounds must return that very value. The call comes after the hundred that are kept, so
    // it does not shift the sequence replayed below.
    EXPECT_EQ(engine->randomRange(0.5f, 0.5f), 0.5f);
    engine.reset();
    start("S", kProbeScene, o);
    // Compared exactly: the same seed must give the same floats in the same order from the first
    // call on.
    for (float v : first) EXPECT_EQ(engine->randomRange(-370, 370), v);
}

TEST_F(World, AScreenCaptureIsWrittenAtTheEndOfItsFrameWithWhatIsShown) {
    start("S", "object M\ncomponent Probe on=M\nobject Shot button=M.Capture picture=camera\n"
               "object Gone active=false picture=gone\nobject Shown picture=lamp\n");
    engine->tap("Shot", kDt);
    // The probe looks for the file within the call that asks for the capture, and it is not there
    // yet; it exists once the frame of the tap has ended.
    EXPECT_THAT(logs(1), ElementsAre("captured at once: no"));
    const fs::path png = root / "data" / "image.png";
    ASSERT_TRUE(fs::exists(png));
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The eight bytes that open every PNG file.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The length is given because the text holds a NUL, at which a plain literal would end: 7 + 1
    // + 4 + 1 + 5 is 18. PNG text chunks separate keyword and text in this way. M has no picture
    // and is not listed.
    EXPECT_THAT(bytes, HasSubstr(std::string("Visible\0Shot\nShown", 18)));
    EXPECT_THAT(bytes, ::testing::Not(HasSubstr("Gone")));

    // A name that leads out of the data folder is refused with an error line, and no file appears
    // one level up.
    engine->captureScreenshot("../outside.png");
    engine->frame(kDt);
    EXPECT_FALSE(fs::exists(root / "outside.png"));
    EXPECT_EQ(engine->logs().back().level, plat::LogLevel::Error);
}

TEST_F(World, AudioRecordsCuesWithTimeAndObjectAndTheLastParameterValue) {
    start("S", kProbeScene);
    run(0.5);
    engine->audio().postEvent("Play_Click", obj("Manager"));
    engine->audio().setGlobalParameter("vol_Ombrivel_MasterBGM", 40);
    engine->audio().setGlobalParameter("vol_Ombrivel_MasterBGM", 40);
    // Parameters are kept apart from events, so the two sends above add nothing here. An ASSERT,
    // because the next line takes the first entry.
    ASSERT_EQ(engine->recordedAudio().events().size(), 1u);
    const auto& e = engine->recordedAudio().events()[0];
    EXPECT_EQ(e.at, plat::secondsToTicks(0.5));
    EXPECT_EQ(e.object, "Manager");
    EXPECT_EQ(e.event, "Play_Click");
    EXPECT_EQ(engine->recordedAudio().parameter("vol_Ombrivel_MasterBGM"), 40.0f);
    EXPECT_EQ(engine->recordedAudio().parameterSends(), 2u);  // every send reaches the engine
}

// Addresses come from settings: only the web and the store's page of an app are opened; anything
// else is refused with one error line that quotes it safely.
TEST_F(World, OnlyHttpsAddressesAndTheStoresAppPageAreOpened) {
    start("S", kProbeScene);
    const std::vector<std::string> opened = {"https://example.com/maker?hl=ja", "market://details?id=com.example.app_2"};
    // Near misses of the accepted forms: another scheme, capital letters in the scheme, an empty
    // host, a space or line break inside, an app id that is empty or holds other characters, and
    // another page of the store.
    const std::vector<std::string> refused = {"http://example.com/", "file:///etc/passwd", "javascript:alert(1)",
                                              "HTTPS://example.com", "https://", "https:///etc/passwd",
                                              "https://a b", "https://a\nb", "market://details?id=",
                                              "market://details?id=a;rm -rf", "market://search?q=x", "", "\x1b[2J"};
    for (const auto& url : opened) {
        const std::size_t m = engine->logs().size();
        engine->openUrl(url);
        EXPECT_EQ(engine->openedUrls().back(), url);
        EXPECT_EQ(engine->logs().size(), m) << url;
    }
    for (const auto& url : refused) {
        const std::size_t m = engine->logs().size();
        engine->openUrl(url);
        // Exactly one line for each refusal; an ASSERT, so that back() is sure to be the line of
        // this address.
        ASSERT_EQ(engine->logs().size(), m + 1) << url;
        const auto& line = engine->logs().back();
        EXPECT_EQ(line.level, plat::LogLevel::Error);
        EXPECT_TRUE(line.text.starts_with("Refused to open ")) << line.text;
        // A raw line break would split the entry in two, and a raw escape character could be acted
        // on by a terminal that shows the log.
        EXPECT_EQ(line.text.find_first_of("\n\x1b"), std::string::npos) << "quoted: " << line.text;
    }
    // Compares the whole list, so a refused address recorded anywhere in it would show.
    EXPECT_EQ(engine->openedUrls(), opened);
}

// A save the machine will not let the game write is said once, at start, and the game plays on:
// later frames, the background and the exit add no line of their own about it.
TEST_F(World, ASaveThatCannotBeWrittenIsReportedOnceAndPlayGoesOn) {
    // A folder where the database file belongs cannot be opened as one, whatever rights the tests
    // run with; taking away write permission would not stop a privileged user.
    fs::create_directories(root / "data" / "prefs.sqlite");
    start("S", kProbeScene);
    engine->store().setInt("Paper1", 1);
    run(0.5);
    // Passes through each moment at which a save could be tried again: ordinary frames, going to
    // the background, coming back, and the exit.
    engine->queueBackground();
    run(0.1);
    engine->queueForeground();
    run(0.5);
    engine->shutdown();
    std::vector<std::string> about;
    for (const auto& l : engine->logs())
        if (l.text.find("prefs.sqlite") != std::string::npos || l.text.find("save") != std::string::npos)
            about.push_back(l.text);
    // Prints the lines found when the count is wrong, and stops before the first one is read.
    ASSERT_EQ(about.size(), 1u) << ::testing::PrintToString(about);
    EXPECT_NE(about[0].find("left as it is"), std::string::npos) << about[0];
    EXPECT_TRUE(fs::is_directory(root / "data" / "prefs.sqlite"));
    // The value lives on in memory even though it never reached the disk, so play can rely on it
    // after the failure.
    EXPECT_EQ(engine->store().getInt("Paper1"), 1);
}

}  // namespace
}  // namespace enginetest
