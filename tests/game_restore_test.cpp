// The scene-start restore on the real scene: every block of the table, the cases where the order of
// the blocks matters, and a new game's scene in the state the restore expects.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "tests/game_world.h"

namespace gametest {
namespace {

// One row of the restore table: the stored flag that sets the block off, and the objects it must
// switch. A number may fill several rows, as 61 does, and a key may stand under several numbers,
// as PupaBreak does under 73 to 75, so neither identifies a row alone.
struct Block {
    int number;
    std::string key;
    int value;
    std::vector<std::string> show;
    std::vector<std::string> hide;
};

// Each block with its condition, the objects it shows and those it hides. The doll meter's block is
// one row per level; the dolls' blocks show the ghost before its gift, as no gift is stored here.
const std::vector<Block> kBlocks = {
    {1, "Paper1", 1, {"imageZoomBootsOpenPanel", "buttonItemIconUIPaper1"}, {"imageZoomBootsPanel"}},
    {2, "Diamond", 1, {"buttonItemIconUIDiamond"}, {"imageCakeDiamond", "imageDiamond"}},
    {3,
     "SkeletonOpen",
     1,
     {"imageSkeletonDiamond", "imageZoomSkeletonDiamond", "imageZoomSkeletonOpenPanel"},
     {"buttonItemIconUIDiamond", "imageZoomSkeletonPanel"}},
    {4, "Paper2", 1, {"buttonItemIconUIPaper2"}, {"imagePaper2"}},
    {5, "Paper3", 1, {"buttonItemIconUIPaper3", "imageAngelOff"}, {"imagePaper3"}},
    {6, "Paper1On", 1, {"imageZoomPicturePaper1On", "imagePicturePaper1On"}, {"buttonItemIconUIPaper1"}},
    {7, "Paper2On", 1, {"imageZoomPicturePaper2On", "imagePicturePaper2On"}, {"buttonItemIconUIPaper2"}},
    {8, "Paper3On", 1, {"imageZoomPicturePaper3On", "imagePicturePaper3On"}, {"buttonItemIconUIPaper3"}},
    {9, "PaperComplete", 1, {"imagePictureComplete", "imageZoomPictureComplete"}, {}},
    {10, "Key1", 1, {"buttonItemIconUIKey1"}, {"imageKey1"}},
    {11, "Pen", 1, {"buttonItemIconUIPen", "imageZoomPresentOpen"}, {}},
    {12, "OpenMiniatureMask", 1, {"buttonZoomMiniatureA"}, {"buttonItemIconUIKey1", "imageMiniatureMask"}},
    {13, "Lid", 1, {"buttonItemIconUILid", "buttonToA5"}, {"imageLid", "imageLidStone", "AllLid"}},
    {14, "Tree", 1, {"imageZoomShelfOpen", "buttonItemIconUITree"}, {}},
    {15, "MiniatureTree", 1, {"imageMiniatureTree", "AllTree"}, {"buttonItemIconUITree"}},
    {16, "TreeFirst", 1, {"imageTree"}, {}},
    {17, "Gear1", 1, {"buttonItemIconUIGear1"}, {"imageGear1"}},
    {18, "Key2", 1, {"buttonItemIconUIKey2"}, {"imageKey2"}},
    {19,
     "ShellOpen",
     1,
     {"imageShellCloseKey", "imageShellOpen", "imageShellGirlMiniatureB"},
     {"buttonItemIconUIKey2", "imageShellClose", "imageShellGirlMiniatureBFirst"}},
    {20, "MiniatureB", 1, {"buttonItemIconUIMiniatureB"}, {"imageShellGirlMiniatureB"}},
    {21, "SetMiniatureB", 1, {"buttonSlectA", "buttonSlectB"}, {"buttonItemIconUIMiniatureB"}},
    {22, "Hasami", 1, {"imageWakelessPictureOpen", "imageZoomWakelessPictureClose", "buttonItemIconUIHasami"}, {}},
    {23, "BedChainOpen", 1, {"buttonBedOpen"}, {"imageBedChain", "imageMiniBedChain", "buttonItemIconUIHasami"}},
    {24, "FaceNeon", 1, {"imageWallB4Neon"}, {"imageZoomFacePuzzle"}},
    {25, "BearOn", 1, {"imageBear"}, {}},
    {26, "Frog", 1, {"buttonItemIconUIFrog"}, {"imageFrog"}},
    {27,
     "Gear2",
     1,
     {"imageZoomGraffitiBoy", "imageGraffitiOn", "buttonItemIconUIGear2"},
     {"imageGraffiti", "buttonItemIconUIFrog"}},
    {28, "SetGear1", 1, {"imageSetGear1"}, {"buttonItemIconUIGear1"}},
    {29, "SetGear2", 1, {"imageSetGear2"}, {"buttonItemIconUIGear2"}},
    {30, "OpenShutter", 1, {"imageHammer", "imageShutterOpen"}, {"AllShutter", "BLShutter"}},
    {31, "Hammer", 1, {"buttonItemIconUIHammer"}, {"imageHammer"}},
    {32,
     "BreakWall",
     1,
     {"imageFlowerOpen", "imageClockOpen", "imageMoonLight", "imageMiniatureBreakWall", "imageWallBreakWall",
      "AllBreakWall", "imagePendulumMove"},
     {"imageFlowerClose", "imageClockClose", "buttonItemIconUIHammer", "imagePendulum"}},
    {33, "Mamadoll", 1, {"buttonItemIconUIMamadoll", "imageZoomClockOpen", "imageZoomClockBlock"}, {}},
    {34,
     "BrotherFirst",
     1,
     {"imageBedOpen", "imageMiniBedOpen", "imageSleepBrother", "imageGhostBrother", "AllCurtainOpen"},
     {"imageBedClose", "imageMiniBedClose", "AllCurtainClose"}},
    {35,
     "SetBrotherDollNow",
     1,
     {"imageMiniSleepBrother", "imageSleepBrother", "AllBrotherDoll", "imageGhostBrother"},
     {"buttonItemIconUIBrotherdoll", "buttonMiniatureSetDoll"}},
    {36,
     "SetMotherDollNow",
     1,
     {"imageMiniSleepMother", "imageSleepMother", "AllMotherDoll", "imageGhostMother"},
     {"buttonItemIconUIMamadoll", "buttonMiniatureSetDoll"}},
    {37,
     "BrotherDollNow",
     1,
     {"buttonItemIconUIBrotherdoll", "buttonMiniatureSetDoll"},
     {"imageMiniSleepBrother", "imageSleepBrother", "AllBrotherDoll", "imageGhostBrother", "imageGhostBrotherOn"}},
    {38,
     "MotherDollNow",
     1,
     {"buttonItemIconUIMamadoll", "buttonMiniatureSetDoll"},
     {"imageMiniSleepMother", "imageSleepMother", "AllMotherDoll", "imageGhostMother", "imageGhostMotherOn"}},
    {39, "Cherry", 1, {"buttonItemIconUICherry"}, {"imageCherry"}},
    {40, "Bandaid", 1, {"buttonItemIconUIBandaid", "imageBearRed"}, {"buttonItemIconUICherry"}},
    {41, "Zip", 1, {"buttonItemIconUIZip"}, {"imageGhostBrother"}},
    {42,
     "SetZip",
     1,
     {"imageZipOpen", "imageMiniatureSetZip", "imageMochiDamage", "AllZipOpen"},
     {"imageMochi", "buttonItemIconUIZip", "AllZipClose"}},
    {43, "Driver", 1, {"buttonItemIconUIDriver", "imageMochiBandaid"}, {"imageMochiDamage", "buttonItemIconUIBandaid"}},
    {44,
     "SetDriver",
     1,
     {"buttonSlectC"},
     {"buttonItemIconUIDriver", "buttonScrewAL1", "buttonScrewAL2", "buttonScrewAR1", "buttonScrewAR2",
      "buttonScrewBL1", "buttonScrewBL2", "buttonScrewBR1", "buttonScrewBR2"}},
    {45, "SetPen", 1, {"imagePenguinPen", "imagePaintPicture1", "imageZoomPaintPicture1"}, {"buttonItemIconUIPen"}},
    {46, "CompleteTube", 1, {"imageGhost1"}, {"buttonZoomTube"}},
    {47, "Ghost1", 1, {"imageGhost2"}, {"imageGhost1"}},
    {48, "Ghost2", 1, {"imageGhost3"}, {"imageGhost2"}},
    {49, "Ghost3", 1, {"imageGhost4"}, {"imageGhost3"}},
    {50, "Paint1", 1, {"buttonItemIconUIPaints1"}, {"imageGhostMother"}},
    {51, "Paint2", 1, {"buttonItemIconUIPaints2"}, {"imageGhost4"}},
    {52, "Paint1Use", 1, {}, {"buttonItemIconUIPaints1"}},
    {53, "Paint2Use", 1, {}, {"buttonItemIconUIPaints2"}},
    {54,
     "Dogdoll",
     1,
     {"imageGargoyleOpen", "imageGargoyleClose", "buttonItemIconUIDogdoll"},
     {"imageZoomGargoylePanel"}},
    {55, "Eyedrops", 1, {"imageZoomBoneOpen", "buttonItemIconUIEyedrops"}, {"imageZoomBoneClose"}},
    {56,
     "PaintPicture2",
     1,
     {"imagePaintPicture2", "imageZoomPaintPicture2"},
     {"imagePaintPicture1", "imageZoomPaintPicture1", "imagePenguinPaints1", "imagePenguinPaints2"}},
    {57,
     "PaintPicture3",
     1,
     {"imagePaintPicture3", "imageZoomPaintPicture3"},
     {"imagePaintPicture2", "imageZoomPaintPicture2", "imagePenguinPaints1", "imagePenguinPaints2"}},
    {58, "SetMamadoll", 1, {}, {"buttonItemIconUIMamadoll"}},
    {59, "SetBrotherdoll", 1, {}, {"buttonItemIconUIBrotherdoll"}},
    {60, "SetDogdoll", 1, {}, {"buttonItemIconUIDogdoll"}},
    {61, "DollMeter", 1, {"imageMeter1", "imageZoomMeter1"}, {}},
    {61, "DollMeter", 2, {"imageMeter2", "imageZoomMeter2"}, {}},
    {61, "DollMeter", 3, {"imageMeter3", "imageZoomMeter3", "imageZoomMachineOpen", "imageZoomMachineShutter"}, {}},
    {62, "Larva", 1, {"buttonItemIconUILarva"}, {"imageLarva", "buttonLarva"}},
    {63, "EyedropsOn", 1, {"imageEyeDrops"}, {"buttonItemIconUIEyedrops", "imageEye"}},
    {64, "Lighter", 1, {"buttonItemIconUILighter"}, {"imageLighter"}},
    {65, "LastdoorOn", 1, {"imageEyeLastDoor"}, {}},
    {66,
     "SetLid",
     1,
     {"imageSetLid", "imageFather", "AllLidClose", "imageGirlC1"},
     {"buttonItemIconUILid", "imageSmoke", "imageMiniSmoke", "AllSmoke"}},
    {67,
     "Key3",
     1,
     {"buttonItemIconUIKey3"},
     {"buttonItemIconUILarva", "imageFather", "imageFatherLarva", "imageGirlC1"}},
    {68,
     "SetKey3",
     1,
     {"imageMiniDoor", "AllDoor", "imageRedBearDoor", "buttonRedBearDoor"},
     {"buttonItemIconUIKey3", "imageRedBear"}},
    {69, "LighterOn", 1, {"imageZoomAlcoholLampFire", "imageZoomHand"}, {"buttonItemIconUILighter"}},
    {70, "Last1", 1, {"imageMaskF", "imageBlockDish"}, {}},
    {71, "Last2", 1, {"imageMaskM", "imageBlockHand"}, {}},
    {72, "Last3", 1, {"imageMaskB", "imageBlockCloth"}, {}},
    {73, "PupaBreak", 1, {"imagePupaBreak1"}, {"imagePupaDefault"}},
    {74, "PupaBreak", 2, {"imagePupaBreak2"}, {"imagePupaBreak1"}},
    {75, "PupaBreak", 3, {"imageWallC5on", "imageWallLastDoorOn", "imageLastKey"}, {}},
    {76, "LastKey", 1, {"buttonItemIconUILastKey"}, {"imageLastKey"}},
};

using Snapshot = std::map<std::string, std::tuple<bool, std::string, std::string>>;

// Runs scene start against a chosen store and reads the result back from the real scene. The tests
// seed first and start the game afterwards, since the restore they check is part of scene start.
class Restore : public GameScene {
protected:
    // Records each drawn object's own active flag, picture and text under its name. Positions are
    // left out, so a moved object does not count as a change. Two objects of one name would share
    // an entry, and the later in draw order would win.
    Snapshot snapshot() const {
        Snapshot s;
        for (const plat::Object* o : engine->scene()->drawOrder())
            s[o->name()] = {o->activeSelf(), o->picture(), o->text()};
        return s;
    }
    // Gives the baseline the other states are compared with: a start from an empty store, in which
    // no block's condition holds. It leaves that scene loaded, so a test that wants another state
    // has to seed and start again.
    Snapshot freshGame() {
        seed({});
        startGame();
        return snapshot();
    }
};

// Counts from 1 to n, both included, as the scene's panels do: panelNames("buttonHandPanel", 3)
// ends with buttonHandPanel3. An n of 0 gives an empty list.
std::vector<std::string> panelNames(const std::string& prefix, int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// Starts the game once per row with only that row's flag stored, then checks in two halves: the
// named objects directly, and the rest of the scene against the fresh baseline. The second half
// catches a block that switches too much. The row for DollMeter at 2 does not name imageMeter1, so
// showing that one as well would fail there.
TEST_F(Restore, EachBlockShowsAndHidesItsObjectsAndTouchesNothingElse) {
    const Snapshot fresh = freshGame();
    // Flags that scene start's repair of unfinished chains follows up with another block.
    const std::map<std::string, std::vector<std::string>> followUps = {
        {"Paint1Use",
         {"imagePaintPicture2", "imageZoomPaintPicture2", "imagePaintPicture1", "imageZoomPaintPicture1",
          "imagePenguinPaints1", "imagePenguinPaints2"}},
        {"Paint2Use",
         {"imagePaintPicture2", "imageZoomPaintPicture2", "imagePaintPicture1", "imageZoomPaintPicture1",
          "imagePenguinPaints1", "imagePenguinPaints2"}},
        {"Last1", {"imagePupaBreak1", "imagePupaDefault"}},
        {"Last2", {"imagePupaBreak1", "imagePupaDefault"}},
        {"Last3", {"imagePupaBreak1", "imagePupaDefault"}},
    };
    // A stored answer also changes the pictures on that puzzle's panels, which stand in no show or
    // hide list. Here they are merely excused from the comparison;
    // ASolvedFinalPuzzleShowsItsAnswer checks which pictures they get.
    const std::map<std::string, std::vector<std::string>> answerPanels = {
        {"Last1", panelNames("buttonDishPanel", 4)},
        {"Last2", panelNames("buttonHandPanel", 3)},
        {"Last3", panelNames("buttonCPanel", 9)},
    };
    // Guards the table itself: a number without a row would leave its block untested while the
    // loop still passed. Comparing with an empty set makes a failure print the missing numbers,
    // and the assertion ends the test before the loop. Repeated numbers pass, which the three rows
    // of DollMeter need.
    ASSERT_EQ(std::set<int>(), [] {
        std::set<int> missing;
        for (int n = 1; n <= 76; ++n)
            if (std::none_of(kBlocks.begin(), kBlocks.end(), [n](const Block& b) { return b.number == n; }))
                missing.insert(n);
        return missing;
    }());

    // A block's condition is equality and not a threshold, and the rows depend on it: PupaBreak at
    // 2 fits block 74 but not 73, so imagePupaBreak2 comes up while imagePupaDefault, which only
    // 73 hides, must stay as in a new game.
    for (const Block& b : kBlocks) {
        SCOPED_TRACE("block " + std::to_string(b.number) + ": " + b.key + " = " + std::to_string(b.value));
        seed({{b.key, b.value}});
        startGame();
        for (const auto& name : b.show) EXPECT_TRUE(active(name)) << name << " should be shown";
        for (const auto& name : b.hide) EXPECT_FALSE(active(name)) << name << " should be hidden";

        std::set<std::string> allowed(b.show.begin(), b.show.end());
        allowed.insert(b.hide.begin(), b.hide.end());
        // An object from these maps may change but need not, and nothing here says what state it
        // ends in. Last1 adds two names from the first map and four panels from the second; a key
        // in neither map adds nothing.
        for (const auto* extra : {&followUps, &answerPanels})
            if (auto it = extra->find(b.key); it != extra->end()) allowed.insert(it->second.begin(), it->second.end());
        // All three parts of the state count, so a changed picture or text on an untouched object
        // fails just as a changed active flag does. An object that the fresh scene did not have
        // makes at throw, so it cannot slip through.
        for (const auto& [name, state] : snapshot())
            if (!allowed.count(name)) {
                EXPECT_EQ(state, fresh.at(name)) << name << " changed";
            }
    }
}

// Stores an odd value under every key at once and expects no block to match. The whole scene must
// then equal a new game's, including which objects exist, and no sound may be played.
TEST_F(Restore, ValuesTheGameNeverWritesRestoreNothing) {
    const Snapshot fresh = freshGame();
    // The counters take other odd values than the flags; the extremes must not overflow anywhere.
    for (const auto& [v, counter] : std::vector<std::pair<int, int>>{
             {-1, -2}, {2, 4}, {2147483647, 2147483647}, {-2147483647 - 1, -2147483647 - 1}}) {
        SCOPED_TRACE(v);
        Store odd;
        // DollMeter and PupaBreak need a value of their own because 2 is a real level for both: in
        // the second round the flags get 2 and these two get 4. The table repeats their keys, but
        // every repeat assigns the same value.
        for (const Block& b : kBlocks) odd[b.key] = b.key == "DollMeter" || b.key == "PupaBreak" ? counter : v;
        seed(odd);
        startGame();
        EXPECT_EQ(snapshot(), fresh);
        EXPECT_TRUE(cues().empty());
    }
}

// Later blocks undo or refine what earlier ones did.
TEST_F(Restore, TheOrderOfTheBlocksBinds) {
    // One stored state with objects it must leave shown and hidden. Unlike the block test, a case
    // checks just the objects it names and says nothing of the rest of the scene.
    struct Case {
        const char* what;
        Store stored;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    // Several flags are stored together, so that blocks meet on the same object and the later one
    // must win. Block 1 shows buttonItemIconUIPaper1 and block 6 hides it; run the other way
    // round, the icon would stay in the inventory. The paints form a chain: block 56 replaces
    // picture 1 by 2, and 57 replaces 2 by 3. A doll's ghost depends on a second flag instead:
    // SetBrotherDollNow alone shows imageGhostBrother, but with Zip stored imageGhostBrotherOn
    // takes its place.
    const std::vector<Case> cases = {
        {"paper 1 obtained and placed",
         {{"Paper1", 1}, {"Paper1On", 1}},
         {"imagePicturePaper1On", "imageZoomPicturePaper1On", "imageZoomBootsOpenPanel"},
         {"buttonItemIconUIPaper1"}},
        {"diamond taken and set in the skeleton",
         {{"Diamond", 1}, {"SkeletonOpen", 1}},
         {"imageSkeletonDiamond"},
         {"buttonItemIconUIDiamond", "imageCakeDiamond"}},
        {"brother doll in bed after the zip",
         {{"SetBrotherDollNow", 1}, {"Zip", 1}},
         {"imageGhostBrotherOn", "buttonItemIconUIZip"},
         {"imageGhostBrother"}},
        {"brother doll in bed before the zip",
         {{"SetBrotherDollNow", 1}},
         {"imageGhostBrother"},
         {"imageGhostBrotherOn"}},
        {"mother doll in bed after paint 1",
         {{"SetMotherDollNow", 1}, {"Paint1", 1}},
         {"imageGhostMotherOn", "buttonItemIconUIPaints1"},
         {"imageGhostMother"}},
        {"mother doll in bed before paint 1", {{"SetMotherDollNow", 1}}, {"imageGhostMother"}, {"imageGhostMotherOn"}},
        {"bed opened, brother doll carried away",
         {{"BrotherFirst", 1}, {"BrotherDollNow", 1}},
         {"imageBedOpen", "buttonItemIconUIBrotherdoll", "buttonMiniatureSetDoll"},
         {"imageSleepBrother", "imageGhostBrother"}},
        {"pupa cracked three times, key not taken",
         {{"PupaBreak", 3}, {"Last1", 1}, {"Last2", 1}, {"Last3", 1}},
         {"imageWallC5on", "imageWallLastDoorOn", "imageLastKey"},
         {"buttonItemIconUILastKey", "imagePupaBreak1"}},
        {"pupa cracked three times, key taken",
         {{"PupaBreak", 3}, {"LastKey", 1}},
         {"imageWallC5on", "buttonItemIconUILastKey"},
         {"imageLastKey"}},
        {"pupa cracked twice", {{"PupaBreak", 2}}, {"imagePupaBreak2", "imagePupaDefault"}, {"imagePupaBreak1"}},
        {"three dolls in the machine",
         {{"DollMeter", 3}},
         {"imageMeter3", "imageZoomMachineOpen", "imageLarva"},
         {"imageMeter1", "imageMeter2", "imageZoomMeter1"}},
        {"larva taken from the machine",
         {{"DollMeter", 3}, {"Larva", 1}},
         {"imageZoomMachineOpen", "buttonItemIconUILarva"},
         {"imageLarva", "buttonLarva"}},
        {"both paints used",
         {{"Paint1Use", 1}, {"Paint2Use", 1}, {"PaintPicture2", 1}, {"PaintPicture3", 1}},
         {"imagePaintPicture3", "imageZoomPaintPicture3"},
         {"imagePaintPicture2", "imagePaintPicture1", "imagePenguinPaints1", "imagePenguinPaints2"}},
    };
    // The pupa case that stores all three Last flags also guards the repair of unfinished chains:
    // a lone Last flag may bring up imagePupaBreak1, but with PupaBreak already at 3 that picture
    // must stay hidden.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed(c.stored);
        startGame();
        for (const auto& name : c.shown) EXPECT_TRUE(active(name)) << name;
        for (const auto& name : c.hidden) EXPECT_FALSE(active(name)) << name;
    }
}

// Restoring the broken wall starts the pendulum's sound at once, while it takes a move to B3 to
// raise the channel to 100. No move is made here, so the channel must still be at 0 after a
// second.
TEST_F(Restore, TheBrokenWallPostsThePendulumSoundWhileItsChannelStaysSilent) {
    seed({{"BreakWall", 1}});
    startGame();
    // ElementsAre compares the full list, so a second cue, or this one at a time other than 0.0,
    // fails too.
    EXPECT_THAT(cues(), ::testing::ElementsAre(std::pair{0.0, std::string("Play_Pendulum")}));
    EXPECT_EQ(engine->recordedAudio().events().front().object, "gameManeger");
    run(1);
    EXPECT_EQ(engine->recordedAudio().parameter("vol_Ombrivel_Pendulum_RTPC"), 0.0f);
}

// A new game's scene: what a block shows starts hidden, what it hides starts shown. Close-ups start
// closed, a few pictures that a later step shows before any block hides them start hidden too, and so
// do the screw buttons, which only the screwdriver's selection shows.
TEST_F(Restore, ANewGameLoadsInTheStateTheBlocksStartFrom) {
    freshGame();
    // Exceptions to the rule that an object hidden by a block starts shown. They are checked as
    // strictly as the rule itself: each must really start hidden, so an entry that no longer
    // applies fails.
    const std::set<std::string> startHidden = {
        "imageZoomFacePuzzle", "imageZoomGargoylePanel", "imagePenguinPaints1", "imagePenguinPaints2",
        "imageFatherLarva",    "buttonScrewAL1",         "buttonScrewAL2",      "buttonScrewAR1",
        "buttonScrewAR2",      "buttonScrewBL1",         "buttonScrewBL2",      "buttonScrewBR1",
        "buttonScrewBR2"};
    // The dolls' blocks show the ghost after its gift when the gift is owned.
    std::set<std::string> shown = {"imageGhostBrotherOn", "imageGhostMotherOn"}, hidden;
    // Both sets are filled from the whole table before any check, because only then is it known
    // whether an object is shown by one block and hidden by another. Such objects follow neither
    // rule and are skipped by both loops below; the list at the end names the ones checked by
    // hand.
    for (const Block& b : kBlocks) {
        shown.insert(b.show.begin(), b.show.end());
        hidden.insert(b.hide.begin(), b.hide.end());
    }
    for (const auto& name : shown)
        if (!hidden.count(name)) {
            EXPECT_FALSE(active(name)) << name << " is shown by a block and must start hidden";
        }
    for (const auto& name : hidden) {
        if (shown.count(name)) continue;
        // The count is 0 or 1, so its negation is the expected state: imageCakeDiamond is no
        // exception and must be shown, while imagePenguinPaints1 is one and must be hidden.
        EXPECT_EQ(active(name), !startHidden.count(name)) << name;
    }
    // Shown by one block and hidden by a later one: they start as a new game has them, not yet there.
    for (const char* name :
         {"buttonItemIconUIPaper1", "buttonItemIconUIKey1", "imageShellGirlMiniatureB", "imageHammer", "imageGhost1",
          "imageGhost4", "imagePupaBreak1", "imageLastKey", "imageFather", "imageGirlC1", "imageMochiDamage",
          "buttonMiniatureSetDoll", "imageGhostBrother", "imageGhostMother", "imagePaintPicture1"})
        EXPECT_FALSE(active(name)) << name;
}

// Ties a puzzle's values to what its panels display. The word is the key in panelValues, panels is
// the object name without its number, and the length of start is the number of panels. The picture
// prefix is kept apart because it does not follow from the word: FP uses face and C uses cloth.
struct Group {
    std::string word, panels, picturePrefix;
    std::vector<int> start;
};
const std::vector<Group> kGroups = {
    {"Boots", "buttonBootsPanel", "boots", {0, 0, 0}},
    {"Egg", "buttonEggPanel", "egg", {0, 0, 0}},
    {"Shelf", "buttonShelfPanel", "shelf", {0, 1, 2}},
    {"WP", "buttonWPPanel", "wp", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"FP", "buttonFPPanel", "face", {0, 3, 6, 9}},
    {"Clock", "buttonClockPanel", "clock", {0, 1, 2, 3}},
    {"Tube", "buttonTubePanel", "tube", {0, 0, 0, 0}},
    {"Gargoyle", "buttonGargoylePanel", "gargoyle", {5, 4, 2, 3}},
    {"Bone", "buttonBonePanel", "bone", {0, 1, 2, 3}},
    {"Dish", "buttonDishPanel", "dish", {0, 1, 2, 5}},
    {"Hand", "buttonHandPanel", "hand", {3, 8, 13}},
    {"C", "buttonCPanel", "cloth", {0, 4, 8, 12, 16, 20, 24, 28, 32}},
};

// Gives the expected picture names in panel order: gargoyle with {5, 4, 2, 3} becomes gargoyle_5,
// gargoyle_4, gargoyle_2, gargoyle_3. A value is the picture's number as it stands, with no offset
// for the panel.
std::vector<std::string> pictures(const std::string& prefix, const std::vector<int>& values) {
    std::vector<std::string> out;
    for (int v : values) out.push_back(prefix + "_" + std::to_string(v));
    return out;
}

class Panels : public GameScene {
protected:
    // Reads what the panels display in the scene, in the order in which pictures builds the
    // expected names, so that the two lists can be compared directly.
    std::vector<std::string> shown(const Group& g, std::size_t n) const {
        std::vector<std::string> out;
        for (std::size_t i = 1; i <= n; ++i) out.push_back(obj(g.panels + std::to_string(i)).picture());
        return out;
    }
};

// Checks the manager's values and the displayed pictures separately, since they are held in two
// places: a value set without its picture would show the player one state while the puzzle is in
// another.
TEST_F(Panels, APanelShowsThePictureOfItsValueFromTheStart) {
    startGame();
    const auto values = OmbrivelGameManagerTestAccess::panelValues(gm());
    for (const Group& g : kGroups) {
        SCOPED_TRACE(g.word);
        EXPECT_EQ(values.at(g.word), g.start);
        EXPECT_EQ(shown(g, g.start.size()), pictures(g.picturePrefix, g.start));
    }
}

// Reuses Group with the answer in the place of start. Dish, for example, must go from {0, 1, 2, 5}
// to {4, 2, 1, 7}. In C the nine start values are 4 apart, and every answer lies 0 to 3 above its
// own panel's start, as 17 does above 16.
TEST_F(Panels, ASolvedFinalPuzzleShowsItsAnswer) {
    seed({{"Last1", 1}, {"Last2", 1}, {"Last3", 1}});
    startGame();
    const auto values = OmbrivelGameManagerTestAccess::panelValues(gm());
    const std::vector<Group> solved = {
        {"Dish", "buttonDishPanel", "dish", {4, 2, 1, 7}},
        {"Hand", "buttonHandPanel", "hand", {0, 7, 11}},
        {"C", "buttonCPanel", "cloth", {3, 7, 8, 12, 17, 21, 26, 28, 35}},
    };
    for (const Group& g : solved) {
        SCOPED_TRACE(g.word);
        EXPECT_EQ(values.at(g.word), g.start);
        EXPECT_EQ(shown(g, g.start.size()), pictures(g.picturePrefix, g.start));
    }
    // The covers come from blocks 70 to 72 and not from the panel values, so correct pictures
    // would not prove that they are there.
    for (const char* cover : {"imageBlockDish", "imageBlockHand", "imageBlockCloth"}) EXPECT_TRUE(active(cover));
    // The unsolved puzzles keep their start values.
    EXPECT_EQ(values.at("Shelf"), (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace gametest
