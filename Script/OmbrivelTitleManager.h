#pragma once
// The title scene: continue, new game behind a confirmation, and the maker's other games.

#include <string_view>

#include "platform/component.h"

class OmbrivelTitleManager : public plat::Component {
public:
    static void describe(plat::ClassBuilder<OmbrivelTitleManager>& b);

    void start() override;

    void PushStartButton();
    void PushDeleteOkButton();
    void PushDeleteOkNoButton();
    void PushNewGameButton();
    void SelectOther();

    plat::Object* DeleteOk = nullptr;
    plat::Object* TitleStartText = nullptr;
    plat::Object* imageTitleWait = nullptr;

private:
    void TitleMessage(std::string_view text);
    void StartGame();
    void TitleWait();
};
