#pragma once
// The ombrivel program: its command line, its components, and where it starts.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace ombrivel {

// The scene the app starts in. The demo room stands in until the game's own title scene exists.
inline constexpr std::string_view kFirstScene = "OmbrivelTitleScene";

// Every component class the scenes may name: the game's own and the demo room's.
void registerAllComponents(plat::ComponentRegistry& registry);

// What a run ended by a stop signal returns: this plus the signal's number.
inline constexpr int kStoppedBy = 128;

// The whole program; `args` are the words after the program name, `outIsTerminal` says whether `out`
// is a terminal a person watches. Returns the exit code: 0 done, 1 a failed script line or a fault of
// the game, 2 a bad command line or script, kStoppedBy + the signal's number when a stop signal came.
int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool outIsTerminal = false);

}  // namespace ombrivel
