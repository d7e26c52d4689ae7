#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

namespace {
constexpr std::string_view kInterstitialAd = "Admob_Interstitial_Ombrivel";
}  // namespace

// --- the last key ---

void G::PushButtonGetLastKey() { PickUp(Item::LastKey, {imageLastKey}); }

// --- the ending: nothing here is stored, so a continue finds the key in the bar and the door shut ---

void G::PushButtonLastDoorOpen() {
    if (!IsSelected(Item::LastKey) || lastDoorTurned_) return;
    lastDoorTurned_ = true;
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 4);
    schedule("LastDoorOpen", 2);
    schedule("LastDoorOpenOn", 4);
    schedule("LastDoorOpenOnOn", 8);
    schedule("LastDoorOpenOnOnOn", 12);
    schedule("GoalButtonsOn", 19);
    schedule("ClearImageOn", 20);
    PostCue("Play_LastOpen");
    buttonItemIconUILastKey->setActive(false);
    imageZoomLastDoorBack->setActive(false);
    imageZoomLastDoorKeyOn->setActive(true);
    volCrtpcA = 0;
    BGMspeed = 80;
}

void G::LastDoorOpen() {
    imageZoomLastDoorKey->setActive(false);
    imageWallLastDoorOpen->setActive(true);
    PostCue("Play_LastDoor");
    PostCue("Play_EndingBGM");
    // The menu would lead back into a house that is over.
    buttonMenu->setActive(false);
}

void G::LastDoorOpenOn() { imageGoalWhiteOut->setActive(true); }
void G::LastDoorOpenOnOn() { imageGoal->setActive(true); }
void G::LastDoorOpenOnOnOn() { imageGoalWhiteOut->setActive(false); }
void G::GoalButtonsOn() { imageReviewAndroid->setActive(true); }

void G::ClearImageOn() {
    buttonGoToBackToTitle->setActive(true);
    buttonGoalShare->setActive(true);
    buttonGoalAboutUs->setActive(true);
}

// --- the goal screen ---

void G::PushReviewYes() {
    PostCue("Play_Click");
    imageReviewAndroid->setActive(false);
    // Without a package id the address would lead nowhere.
    const std::string packageId = rt().setting("app.packageId");
    if (!packageId.empty()) rt().openUrl("market://details?id=" + packageId);
}

void G::PushReviewNo() {
    PostCue("Play_Click");
    imageReviewAndroid->setActive(false);
}

void G::PushButtonGoalTitle() {
    PostCue("Play_Click");
    imageGoalBlackOut->setActive(true);
    volMasterBGMrtpcA = 0;
    Masterspeed = 20;
    schedule("PushButtonGoalTitleOn", 6);
}

// No pacing: the interstitial is asked for at every return from the goal screen.
void G::PushButtonGoalTitleOn() {
    PostCue("All_Stop");
    callComponent(Admob_Interstitial, kInterstitialAd, "ShowAd");
    rt().loadScene("OmbrivelTitleScene");
}
