/*
 * Remembers the last stop signal in one flag: the handler sets it, and the program polls it
 * through stopSignal().
 */
#include "app/Signals.h"

#include <csignal>
#include <initializer_list>

namespace ombrivel {
namespace {

volatile std::sig_atomic_t stopRequest = 0;

// Just a store, since a handler may interrupt an allocation or a stream write halfway.
void onStopSignal(int signal) { stopRequest = signal; }

}  // namespace

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stopSignal() { return stopRequest; }

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace ombrivel
