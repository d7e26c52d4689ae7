#pragma once
// Shares a capture of the screen with a short text through the share sheet: the play-time share
// and the goal-screen share.

#include <memory>
#include <string>

#include "platform/component.h"

class ShareController : public plat::Component {
public:
    static void describe(plat::ClassBuilder<ShareController>& b);

    ShareController() = default;
    ShareController(const ShareController&) = delete;
    ShareController& operator=(const ShareController&) = delete;

    void Share();
    void ShareClear();

    plat::Object* buttonShareButton = nullptr;
    plat::Object* imageMenu = nullptr;  // only the play-time share touches it

private:
    plat::Routine _Share();
    plat::Routine _ShareClear();
    plat::Routine run(bool clear);
    std::string linkLine(bool ios, plat::SystemLanguage language);

    // One run at a time, for every share control of the game: a second would delete the capture the
    // first waits for (they share one file) and hand over twice. A run that ends with its component
    // lets the next one start.
    std::shared_ptr<const void> turn_;
};
