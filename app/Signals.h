#pragma once
// SIGINT, SIGTERM and SIGHUP ask the program to end as `quit` does: the loops that run frames and
// commands look at the request between frames, and end through their normal return, so that the
// save is flushed and closed and the data folder let go.

namespace ombrivel {

// Without SA_RESTART, so that a wait for input returns at once. A second signal of the same kind
// ends the program the default way, for when the first one could not.
void installStopHandlers();

// The signal that asked to stop, or 0.
int stopSignal();

// "SIGTERM"; for the three signals above.
const char* signalName(int signal);

}  // namespace ombrivel
