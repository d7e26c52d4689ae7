/*
 * Runs the title screen: start() puts the deletion warning into TitleStartText in the system
 * language, and the button operations lead from there. PushStartButton and PushNewGameButton both
 * end in StartGame, which shows the wait image and schedules TitleWait to load the game scene. A
 * new game first removes the stored progress; DeleteOk is switched on and off around that choice.
 */
#include "Script/OmbrivelTitleManager.h"

#include <string>

#include "Script/OmbrivelGameManager.h"
#include "platform/store.h"

namespace {

// Seconds between StartGame and the scene change made by TitleWait.
constexpr double kWaitBeforeGame = 3.5;

// Every progress key, in the order the game saves them.
constexpr std::string_view kProgressKeys[] = {
#define OMBRIVEL_TITLE_KEY(key, field) #key,
    OMBRIVEL_PROGRESS_KEYS(OMBRIVEL_TITLE_KEY)
#undef OMBRIVEL_TITLE_KEY
};

}  // namespace

void OmbrivelTitleManager::describe(plat::ClassBuilder<OmbrivelTitleManager>& b) {
    b.ref("DeleteOk", &OmbrivelTitleManager::DeleteOk)
        .ref("TitleStartText", &OmbrivelTitleManager::TitleStartText)
        .ref("imageTitleWait", &OmbrivelTitleManager::imageTitleWait)
        .op("PushStartButton", &OmbrivelTitleManager::PushStartButton)
        .op("StartGame", &OmbrivelTitleManager::StartGame)
        .op("PushDeleteOkButton", &OmbrivelTitleManager::PushDeleteOkButton)
        .op("PushDeleteOkNoButton", &OmbrivelTitleManager::PushDeleteOkNoButton)
        .op("PushNewGameButton", &OmbrivelTitleManager::PushNewGameButton)
        .op("TitleWait", &OmbrivelTitleManager::TitleWait)
        .op("SelectOther", &OmbrivelTitleManager::SelectOther);
}

void OmbrivelTitleManager::start() {
    switch (rt().systemLanguage()) {
        case plat::SystemLanguage::Japanese: TitleMessage("今までのゲームデータを消去してもよろしいでしょうか？"); break;
        case plat::SystemLanguage::Korean: TitleMessage("지금까지의 게임 데이터를 전부 제거해도 괜찮습니까?"); break;
        default: TitleMessage("Is it ok to delete saved data?"); break;
    }
}

void OmbrivelTitleManager::TitleMessage(std::string_view text) { TitleStartText->setText(text); }

void OmbrivelTitleManager::PushStartButton() { StartGame(); }

void OmbrivelTitleManager::StartGame() {
    imageTitleWait->setActive(true);
    // TitleWait is reached by its name as text, so this string must match the one given to op() in
    // describe().
    schedule("TitleWait", kWaitBeforeGame);
}

void OmbrivelTitleManager::PushDeleteOkButton() { DeleteOk->setActive(true); }

void OmbrivelTitleManager::PushDeleteOkNoButton() { DeleteOk->setActive(false); }

void OmbrivelTitleManager::PushNewGameButton() {
    DeleteOk->setActive(false);
    // The keys go and the store is written before StartGame, so the deletion is already done when
    // the game scene loads.
    plat::KeyValueStore& store = rt().store();
    for (std::string_view key : kProgressKeys) store.deleteKey(key);
    store.save();  // the game's own saves never flush, so the deletion is written at once
    StartGame();
}

void OmbrivelTitleManager::TitleWait() { rt().loadScene("OmbrivelGameScene"); }

void OmbrivelTitleManager::SelectOther() {
    std::string hl;
    switch (rt().systemLanguage()) {
        case plat::SystemLanguage::Japanese: hl = "ja"; break;
        case plat::SystemLanguage::Korean: hl = "ko"; break;
        default: hl = "en"; break;
    }
    std::string address = rt().setting("url.developerPage.android");
    // The language joins a query that is already there or starts one: for Japanese, an address
    // without '?' gets "?hl=ja", one with it gets "&hl=ja".
    address += (address.find('?') == std::string::npos ? "?hl=" : "&hl=") + hl;
    rt().openUrl(address);
}
