#pragma once
// SIGINT, SIGTERM and SIGHUP ask the program to end as `quit` does: the loops that run frames and
// commands look at the request between frames, and end through their normal return, so that the
// save is flushed and closed and the data folder let go.

#include <termios.h>

namespace ombrivel {

// Without SA_RESTART, so that a wait for input returns at once. The first stop signal is the one
// that counts: a repeat while the stop is under way (timeout sends SIGTERM to the program and then
// to its whole group) changes nothing, so it cannot cut the stop short. Ctrl-\ (SIGQUIT) is left to
// end a stop that cannot finish.
void installStopHandlers();

// The signal that asked to stop, or 0.
int stopSignal();

// From here on the program ends without waiting for the terminal: as a background job (suspended and
// ended from the shell) it is not stopped for writing what it says last, even with `stty tostop`.
// The first stop signal does this too. Whoever puts modes back asks holdsTerminal first.
void endWithoutWaitingForTheTerminal();

// Whether this process is in the foreground of the terminal `fd`: a job in the background leaves the
// terminal's modes to the shell, which put its own back when the job stopped. Safe in a signal handler.
bool holdsTerminal(int fd);

// "SIGTERM"; for the three signals above.
const char* signalName(int signal);

// Until forgotten, every signal that ends the program (Ctrl-\, a crash, a signal nobody handles)
// first puts `modes` back on the terminal `fd` while it holds it, then takes its course as it would
// have. Signals that are ignored stay ignored.
void restoreTerminalOnFatalSignals(int fd, const termios& modes);
void forgetTerminalModes();

}  // namespace ombrivel
