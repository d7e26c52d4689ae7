#pragma once
// Shares a capture of the screen with a short text through the share sheet: the play-time share
// and the goal-screen share.

#include <string>

#include "platform/component.h"

class ShareController : public plat::Component {
public:
    static void describe(plat::ClassBuilder<ShareController>& b);

    void Share();
    void ShareClear();

    plat::Object* buttonShareButton = nullptr;
    plat::Object* imageMenu = nullptr;  // only the play-time share touches it

private:
    plat::Routine _Share();
    plat::Routine _ShareClear();
    plat::Routine run(bool clear);
    std::string linkLine(bool ios, plat::SystemLanguage language);
};
