#include "app/Signals.h"

#include <unistd.h>

#include <csignal>
#include <initializer_list>
#include <vector>

namespace ombrivel {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t stopRequest = 0;

void onStopSignal(int signal) {
    if (stopRequest != 0) return;
    stopRequest = signal;
    // What the stop writes must not stop it again: bash sends SIGTERM to a suspended job with SIGCONT,
    // and the job is in the background by then.
    endWithoutWaitingForTheTerminal();
}

// The terminal whose modes a fatal signal puts back: written while `armed` is 0, read while it is 1.
volatile std::sig_atomic_t armed = 0;
int terminalFd = -1;
termios terminalModes{};
// What each fatal signal did before our handler took its place.
struct sigaction before[NSIG];
bool installed[NSIG];

// Signals whose default is to end the process, but for the stop signals above; SIGKILL cannot be caught.
std::vector<int> fatalSignals() {
    std::vector<int> all = {SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV,
                            SIGUSR1, SIGUSR2, SIGPIPE,   SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                            SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSYS};
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) all.push_back(s);
    return all;
}

bool isFault(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL || signal == SIGTRAP ||
           signal == SIGSYS;
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
    if (armed && holdsTerminal(terminalFd)) ::tcsetattr(terminalFd, TCSANOW, &terminalModes);
    ::sigaction(signal, &before[signal], nullptr);
    // A fault the processor raised comes back when its instruction runs again, to whoever had it
    // before (the default, or a sanitizer's report); any other signal is sent again, and stays blocked
    // until this handler returns.
    if (isFault(signal) && info && info->si_code > 0) return;
    ::raise(signal);
}

}  // namespace

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = 0;
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

int stopSignal() { return stopRequest; }

// Only sigaction: the stop handler calls it.
void endWithoutWaitingForTheTerminal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGTTOU, &ignore, nullptr);
}

bool holdsTerminal(int fd) {
    const pid_t foreground = ::tcgetpgrp(fd);
    return foreground >= 0 && foreground == ::getpgrp();
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

void restoreTerminalOnFatalSignals(int fd, const termios& modes) {
    forgetTerminalModes();
    terminalFd = fd;
    terminalModes = modes;
    armed = 1;
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (const int signal : fatalSignals()) {
        struct sigaction was {};
        if (::sigaction(signal, nullptr, &was) != 0 || (!(was.sa_flags & SA_SIGINFO) && was.sa_handler == SIG_IGN))
            continue;
        before[signal] = was;
        installed[signal] = ::sigaction(signal, &action, nullptr) == 0;
    }
}

void forgetTerminalModes() {
    armed = 0;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!installed[signal]) continue;
        ::sigaction(signal, &before[signal], nullptr);
        installed[signal] = false;
    }
}

}  // namespace ombrivel
