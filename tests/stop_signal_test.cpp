// The real program stopped by SIGINT, SIGTERM and SIGHUP, in a script's long wait and at the
// terminal's prompt: it ends as quit does, with what was done saved, the save closed (no -wal or -shm
// beside it) and the data folder let go, and says so; or, when nothing could be saved or the last
// changes could not be written, says that. And the real program started on a data folder with a FIFO
// in it, which must not stall it.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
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

struct ProgramRun {
    bool came = false;  // the output got as far as it should before the signal
    int status = -1;    // as waitFor gives it
    std::string out, err;
};

// What a case does with the program once its output has shown the ready text, before the signal: with
// the program's id, its standard input and its output (and what came of it so far). False when the
// program did not get as far as it should.
using ThenReady = std::function<bool(pid_t pid, int input, int output, std::string& out)>;

// Runs the program with `args` until its output shows `ready`, then does `then` and sends it `signal`
// (none if 0), with `repeated` again and again until it has ended, and waits for its end. Its output
// goes to a terminal when `onTerminal`, so that each line comes as it is printed; else to a pipe, with
// `input` on its standard input. With `ignoreFileSizeSignal` the program starts with SIGXFSZ ignored,
// so that a write past its file size limit fails rather than ending it.
ProgramRun runProgram(std::vector<std::string> args, bool onTerminal, const std::string& input, const std::string& ready,
               int signal, bool repeated = false, const ThenReady& then = {}, bool ignoreFileSizeSignal = false) {
    ProgramRun run;
    int toProgram[2], fromProgram[2], errors[2];
    if (::pipe(toProgram) != 0 || ::pipe(errors) != 0) return run;
    if (onTerminal) {
        fromProgram[0] = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (fromProgram[0] < 0 || ::grantpt(fromProgram[0]) != 0 || ::unlockpt(fromProgram[0]) != 0) return run;
        fromProgram[1] = ::open(::ptsname(fromProgram[0]), O_RDWR | O_NOCTTY);
        if (fromProgram[1] < 0) return run;
    } else {
        if (::pipe(fromProgram) != 0) return run;
        if (::write(toProgram[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return run;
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
    // An ignored signal stays ignored across exec.
    struct sigaction ignore {}, kept {};
    ignore.sa_handler = SIG_IGN;
    if (ignoreFileSizeSignal) {
        sigdelset(&all, SIGXFSZ);
        ::sigaction(SIGXFSZ, &ignore, &kept);
    }
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    if (ignoreFileSizeSignal) ::sigaction(SIGXFSZ, &kept, nullptr);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(toProgram[0]);
    ::close(fromProgram[1]);
    ::close(errors[1]);
    if (spawned == 0) {
        run.came = readUntil(fromProgram[0], run.out, ready, 10) &&
                   (!then || then(pid, toProgram[1], fromProgram[0], run.out));
        if (run.came && signal != 0) ::kill(pid, signal);
        // As a second sender does (timeout signals the program, then its whole group), until it has ended.
        for (const auto deadline = Clock::now() + std::chrono::seconds(10); run.came && repeated && Clock::now() < deadline;) {
            siginfo_t ended{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0)
                break;
            ::kill(pid, signal);
            ::usleep(1000);
        }
        run.err = readAll(errors[0]);
        run.status = waitFor(pid);
        run.out += readAll(fromProgram[0]);
    }
    ::close(toProgram[1]);  // the terminal's input stays open until it has stopped
    ::close(fromProgram[0]);
    ::close(errors[0]);
    return run;
}

struct Stop {
    const char* name;
    int signal;
    const char* signalName;
    bool script;  // else the terminal
    bool repeated = false;  // sent again while the program stops
};

const Stop kStops[] = {
    {"TermInAWait", SIGTERM, "SIGTERM", true},       {"IntInAWait", SIGINT, "SIGINT", true},
    {"HupInAWait", SIGHUP, "SIGHUP", true},          {"TermAtThePrompt", SIGTERM, "SIGTERM", false},
    {"IntAtThePrompt", SIGINT, "SIGINT", false},     {"HupAtThePrompt", SIGHUP, "SIGHUP", false},
    {"TermRepeatedInAWait", SIGTERM, "SIGTERM", true, true},
    {"IntRepeatedAtThePrompt", SIGINT, "SIGINT", false, true},
};

void PrintTo(const Stop& c, std::ostream* os) { *os << c.name; }

class Program : public App {
protected:
    std::vector<std::string> programInTheRoom() const {
        return {OMBRIVEL_BINARY, "--data", data(), "--scenes", scenes(), "--scene", "Room"};
    }
    // The program in a script whose waits are hours long, stopped by `signal` once the lamp is on.
    ProgramRun stoppedInAWait(int signal, bool repeated = false) {
        std::vector<std::string> args = programInTheRoom();
        args.insert(args.end(), {"--verbose", "run", writeScript("tap Count\ntap Toggle\nwait 86400\n")});
        return runProgram(args, true, "", "cue Play_Click on Lamp", signal, repeated);
    }
};

class StopSignals : public Program, public ::testing::WithParamInterface<Stop> {};

TEST_P(StopSignals, EndTheProgramAsQuitDoes) {
    const Stop& c = GetParam();
    // The terminal's output is flushed before it waits for the next line.
    const ProgramRun run = c.script ? stoppedInAWait(c.signal, c.repeated)
                             : runProgram(programInTheRoom(), false, "tap Count\nlook\n", "Taps: 1", c.signal, c.repeated);
    const std::string& err = run.err;
    ASSERT_TRUE(run.came) << "the program did not get as far as it should:\n" << run.out << err;

    EXPECT_EQ(run.status, 128 + c.signal) << err;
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

// Once the store has said that the game plays on without saving, a stop says that the game is not
// saved, and why, and ends as any stop does.
TEST_F(Program, AStopAfterTheStoreSaidItSavesNothingSaysTheGameIsNotSaved) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> arrange;
        std::string why;  // how the reason starts
    };
    const std::vector<Case> cases = {
        {"the save is a folder", [](const fs::path& dir) { fs::create_directories(dir / "prefs.sqlite"); },
         "preferences file " + data() + "/prefs.sqlite "},
        {"the lock cannot be opened",
         [](const fs::path& dir) {
             fs::create_directories(dir);
             fs::create_symlink(dir / "gone" / "lock", dir / "lock");
         },
         "data folder " + data() + " cannot be locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data());
        c.arrange(data());
        const ProgramRun run = stoppedInAWait(SIGINT);
        ASSERT_TRUE(run.came) << "the program did not get as far as the lamp:\n" << run.out << run.err;
        EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
        EXPECT_TRUE(run.err.starts_with("ombrivel: stopped by SIGINT at ")) << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr(" s of game time; the game is not saved: " + c.why)) << run.err;
        EXPECT_EQ(count(run.err, "\n"), 1u) << run.err;
    }
}

// A write that fails in play keeps its changes for the next try, and its error line says so; at a stop
// there is no next try, and the stop line says that those changes could not be written, and why.
TEST_F(Program, AStopAfterAWriteFailedInPlaySaysTheChangesCouldNotBeWritten) {
    const std::string save = (fs::path(data()) / "prefs.sqlite").string();
    // Once the save is open, no write may reach a file (EFBIG), and then comes a tap to save.
    const ThenReady fillTheDisk = [](pid_t pid, int input, int output, std::string& out) {
        rlimit limit{};
        if (::prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
        limit.rlim_cur = 0;
        if (::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) != 0) return false;
        const std::string tap = "tap Count\n";
        return ::write(input, tap.data(), tap.size()) == static_cast<ssize_t>(tap.size()) &&
               readUntil(output, out, " kept for the next try\n", 10);
    };
    const ProgramRun run = runProgram(programInTheRoom(), false, "look\n", "Taps: 0", SIGINT, false, fillTheDisk, true);
    ASSERT_TRUE(run.came) << "no write failed in play:\n" << run.out << run.err;

    const std::string inPlay = "could not save preferences to " + save + " (";
    const std::size_t lineAt = run.out.find(inPlay);
    ASSERT_NE(lineAt, std::string::npos) << run.out;
    const std::size_t causeAt = lineAt + inPlay.size();
    const std::size_t causeEnd = run.out.find("); ", causeAt);
    const std::size_t changesEnd = run.out.find(" changes kept for the next try", causeEnd);
    ASSERT_NE(changesEnd, std::string::npos) << run.out;
    const std::string cause = run.out.substr(causeAt, causeEnd - causeAt);
    const std::string changes = run.out.substr(causeEnd + 3, changesEnd - causeEnd - 3);
    ASSERT_FALSE(cause.empty()) << run.out;

    EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
    EXPECT_TRUE(run.err.starts_with("ombrivel: stopped by SIGINT at ")) << run.err;
    EXPECT_THAT(run.err, ::testing::EndsWith(" s of game time; the game is not saved: " + changes +
                                             (changes == "1" ? " change" : " changes") + " could not be written to " +
                                             save + " (" + cause + ")\n"));
    EXPECT_EQ(count(run.err, "next try"), 0u) << run.err;
    EXPECT_EQ(count(run.err, "\n"), 1u) << run.err;
}

// A FIFO where the data folder holds a file is never waited on: the game starts, plays and ends by
// itself, the FIFO stays where it is, and a FIFO in place of the save or of its WAL is said in one line.
TEST_F(Program, AFifoInTheDataFolderDoesNotStallTheStart) {
    for (const char* name : {"prefs.sqlite", "device-id", "prefs.sqlite-wal"}) {
        SCOPED_TRACE(name);
        fs::remove_all(data());
        fs::create_directories(data());
        const bool wal = std::string_view(name) == "prefs.sqlite-wal";
        // A WAL belongs beside a save.
        if (wal) {
            ASSERT_EQ(play("tap Count\n").code, 0);
        }
        const fs::path fifo = fs::path(data()) / name;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        std::vector<std::string> args = programInTheRoom();
        args.insert(args.end(), {"run", writeScript("tap Count\n")});
        const ProgramRun run = runProgram(args, false, "", "", 0);
        ASSERT_NE(run.status, -1) << "the start waited on the FIFO " << name;
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(fs::is_fifo(fifo));
        const std::string save = (fs::path(data()) / "prefs.sqlite").string();
        if (std::string_view(name) == "prefs.sqlite") {
            EXPECT_EQ(count(run.out, save), 1u) << run.out;
            EXPECT_THAT(run.out, ::testing::HasSubstr("error: preferences file " + save + " is a FIFO")) << run.out;
        } else if (wal) {
            EXPECT_EQ(count(run.out, "error:"), 1u) << run.out;
            EXPECT_THAT(run.out, ::testing::HasSubstr(fifo.string() + " is a FIFO")) << run.out;
        } else {
            EXPECT_EQ(count(run.out, "error:"), 0u) << run.out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(App, StopSignals, ::testing::ValuesIn(kStops));

}  // namespace
}  // namespace apptest
