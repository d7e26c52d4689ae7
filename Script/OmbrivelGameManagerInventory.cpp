#include <algorithm>
#include <array>

#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

namespace {

// The eight screw buttons of miniatures A and B, in the order they are shown and hidden.
constexpr std::array<plat::Object * G::*, 8> kScrews = {&G::buttonScrewAL1, &G::buttonScrewAL2, &G::buttonScrewAR1,
                                                        &G::buttonScrewAR2, &G::buttonScrewBL1, &G::buttonScrewBL2,
                                                        &G::buttonScrewBR1, &G::buttonScrewBR2};

#define OMBRIVEL_COUNT_ITEM(unused, item) +1
constexpr std::size_t kItemCount = 0 OMBRIVEL_ITEMS(OMBRIVEL_COUNT_ITEM, );
#undef OMBRIVEL_COUNT_ITEM
static_assert(kItemCount == 29, "the bar holds 29 items");

}  // namespace

// Every item with its objects, the flag its obtain step sets, the done flag its use sets and tests,
// and what selecting it does to the screw buttons; in the fixed item order.
const G::ItemInfo& G::itemInfo(Item item) {
#define OMBRIVEL_ITEM(item, owned, done, screws)                                                           \
    ItemInfo {                                                                                             \
        Item::item, &G::buttonItemIconUI##item, &G::buttonOnItemIconUI##item, &G::buttonCItemIconUI##item, \
            &G::_doesHaveOn##item, owned, done, Screws::screws                                             \
    }
    static constexpr std::array<ItemInfo, kItemCount> items = {{
        OMBRIVEL_ITEM(Paper1, &G::doesHavePaper1, &G::doesHavePaper1On, Leave),
        OMBRIVEL_ITEM(Paper2, &G::doesHavePaper2, &G::doesHavePaper2On, Leave),
        OMBRIVEL_ITEM(Paper3, &G::doesHavePaper3, &G::doesHavePaper3On, Leave),
        OMBRIVEL_ITEM(Diamond, &G::doesHaveDiamond, &G::doesHaveSkeletonOpen, Leave),
        OMBRIVEL_ITEM(Pen, &G::doesHavePen, &G::doesHavePaintPicture1, Hide),
        OMBRIVEL_ITEM(Key1, &G::doesHaveKey1, &G::doesHaveOpenMiniatureMask, Leave),
        OMBRIVEL_ITEM(Lid, &G::doesHaveLid, &G::doesHaveSetLid, Hide),
        OMBRIVEL_ITEM(Gear1, &G::doesHaveGear1, &G::doesHaveSetGear1, Hide),
        OMBRIVEL_ITEM(MiniatureB, &G::doesHaveMiniatureB, &G::doesHaveSetMiniatureB, Hide),
        OMBRIVEL_ITEM(Key2, &G::doesHaveKey2, &G::doesHaveShellOpen, Hide),
        OMBRIVEL_ITEM(Tree, &G::doesHaveTree, &G::doesHaveMiniatureTree, Leave),
        OMBRIVEL_ITEM(Hasami, &G::doesHaveHasami, &G::doesHaveBedChainOpen, Hide),
        OMBRIVEL_ITEM(Frog, &G::doesHaveFrog, &G::doesHaveGear2, Hide),
        OMBRIVEL_ITEM(Gear2, &G::doesHaveGear2, &G::doesHaveSetGear2, Hide),
        OMBRIVEL_ITEM(Hammer, &G::doesHaveHammer, &G::doesHaveBreakWall, Hide),
        OMBRIVEL_ITEM(Zip, &G::doesHaveZip, &G::doesHaveSetZip, Hide),
        OMBRIVEL_ITEM(Bandaid, &G::doesHaveBandaid, &G::doesHaveDriver, Hide),
        OMBRIVEL_ITEM(Mamadoll, &G::doesHaveMamadoll, &G::doesHaveSetMamadoll, Hide),
        OMBRIVEL_ITEM(Brotherdoll, &G::doesHaveBrotherDollNow, &G::doesHaveSetBrotherdoll, Hide),
        OMBRIVEL_ITEM(Cherry, &G::doesHaveCherry, &G::doesHaveBandaid, Hide),
        OMBRIVEL_ITEM(Paints1, &G::doesHavePaint1, &G::doesHavePaint1Use, Hide),
        OMBRIVEL_ITEM(Paints2, &G::doesHavePaint2, &G::doesHavePaint2Use, Hide),
        OMBRIVEL_ITEM(Driver, &G::doesHaveDriver, &G::doesHaveSetDriver, Show),
        OMBRIVEL_ITEM(Dogdoll, &G::doesHaveDogdoll, &G::doesHaveSetDogdoll, Hide),
        OMBRIVEL_ITEM(Larva, &G::doesHaveLarva, &G::doesHaveKey3, Hide),
        OMBRIVEL_ITEM(Eyedrops, &G::doesHaveEyedrops, &G::doesHaveEyedropsOn, Hide),
        OMBRIVEL_ITEM(Lighter, &G::doesHaveLighter, &G::doesHaveLighterOn, Hide),
        OMBRIVEL_ITEM(Key3, &G::doesHaveKey3, &G::doesHaveSetKey3, Hide),
        OMBRIVEL_ITEM(LastKey, &G::doesHaveLastKey, nullptr, Leave),
    }};
#undef OMBRIVEL_ITEM
    static_assert(
        [] {
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i].item != static_cast<Item>(i)) return false;
            return true;
        }(),
        "the table walks the items in their fixed order");
    return items[static_cast<std::size_t>(item)];
}

std::vector<G::BarItem> G::BarItems() const {
#define OMBRIVEL_ITEM_NAME(unused, item) #item,
    static constexpr std::array<std::string_view, kItemCount> names = {OMBRIVEL_ITEMS(OMBRIVEL_ITEM_NAME, )};
#undef OMBRIVEL_ITEM_NAME
    std::vector<BarItem> bar;
    for (std::size_t i = 0; i < kItemCount; ++i) {
        const ItemInfo& info = itemInfo(static_cast<Item>(i));
        const plat::Object* icon = this->*info.icon;
        if (icon && icon->visible()) bar.push_back({names[i], this->*info.selected});
    }
    return bar;
}

// --- selecting and looking ---

#define OMBRIVEL_DEFINE_ITEM_HANDLERS(unused, item)                  \
    void G::PushButtonItemIconUI##item() { SelectItem(Item::item); } \
    void G::PushButtonOnItemIconUI##item() { OpenItemWindow(Item::item); }
OMBRIVEL_ITEMS(OMBRIVEL_DEFINE_ITEM_HANDLERS, )
#undef OMBRIVEL_DEFINE_ITEM_HANDLERS

// Exactly the tapped item is selected and highlighted; nothing is said and nothing is stored.
void G::SelectItem(Item tapped) {
    for (std::size_t i = 0; i < kItemCount; ++i) {
        const ItemInfo& info = itemInfo(static_cast<Item>(i));
        (this->*info.highlight)->setActive(info.item == tapped);
    }
    for (std::size_t i = 0; i < kItemCount; ++i) {
        const ItemInfo& info = itemInfo(static_cast<Item>(i));
        this->*info.selected = info.item == tapped;
    }
    // Only the screwdriver offers the screws; most other items take them away again.
    const Screws screws = itemInfo(tapped).screws;
    if (screws == Screws::Leave) return;
    for (plat::Object* G::*screw : kScrews) (this->*screw)->setActive(screws == Screws::Show);
}

// One window at a time from the bar; the selection stays as it was.
void G::OpenItemWindow(Item item) {
    ClearButtons();
    PostCue("Play_Click");
    (this->*itemInfo(item).window)->setActive(true);
}

// The house variants inside the windows keep what the current house gave them.
void G::ClearButtons() {
    for (std::size_t i = 0; i < kItemCount; ++i) (this->*itemInfo(static_cast<Item>(i)).window)->setActive(false);
}

// --- obtaining and using ---

void G::ShowObtained(Item item) {
    const ItemInfo& info = itemInfo(item);
    (this->*info.window)->setActive(true);
    (this->*info.icon)->setActive(true);
    PostCue("Play_Good");
}

// No guard: the scene binds a pick-up to one of the pictures it hides, so it cannot run twice.
void G::PickUp(Item item, std::initializer_list<plat::Object*> hide, std::initializer_list<plat::Object*> show) {
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 1.5);
    this->*itemInfo(item).owned = 1;
    ShowObtained(item);
    for (plat::Object* o : hide) o->setActive(false);
    for (plat::Object* o : show) o->setActive(true);
    SaveGamedata();
}

// Flags outside 0 and 1 are never written, so the tests are for exact values.
bool G::CanUse(Item item) const {
    const ItemInfo& info = itemInfo(item);
    return this->*info.owned == 1 && (!info.done || this->*info.done == 0) && this->*info.selected;
}

bool G::UseItem(Item item) {
    if (!CanUse(item)) return false;
    const ItemInfo& info = itemInfo(item);
    (this->*info.icon)->setActive(false);
    if (info.done) this->*info.done = 1;
    SaveGamedata();
    return true;
}
