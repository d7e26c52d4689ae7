#pragma once
// Playing in the terminal: frames run at the real pace while commands arrive line by line.

#include <iosfwd>

namespace ombrivel {

class Session;

// Reads commands from `inputFd` until quit or the end of input; returns the exit code.
int playInteractive(Session& session, int inputFd, std::ostream& out, std::ostream& err);

}  // namespace ombrivel
