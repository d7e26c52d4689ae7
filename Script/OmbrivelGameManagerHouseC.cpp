#include "Script/OmbrivelGameManager.h"

#include <limits>

using G = OmbrivelGameManager;

// House C up to the way into side room C5: its close-ups and those of C5's two tables, the lighter
// and the larva, the larva on the father's tree, the father leaving, the eye drops, the doll machine
// and the red bear door. Every step saves at its press; the red bear door stores nothing.

// --- close-ups ---

void G::PushButtonZoomFather() { OpenZoom(imageZoomFather, WALL_C1); }
void G::PushButtonZoomFatherOff() { CloseZoom(imageZoomFather, WALL_C1); }

// The last door and its keyhole are looked at over view C1 with its arrows left as they are.
void G::PushButtonZoomLastdoor() { OpenZoom(imageWallLastDoor, 0); }
void G::PushButtonZoomLastdoorOut() { CloseZoom(imageWallLastDoor, 0); }
void G::PushButtonZoomLastdoorKey() { OpenZoom(imageZoomLastDoorKey, 0); }
void G::PushButtonZoomLastdoorKeyOut() { CloseZoom(imageZoomLastDoorKey, 0); }

void G::PushButtonZoomMachine() { OpenZoom(imageZoomMachine, WALL_C3); }
void G::PushButtonZoomMachineOut() { CloseZoom(imageZoomMachine, WALL_C3); }

void G::PushButtonZoomBoys() { OpenZoom(imageZoomBoys, WALL_C4); }
void G::PushButtonZoomBoysOut() { CloseZoom(imageZoomBoys, WALL_C4); }

// In the side room a close-up hides its back button alone.
void G::PushButtonZoomLeftTable() { OpenZoom(imageZoomLeftTable, WALL_C5); }
void G::PushButtonZoomLeftTableOut() { CloseZoom(imageZoomLeftTable, WALL_C5); }
void G::PushButtonZoomRightTable() { OpenZoom(imageZoomRightTable, WALL_C5); }
void G::PushButtonZoomRightTableOut() { CloseZoom(imageZoomRightTable, WALL_C5); }

// --- pick-ups: no guard, the control goes with the picture it hides ---

void G::PushButtonGetLighter() {
    imageLighter->setActive(false);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 1.5);
    PostCue("Play_Good");
    buttonItemIconUILighter->setActive(true);
    buttonCItemIconUILighter->setActive(true);
    doesHaveLighter = 1;
    SaveGamedata();
}

void G::PushButtonGetLarva() {
    imageBlockTouch->setActive(true);
    PostCue("Play_Good");
    schedule("BlockTouchOff", 1.5);
    buttonCItemIconUILarva->setActive(true);
    buttonItemIconUILarva->setActive(true);
    imageLarva->setActive(false);
    buttonLarva->setActive(false);
    doesHaveLarva = 1;
    SaveGamedata();
}

// --- the larva on the father's tree (C1): key 3, stored at the press ---

// The close-up keeps its back button hidden from here on: the father's leaving closes it.
void G::PushButtonSetLarva() {
    if (!CanUse(Item::Larva)) return;
    imageFatherLarva->setActive(true);
    imageZoomFatherLarva->setActive(true);
    imageZoomFatherBack->setActive(false);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 5.5);
    schedule("GetKey3", 2);
    schedule("GetKey3On", 4);
    PostCue("Play_Kati");
    // Hides the larva's icon, marks key 3 owned and saves; the larva stays selected.
    UseItem(Item::Larva);
}

void G::GetKey3() { imageZoomFatherKey->setActive(true); }

// Unlike a pick-up, the icon comes before its window.
void G::GetKey3On() {
    buttonItemIconUIKey3->setActive(true);
    buttonCItemIconUIKey3->setActive(true);
    PostCue("Play_Good");
}

// --- the father leaves (C1), under a black-out that takes the taps itself ---

void G::PushButtonFatherOut() {
    if (doesHaveFatherOut != 0) return;
    imageZoomFather->setActive(false);
    LongBlackOut();
    doesHaveFatherOut = 1;
    SaveGamedata();
    schedule("FatherOut", 3);
    schedule("FatherOutOn", 6);
}

void G::FatherOut() {
    imageFather->setActive(false);
    imageFatherLarva->setActive(false);
    imageGirlC1->setActive(false);
}

void G::FatherOutOn() {
    buttonLeftC1->setActive(true);
    buttonRightC1->setActive(true);
}

// --- the eye drops on the red eye (C2) ---

void G::PushButtonEyedropsOn() {
    if (!CanUse(Item::Eyedrops)) return;
    imageZoomEyeDrops->setActive(true);
    buttonLeftC2->setActive(false);
    buttonRightC2->setActive(false);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 8);
    schedule("LongBlackOut", 2);
    schedule("GetEyeDropsOn", 5);
    schedule("GetEyeDropsOnOn", 8);
    PostCue("Play_Good");
    UseItem(Item::Eyedrops);
}

void G::GetEyeDropsOn() {
    imageZoomEyeDrops->setActive(false);
    imageEye->setActive(false);
    imageEyeDrops->setActive(true);
    PostCue("Play_PictureOpen");
}

void G::GetEyeDropsOnOn() {
    buttonLeftC2->setActive(true);
    buttonRightC2->setActive(true);
}

// --- the doll machine (C3): three dolls in any order, then it opens on the larva ---

// The mother doll goes in only once paint 1 is owned; before, the machine refuses it aloud. Each
// test sees what the one before left: a doll put in leaves the selection, so one press takes one doll.
void G::PushButtonSetDoll() {
    if (doesHaveSetMamadoll == 0) {
        if (doesHavePaint1 == 1 && _doesHaveOnMamadoll) {
            PutDollIn(&G::buttonItemIconUIMamadoll, &G::doesHaveSetMamadoll, &G::_doesHaveOnMamadoll);
        } else if (doesHavePaint1 == 0 && _doesHaveOnMamadoll) {
            PostCue("Play_NG");
        }
    }
    if (doesHaveSetBrotherdoll == 0 && _doesHaveOnBrotherdoll)
        PutDollIn(&G::buttonItemIconUIBrotherdoll, &G::doesHaveSetBrotherdoll, &G::_doesHaveOnBrotherdoll);
    if (doesHaveSetDogdoll == 0 && _doesHaveOnDogdoll)
        PutDollIn(&G::buttonItemIconUIDogdoll, &G::doesHaveSetDogdoll, &G::_doesHaveOnDogdoll);
}

// Whether the doll is owned is not asked: only a doll in the bar can be selected.
void G::PutDollIn(Ref icon, Flag set, bool G::*selected) {
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 1.5);
    schedule("SetDollOn", 1.5);
    imageZoomMachineBack->setActive(false);
    PostCue("Play_Good");
    (this->*icon)->setActive(false);
    this->*set = 1;
    // A save edited by hand may hold any count; at the largest one the meter stays rather than overflow.
    if (doesHaveDollMeter < std::numeric_limits<int>::max()) doesHaveDollMeter += 1;
    this->*selected = false;
    CheckDollMeter();
}

// Earlier lights stay on. The third doll drops every pending continuation of the game manager and
// starts the machine's own release, so the back button comes 1.5 s after the machine opens.
void G::CheckDollMeter() {
    switch (doesHaveDollMeter) {
        case 1:
            imageMeter1->setActive(true);
            imageZoomMeter1->setActive(true);
            break;
        case 2:
            imageMeter2->setActive(true);
            imageZoomMeter2->setActive(true);
            break;
        case 3:
            imageMeter3->setActive(true);
            imageZoomMeter3->setActive(true);
            imageZoomMachineOpen->setActive(true);
            imageZoomMachineShutter->setActive(true);
            imageZoomMachineBack->setActive(false);
            cancelScheduled();
            imageBlockTouch->setActive(true);
            schedule("SetDollOn", 1.5);
            schedule("BlockTouchOff", 1.5);
            break;
        default: break;
    }
    SaveGamedata();
}

void G::SetDollOn() { imageZoomMachineBack->setActive(true); }

// --- the red bear door (C4): into side room C5 under a black-out; nothing is stored ---

void G::PushButtonRedBearDoorOpen() {
    imageRedBearDoor->setActive(false);
    buttonRedBearDoor->setActive(false);
    imageRedBearDoorOpen->setActive(true);
    buttonRedBearDoorOpen->setActive(true);
    imageBlockTouch->setActive(true);
    buttonLeftC4->setActive(false);
    buttonRightC4->setActive(false);
    schedule("BlockTouchOff", 1.5);
    schedule("LongBlackOut", 2);
    schedule("OpenRedDoor", 5);
    schedule("PushButtonMoveC5First", 5);
    PostCue("Play_DoorOpen");
}

void G::OpenRedDoor() {
    buttonLeftC4->setActive(true);
    buttonRightC4->setActive(true);
}
