// The real program stopped by SIGINT, SIGTERM and SIGHUP, in a script's long wait and at the
// terminal's prompt: it ends as quit does, with what was done saved, the save closed (no -wal or -shm
// beside it) and the data folder let go, and says so.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "tests/app_world.h"

extern char** environ;

namespace apptest {
namespace {

using Clock = std::chrono::steady_clock;

// Reads from `fd` until `text` has come or `seconds` have passed; returns whether it came.
bool readUntil(int fd, std::string& got, const std::string& text, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (got.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

std::string readAll(int fd) {
    std::string got;
    readUntil(fd, got, std::string(1, '\0'), 5);
    return got;
}

// The exit status, or -1 when the program has not ended within 10 s (it is then killed).
int waitFor(pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(10'000);
    }
}

struct Stop {
    const char* name;
    int signal;
    const char* signalName;
    bool script;  // else the terminal
};

const Stop kStops[] = {
    {"TermInAWait", SIGTERM, "SIGTERM", true},       {"IntInAWait", SIGINT, "SIGINT", true},
    {"HupInAWait", SIGHUP, "SIGHUP", true},          {"TermAtThePrompt", SIGTERM, "SIGTERM", false},
    {"IntAtThePrompt", SIGINT, "SIGINT", false},     {"HupAtThePrompt", SIGHUP, "SIGHUP", false},
};

void PrintTo(const Stop& c, std::ostream* os) { *os << c.name; }

class StopSignals : public App, public ::testing::WithParamInterface<Stop> {};

TEST_P(StopSignals, EndTheProgramAsQuitDoes) {
    const Stop& c = GetParam();
    std::vector<std::string> args = {OMBRIVEL_BINARY, "--data", data(), "--scenes", scenes(), "--scene", "Room"};
    std::string ready;
    int toProgram[2], fromProgram[2], errors[2];
    ASSERT_EQ(::pipe(toProgram), 0);
    ASSERT_EQ(::pipe(errors), 0);
    if (c.script) {
        // Its output on a terminal, so that each line comes as it is printed; the waits are hours long.
        fromProgram[0] = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(fromProgram[0], 0);
        ASSERT_EQ(::grantpt(fromProgram[0]), 0);
        ASSERT_EQ(::unlockpt(fromProgram[0]), 0);
        fromProgram[1] = ::open(::ptsname(fromProgram[0]), O_RDWR | O_NOCTTY);
        ASSERT_GE(fromProgram[1], 0);
        args.insert(args.end(), {"--verbose", "run", writeScript("tap Count\ntap Toggle\nwait 86400\n")});
        ready = "cue Play_Click on Lamp";
    } else {
        // The output is flushed before the terminal waits for the next line.
        ASSERT_EQ(::pipe(fromProgram), 0);
        const std::string input = "tap Count\nlook\n";
        ASSERT_EQ(::write(toProgram[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ready = "Taps: 1";
    }

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, toProgram[0], 0);
    posix_spawn_file_actions_adddup2(&files, fromProgram[1], 1);
    posix_spawn_file_actions_adddup2(&files, errors[1], 2);
    for (const int fd : {toProgram[0], toProgram[1], fromProgram[0], fromProgram[1], errors[0], errors[1]})
        posix_spawn_file_actions_addclose(&files, fd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(toProgram[0]);
    ::close(fromProgram[1]);
    ::close(errors[1]);
    ASSERT_EQ(spawned, 0);

    std::string out;
    const bool came = readUntil(fromProgram[0], out, ready, 10);
    if (came) ::kill(pid, c.signal);
    const std::string err = readAll(errors[0]);
    const int status = waitFor(pid);
    ::close(toProgram[1]);  // the terminal's input stays open until it has stopped
    ::close(fromProgram[0]);
    ::close(errors[0]);
    ASSERT_TRUE(came) << "the program did not get as far as " << ready << ":\n" << out << err;

    EXPECT_EQ(status, 128 + c.signal) << err;
    const std::string said = "ombrivel: stopped by " + std::string(c.signalName) + " at ";
    ASSERT_TRUE(err.starts_with(said) && err.ends_with(" s of game time; the game is saved\n")) << err;
    EXPECT_EQ(count(err, "\n"), 1u) << err;
    // Stopped between two frames of the first hours-long wait, not after it.
    EXPECT_LT(std::stod(err.substr(said.size())), 86400.0) << err;
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(data())) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"device-id", "lock", "prefs.sqlite"}));

    // The next run takes the folder and finds the tap in the save.
    const Outcome next = play("expect key DemoCount 1\nexpect text Counter \"Taps: 1\"\n");
    EXPECT_EQ(next.code, 0) << next.err;
}

INSTANTIATE_TEST_SUITE_P(App, StopSignals, ::testing::ValuesIn(kStops));

}  // namespace
}  // namespace apptest
