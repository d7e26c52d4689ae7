#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

namespace {
// The ad components, found on their holders by class name.
constexpr std::string_view kNativeAd = "AdMob_Native_Ombrivel";
constexpr std::string_view kInterstitialAd = "Admob_Interstitial_Ombrivel";
constexpr std::string_view kRewardAd = "Admob_Reward_Ombrivel";

constexpr std::string_view kReturnedLine = "<color=red>復帰した</color>";
constexpr std::string_view kBackgroundLine = "<color=red>バックグラウンド行った</color>";
}  // namespace

// --- the menu ---

void G::PushButtonMenu() {
    imageMenu->setActive(true);
    ClearButtons();
    NativeRend();
    PostCue("Play_Click");
    InterstitialBlock = 1;
    // Every other opening asks for an interstitial, the first included.
    int n = InterstitialCountMenu + 1;
    if (n >= 2) n = 0;
    InterstitialCountMenu = n;
    if (n == 1) ShowInterstitial();
}

void G::PushButtonMenuOut() {
    imageMenu->setActive(false);
    PostCue("Play_Click");
    NativeHide();
    InterstitialBlock = 0;
}

// The same menu without the native ad, the window clearing and the interstitial.
void G::PushButtonMenuAd() {
    imageMenu->setActive(true);
    PostCue("Play_Click");
    InterstitialBlock = 1;
}

void G::PushButtonMenuOutAd() {
    imageMenu->setActive(false);
    PostCue("Play_Click");
    InterstitialBlock = 0;
}

void G::OpenMenuPanel(plat::Object* panel) {
    panel->setActive(true);
    NativeHide();
    PostCue("Play_Click");
}

void G::CloseMenuPanel(plat::Object* panel) {
    panel->setActive(false);
    NativeRend();
    PostCue("Play_Click");
}

void G::PushButtonHowToPlay() { OpenMenuPanel(imageHowToPlay); }
void G::PushButtonHowToPlayOut() { CloseMenuPanel(imageHowToPlay); }
void G::PushButtonTitle() { OpenMenuPanel(imageTitle); }
void G::PushButtonTitleOut() { CloseMenuPanel(imageTitle); }
void G::PushbuttonTitleNo() { CloseMenuPanel(imageTitle); }
void G::PushButtonSound() { OpenMenuPanel(imageSound); }
void G::PushButtonSoundOut() { CloseMenuPanel(imageSound); }
void G::PushButtonAboutUs() { OpenMenuPanel(imageAboutUs); }
void G::PushButtonAboutUsOut() { CloseMenuPanel(imageAboutUs); }

// Nothing is saved: the title's continue comes back from the stored progress.
void G::PushbuttonTitleYes() {
    PostCue("All_Stop");
    rt().loadScene("OmbrivelTitleScene");
}

// --- the hint offer ---

void G::PushButtonHint() {
    PostCue("Play_Click");
    InterstitialBlock = 1;
    NativeHide();
    imageHintCheck->setActive(true);
}

// The hint itself comes from the rewarded ad's events (ShowHint).
void G::HintCheckYes() {
    InterstitialBlock = 1;
    callComponent(Admob_Reward, kRewardAd, "ShowAd");
    imageHintCheck->setActive(false);
    PostCue("Play_Click");
}

void G::HintCheckNo() {
    imageHintCheck->setActive(false);
    NativeRend();
    PostCue("Play_Click");
}

// Closing the offer without an answer leaves the native ad hidden.
void G::PushButtonHintOut() {
    imageHintCheck->setActive(false);
    PostCue("Play_Click");
}

void G::PushButtonHintOnClose() {
    imageHintOn->setActive(false);
    NativeRend();
    PostCue("Play_Click");
}

// --- sound settings: never stored, every scene load starts at full volume ---

void G::MarkSoundLevel(std::initializer_list<plat::Object*> row, plat::Object* chosen) {
    for (plat::Object* mark : row) mark->setActive(mark == chosen);
}

// The music buttons click before the change, the effects buttons after it, at the new level.
void G::PushButtonBGM1() {
    PostCue("Play_Click");
    MarkSoundLevel({imageSoundBGM1, imageSoundBGM2, imageSoundBGM3}, imageSoundBGM1);
    volMasterBGMrtpcA = 0;
}

void G::PushButtonBGM2() {
    PostCue("Play_Click");
    MarkSoundLevel({imageSoundBGM1, imageSoundBGM2, imageSoundBGM3}, imageSoundBGM2);
    volMasterBGMrtpcA = 50;
}

void G::PushButtonBGM3() {
    PostCue("Play_Click");
    MarkSoundLevel({imageSoundBGM1, imageSoundBGM2, imageSoundBGM3}, imageSoundBGM3);
    volMasterBGMrtpcA = 100;
}

// Effects off: no click.
void G::PushButtonSE1() {
    MarkSoundLevel({imageSoundSE1, imageSoundSE2, imageSoundSE3}, imageSoundSE1);
    volMasterSErtpcA = 0;
}

void G::PushButtonSE2() {
    MarkSoundLevel({imageSoundSE1, imageSoundSE2, imageSoundSE3}, imageSoundSE2);
    volMasterSErtpcA = 50;
    PostCue("Play_Click");
}

void G::PushButtonSE3() {
    MarkSoundLevel({imageSoundSE1, imageSoundSE2, imageSoundSE3}, imageSoundSE3);
    volMasterSErtpcA = 100;
    PostCue("Play_Click");
}

// --- the maker's pages ---

void G::OpenPage(std::string_view settingKey) {
    const std::string address = rt().setting(settingKey);
    if (!address.empty()) rt().openUrl(address);
}

void G::PushButtonLine() {
    OpenPage("url.line");
    PostCue("Play_Click");
}

// Japanese players get the Japanese accounts; everyone else, Korean included, the English ones.
void G::PushButtonInstagram() {
    OpenPage(rt().systemLanguage() == plat::SystemLanguage::Japanese ? "url.instagram.ja" : "url.instagram.en");
    PostCue("Play_Click");
}

void G::PushButtonTwitter() {
    OpenPage(rt().systemLanguage() == plat::SystemLanguage::Japanese ? "url.twitter.ja" : "url.twitter.en");
    PostCue("Play_Click");
}

void G::PushButtonGoods() {
    PostCue("Play_Click");
    OpenPage("url.goods");
}

void G::PushButtonMusic() {
    OpenPage("url.music");
    PostCue("Play_Click");
}

// --- ads ---

// Both do nothing at the ad component while it holds no native ad.
void G::NativeRend() { callComponent(Admob_Native, kNativeAd, "RenderAd"); }
void G::NativeHide() { callComponent(Admob_Native, kNativeAd, "HideAd"); }

void G::ShowInterstitial() {
    rt().log(kReturnedLine);
    callComponent(Admob_Interstitial, kInterstitialAd, "ShowAd");
}

// Every notice counts, either way; only a return with the menu and the hint flow closed asks for an ad.
void G::onApplicationPause(bool paused) {
    int n = InterstitialCount + 1;
    if (n >= 3) n = 0;
    InterstitialCount = n;
    if (paused) {
        rt().log(kBackgroundLine);
        return;
    }
    if (InterstitialBlock == 0 && n == 1) ShowInterstitial();
}
