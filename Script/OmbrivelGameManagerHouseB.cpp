#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

// House B and the ghosts of its test tube: two close-ups, three pick-ups and the item steps and taps
// of views B1, B2 and B4. Most steps save at their press; the shutter, the painting's stages, paint 2
// and gear 2 are saved when they happen, later in their chains.

// --- close-ups ---

// The painting shows whichever of its stages are shown.
void G::PushButtonZoomPaint() { OpenZoom(imageZoomPaintPicture, WALL_B1); }
void G::PushButtonZoomPaintOut() { CloseZoom(imageZoomPaintPicture, WALL_B1); }

void G::PushButtonZoomGraffiti() { OpenZoom(imageZoomGraffiti, WALL_B4); }
// The boy the frog uncovered takes his final look once the close-up is left with gear 2 in hand.
void G::PushButtonZoomGraffitiOut() {
    CloseZoom(imageZoomGraffiti, WALL_B4);
    if (doesHaveGear2 == 1) {
        imageZoomGraffitiBoy->setActive(false);
        imageZoomGraffitiBoyOn->setActive(true);
    }
}

// --- pick-ups ---

void G::PushButtonGetHammer() { PickUp(Item::Hammer, {imageHammer}); }
void G::PushButtonGetCherry() { PickUp(Item::Cherry, {imageCherry}); }
void G::PushButtonGetFrog() { PickUp(Item::Frog, {imageFrog}); }

// --- the gears on the shutter (B1), in either order ---

void G::SetGear(Item gear, plat::Object* picture) {
    if (!CanUse(gear)) return;
    picture->setActive(true);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 1.5);
    PostCue("Play_Kati");
    (this->*itemInfo(gear).icon)->setActive(false);
    this->*itemInfo(gear).done = 1;
    // Due with the release and after it: the second gear shows the blocker again in the same moment.
    schedule("CheckGearSet", 1.5);
    SaveGamedata();
}

void G::PushButtonSetGear1() { SetGear(Item::Gear1, imageSetGear1); }
void G::PushButtonSetGear2() { SetGear(Item::Gear2, imageSetGear2); }

// Runs after every gear and acts once, after the second.
void G::CheckGearSet() {
    if (doesHaveSetGear1 != 1 || doesHaveSetGear2 != 1 || doesHaveOpenShutter != 0) return;
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 8);
    schedule("LongBlackOut", 2);
    schedule("OpenShutter", 5);
    schedule("OpenShutterOn", 8);
    schedule("OpenShutterSound", 2);
    PostCue("Play_Good");
    buttonLeftB1->setActive(false);
    buttonRightB1->setActive(false);
    AllShutter->setActive(false);
    BLShutter->setActive(false);
    doesHaveOpenShutter = 1;
    SaveGamedata();
}

void G::OpenShutterSound() { PostCue("Play_Shutter"); }

// Under the black-out the shutter is up and the hammer lies inside.
void G::OpenShutter() {
    imageHammer->setActive(true);
    imageShutterOpen->setActive(true);
}

void G::OpenShutterOn() {
    buttonLeftB1->setActive(true);
    buttonRightB1->setActive(true);
}

// --- the ghost chase: each tapped ghost shows the next, the fourth hands over paint 2 ---

void G::TapGhost(plat::Object* next, std::string_view close, Flag tapped) {
    next->setActive(true);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 1.5);
    // The tapped ghost lingers half a second after touch comes back.
    schedule(close, 2);
    PostCue("Play_GhostClose");
    this->*tapped = 1;
    SaveGamedata();
}

void G::PushButtonGhost1() { TapGhost(imageGhost2, "Ghost1Close", &G::doesHaveGhost1); }
void G::PushButtonGhost2() { TapGhost(imageGhost3, "Ghost2Close", &G::doesHaveGhost2); }
void G::PushButtonGhost3() { TapGhost(imageGhost4, "Ghost3Close", &G::doesHaveGhost3); }

void G::Ghost1Close() { imageGhost1->setActive(false); }
void G::Ghost2Close() { imageGhost2->setActive(false); }
void G::Ghost3Close() { imageGhost3->setActive(false); }

// The last ghost has no flag of its own: paint 2, saved when handed over, stands for it.
void G::PushButtonGhost4() {
    imageGhost4->setActive(false);
    imageGhostPaint->setActive(true);
    imageBlockTouch->setActive(true);
    PostCue("Play_GhostClose");
    schedule("BlockTouchOff", 5);
    schedule("GetGhostPaint", 2.5);
}

void G::GetGhostPaint() {
    buttonItemIconUIPaints2->setActive(true);
    buttonCItemIconUIPaints2->setActive(true);
    PostCue("Play_Good");
    imageGhostPaint->setActive(false);
    doesHavePaint2 = 1;
    SaveGamedata();
}

// --- the pen to the penguin (B1): stage 1 of its painting ---

// Whether the pen is owned is not asked: only an owned pen can be selected.
void G::PushButtonSetPen() {
    if (doesHavePaintPicture1 != 0 || !_doesHaveOnPen) return;
    imagePenguinPenZoom->setActive(true);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 8);
    schedule("LongBlackOut", 2);
    schedule("SetPenSound", 2);
    schedule("SetPenOut", 5);
    schedule("SetPenOutOn", 8);
    buttonLeftB1->setActive(false);
    buttonRightB1->setActive(false);
    PostCue("Play_Good");
    buttonItemIconUIPen->setActive(false);
    doesHavePaintPicture1 = 1;
    doesHaveSetPen = 1;
    SaveGamedata();
}

void G::SetPenSound() { PostCue("Play_Paint"); }

// A paint may reach the penguin before the pen; then the painting is past stage 1 already and its
// stage-1 pictures would lie beside the later stage, as a relaunch never shows them.
void G::SetPenOut() {
    imagePenguinPen->setActive(true);
    if (doesHavePaintPicture2 == 0) {
        imagePaintPicture1->setActive(true);
        imageZoomPaintPicture1->setActive(true);
    }
    imagePenguinPenZoom->setActive(false);
}

void G::SetPenOutOn() {
    buttonLeftB1->setActive(true);
    buttonRightB1->setActive(true);
}

// --- the paints to the penguin (B1), in either order: each moves the painting a stage on ---

// No done flag is asked: the paint leaves the selection and the bar, so it cannot be given twice.
void G::SetPaints(Item paint, Flag used, plat::Object* penguin) {
    const ItemInfo& info = itemInfo(paint);
    if (this->*info.owned != 1 || !IsSelected(paint)) return;
    this->*used = 1;
    ClearSelection(paint);
    imageBlockTouch->setActive(true);
    PostCue("Play_Good");
    (this->*info.icon)->setActive(false);
    penguin->setActive(true);
    buttonLeftB1->setActive(false);
    buttonRightB1->setActive(false);
    schedule("CheckPaints", 5);
    schedule("BlockTouchOff", 8);
    schedule("LongBlackOut", 2);
    schedule("SetPaint1Sound", 2);
    schedule("SetPaint1OutOn", 8);
    SaveGamedata();
}

void G::PushButtonSetPaints1() { SetPaints(Item::Paints1, &G::doesHavePaint1Use, imagePenguinPaints1); }
void G::PushButtonSetPaints2() { SetPaints(Item::Paints2, &G::doesHavePaint2Use, imagePenguinPaints2); }

void G::SetPaint1Sound() { PostCue("Play_Paint"); }

// The first paint given, whichever it is, brings stage 2 and the second stage 3.
void G::CheckPaints() {
    if (doesHavePaintPicture2 == 0) {
        imagePaintPicture1->setActive(false);
        imageZoomPaintPicture1->setActive(false);
        imagePaintPicture2->setActive(true);
        imagePenguinPaints1->setActive(false);
        imagePenguinPaints2->setActive(false);
        imageZoomPaintPicture2->setActive(true);
        doesHavePaintPicture2 = 1;
        SaveGamedata();
    } else if (doesHavePaintPicture2 == 1 && doesHavePaintPicture3 == 0) {
        imagePaintPicture2->setActive(false);
        imageZoomPaintPicture2->setActive(false);
        imagePenguinPaints1->setActive(false);
        imagePenguinPaints2->setActive(false);
        imagePaintPicture3->setActive(true);
        imageZoomPaintPicture3->setActive(true);
        doesHavePaintPicture3 = 1;
        SaveGamedata();
    }
}

void G::SetPaint1OutOn() {
    buttonLeftB1->setActive(true);
    buttonRightB1->setActive(true);
}

// --- the bed curtain (B2): the brother doll is found lying in the bed ---

// Once: a second opening would put the brother back in the bed after his doll was taken out.
void G::PushButtonOpenBed() {
    if (doesHaveBrotherFirst == 1) return;
    imageBedClose->setActive(false);
    imageMiniBedClose->setActive(false);
    imageBedOpen->setActive(true);
    imageMiniBedOpen->setActive(true);
    imageSleepBrother->setActive(true);
    // The brother now lies in the bed: the miniature's copies show it too, as a relaunch would, or
    // the doll could never be taken out of the miniature bed.
    imageMiniSleepBrother->setActive(true);
    AllBrotherDoll->setActive(true);
    imageGhostBrother->setActive(true);
    imageGhostBrotherFirst->setActive(true);
    PostCue("Play_Curtain");
    AllCurtainClose->setActive(false);
    AllCurtainOpen->setActive(true);
    doesHaveBrotherFirst = 1;
    doesHaveSetBrotherDollNow = 1;
    SaveGamedata();
}

// --- the masked ghosts' gifts (B2): the zip from the brother, paint 1 from the mother ---

void G::GiveGift(Flag owned, plat::Object* before, plat::Object* after, plat::Object* cutIn,
                 std::string_view handOver) {
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 3.5);
    schedule(handOver, 2.5);
    this->*owned = 1;
    PostCue("Play_Good");
    before->setActive(false);
    after->setActive(true);
    cutIn->setActive(true);
    SaveGamedata();
}

void G::HandOver(Item item) {
    PostCue("Play_Good");
    (this->*itemInfo(item).window)->setActive(true);
    (this->*itemInfo(item).icon)->setActive(true);
}

void G::PushButtonGetZip() {
    GiveGift(&G::doesHaveZip, imageGhostBrother, imageGhostBrotherOn, imageZoomGhostBrother, "GetZipOn");
}
void G::PushButtonGetPaint1() {
    GiveGift(&G::doesHavePaint1, imageGhostMother, imageGhostMotherOn, imageZoomGhostMother, "GetPaint1On");
}

void G::GetZipOn() { HandOver(Item::Zip); }
void G::GetPaint1On() { HandOver(Item::Paints1); }

// The cut-ins stay after touch comes back, until their own back control.
void G::GetZipOnBack() { imageZoomGhostBrother->setActive(false); }
void G::GetPaint1OnBack() { imageZoomGhostMother->setActive(false); }

// --- the frog on the graffiti (B4, in its close-up): gear 2, stored when handed over ---

// The frog can cut the paint only once the scissors are owned.
void G::PushButtonFrogAttack() {
    if (!CanUse(Item::Frog) || doesHaveHasami != 1) return;
    imageZoomGraffitiFrog->setActive(true);
    imageZoomGraffitiBack->setActive(false);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 4.5);
    schedule("FrogAttack", 2.5);
    schedule("FrogAttackOn", 4);
    schedule("FrogAttackOnOn", 5.5);
    PostCue("Play_Kati");
    buttonItemIconUIFrog->setActive(false);
}

void G::FrogAttack() {
    imageZoomGraffitiFrog->setActive(false);
    imageZoomGraffitiBoy->setActive(true);
    imageGraffiti->setActive(false);
    imageGraffitiOn->setActive(true);
    PostCue("Play_Good");
}

void G::FrogAttackOn() {
    PostCue("Play_Good");
    buttonCItemIconUIGear2->setActive(true);
    buttonItemIconUIGear2->setActive(true);
    doesHaveGear2 = 1;
    SaveGamedata();
}

// The back button comes a second after touch.
void G::FrogAttackOnOn() { imageZoomGraffitiBack->setActive(true); }

// --- the cherry to the bear (B4): the band-aid, stored at once and handed over at 7 s ---

void G::PushButtonBearCherry() {
    if (!CanUse(Item::Cherry)) return;
    imageZoomBearCherry->setActive(true);
    buttonLeftB4->setActive(false);
    buttonRightB4->setActive(false);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 8.5);
    schedule("GetBandaidSound", 2);
    schedule("GetBandaid", 7);
    schedule("GetBandaidOn", 8.5);
    PostCue("Play_Good");
    buttonItemIconUICherry->setActive(false);
    doesHaveBandaid = 1;
    SaveGamedata();
}

void G::GetBandaidSound() { PostCue("Play_PictureOpen"); }

// Unlike a pick-up, the icon comes before its window.
void G::GetBandaid() {
    imageZoomBearCherry->setActive(false);
    buttonItemIconUIBandaid->setActive(true);
    buttonCItemIconUIBandaid->setActive(true);
    imageBearRed->setActive(true);
    PostCue("Play_Good");
}

void G::GetBandaidOn() {
    buttonLeftB4->setActive(true);
    buttonRightB4->setActive(true);
}
