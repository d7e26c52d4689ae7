/*
 * Hides the share controls, captures the screen to image.png, waits over frames for that file and
 * hands text, links and picture to the share sheet. Share and ShareClear start the same routine,
 * run(), whose flag picks the message, the order of the links and whether the menu is hidden. Both
 * do nothing while the share sheet reports a share under way.
 */
#include "Script/ShareController.h"

#include "platform/share.h"

void ShareController::describe(plat::ClassBuilder<ShareController>& b) {
    b.ref("buttonShareButton", &ShareController::buttonShareButton)
        .optionalRef("imageMenu", &ShareController::imageMenu)
        .op("Share", &ShareController::Share)
        .op("ShareClear", &ShareController::ShareClear);
}

void ShareController::Share() {
    if (!rt().shareSheet().sharing()) startRoutine(_Share());
}
void ShareController::ShareClear() {
    if (!rt().shareSheet().sharing()) startRoutine(_ShareClear());
}

plat::Routine ShareController::_Share() { return run(false); }
plat::Routine ShareController::_ShareClear() { return run(true); }

namespace {
void setShown(plat::Object* o, bool shown) {
    if (o) o->setActive(shown);
}
}  // namespace

std::string ShareController::linkLine(bool ios, plat::SystemLanguage language) {
    const bool ja = language == plat::SystemLanguage::Japanese, ko = language == plat::SystemLanguage::Korean;
    if (ios) return "(iOS)" + rt().setting(ja ? "url.developerPage.ios.jp" : ko ? "url.developerPage.ios.kr" : "url.developerPage.ios.us");
    const std::string page = rt().setting("url.developerPage.android");
    // The hl parameter follows '&' when the page has a query already, else '?'. The iOS line
    // instead picks one of three settings by language.
    return "(Android)" + page + (page.find('?') == std::string::npos ? "?" : "&") + "hl=" + (ja ? "ja" : ko ? "ko" : "en");
}

plat::Routine ShareController::run(bool clear) {
    // Held in a member rather than a local, the turn lasts across the frames the routine waits
    // through, and is let go early if the component is destroyed.
    turn_ = rt().shareSheet().takeTurn();
    // The goal-screen share leaves the menu alone: setShown skips a null object, which also covers
    // an imageMenu that was never set.
    plat::Object* menu = clear ? nullptr : imageMenu;
    setShown(buttonShareButton, false);
    setShown(menu, false);
    const std::string imgPath = rt().persistentDataPath() + "/image.png";
    // A leftover file would end the wait at once and share the old picture.
    rt().deleteFile(imgPath);
    rt().captureScreenshot("image.png");
    // The controls stay hidden through the first wait and return one frame later, though the file
    // may take longer to appear.
    while (!rt().fileExists(imgPath)) {
        co_await plat::nextFrame();
        setShown(buttonShareButton, true);
        setShown(menu, true);
    }
    const plat::SystemLanguage language = rt().systemLanguage();
    const bool ja = language == plat::SystemLanguage::Japanese, ko = language == plat::SystemLanguage::Korean;
    std::string message;
    if (!clear)
        message = ja ? "OmbrivelRoomを脱出中です！" : ko ? "OmbrivelRoom을 탈출하는 중입니다!" : "Just escaping OmbrivelRoom!";
    else
        message = ja ? "おめでとうございます!OmbrivelRoomから脱出しました"
                     : ko ? "축하드립니다! OmbrivelRoom에서 탈출 성공했습니다!" : "Congratulations! Just escaped from OmbrivelRoom.";
    const std::string text = message + "\n#EscapeGameOmbrivelRoom\n#QuastrelGames";
    const std::string ios = linkLine(true, language), android = linkLine(false, language);
    const std::string link = clear ? android + "\n" + ios : ios + "\n" + android;
    // The member would keep the turn after the routine ends, so it is given back here.
    turn_.reset();
    rt().shareSheet().share(text, link, imgPath);
}
