#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

// House A: its close-ups and small taps, its seven pick-ups and its five item steps. An item step
// saves at its press, before its pictures have finished changing, so a game ended during the chain
// comes back with the step done; only the frame's completion is saved later, when it happens.

// --- close-ups and small taps ---

void G::PushButtonZoomOctopus() { OpenZoom(imageZoomOctopus, WALL_A1); }
void G::PushButtonZoomOctopusOut() { CloseZoom(imageZoomOctopus, WALL_A1); }

// The refrigerator opens on the view itself: the arrows stay, and only opening sounds.
void G::PushButtonOpenRefrigerator() {
    imageOpenRefrigerator->setActive(true);
    PostCue("Play_Refrigerator");
}
void G::PushButtonCloseRefrigerator() { imageOpenRefrigerator->setActive(false); }

void G::PushButtonZoomCake() { OpenZoom(imageZoomCake, WALL_A2); }
void G::PushButtonZoomCakeOut() { CloseZoom(imageZoomCake, WALL_A2); }

void G::PushButtonZoomMochiDamage() { OpenZoom(imageZoomMochiDamage, WALL_A3); }
void G::PushButtonZoomMochiDamageOut() { CloseZoom(imageZoomMochiDamage, WALL_A3); }
// The band-aid step opens this one.
void G::PushButtonZoomMochiBandaidOut() { CloseZoom(imageZoomMochiBandaid, WALL_A3); }

void G::PushButtonZoomAngel() { OpenZoom(imageZoomAngel, WALL_A4); }
void G::PushButtonZoomAngelOut() { CloseZoom(imageZoomAngel, WALL_A4); }

void G::PushButtonZoomPicture() { OpenZoom(imageZoomPicture, WALL_A4); }
void G::PushButtonZoomPictureOut() { CloseZoom(imageZoomPicture, WALL_A4); }

void G::PushButtonZoomSkeleton() { OpenZoom(imageZoomSkeleton, WALL_A4); }
void G::PushButtonZoomSkeletonOut() { CloseZoom(imageZoomSkeleton, WALL_A4); }

// Over the skeleton's close-up, which keeps the arrows hidden.
void G::PushButtonZoomSkeletonHint() { OpenZoom(imageZoomSkeletonHint, 0); }
void G::PushButtonZoomSkeletonHintOut() { CloseZoom(imageZoomSkeletonHint, 0); }

// In the side room the back button goes and comes in place of the arrows.
void G::PushButtonZoomFamilyPicture() { OpenZoom(imageZoomFamilyPicture, WALL_A5); }
void G::PushButtonZoomFamilyPictureOut() { CloseZoom(imageZoomFamilyPicture, WALL_A5); }

// --- pick-ups ---

void G::PushButtonGetDiamond() { PickUp(Item::Diamond, {imageCakeDiamond, imageDiamond}); }
void G::PushButtonGetKey1() { PickUp(Item::Key1, {imageKey1}); }
void G::PushButtonGetKey2() { PickUp(Item::Key2, {imageKey2}); }
void G::PushButtonGetPaper2() { PickUp(Item::Paper2, {imagePaper2}); }
void G::PushButtonGetPaper3() { PickUp(Item::Paper3, {imagePaper3}, {imageAngelOff}); }
void G::PushButtonGetGear1() { PickUp(Item::Gear1, {imageGear1}); }
void G::PushButtonGetMiniatureB() { PickUp(Item::MiniatureB, {imageShellGirlMiniatureB}); }

// --- key 1 on the miniature cover (A3) ---

void G::PushButtonOpenMiatureMask() {
    if (!CanUse(Item::Key1)) return;
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 4);
    schedule("OpenMiniatureMask", 2);
    schedule("OpenMiniatureMaskOn", 4);
    PostCue("Play_Kati");
    imageOpenMiniature->setActive(true);
    buttonLeftA3->setActive(false);
    buttonRightA3->setActive(false);
    buttonItemIconUIKey1->setActive(false);
    doesHaveOpenMiniatureMask = 1;
    SaveGamedata();
}

void G::OpenMiniatureMask() {
    imageOpenMiniature->setActive(false);
    imageMiniatureMask->setActive(false);
    imageMiniatureMaskAnime->setActive(true);
    PostCue("Play_Po");
}

void G::OpenMiniatureMaskOn() {
    imageMiniatureMaskAnime->setActive(false);
    buttonLeftA3->setActive(true);
    buttonRightA3->setActive(true);
    buttonZoomMiniatureA->setActive(true);
}

// --- the band-aid on the injured dog (A3); the screwdriver is stored at once, handed over at 5 s ---

void G::PushButtonMochiBandaid() {
    if (!CanUse(Item::Bandaid)) return;
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 7);
    schedule("MochiBandaid", 5);
    schedule("MochiBandaidOn", 7);
    PostCue("Play_Kati");
    buttonLeftA3->setActive(false);
    buttonRightA3->setActive(false);
    imageZoomMochiDamage->setActive(false);
    imageZoomMochiBandaid->setActive(true);
    imageMochiDamage->setActive(false);
    buttonItemIconUIBandaid->setActive(false);
    doesHaveDriver = 1;
    SaveGamedata();
}

// The icon comes before its window here, unlike a pick-up.
void G::MochiBandaid() {
    buttonItemIconUIDriver->setActive(true);
    buttonCItemIconUIDriver->setActive(true);
    imageMochiBandaid->setActive(true);
    PostCue("Play_Good");
}

void G::MochiBandaidOn() { imageZoomMochiBandaidBack->setActive(true); }

// --- the three papers in the picture frame (A4), in any order ---

void G::PlacePaper(Item paper, plat::Object* zoomPicture, plat::Object* viewPicture, std::string_view placedOn) {
    if (!CanUse(paper)) return;
    this->*itemInfo(paper).done = 1;
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 1.5);
    schedule(placedOn, 1.5);
    // Due with the release and after it: the last paper shows the blocker again in the same moment.
    schedule("CheckPictureComplete", 1.5);
    PostCue("Play_Kati");
    imageZoomPictureBack->setActive(false);
    zoomPicture->setActive(true);
    viewPicture->setActive(true);
    (this->*itemInfo(paper).icon)->setActive(false);
    SaveGamedata();
}

void G::PushButtonPaper1On() { PlacePaper(Item::Paper1, imageZoomPicturePaper1On, imagePicturePaper1On, "OnPaper1"); }
void G::PushButtonPaper2On() { PlacePaper(Item::Paper2, imageZoomPicturePaper2On, imagePicturePaper2On, "OnPaper2"); }
void G::PushButtonPaper3On() { PlacePaper(Item::Paper3, imageZoomPicturePaper3On, imagePicturePaper3On, "OnPaper3"); }

void G::OnPaper1() { imageZoomPictureBack->setActive(true); }
void G::OnPaper2() { imageZoomPictureBack->setActive(true); }
void G::OnPaper3() { imageZoomPictureBack->setActive(true); }

// Runs after every paper and acts once, after the last.
void G::CheckPictureComplete() {
    if (doesHavePaper1On != 1 || doesHavePaper2On != 1 || doesHavePaper3On != 1 || doesHavePaperComplete != 0) return;
    doesHavePaperComplete = 1;
    imageZoomPictureCompleteMove->setActive(true);
    imagePictureComplete->setActive(true);
    imageZoomPictureBack->setActive(false);
    schedule("CheckPictureCompleteOn", 3);
    imageBlockTouch->setActive(true);
    PostCue("Play_PictureOpen");
    SaveGamedata();
}

// Nothing scheduled a release for the completion: it lets touch back itself.
void G::CheckPictureCompleteOn() {
    BlockTouchOff();
    imageZoomPictureCompleteMove->setActive(false);
    imageZoomPictureComplete->setActive(true);
    imageZoomPictureBack->setActive(true);
}

// --- the diamond in the skeleton's eyes (A4) ---

void G::PushButtonSkeletonDiamond() {
    if (!CanUse(Item::Diamond)) return;
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 3);
    schedule("OpenSkeleton", 1.5);
    schedule("OpenSkeletonOn", 3);
    PostCue("Play_Kati");
    imageZoomSkeletonBack->setActive(false);
    imageSkeletonDiamond->setActive(true);
    imageZoomSkeletonDiamond->setActive(true);
    buttonItemIconUIDiamond->setActive(false);
    doesHaveSkeletonOpen = 1;
    SaveGamedata();
}

void G::OpenSkeleton() {
    imageZoomSkeletonPanel->setActive(false);
    imageZoomSkeletonOpenPanel->setActive(true);
    PostCue("Play_Po");
}

void G::OpenSkeletonOn() { imageZoomSkeletonBack->setActive(true); }

// --- key 2 in the shell (A5) ---

void G::PushButtonShellKey() {
    if (!CanUse(Item::Key2)) return;
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 9);
    schedule("OpenShell", 1.5);
    schedule("OpenShellOn", 3);
    schedule("OpenShellOnOn", 6);
    schedule("OpenShellOnOnOn", 9);
    PostCue("Play_Kati");
    imageShellCloseKey->setActive(true);
    buttonItemIconUIKey2->setActive(false);
    doesHaveShellOpen = 1;
    buttonReturnA5->setActive(false);
    SaveGamedata();
}

void G::OpenShell() {
    imageShellClose->setActive(false);
    imageShellOpen->setActive(true);
    PostCue("Play_Good");
}

void G::OpenShellOn() { LongBlackOut(); }

// Under the black-out the girl takes miniature B in her hands.
void G::OpenShellOnOn() {
    imageShellGirlMiniatureB->setActive(true);
    imageShellGirlMiniatureBFirst->setActive(false);
}

void G::OpenShellOnOnOn() { buttonReturnA5->setActive(true); }
