// The inventory bar on the real scene: selecting items with the screw buttons, the highlights and the
// item close-up windows, and the two shared steps of later features: the obtain-item pattern and the
// item-use guard.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using G = OmbrivelGameManager;
using Access = OmbrivelGameManagerTestAccess;

const std::vector<std::string> kScrews = {"buttonScrewAL1", "buttonScrewAL2", "buttonScrewAR1", "buttonScrewAR2",
                                          "buttonScrewBL1", "buttonScrewBL2", "buttonScrewBR1", "buttonScrewBR2"};
// The items whose selection leaves the screw buttons as they are; the screwdriver shows them and
// every other item hides them.
const std::set<std::string> kLeaveScrews = {"Paper1", "Paper2", "Paper3", "Diamond", "Key1", "Tree", "LastKey"};

using Snapshot = std::map<std::string, std::tuple<bool, std::string, std::string>>;

class Inventory : public GameScene {
protected:
    // Every icon on the bar, as a game that owned them all would show them.
    void showEveryIcon() {
        for (const auto& i : kItems) obj("buttonItemIconUI" + i).setActive(true);
    }
    std::vector<std::string> selectedItems() const {
        std::vector<std::string> out;
        for (const auto& i : kItems)
            if (Access::selected(gm(), item(i))) out.push_back(i);
        return out;
    }
    std::vector<std::string> highlighted() const {
        std::vector<std::string> out;
        for (const auto& i : kItems)
            if (active("buttonOnItemIconUI" + i)) out.push_back(i);
        return out;
    }
    std::vector<std::string> openWindows() const {
        std::vector<std::string> out;
        for (const auto& i : kItems)
            if (active("buttonCItemIconUI" + i)) out.push_back(i);
        return out;
    }
    bool screwsShown() const {
        const auto n = std::count_if(kScrews.begin(), kScrews.end(), [&](const auto& s) { return active(s); });
        EXPECT_TRUE(n == 0 || n == 8) << "the screws go together";
        return n == 8;
    }
    Snapshot snapshot() const {
        Snapshot s;
        for (const plat::Object* o : engine->scene()->drawOrder())
            s[o->name()] = {o->activeSelf(), o->picture(), o->text()};
        return s;
    }
};

TEST_F(Inventory, ANewGameStartsWithNothingOnTheBar) {
    play();
    for (const auto& i : kItems) {
        EXPECT_FALSE(active("buttonItemIconUI" + i)) << i;
        EXPECT_FALSE(active("buttonOnItemIconUI" + i)) << i;
        EXPECT_FALSE(active("buttonCItemIconUI" + i)) << i;
    }
    EXPECT_FALSE(screwsShown());
    EXPECT_TRUE(selectedItems().empty());
}

// Each item, selected after the screwdriver and after the pen: it alone is selected and highlighted,
// and the screw buttons follow its rule. Nothing is said, stored or scheduled.
TEST_F(Inventory, SelectingAnItemHighlightsItAloneAndSetsTheScrews) {
    play();
    showEveryIcon();
    const std::size_t mark = cueMark();
    const std::size_t pending = engine->pendingContinuations();
    for (const auto& i : kItems) {
        SCOPED_TRACE(i);
        for (const std::string before : {"Driver", "Pen"}) {
            ASSERT_EQ(tap("buttonItemIconUI" + before), "");
            EXPECT_EQ(screwsShown(), before == "Driver");
            ASSERT_EQ(tap("buttonItemIconUI" + i), "");
            EXPECT_THAT(selectedItems(), ElementsAre(i));
            EXPECT_THAT(highlighted(), ElementsAre(i));
            const bool expected = i == "Driver" || (kLeaveScrews.count(i) && before == "Driver");
            EXPECT_EQ(screwsShown(), expected) << "after " << before;
        }
    }
    EXPECT_TRUE(cueNames(mark).empty());
    EXPECT_TRUE(engine->sqliteStore().values().empty());
    EXPECT_EQ(engine->pendingContinuations(), pending);
}

TEST_F(Inventory, TappingTheSelectedItemAgainChangesNothingAndNoTapDeselects) {
    play();
    showEveryIcon();
    taps({"buttonItemIconUITree", "buttonOnItemIconUITree"});
    const Snapshot before = snapshot();
    ASSERT_EQ(tap("buttonItemIconUITree"), "");
    EXPECT_EQ(snapshot(), before);
    EXPECT_THAT(selectedItems(), ElementsAre("Tree"));
    // A selection neither opens nor closes a window.
    ASSERT_EQ(tap("buttonItemIconUIKey2"), "");
    EXPECT_THAT(openWindows(), ElementsAre("Tree"));
}

TEST_F(Inventory, AHighlightOpensItsItemsWindowInPlaceOfAnyOther) {
    play({{"HouseANow", 0}, {"HouseBNow", 1}});
    showEveryIcon();
    taps({"buttonItemIconUIGear1", "buttonOnItemIconUIGear1"});
    EXPECT_THAT(openWindows(), ElementsAre("Gear1"));
    EXPECT_TRUE(obj("buttonCItemIconUIGear1WindowB").visible());
    EXPECT_FALSE(obj("buttonCItemIconUIGear1WindowA").visible());
    // Another item's window is open beside it, as an obtain step may leave it.
    obj("buttonCItemIconUIPen").setActive(true);
    taps({"buttonItemIconUIHammer"});
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("buttonOnItemIconUIHammer"), "");
    EXPECT_THAT(openWindows(), ElementsAre("Hammer"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
    EXPECT_THAT(selectedItems(), ElementsAre("Hammer"));
    // The variants keep what the current house gave them, whether their window is open or not.
    EXPECT_TRUE(active("buttonCItemIconUIGear1WindowB"));
    EXPECT_FALSE(obj("buttonCItemIconUIGear1WindowB").visible());
    EXPECT_TRUE(active("buttonCItemIconUIPenWindowB"));
    EXPECT_FALSE(active("buttonCItemIconUIPenWindowA"));
    // A tap on the window closes it.
    ASSERT_EQ(tap("buttonCItemIconUIHammer"), "");
    EXPECT_TRUE(openWindows().empty());
    EXPECT_THAT(selectedItems(), ElementsAre("Hammer"));
}

// A used item's highlight goes with its icon.
TEST_F(Inventory, AHighlightIsPartOfItsIcon) {
    play();
    showEveryIcon();
    taps({"buttonItemIconUIKey1"});
    obj("buttonItemIconUIKey1").setActive(false);
    EXPECT_TRUE(active("buttonOnItemIconUIKey1"));
    EXPECT_FALSE(obj("buttonOnItemIconUIKey1").visible());
    EXPECT_THAT(tap("buttonOnItemIconUIKey1"), HasSubstr("hidden"));
}

TEST_F(Inventory, ClearButtonsClosesTheWindowsAndNothingElse) {
    play({{"HouseANow", 0}, {"HouseCNow", 1}});
    showEveryIcon();
    taps({"buttonItemIconUIDriver"});
    const Snapshot closed = snapshot();
    runOp("ClearButtons");
    EXPECT_EQ(snapshot(), closed);
    for (const auto& i : kItems) obj("buttonCItemIconUI" + i).setActive(true);
    runOp("ClearButtons");
    EXPECT_EQ(snapshot(), closed);
    EXPECT_THAT(selectedItems(), ElementsAre("Driver"));
}

TEST_F(Inventory, AMoveClosesTheWindowAndKeepsTheSelection) {
    play();
    showEveryIcon();
    taps({"buttonItemIconUIPaper3", "buttonOnItemIconUIPaper3"});
    ASSERT_EQ(tap("buttonRightA1"), "");
    EXPECT_TRUE(openWindows().empty());
    EXPECT_THAT(selectedItems(), ElementsAre("Paper3"));
    EXPECT_THAT(highlighted(), ElementsAre("Paper3"));
}

// --- the obtain-item pattern ---

// An item given by a puzzle enters the bar beside an open window and leaves the selection alone.
TEST_F(Inventory, AnObtainedItemLeavesTheSelectionAndTheOpenWindow) {
    play();
    taps({"buttonRightA1", "buttonZoomPresent", "buttonEggPanel1", "buttonEggPanel3", "buttonEggPanel3"});
    run(4);
    EXPECT_EQ(stored("Pen"), 1);
    // Pen selected and its window open; opening a close-up leaves both.
    taps({"imageZoomPresentBack", "buttonRightA2", "buttonItemIconUIPen", "buttonOnItemIconUIPen", "buttonZoomBoots"});
    EXPECT_THAT(openWindows(), ElementsAre("Pen"));
    for (int n = 0; n < 3; ++n) taps({"buttonBootsPanel1"});
    for (int n = 0; n < 8; ++n) taps({"buttonBootsPanel2"});
    for (int n = 0; n < 4; ++n) taps({"buttonBootsPanel3"});
    run(2.9);
    EXPECT_FALSE(active("buttonItemIconUIPaper1"));
    const std::size_t mark = cueMark();
    run(0.1);  // 2.5 s into the chain
    EXPECT_TRUE(active("buttonItemIconUIPaper1"));
    EXPECT_THAT(openWindows(), ElementsAre("Paper1", "Pen"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));
    EXPECT_THAT(selectedItems(), ElementsAre("Pen"));
    EXPECT_THAT(highlighted(), ElementsAre("Pen"));
}

TEST_F(Inventory, APickUpBlocksTapsForASecondAndAHalfAndSavesAtOnce) {
    play();
    showEveryIcon();
    taps({"buttonItemIconUIKey2", "buttonOnItemIconUIKey2"});
    const std::size_t mark = cueMark();
    Access::pickUp(gm(), item("Diamond"), {&obj("imageCakeDiamond"), &obj("imageDiamond")}, {&obj("imageZipOpen")});
    EXPECT_EQ(gm().doesHaveDiamond, 1);
    EXPECT_EQ(engine->sqliteStore().values().size(), 83u);
    EXPECT_EQ(stored("Diamond"), 1);
    EXPECT_TRUE(active("buttonItemIconUIDiamond"));
    EXPECT_THAT(openWindows(), ElementsAre("Diamond", "Key2"));
    EXPECT_FALSE(active("imageCakeDiamond"));
    EXPECT_FALSE(active("imageDiamond"));
    EXPECT_TRUE(active("imageZipOpen"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));
    EXPECT_THAT(selectedItems(), ElementsAre("Key2"));
    EXPECT_THAT(highlighted(), ElementsAre("Key2"));
    EXPECT_TRUE(active("imageBlockTouch"));
    run(1.4);
    EXPECT_THAT(tap("buttonItemIconUIDiamond"), HasSubstr("covered by imageBlockTouch"));
    EXPECT_EQ(tap("buttonItemIconUIDiamond"), "");  // the blocker went at 1.5 s
    EXPECT_THAT(selectedItems(), ElementsAre("Diamond"));
}

// --- the item-use guard ---

// The obtain flag and the done flag of every item, as the item table gives them.
struct ItemFlags {
    std::string item, owned, done;  // done empty: the last key has none
};
const std::vector<ItemFlags> kItemFlags = {
    {"Paper1", "Paper1", "Paper1On"},
    {"Paper2", "Paper2", "Paper2On"},
    {"Paper3", "Paper3", "Paper3On"},
    {"Diamond", "Diamond", "SkeletonOpen"},
    {"Pen", "Pen", "PaintPicture1"},
    {"Key1", "Key1", "OpenMiniatureMask"},
    {"Lid", "Lid", "SetLid"},
    {"Gear1", "Gear1", "SetGear1"},
    {"MiniatureB", "MiniatureB", "SetMiniatureB"},
    {"Key2", "Key2", "ShellOpen"},
    {"Tree", "Tree", "MiniatureTree"},
    {"Hasami", "Hasami", "BedChainOpen"},
    {"Frog", "Frog", "Gear2"},
    {"Gear2", "Gear2", "SetGear2"},
    {"Hammer", "Hammer", "BreakWall"},
    {"Zip", "Zip", "SetZip"},
    {"Bandaid", "Bandaid", "Driver"},
    {"Mamadoll", "Mamadoll", "SetMamadoll"},
    {"Brotherdoll", "BrotherDollNow", "SetBrotherdoll"},
    {"Cherry", "Cherry", "Bandaid"},
    {"Paints1", "Paint1", "Paint1Use"},
    {"Paints2", "Paint2", "Paint2Use"},
    {"Driver", "Driver", "SetDriver"},
    {"Dogdoll", "Dogdoll", "SetDogdoll"},
    {"Larva", "Larva", "Key3"},
    {"Eyedrops", "Eyedrops", "EyedropsOn"},
    {"Lighter", "Lighter", "LighterOn"},
    {"Key3", "Key3", "SetKey3"},
    {"LastKey", "LastKey", ""},
};

// Every item: a use goes ahead only when the item is owned, not used up and selected. A refused use
// changes nothing, says nothing and stores nothing; one that goes ahead hides the icon, stores the
// done flag and keeps the selection.
TEST_F(Inventory, AUseNeedsTheItemOwnedNotUsedUpAndSelected) {
    ASSERT_EQ(kItemFlags.size(), kItems.size());
    struct Case {
        const char* what;
        int owned, done;
        bool selected, goes;
    };
    const std::vector<Case> cases = {
        {"owned, fresh, selected", 1, 0, true, true},
        {"not owned", 0, 0, true, false},
        {"used up", 1, 1, true, false},
        {"not selected", 1, 0, false, false},
        {"owned twice over", 2, 0, true, false},
    };
    for (const ItemFlags& f : kItemFlags) {
        for (const Case& c : cases) {
            if (f.done.empty() && c.done == 1) continue;
            SCOPED_TRACE(f.item + ": " + c.what);
            Store s = {{f.owned, c.owned}};
            if (!f.done.empty()) s[f.done] = c.done;
            play(s);
            // A selection as the player makes it, and an open window that a use must leave open.
            if (c.selected) Access::select(gm(), item(f.item));
            obj("buttonCItemIconUI" + f.item).setActive(true);
            obj("buttonItemIconUI" + f.item).setActive(true);
            const Snapshot before = snapshot();
            const Store storeBefore = engine->sqliteStore().values();
            const std::size_t mark = cueMark();

            EXPECT_EQ(Access::canUse(gm(), item(f.item)), c.goes);
            EXPECT_EQ(Access::useItem(gm(), item(f.item)), c.goes);
            EXPECT_TRUE(cueNames(mark).empty());
            if (!c.goes) {
                EXPECT_EQ(snapshot(), before);
                EXPECT_EQ(engine->sqliteStore().values(), storeBefore);
                continue;
            }
            EXPECT_FALSE(active("buttonItemIconUI" + f.item));
            if (!f.done.empty()) {
                EXPECT_EQ(stored(f.done), 1);
            }
            EXPECT_EQ(stored(f.owned), 1);
            EXPECT_THAT(selectedItems(), ElementsAre(f.item));
            EXPECT_TRUE(active("buttonOnItemIconUI" + f.item));
            EXPECT_TRUE(active("buttonCItemIconUI" + f.item));
            // Used up, the same use is refused now; the last key has nothing to use up.
            EXPECT_EQ(Access::canUse(gm(), item(f.item)), f.done.empty());
        }
    }
}

// The clearing uses leave no item selected, so the same use is refused until an icon is tapped.
TEST_F(Inventory, AClearedSelectionRefusesEveryUseUntilAnIconIsTapped) {
    play({{"Paint1", 1}});
    showEveryIcon();
    taps({"buttonItemIconUIPaints1"});
    Access::clearSelection(gm(), item("Paints1"));
    EXPECT_TRUE(selectedItems().empty());
    EXPECT_THAT(highlighted(), ElementsAre("Paints1"));
    EXPECT_FALSE(Access::canUse(gm(), item("Paints1")));
    taps({"buttonItemIconUIPaints1"});
    EXPECT_TRUE(Access::canUse(gm(), item("Paints1")));
}

}  // namespace
}  // namespace gametest
