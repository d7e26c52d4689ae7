#include "app/Interactive.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/LineEditor.h"
#include "app/Screen.h"
#include "app/Session.h"
#include "app/Signals.h"
#include "app/Words.h"

namespace ombrivel {
namespace {

using Clock = std::chrono::steady_clock;
using plat::headless::Engine;

const char* const kHelp =
    "commands:\n"
    "  tap NAME               tap an object\n"
    "  press OPERATION [INT]  tap the one button on screen bound to that operation\n"
    "  look                   what is on screen and what a tap would reach\n"
    "  wait SECONDS           let that much time pass before the next command\n"
    "  background             send the app to the background\n"
    "  foreground             bring it back\n"
    "  help                   this list\n"
    "  quit                   save and end (so does the end of input)\n"
    "after a command, the lines of look that went away are printed with -, those that appeared with +\n";

const char* const kPrompt = "> ";

// A line that ends the game when it runs.
bool endsTheGame(const std::string& line) {
    std::vector<Word> words;
    return !splitWords(line, words) && !words.empty() && words[0].text == "quit";
}

class Terminal {
public:
    Terminal(Session& session, int fd, std::ostream& err)
        : session_(session),
          console_(session.console()),
          fd_(fd),
          err_(err),
          prompt_(::isatty(fd) == 1),
          period_(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(session.dt()))),
          // The screen is looked at ten times a second while nothing is asked of it.
          checkEvery_(std::max<std::uint64_t>(1, static_cast<std::uint64_t>(session.settings().fps / 10))) {
        // Where the terminal that types is also the one that shows what is printed, and it can move its
        // cursor as libedit needs to redraw the line, libedit keeps the typed text on the prompt's line;
        // elsewhere input and output go as they come.
        if (prompt_ && session.settings().terminal && session.settings().movesCursor)
            editor_ = LineEditor::start(fd, kLongestLine);
        if (editor_) console_.setTypedLine(editor_.get());
    }
    ~Terminal() { console_.setTypedLine(nullptr); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int run() {
        reported_ = viewScreen(session_.engine());
        lastChecked_ = reported_;
        console_.write("Type help for the commands.\n" + screenText(reported_));
        nextFrame_ = Clock::now() + period_;
        for (;;) {
            if (stopSignal()) break;
            if (waiting_ && session_.engine().waitIsOver(waitUntil_)) {
                waiting_ = false;
                report();
            }
            // A command waits for the frame that delivers the tap or pause notice before it, and for a
            // wait to end, so that it sees what they did.
            while (!quit_ && !waiting_ && !frameOwed_ && !lines_.empty()) {
                const std::string line = std::move(lines_.front());
                lines_.pop_front();
                command(line);
            }
            if (quit_ || (eof_ && lines_.empty() && !waiting_ && !frameOwed_)) break;
            const Clock::time_point now = Clock::now();
            if (now >= nextFrame_) {
                session_.engine().frame(session_.dt());
                afterFrame();
                nextFrame_ += period_;
                // After a stall (a suspended terminal, a slow machine) the game goes on from now
                // rather than racing through the frames it missed.
                if (now - nextFrame_ > std::chrono::milliseconds(250)) nextFrame_ = now + period_;
                continue;
            }
            const bool ready = !eof_ && lines_.empty() && !waiting_ && !frameOwed_;
            if (prompt_ && ready && !editor_) console_.showPrompt(kPrompt);
            console_.flush();
            // What was typed ahead stays in sight while the game is busy, without a prompt.
            if (editor_ && !eof_) editor_->show(ready ? kPrompt : "");
            awaitInput(nextFrame_);
        }
        endWithoutWaitingForTheTerminal();
        console_.endPrompt();
        session_.close();
        console_.flush();
        if (const int signal = stopSignal()) return kStoppedBy + signal;
        return 0;
    }

private:
    std::string sceneName() const {
        const auto* s = session_.engine().scene();
        return s ? s->name() : std::string();
    }

    void complain(const std::string& problem) {
        if (editor_) editor_->clear();
        console_.flush();
        err_ << problem << std::endl;
    }

    // What went away and what appeared since the player last saw the screen.
    void report(const ScreenView& now) {
        const std::string changes = screenChanges(reported_, now);
        if (!changes.empty()) console_.write(stamp(session_.engine().now()) + " on screen:\n" + changes);
        reported_ = now;
        lastChecked_ = now;
    }
    void report() { report(viewScreen(session_.engine())); }

    void afterFrame() {
        frameOwed_ = false;
        if (pendingTap_ && pendingTap_->outcome->done) {
            if (!pendingTap_->outcome->delivered)
                console_.write("tap " + pendingTap_->name + " refused: " + pendingTap_->outcome->refusal + "\n");
            pendingTap_.reset();
        }
        ScreenView now;
        const bool answer = commandFrame_;
        commandFrame_ = false;
        if (sceneName() != reported_.scene) {
            // A new scene is shown whole.
            now = viewScreen(session_.engine());
            console_.write(screenText(now));
            reported_ = lastChecked_ = now;
            return;
        }
        if (answer) return report();
        // A timed change is told once the screen has held still for a check. A count of copies that
        // changes by itself is no change of its own: it is told with the next report.
        if (++framesSinceCheck_ < checkEvery_) return;
        framesSinceCheck_ = 0;
        now = viewScreen(session_.engine());
        if (sameLinesButCounts(now, lastChecked_) && !sameLinesButCounts(now, reported_)) return report(now);
        lastChecked_ = std::move(now);
    }

    // Reads what input there is until `until`; a line is handled once it is complete.
    void awaitInput(Clock::time_point until) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
        if (left.count() <= 0) return;
        // After a quit, what is typed is the shell's.
        if (eof_ || quitQueued_) {
            std::this_thread::sleep_until(until);
            return;
        }
        timespec timeout{};
        timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
        pollfd p{fd_, POLLIN, 0};
        const int n = ::ppoll(&p, 1, &timeout, nullptr);
        if (n < 0) {
            if (errno != EINTR) endOfInput();
            return;
        }
        if (n == 0) return;
        if (p.revents & POLLNVAL) {
            endOfInput();
            return;
        }
        if (editor_) {
            const bool more = editor_->read(until, [this](std::string line, bool tooLong) {
                unfinished_ = std::move(line);
                tooLong_ = tooLong;
                endLine();
                return !quitQueued_;
            });
            if (!more) endOfInput();
            return;
        }
        char buf[65536];
        const ssize_t got = ::read(fd_, buf, sizeof buf);
        if (got < 0) {
            if (errno != EINTR && errno != EAGAIN) endOfInput();
            return;
        }
        if (got == 0) {
            endOfInput();
            return;
        }
        take(std::string_view(buf, static_cast<std::size_t>(got)));
    }

    // Each byte is looked at once, however long the line; a line past kLongestLine is dropped as it
    // comes and refused when it ends.
    void take(std::string_view in) {
        while (!in.empty()) {
            const std::size_t nl = in.find('\n');
            const std::string_view piece = in.substr(0, nl);
            if (!tooLong_ && unfinished_.size() + piece.size() > kLongestLine) {
                tooLong_ = true;
                unfinished_.clear();
            }
            if (!tooLong_) unfinished_.append(piece);
            if (nl == std::string_view::npos) return;
            in.remove_prefix(nl + 1);
            console_.promptAnswered();
            endLine();
        }
    }

    void endLine() {
        if (tooLong_) {
            tooLong_ = false;
            complain("line too long: more than " + std::to_string(kLongestLine) + " bytes; ignored");
        } else {
            if (endsTheGame(unfinished_)) quitQueued_ = true;
            lines_.push_back(std::move(unfinished_));
        }
        unfinished_.clear();
    }

    void endOfInput() {
        eof_ = true;
        if (tooLong_ || !unfinished_.empty()) endLine();
    }

    void command(const std::string& line) {
        std::vector<Word> words;
        if (auto problem = splitWords(line, words)) return complain(*problem);
        if (words.empty()) return;
        const std::string& c = words[0].text;
        const std::size_t n = words.size() - 1;
        const auto usage = [&](const char* how) { complain(std::string("write ") + how); };
        Engine& e = session_.engine();
        if (c == "tap") {
            if (n != 1) return usage("tap NAME");
            tap(words[1].text);
        } else if (c == "press") {
            if (n < 1 || n > 2) return usage("press OPERATION [INT]");
            std::optional<int> arg;
            if (n == 2) {
                arg = parseInt32(words[2].text);
                if (!arg)
                    return complain("bad argument " + inQuotes(words[2].text, kShownChars) +
                                    " for press: need a 32-bit whole number");
            }
            const PressTarget t = findPressTarget(e, words[1].text, arg);
            if (!t.button) return complain("press " + shownName(words[1].text) + ": " + t.problem);
            tap(t.button->name());
        } else if (c == "look") {
            if (n != 0) return usage("look");
            reported_ = lastChecked_ = viewScreen(e);
            console_.write(screenText(reported_));
        } else if (c == "wait") {
            if (n != 1) return usage("wait SECONDS");
            const auto s = parseSeconds(words[1].text);
            if (!s)
                return complain("bad number of seconds " + inQuotes(words[1].text, kShownChars) +
                                ": need a plain decimal from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) +
                                ", like 2 or 0.5");
            // Counted in game time from the frame of the command before, as a script counts it: the
            // next command sees the frame that completes the wait, and the frames keep the real pace.
            waiting_ = true;
            waitUntil_ = e.now() + plat::secondsToTicks(*s);
        } else if (c == "background") {
            if (n != 0) return usage("background");
            e.queueBackground();
            frameOwed_ = commandFrame_ = true;
        } else if (c == "foreground") {
            if (n != 0) return usage("foreground");
            e.queueForeground();
            frameOwed_ = commandFrame_ = true;
        } else if (c == "help") {
            console_.write(kHelp);
        } else if (c == "quit") {
            quit_ = true;
        } else {
            complain("unknown command " + inQuotes(c, kShownChars) + " (type help for the commands)");
        }
    }

    void tap(const std::string& name) {
        Engine& e = session_.engine();
        if (!e.find(name))
            return complain("no object named " + inQuotes(name, kShownChars) + " in scene " + sceneName());
        pendingTap_ = PendingTap{name, e.queueTap(name)};
        frameOwed_ = commandFrame_ = true;
    }

    struct PendingTap {
        std::string name;
        std::shared_ptr<const plat::headless::TapOutcome> outcome;
    };

    Session& session_;
    Console& console_;
    int fd_;
    std::ostream& err_;
    bool prompt_;
    Clock::duration period_;
    std::uint64_t checkEvery_;
    std::uint64_t framesSinceCheck_ = 0;
    Clock::time_point nextFrame_{};
    plat::Ticks waitUntil_ = 0;  // the game time a wait ends at
    bool waiting_ = false;
    bool eof_ = false;
    bool quit_ = false;
    bool quitQueued_ = false;  // a line that ends the game waits to run: no more input is read
    bool frameOwed_ = false;     // an outside event waits for its frame
    bool commandFrame_ = false;  // and its frame answers a command
    bool tooLong_ = false;       // the line coming in is past kLongestLine
    std::string unfinished_;
    std::deque<std::string> lines_;
    std::optional<PendingTap> pendingTap_;
    ScreenView reported_;     // the screen as the player last saw it
    ScreenView lastChecked_;  // as it was at the last check
    std::unique_ptr<LineEditor> editor_;
};

}  // namespace

int playInteractive(Session& session, int inputFd, std::ostream& err) {
    return Terminal(session, inputFd, err).run();
}

}  // namespace ombrivel
