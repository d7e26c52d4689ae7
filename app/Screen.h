#pragma once
// What the player sees and can reach: the screen as `look` prints it, and the button `press` means.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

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

// The scene, what covers it, the buttons a tap would reach, and the texts and pictures on screen.
void describeScreen(plat::headless::Engine& engine, std::ostream& out);

}  // namespace ombrivel
