#pragma once
// Playing in the terminal: frames run at the real pace while commands arrive line by line. After each
// command, and whenever the screen settles after a timed change, what appeared on the screen and what
// went away are printed, so that a player sees what a tap did without a look.

#include <cstddef>
#include <iosfwd>

namespace ombrivel {

class Session;

// The longest command line taken; a longer one is refused as a whole with one message.
inline constexpr std::size_t kLongestLine = 16 * 1024;

// Reads commands from `inputFd` until quit, the end of input or a stop signal; shows a prompt when
// `inputFd` is a terminal, and when the console prints to that terminal too (standard output), the
// line is edited there with libedit and kept in sight below what is printed. What it prints goes
// through the session's console, its complaints to `err`. Returns the exit code (kStoppedBy + the
// signal's number after a stop signal).
int playInteractive(Session& session, int inputFd, std::ostream& err);

}  // namespace ombrivel
