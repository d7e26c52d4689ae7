// The terminal as a person plays it: a prompt on a terminal only, what appeared and went away after
// each command, the same game from a pipe as from a script, a suspended game ended from the shell,
// look's places, items, texts and copies, long lines refused, and the console's lines as much as each
// level asks for, in colour on a terminal only.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <csignal>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/Markup.h"
#include "app/Session.h"
#include "tests/app_world.h"

extern char** environ;

namespace apptest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The test room with a note of two lines, a chest that fades 0.3 s after it is opened and a ball
// template whose copies stay where they are dropped.
const std::string kScreenRoom = roomHolder("Chest") + R"(
object Strip parent=Room
object Lamp parent=Strip
object Glow parent=Lamp active=false picture=glow
object Counter parent=Strip
object Greeting parent=Strip
object Note parent=Strip text="two\nlines"
object Toggle parent=Strip button=Room.ToggleLamp
object Count parent=Strip button=Room.Count
object Open parent=Strip button=Room.OpenChest
object Drop parent=Strip button=Room.DropBall
object Blocker parent=Room taps active=false
object Chest parent=Room taps fade=0.3 active=false picture=chest_open
template Ball pos=0,400 picture=ball
)";

class Terminal : public App {
protected:
    void SetUp() override {
        App::SetUp();
        writeScene("Screen", kScreenRoom);
    }
};

TEST_F(Terminal, ShowsAPromptOnlyWhenItsInputIsATerminal) {
    const Outcome piped = playTerminal("quit\n");
    EXPECT_EQ(piped.code, 0);
    EXPECT_THAT(piped.out, Not(HasSubstr("\n> ")));

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    const std::string input = "look\nquit\n";
    ASSERT_EQ(::write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    const Outcome typed = playTerminal(terminal);
    ::close(terminal);
    ::close(master);
    EXPECT_EQ(typed.code, 0);
    // One before each line typed: the look, then the quit, after which nothing more is printed.
    EXPECT_EQ(count(typed.out, "\n> "), 2u) << typed.out;
    EXPECT_THAT(typed.out, HasSubstr("\n> scene Room at "));
    EXPECT_TRUE(typed.out.ends_with("\n> ")) << typed.out;
}

TEST_F(Terminal, PrintsWhatAppearedAndWentAwayAfterEachCommand) {
    const Outcome r = playTerminal("tap Toggle\ntap Count\ntap Open\nquit\n", "Screen");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(count(r.out, "scene Screen at "), 1u) << "no look but the first:\n" << r.out;
    EXPECT_THAT(r.out, HasSubstr(" on screen:\n"
                                 "  - picture  Lamp lamp_off\n"
                                 "  + picture  Lamp lamp_on\n"
                                 "  + picture  Glow glow\n"));
    EXPECT_THAT(r.out, HasSubstr(" on screen:\n"
                                 "  - text     Counter \"Taps: 0\"\n"
                                 "  + text     Counter \"Taps: 1\"\n"));
    // The chest covers every button.
    EXPECT_THAT(r.out, HasSubstr(" on screen:\n"
                                 "  + shown    Chest\n"
                                 "  - button   Toggle -> ToggleLamp\n"));
}

TEST_F(Terminal, TellsATimedChangeOnceTheScreenHoldsStill) {
    const Outcome r = playTerminal("tap Open\nwait 0.8\nquit\n", "Screen");
    EXPECT_EQ(r.code, 0) << r.err;
    const std::size_t opened = r.out.find("  + shown    Chest\n");
    ASSERT_NE(opened, std::string::npos) << r.out;
    // It fades 0.3 s on: the buttons are back without a command.
    const std::size_t faded = r.out.find("  - shown    Chest\n", opened);
    ASSERT_NE(faded, std::string::npos) << r.out;
    EXPECT_THAT(r.out.substr(faded), HasSubstr("  + button   Toggle -> ToggleLamp\n"));
    EXPECT_EQ(count(r.out, "  - shown    Chest\n"), 1u) << r.out;
}

TEST_F(Terminal, LookPrintsTextsWithTheirLineBreaksAndCopiesOnce) {
    const Outcome r = playTerminal("tap Drop\ntap Drop\nlook\nquit\n", "Screen");
    EXPECT_EQ(r.code, 0) << r.err;
    const std::size_t look = r.out.rfind("scene Screen at ");
    ASSERT_NE(look, std::string::npos);
    const std::string last = r.out.substr(look);
    EXPECT_THAT(last, HasSubstr("\n  text     Note \"two\n                 lines\"\n"));
    EXPECT_THAT(last, HasSubstr("\n  picture  Ball(Clone) ball (2 copies)\n"));
    EXPECT_THAT(last, Not(HasSubstr("Ball(Clone)#2")));
    // Only the first drop adds the line; the second changes its count.
    EXPECT_EQ(count(r.out, "  + picture  Ball(Clone) ball\n"), 1u) << r.out;
}

// Balls that fall and land one after the other, dropped by commands and gone by themselves: a count
// that changes by itself is told with the next report, here the chest's fading, and the count that
// goes away is always the one that was shown.
TEST_F(Terminal, TellsACountThatChangesByItselfWithTheNextReport) {
    std::string room = kScreenRoom;
    room.replace(room.find("template Ball pos=0,400 picture=ball"), 36,
                 "template Ball pos=0,400 motion=0,-400 picture=ball\ncomponent DemoBall on=Ball");
    writeScene("Falling", room);
    // Each lands 1.05 s after its drop: the first while the chest is open, 0.15 s before it fades.
    const Outcome r =
        playTerminal("tap Drop\nwait 0.45\ntap Drop\nwait 0.45\ntap Drop\ntap Open\nwait 1.5\nquit\n", "Falling");
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> told;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Ball(Clone)") != std::string::npos) told.push_back(line);
    const std::vector<std::string> expected = {
        "  + picture  Ball(Clone) ball",
        "  - picture  Ball(Clone) ball",
        "  + picture  Ball(Clone) ball (2 copies)",
        "  - picture  Ball(Clone) ball (2 copies)",
        "  + picture  Ball(Clone) ball (3 copies)",
        "  - picture  Ball(Clone) ball (3 copies)",
        "  + picture  Ball(Clone) ball (2 copies)",
        "  - picture  Ball(Clone) ball (2 copies)",
    };
    EXPECT_EQ(told, expected) << r.out;
    const std::size_t faded = r.out.find("  - shown    Chest\n");
    ASSERT_NE(faded, std::string::npos) << r.out;
    const std::string report = r.out.substr(faded, r.out.find("\n[", faded) - faded);
    EXPECT_THAT(report, HasSubstr("  - picture  Ball(Clone) ball (3 copies)\n  + picture  Ball(Clone) ball (2 copies)"))
        << r.out;
}

// The looks in what the program printed, each whole.
std::vector<std::string> looksIn(const std::string& out) {
    std::vector<std::string> looks;
    std::istringstream lines(out);
    bool inLook = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("scene ")) {
            looks.emplace_back();
            inLook = true;
        } else if (!line.starts_with("  ")) {
            inLook = false;
        }
        if (inLook) looks.back() += line + "\n";
    }
    return looks;
}

struct Alike {
    const char* name;
    const char* lines;
};

// Lines whose next command comes right after the frame that ends a wait.
const Alike kAlike[] = {
    // The blocker lifts 2 s after the tap's frame, in the frame that ends the wait.
    {"TapInTheFrameTheBlockerLifts", "tap Block\nwait 2\ntap Count\nlook\n"},
    {"WaitsShorterThanAFrame", "wait 0.0001\nlook\nwait 0.0001\nlook\n"},
    // The clock stands still in the background: the wait ends at once.
    {"WaitInTheBackground", "tap Block\nbackground\nwait 5\nforeground\nlook\n"},
};

void PrintTo(const Alike& c, std::ostream* os) { *os << c.name; }

class PlayedAlike : public Terminal, public ::testing::WithParamInterface<Alike> {};

TEST_P(PlayedAlike, FromAPipeAsFromAScript) {
    const Outcome script = play(GetParam().lines, {"--fps", "1000"});
    ASSERT_EQ(script.code, 0) << script.err;
    fs::remove_all(data());  // from the same save
    const Outcome piped = playTerminal(GetParam().lines + std::string("quit\n"));
    EXPECT_EQ(piped.code, 0) << piped.err;
    EXPECT_THAT(piped.out, Not(HasSubstr("refused"))) << piped.out;
    std::vector<std::string> looks = looksIn(piped.out);
    ASSERT_FALSE(looks.empty()) << piped.out;
    looks.erase(looks.begin());  // the one it starts with
    EXPECT_EQ(looks, looksIn(script.out)) << piped.out;
}

INSTANTIATE_TEST_SUITE_P(Terminal, PlayedAlike, ::testing::ValuesIn(kAlike));

TEST_F(Terminal, RefusesALongLineOnceAndGoesOn) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Far more than a pipe holds, so the terminal reads it while it is written.
    std::thread writer([fd = fds[1]] {
        std::string input(4 * 1024 * 1024, 'x');
        input += "\nlook\nquit\n";
        for (std::size_t done = 0; done < input.size();) {
            const ssize_t n = ::write(fd, input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    const Outcome r = playTerminal(fds[0]);
    writer.join();
    ::close(fds[0]);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "line too long: more than " + std::to_string(ombrivel::kLongestLine) + " bytes; ignored\n");
    EXPECT_EQ(count(r.out, "scene Room at "), 2u) << "the look after it was not played";
}

TEST_F(Terminal, QuotesANameWithNeitherItsC1ControlsNorItsStrayBytesRaw) {
    const Outcome r = playTerminal("tap a\u009B" "2J\ntap b\xFF" "c\nquit\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err,
              "no object named \"a\\u009B2J\" in scene Room\n"
              "no object named \"b\\xFFc\" in scene Room\n");
}

// --- the program on a terminal of its own, as a player types at it ---

using Clock = std::chrono::steady_clock;

// What a terminal shows of the bytes written to it, as far as a line editor draws: text, \r, \n, \b,
// erasing to the end of the line and cursor moves; other escapes are left out.
class ScreenModel {
public:
    void feed(std::string_view bytes) {
        for (const char c : bytes) {
            if (!escape_.empty()) {
                escape_ += c;
                // ESC [ parameters final, or ESC and one more byte.
                if (escape_.size() == 2 && c != '[') escape_.clear();
                if (escape_.size() > 2 && c >= 0x40 && c <= 0x7e) control(std::exchange(escape_, {}));
            } else if (c == '\x1b') {
                escape_ = c;
            } else if (c == '\r') {
                column_ = 0;
            } else if (c == '\n') {
                down(1);
            } else if (c == '\b') {
                if (column_ > 0) --column_;
            } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
                std::string& row = rows_[row_];
                if (row.size() <= column_) row.resize(column_ + 1, ' ');
                row[column_++] = c;
            }
        }
    }
    const std::string& cursorLine() const { return rows_[row_]; }
    bool shows(std::string_view row) const { return std::find(rows_.begin(), rows_.end(), row) != rows_.end(); }
    std::size_t column() const { return column_; }

private:
    void down(std::size_t n) {
        row_ += n;
        if (rows_.size() <= row_) rows_.resize(row_ + 1);
    }
    void control(const std::string& e) {
        const std::size_t n = std::max(1, std::atoi(e.c_str() + 2));
        switch (e.back()) {
            case 'K': rows_[row_].resize(std::min(rows_[row_].size(), column_)); break;
            case 'A': row_ -= std::min(row_, n); break;
            case 'B': down(n); break;
            case 'C': column_ += n; break;
            case 'D': column_ -= std::min(column_, n); break;
            default: break;
        }
    }

    std::vector<std::string> rows_{1};
    std::size_t row_ = 0, column_ = 0;
    std::string escape_;  // one cut off by the end of a read
};

// The real program with a pseudo-terminal as its controlling terminal, input and output, in the
// screen room or in one whose chest stays a second, time enough to type before it goes by itself.
class OnATerminal : public Terminal {
protected:
    void SetUp() override {
        Terminal::SetUp();
        std::string room = kScreenRoom;
        room.replace(room.find("fade=0.3"), 8, "fade=1.0");
        writeScene("Slow", room);
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
        Terminal::TearDown();
    }

    // Starts the program in `scene` on a terminal of the kind `term` and waits for its first prompt.
    void start(const std::string& scene, const std::string& term = "xterm") {
        ASSERT_NO_FATAL_FAILURE(
            spawn({OMBRIVEL_BINARY, "--data", data(), "--scenes", scenes(), "--scene", scene}, {"TERM=" + term}));
        ASSERT_TRUE(waitFor([&] { return screen_.cursorLine() == "> "; }, 10)) << "no prompt:\n" << out_;
    }

    // Runs `args` with the terminal as its controlling terminal, in the environment less the machine's
    // ~/.editrc and with `own` in place of what it names.
    void spawn(std::vector<std::string> args, std::vector<std::string> own) {
        own.push_back("HOME=" + root_.string());
        const auto replaced = [&](std::string_view var) {
            if (var.starts_with("EDITRC=")) return true;
            for (const std::string& o : own)
                if (var.starts_with(o.substr(0, o.find('=') + 1))) return true;
            return false;
        };
        std::vector<std::string> env = own;
        for (char** e = environ; *e; ++e)
            if (!replaced(*e)) env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        for (std::string& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            // SIGTTOU too: the program ignores it as it ends, and this process may have played it.
            for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGTTOU}) ::signal(s, SIG_DFL);
            const rlimit noCore{0, 0};  // a signal that dumps core leaves no file behind
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ASSERT_EQ(::tcgetattr(master_, &before_), 0);
    }

    void type(std::string_view keys) {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads what the program draws until `done` holds or `seconds` have passed; returns whether it held.
    template <class Done>
    bool waitFor(Done done, double seconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50))) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) return done();  // the program has closed the terminal
            out_.append(buf, static_cast<std::size_t>(n));
            screen_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        }
        return true;
    }
    bool waitForText(const std::string& text, double seconds = 10) {
        return waitFor([&] { return out_.find(text, from_) != std::string::npos; }, seconds);
    }

    // Opens the slow chest and types `typed` while it is shown, so that the report of its fading comes
    // while the line is half typed; returns once that report has come.
    void typeWhileTheChestFades(const std::string& typed) {
        type("tap Open\r");
        ASSERT_TRUE(waitForText("  + shown    Chest\r\n")) << out_;
        from_ = out_.size();
        type(typed);
        ASSERT_TRUE(waitFor([&] { return screen_.cursorLine() == "> " + typed; }, 10)) << out_;
        ASSERT_EQ(out_.find("  - shown    Chest", from_), std::string::npos) << "the report came before the typing";
        ASSERT_TRUE(waitForText("  - picture  Chest chest_open\r\n")) << out_;
    }

    // The exit status, 1000 + the signal for a killed program, or -1 when it has not ended in 10 s;
    // what it said to the end is read.
    int exitStatus() {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) return -1;
            waitFor([] { return false; }, 0.01);
        }
        pid_ = -1;
        waitFor([] { return false; }, 1);  // until the terminal is closed
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

    // Whether the terminal's modes (echo, lines, signals, its special characters) are as they were.
    bool modesRestored() const {
        termios now{};
        if (::tcgetattr(master_, &now) != 0) return false;
        return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag && now.c_cflag == before_.c_cflag &&
               now.c_lflag == before_.c_lflag && std::equal(now.c_cc, now.c_cc + NCCS, before_.c_cc);
    }

    pid_t pid_ = -1;
    int master_ = -1;
    termios before_{};
    std::string out_;
    std::size_t from_ = 0;  // where waitForText looks from
    ScreenModel screen_;
};

TEST_F(OnATerminal, KeepsTheTypedTextOnThePromptLineWhileAReportPrints) {
    start("Slow");
    ASSERT_NO_FATAL_FAILURE(typeWhileTheChestFades("loo"));
    EXPECT_TRUE(waitFor([&] { return screen_.cursorLine() == "> loo"; }, 2))
        << "the prompt line after the report: \"" << screen_.cursorLine() << "\"\n" << out_.substr(from_);
    from_ = out_.size();
    type("k\r");
    EXPECT_TRUE(waitForText("scene Slow at ")) << out_.substr(from_);
    type("quit\r");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(modesRestored());
}

TEST_F(OnATerminal, EditsWithArrowKeysRecallsEarlierLinesAndKeepsTheCursorWhereItWas) {
    start("Slow");
    type("tap Cont\x1b[D\x1b[Du\r");  // "tap Count", mended two places back
    ASSERT_TRUE(waitForText("  + text     Counter \"Taps: 1\"\r\n")) << out_;
    type("\x1b[A\r");  // the line before, again
    ASSERT_TRUE(waitForText("  + text     Counter \"Taps: 2\"\r\n")) << out_;
    type("tap Open\r");
    ASSERT_TRUE(waitForText("  + shown    Chest\r\n")) << out_;
    from_ = out_.size();
    type("lok\x1b[D");
    const auto beforeTheK = [&] { return screen_.cursorLine() == "> lok" && screen_.column() == 4; };
    ASSERT_TRUE(waitFor(beforeTheK, 10)) << out_;
    ASSERT_TRUE(waitForText("  - picture  Chest chest_open\r\n")) << out_;
    EXPECT_TRUE(waitFor(beforeTheK, 2)) << out_.substr(from_);
    from_ = out_.size();
    type("o\r");
    EXPECT_TRUE(waitForText("scene Slow at ")) << out_.substr(from_);
    type("quit\r");
    EXPECT_EQ(exitStatus(), 0);
}

// Stopped (Ctrl-Z) while the shell takes the terminal back in its own modes, then continued (fg): the
// line typed before is drawn again on a fresh line, and what is typed next is edited, not echoed by the
// terminal.
TEST_F(OnATerminal, TakesTheTerminalBackWhenContinuedAfterAStop) {
    start("Screen");
    type("lo");
    ASSERT_TRUE(waitFor([&] { return screen_.cursorLine() == "> lo"; }, 10)) << out_;
    ASSERT_EQ(::kill(pid_, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid_, &status, WUNTRACED), pid_);
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_EQ(::tcsetattr(master_, TCSANOW, &before_), 0);
    screen_.feed("\r\n$ fg\r\n");  // what the shell says meanwhile
    from_ = out_.size();
    ASSERT_EQ(::kill(pid_, SIGCONT), 0);
    EXPECT_TRUE(waitFor([&] { return screen_.cursorLine() == "> lo"; }, 5))
        << "the line after fg: \"" << screen_.cursorLine() << "\"\n" << out_.substr(from_);
    type("o");
    EXPECT_TRUE(waitFor([&] { return screen_.cursorLine() == "> loo"; }, 5)) << out_.substr(from_);
    type("k\r");
    EXPECT_TRUE(waitForText("scene Screen at ")) << out_.substr(from_);
    type("quit\r");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(modesRestored());
}

// Typed in one go with the quit, as a player types the shell's next command: it stays in the
// terminal's queue for the shell, neither read by the game nor thrown away when it ends.
TEST_F(OnATerminal, LeavesWhatIsTypedAfterQuitToTheShell) {
    start("Screen");
    // Held open as the shell holds it, so that the queue outlives the program.
    const int shell = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(shell, 0);
    type("quit\recho typed ahead\r");
    EXPECT_EQ(exitStatus(), 0) << out_;
    EXPECT_TRUE(modesRestored());
    std::string left;
    for (const auto deadline = Clock::now() + std::chrono::seconds(2);
         left.find("echo typed ahead") == std::string::npos && Clock::now() < deadline;) {
        pollfd p{shell, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(shell, buf, sizeof buf);
        if (n > 0) left.append(buf, static_cast<std::size_t>(n));
    }
    ::close(shell);
    EXPECT_THAT(left, HasSubstr("echo typed ahead"));
}

// A terminal that cannot move its cursor (an editor's shell buffer) gets no line editor and no escape
// sequence: it echoes what is typed itself, and what is printed meanwhile starts on a fresh line, the
// typed text left in sight where it was typed.
TEST_F(OnATerminal, OnADumbOneLeavesTheTypedTextInSightAndPrintsNoEscapes) {
    start("Slow", "dumb");
    termios modes{};
    ASSERT_EQ(::tcgetattr(master_, &modes), 0);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << "a line editor took it";
    ASSERT_NO_FATAL_FAILURE(typeWhileTheChestFades("loo"));
    EXPECT_TRUE(screen_.shows("> loo")) << out_.substr(from_);
    from_ = out_.size();
    type("k\r");
    EXPECT_TRUE(waitForText("scene Slow at ")) << out_.substr(from_);
    type("quit\r");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(out_.find('\x1b'), std::string::npos) << out_;
}

struct Ending {
    const char* name;
    const char* typed;  // before it ends: a line half typed
    const char* keys;   // what ends it, or nothing for a signal from outside
    int signal;
    int status;
    const char* said;
};

const Ending kEndings[] = {
    {"Quit", "", "quit\r", 0, 0, nullptr},
    {"EndOfInput", "", "\x04", 0, 0, nullptr},
    {"CtrlC", "loo", "\x03", 0, 128 + SIGINT, "ombrivel: stopped by SIGINT at "},
    {"Sigterm", "loo", nullptr, SIGTERM, 128 + SIGTERM, "ombrivel: stopped by SIGTERM at "},
    {"Sighup", "loo", nullptr, SIGHUP, 128 + SIGHUP, "ombrivel: stopped by SIGHUP at "},
    // Signals that end the program at once: the modes go back first.
    {"CtrlBackslash", "loo", "\x1c", 0, 1000 + SIGQUIT, nullptr},
    {"Sigalrm", "loo", nullptr, SIGALRM, 1000 + SIGALRM, nullptr},
};

void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class Endings : public OnATerminal, public ::testing::WithParamInterface<Ending> {};

TEST_P(Endings, LeaveTheTerminalAsItWas) {
    const Ending& c = GetParam();
    start("Screen");
    type(c.typed);
    ASSERT_TRUE(waitFor([&] { return screen_.cursorLine() == "> " + std::string(c.typed); }, 10)) << out_;
    if (c.keys) type(c.keys);
    if (c.signal) ::kill(pid_, c.signal);
    EXPECT_EQ(exitStatus(), c.status) << out_;
    EXPECT_TRUE(modesRestored()) << "echo, lines or signals left changed";
    if (c.said) {
        EXPECT_THAT(out_, HasSubstr(c.said));
    }
}

INSTANTIATE_TEST_SUITE_P(OnATerminal, Endings, ::testing::ValuesIn(kEndings));

// Suspended with Ctrl-Z under an interactive bash and ended from there. The job is in the background
// by then, where setting the terminal's modes stops it, and with tostop so does writing.
struct ShellEnding {
    const char* name;
    const char* stty;  // the shell's modes
    const char* kill;  // what the player types to end the suspended game
    const char* said;  // what the game says as it ends, if anything
};

const ShellEnding kShellEndings[] = {
    {"Kill", "stty -tostop", "kill %1", "ombrivel: stopped by SIGTERM at "},
    {"KillWithTostop", "stty tostop", "kill %1", "ombrivel: stopped by SIGTERM at "},
    {"HangUpWithTostop", "stty tostop", "kill -HUP %1", "ombrivel: stopped by SIGHUP at "},
    // A signal the game does not handle: the modes are put back only on a terminal the game holds.
    {"FatalSignal", "stty -tostop", "kill -ALRM %1; kill -CONT %1", nullptr},
};

void PrintTo(const ShellEnding& c, std::ostream* os) { *os << c.name; }

// An interactive bash on the terminal, which runs the program as a job.
class UnderAShell : public OnATerminal {
protected:
    void startShell() {
        // Readline's bracketed paste would put escapes around what the shell prints.
        std::ofstream(root_ / "inputrc") << "set enable-bracketed-paste off\n";
        ASSERT_NO_FATAL_FAILURE(
            spawn({"/bin/bash", "--norc", "--noprofile", "-i"},
                  {"TERM=xterm", "PS1=$ ", "INPUTRC=" + (root_ / "inputrc").string(), "HISTFILE=/dev/null"}));
    }

    // The command line that plays `scene` in the test's folders.
    std::string game(const std::string& scene) const {
        return "'" + std::string(OMBRIVEL_BINARY) + "' --data '" + data() + "' --scenes '" + scenes() +
               "' --scene " + scene;
    }

    void TearDown() override {
        if (game_ > 0) ::kill(game_, SIGKILL);
        OnATerminal::TearDown();
    }

    // Types a command line and waits for what it prints: `marker` is echoed as "$((1+1))" makes it, so
    // the line as typed does not count.
    bool run(const std::string& line, const std::string& marker, double seconds = 10) {
        from_ = out_.size();
        type(line + "; echo " + marker + "-$((1+1))\r");
        return waitForText(marker + "-2\r\n", seconds);
    }

    std::string modes(const char* file) const {
        std::ifstream in(root_ / file);
        std::string line;
        std::getline(in, line);
        return line;
    }

    // Whether the process has ended (gone, or a zombie its parent has yet to reap).
    static bool ended(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) return true;
        const std::size_t close = text.rfind(')');
        return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' ||
               text[close + 2] == 'X';
    }

    pid_t game_ = -1;
};

class ShellEndings : public UnderAShell, public ::testing::WithParamInterface<ShellEnding> {};

TEST_P(ShellEndings, EndASuspendedGameAtOnceAndLeaveTheModesToTheShell) {
    const ShellEnding& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startShell());
    ASSERT_TRUE(run(c.stty, "modes")) << out_;
    from_ = out_.size();
    type(game("Screen") + "\r");
    ASSERT_TRUE(waitFor([&] { return screen_.cursorLine() == "> "; }, 10)) << "no prompt:\n" << out_;
    type("\x1a");  // Ctrl-Z
    ASSERT_TRUE(waitForText("Stopped")) << out_.substr(from_);
    ASSERT_TRUE(run("echo \"game $(jobs -p %1)\"", "pid")) << out_.substr(from_);
    const std::size_t at = out_.find("\r\ngame ", from_);
    ASSERT_NE(at, std::string::npos) << out_.substr(from_);
    game_ = std::atoi(out_.c_str() + at + 7);
    ASSERT_GT(game_, 0);
    // Modes of the shell's own meanwhile, which the game's would undo.
    const std::string folder = "'" + root_.string() + "'/";
    ASSERT_TRUE(run("stty eol ^A; stty -g > " + folder + "before", "modes")) << out_.substr(from_);

    from_ = out_.size();
    type(std::string(c.kill) + "\r");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!ended(game_) && Clock::now() < deadline) waitFor([] { return false; }, 0.01);
    ASSERT_TRUE(ended(game_)) << "the game has not ended:\n" << out_.substr(from_);
    game_ = -1;
    if (c.said) {
        EXPECT_TRUE(waitForText(c.said)) << out_.substr(from_);
    }
    ASSERT_TRUE(run("stty -g > " + folder + "after", "modes")) << out_.substr(from_);
    EXPECT_EQ(modes("after"), modes("before"));
    // The data folder is free for the next game.
    const Outcome next =
        runApp({"--data", data(), "--scenes", scenes(), "--scene", "Screen", "run", writeScript("look\n")});
    EXPECT_EQ(next.code, 0) << next.err;
}

INSTANTIATE_TEST_SUITE_P(UnderAShell, ShellEndings, ::testing::ValuesIn(kShellEndings));

// Started in the background with tostop, where what a job writes stops it, a game that cannot start
// says why and ends.
TEST_F(UnderAShell, ABackgroundGameThatCannotStartSaysWhyAndEnds) {
    ASSERT_NO_FATAL_FAILURE(startShell());
    ASSERT_TRUE(run("stty tostop", "modes")) << out_;
    ASSERT_TRUE(run(game("Nowhere") + " & wait $!; echo \"status $?\"", "ended")) << out_.substr(from_);
    EXPECT_THAT(out_.substr(from_), HasSubstr("\r\nombrivel: scene Nowhere cannot start:")) << out_.substr(from_);
    EXPECT_THAT(out_.substr(from_), HasSubstr("\r\nstatus 1\r\n")) << out_.substr(from_);
}

// --- look in the game's own scenes ---

struct Place {
    const char* name;
    std::vector<const char*> options;
    const char* script;
    std::vector<const char*> lines;  // each a whole line of a look, in this order
};

const Place kPlaces[] = {
    {"Title", {}, "look\n", {"  place    title screen"}},
    {"ViewAndItems",
     {"--scene", "OmbrivelGameScene"},
     "store Diamond 1\nstore Pen 1\nrelaunch\nwait 5\ntap buttonItemIconUIPen\nlook\ntap buttonZoomOctopus\nlook\n",
     {"  place    view A1 of house A", "  items    Diamond, Pen (selected)",
      "  place    close-up Octopus over view A1 of house A", "  items    Diamond, Pen (selected)"}},
    {"NothingHeld", {"--scene", "OmbrivelGameScene"}, "look\n", {"  items    none"}},
    {"HouseB",
     {"--scene", "OmbrivelGameScene"},
     "store HouseBNow 1\nrelaunch\nwait 5\nlook\n",
     {"  place    view B1 of house B"}},
    {"LastDoor",
     {"--scene", "OmbrivelGameScene"},
     "store HouseCNow 1\nstore FirstInC 1\nrelaunch\nwait 5\ntap buttonZoomLastdoor\nlook\n",
     {"  place    close-up LastDoor over view C1 of house C"}},
};

void PrintTo(const Place& c, std::ostream* os) { *os << c.name; }

class Places : public App, public ::testing::WithParamInterface<Place> {};

TEST_P(Places, LookSaysWhereThePlayerIsAndWhatIsHeld) {
    std::vector<std::string> args = {"--data", data(), "--lang", "en"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.insert(args.end(), {"run", writeScript(GetParam().script)});
    const Outcome r = runApp(args);
    ASSERT_EQ(r.code, 0) << r.err;
    std::size_t from = 0;
    for (const char* line : GetParam().lines) {
        const std::size_t at = r.out.find("\n" + std::string(line) + "\n", from);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\nin:\n" << r.out;
        from = at + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminal, Places, ::testing::ValuesIn(kPlaces));

// --- the console ---

struct Levels {
    ombrivel::Echo echo;
    const char* printed;
};

TEST(Console, PrintsAsMuchAsItsLevelAsksForAndErrorsAlways) {
    const Levels levels[] = {
        {ombrivel::Echo::Quiet, "[   0.000] error: Cannot write the save\n"},
        {ombrivel::Echo::Play,
         "[   0.000] cue Play_Click on Lamp\n[   0.000] error: Cannot write the save\n[   0.000] open https://a.example\n"},
        {ombrivel::Echo::Events,
         "[   0.000] cue Play_Click on Lamp\n[   0.000] log: ready\n[   0.000] error: Cannot write the save\n"
         "[   0.000] open https://a.example\n"},
        {ombrivel::Echo::Trace, "[   0.000] show Lamp\n"},
    };
    const plat::Object lamp("Lamp", nullptr);
    for (const Levels& l : levels) {
        ombrivel::Settings settings;
        settings.echo = l.echo;
        std::ostringstream out;
        ombrivel::Console console(out, settings);
        console.onCue(0, lamp, "Play_Click");
        console.onLog(0, plat::LogLevel::Normal, "ready");
        console.onLog(0, plat::LogLevel::Error, "Cannot write the save");
        console.onUrl(0, "https://a.example");
        console.onTrace(0, "show Lamp");
        EXPECT_EQ(out.str(), l.printed) << static_cast<int>(l.echo);
    }
}

TEST(Console, DrawsColourTagsOnlyOnATerminal) {
    const std::string line = "<color=red>returned</color> \x1b]0;x";
    struct Case {
        bool terminal, colour;
        std::string printed;
    } cases[] = {
        {false, false, "[   0.000] log: " + line + "\n"},  // piped: verbatim
        {true, true, "[   0.000] log: \x1b[31mreturned\x1b[0m \\x1B]0;x\n"},
        {true, false, "[   0.000] log: returned \\x1B]0;x\n"},  // NO_COLOR
    };
    for (const Case& c : cases) {
        ombrivel::Settings settings;
        settings.echo = ombrivel::Echo::Events;
        settings.terminal = c.terminal;
        settings.colour = c.colour;
        std::ostringstream out;
        ombrivel::Console console(out, settings);
        console.onLog(0, plat::LogLevel::Normal, line);
        EXPECT_EQ(out.str(), c.printed) << c.terminal << c.colour;
    }
}

TEST(Markup, DrawsTheGamesTagsAndKeepsTheRestAsWritten) {
    const struct {
        const char* text;
        const char* drawn;
    } cases[] = {
        {"<color=#00FF0080>go</color>", "\x1b[38;2;0;255;0mgo\x1b[0m"},
        {"<b>a<color=blue>b</color>c</b>", "\x1b[1ma\x1b[34mb\x1b[0m\x1b[1mc\x1b[0m"},
        {"<size=40>big</size>", "big"},
        {"<color=red>never closed", "\x1b[31mnever closed\x1b[0m"},
        {"a < b </i> <color=nosuch>x <u>", "a < b </i> <color=nosuch>x <u>"},
        {"tab\tand\nbreak\x7f", "tab\tand\nbreak\\x7F"},
    };
    for (const auto& c : cases) EXPECT_EQ(ombrivel::forTerminal(c.text, true), c.drawn) << c.text;
}

}  // namespace
}  // namespace apptest
