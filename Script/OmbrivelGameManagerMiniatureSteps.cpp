// What the player does inside the miniatures: placing miniature B, the item steps that change the
// real houses, the dolls in the bed of miniature B, and the screws that unite the miniatures.
// Every step saves at its press, so a game closed mid-chain comes back with the step done.

#include <array>

#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

void G::BlockTouchBriefly() {
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 1.5);
}

// --- placing miniature B beside miniature A (view A3) ---

void G::PushButtonSetMiniatureB() {
    if (PlacesMiniatureB()) PlaceMiniatureB(true);
}

// The miniature view is shown from 5 s to 18 s without being entered: no music, no sub-view chosen.
void G::PlaceMiniatureB(bool showBar) {
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 21);
    schedule("LongBlackOut", 2);
    schedule("SetMiniatureB", 5);
    schedule("SetMiniatureBOn", 8);
    schedule("SetMiniatureBOnOn", 15);
    schedule("SetMiniatureBOnOnOn", 18);
    imageZoomMiniatureA->setActive(false);
    buttonLeftA3->setActive(false);
    buttonRightA3->setActive(false);
    buttonItemIconUIMiniatureB->setActive(false);
    imageZoomSetMiniatureB->setActive(true);
    doesHaveSetMiniatureB = 1;
    SaveGamedata();
    PostCue("Play_Good");
    buttonSlectA->setActive(true);
    if (showBar) imageHouseSelect->setActive(true);
}

void G::SetMiniatureB() {
    buttonLeftA3->setActive(true);
    buttonRightA3->setActive(true);
    imageZoomSetMiniatureB->setActive(false);
    imageHouseSelect->setActive(true);
    MiniatureUI->setActive(true);
}

void G::SetMiniatureBOn() {
    imageHouseSelect->setActive(false);
    imageHouseSelectAnime->setActive(true);
}

// House button B comes under the second black-out.
void G::SetMiniatureBOnOn() {
    imageHouseSelect->setActive(true);
    buttonSlectB->setActive(true);
    imageHouseSelectAnime->setActive(false);
    LongBlackOut();
}

void G::SetMiniatureBOnOnOn() {
    MiniatureUI->setActive(false);
    imageHouseSelect->setActive(false);
}

// --- item steps in the miniatures; each leaves the used item selected ---

// A pick-up whose control is the lid itself, so it cannot run twice.
void G::PushButtonGetLid() {
    BlockTouchBriefly();
    doesHaveLid = 1;
    ShowObtained(Item::Lid);
    imageLid->setActive(false);
    imageLidStone->setActive(false);
    AllLid->setActive(false);
    buttonToA5->setActive(true);
    SaveGamedata();
}

void G::PushButtonminiatureTree() {
    if (!CanUse(Item::Tree)) return;
    BlockTouchBriefly();
    PostCue("Play_Kati");
    imageMiniatureTree->setActive(true);
    AllTree->setActive(true);
    UseItem(Item::Tree);
}

void G::PushButtonSetZip() {
    if (!CanUse(Item::Zip)) return;
    BlockTouchBriefly();
    PostCue("Play_Kati");
    imageZipOpen->setActive(true);
    imageMiniatureSetZip->setActive(true);
    imageMochi->setActive(false);
    imageMochiDamage->setActive(true);
    AllZipClose->setActive(false);
    AllZipOpen->setActive(true);
    UseItem(Item::Zip);
}

void G::PushButtonMiniatureBeddChainOpen() {
    if (!CanUse(Item::Hasami)) return;
    BlockTouchBriefly();
    PostCue("Play_Good");
    imageBedChain->setActive(false);
    imageMiniBedChain->setActive(false);
    buttonBedOpen->setActive(true);
    UseItem(Item::Hasami);
}

// The pendulum's volume stays where it is: the swinging is heard on view B3 only.
void G::PushButtonMiniatureBreakWall() {
    if (!CanUse(Item::Hammer)) return;
    BlockTouchBriefly();
    PostCue("Play_Good");
    PostCue("Play_Pendulum");
    imageFlowerClose->setActive(false);
    imageFlowerOpen->setActive(true);
    imageClockClose->setActive(false);
    imageClockOpen->setActive(true);
    imageMoonLight->setActive(true);
    imageMiniatureBreakWall->setActive(true);
    imageWallBreakWall->setActive(true);
    buttonItemIconUIHammer->setActive(false);
    AllBreakWall->setActive(true);
    imagePendulum->setActive(false);
    imagePendulumMove->setActive(true);
    doesHaveBreakWall = 1;
    SaveGamedata();
}

// Only an owned lid can be selected, so ownership is not asked.
void G::PushButtonSetLid() {
    if (!_doesHaveOnLid || doesHaveSetLid != 0) return;
    BlockTouchBriefly();
    buttonItemIconUILid->setActive(false);
    imageSetLid->setActive(true);
    doesHaveSetLid = 1;
    imageSmoke->setActive(false);
    imageMiniSmoke->setActive(false);
    imageFather->setActive(true);
    AllLidClose->setActive(true);
    AllSmoke->setActive(false);
    PostCue("Play_Kati");
    imageGirlC1->setActive(true);
    SaveGamedata();
}

void G::PushButtonSetKey3() {
    if (!_doesHaveOnKey3 || doesHaveSetKey3 != 0) return;
    BlockTouchBriefly();
    buttonItemIconUIKey3->setActive(false);
    imageMiniDoor->setActive(true);
    AllDoor->setActive(true);
    doesHaveSetKey3 = 1;
    imageRedBear->setActive(false);
    imageRedBearDoor->setActive(true);
    buttonRedBearDoor->setActive(true);
    PostCue("Play_Good");
    SaveGamedata();
}

// --- the dolls in the bed of miniature B ---

const G::BedDoll& G::motherDoll() {
    static const BedDoll doll{Item::Mamadoll,         &G::doesHaveMotherDollNow, &G::doesHaveSetMotherDollNow,
                              &G::doesHavePaint1,     &G::imageSleepMother,      &G::imageMiniSleepMother,
                              &G::AllMotherDoll,      &G::imageGhostMother,      &G::imageGhostMotherOn};
    return doll;
}

const G::BedDoll& G::brotherDoll() {
    static const BedDoll doll{Item::Brotherdoll,      &G::doesHaveBrotherDollNow, &G::doesHaveSetBrotherDollNow,
                              &G::doesHaveZip,        &G::imageSleepBrother,      &G::imageMiniSleepBrother,
                              &G::AllBrotherDoll,     &G::imageGhostBrother,      &G::imageGhostBrotherOn};
    return doll;
}

// No guard: the control is the doll in the bed, which the take hides. The ghost leaves with its doll.
void G::TakeDoll(const BedDoll& doll) {
    BlockTouchBriefly();
    (this->*itemInfo(doll.item).window)->setActive(true);
    (this->*itemInfo(doll.item).icon)->setActive(true);
    (this->*doll.houseCopy)->setActive(false);
    (this->*doll.miniCopy)->setActive(false);
    (this->*doll.allCopy)->setActive(false);
    PostCue("Play_Good");
    this->*doll.carried = 1;
    this->*doll.inBed = 0;
    buttonMiniatureSetDoll->setActive(true);
    (this->*doll.ghost)->setActive(false);
    (this->*doll.ghostOn)->setActive(false);
    SaveGamedata();
}

void G::PutDoll(const BedDoll& doll) {
    if (!IsSelected(doll.item)) return;
    (this->*itemInfo(doll.item).window)->setActive(false);
    (this->*itemInfo(doll.item).icon)->setActive(false);
    (this->*doll.houseCopy)->setActive(true);
    (this->*doll.miniCopy)->setActive(true);
    (this->*doll.allCopy)->setActive(true);
    PostCue("Play_Kati");
    this->*doll.carried = 0;
    ClearSelection(doll.item);
    this->*doll.inBed = 1;
    buttonMiniatureSetDoll->setActive(false);
    SaveGamedata();
    (this->*doll.gift == 1 ? this->*doll.ghostOn : this->*doll.ghost)->setActive(true);
}

void G::PushButtonGetMotherDoll() { TakeDoll(motherDoll()); }
void G::PushButtonGetBrotherDoll() { TakeDoll(brotherDoll()); }
void G::PushButtonSetMotherDoll() { PutDoll(motherDoll()); }
void G::PushButtonSetBrotherDoll() { PutDoll(brotherDoll()); }

// The one empty-bed spot serves both dolls; at most one is selected, so at most one goes in.
void G::PushButtonMiniatureSetDoll() {
    PushButtonSetMotherDoll();
    PushButtonSetBrotherDoll();
}

// --- the screws: miniatures A and B united, house C selectable ---

void G::PushButtonScrewOut() {
    if (!_doesHaveOnDriver || doesHaveSetDriver != 0) return;
    buttonItemIconUIDriver->setActive(false);
    for (Ref screw : {&G::buttonScrewAL1, &G::buttonScrewAL2, &G::buttonScrewAR1, &G::buttonScrewAR2,
                      &G::buttonScrewBL1, &G::buttonScrewBL2, &G::buttonScrewBR1, &G::buttonScrewBR2})
        (this->*screw)->setActive(false);
    for (Ref back : {&G::buttonALBack, &G::buttonARBack, &G::buttonBLBack, &G::buttonBRBack})
        (this->*back)->setActive(false);
    doesHaveSetDriver = 1;
    imageBlockTouch->setActive(true);
    schedule("ScrewSound", 1);
    schedule("ScrewSound", 4);
    schedule("ScrewKatiSound", 11);
    schedule("ScrewKirariSound", 15);
    schedule("BlockTouchOff", 31);
    schedule("LongBlackOut", 12);
    schedule("ScrewOutOn", 15);
    schedule("LongBlackOut", 25);
    schedule("ScrewOutOnOn", 28);
    PostCue("Play_Good");
    SaveGamedata();
}

void G::ScrewSound() { PostCue("Play_Screw"); }
void G::ScrewKatiSound() { PostCue("Play_Kati2"); }
void G::ScrewKirariSound() { PostCue("Play_Housecomp"); }

void G::ScrewOutOn() { imageHouseSelectAnimeC->setActive(true); }

// Under the second black-out both miniatures go back to their whole views, with button C in the bar.
void G::ScrewOutOnOn() {
    imageHouseSelectAnimeC->setActive(false);
    imageHouseSelect->setActive(true);
    MiniatureUIAall->setActive(true);
    MiniatureUIBall->setActive(true);
    MiniatureUIAL->setActive(false);
    MiniatureUIAR->setActive(false);
    MiniatureUIBL->setActive(false);
    MiniatureUIBR->setActive(false);
    buttonSlectC->setActive(true);
    for (Ref back : {&G::buttonALBack, &G::buttonARBack, &G::buttonBLBack, &G::buttonBRBack})
        (this->*back)->setActive(true);
}
