#pragma once
// What the player sees and can reach: the screen as `look` prints it, what changed on it since the
// player last saw it, and the button `press` means.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/engine.h"

namespace ombrivel {

// "Turn(1)" or "Count".
std::string bindingText(const plat::ButtonBinding& b);

// The one button on screen bound to an operation (and to its argument when given), or why there is none.
struct PressTarget {
    plat::Object* button = nullptr;
    std::string problem;
};
PressTarget findPressTarget(plat::headless::Engine& engine, std::string_view operation, std::optional<int> argument);

// One line of the screen's description under its section: place, items, shown, button, text, picture.
struct ScreenLine {
    int section = 0;
    std::string text;  // a text's later lines follow its line breaks
    std::string note;  // printed after the text: how many copies of a template are seen
};

struct ScreenView {
    std::string heading;  // "scene Room at 1.500 s" and what the app is doing; "no scene"
    std::string scene;
    std::vector<ScreenLine> lines;
};

// The scene, where on it the player is (the view of a house, a close-up, the title or goal screen),
// the items on the inventory bar with the selected one marked, what covers the scene, the buttons a
// tap would reach, and the texts and pictures on screen.
ScreenView viewScreen(plat::headless::Engine& engine);
// The heading and every line, as `look` prints them.
std::string screenText(const ScreenView& view);
// Whether the two show the same scene with the same lines, whatever the counts of copies: those change
// by themselves (falling snow) as often as copies come and go.
bool sameLinesButCounts(const ScreenView& a, const ScreenView& b);
// What went away ("  - ") and what appeared ("  + ") from `before` to `after`, section by section;
// empty when nothing did.
std::string screenChanges(const ScreenView& before, const ScreenView& after);

void describeScreen(plat::headless::Engine& engine, std::ostream& out);

}  // namespace ombrivel
