#include "app/Interactive.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/Screen.h"
#include "app/Session.h"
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
    "  quit                   save and end (so does the end of input)\n";

class Terminal {
public:
    Terminal(Session& session, int fd, std::ostream& out, std::ostream& err)
        : session_(session),
          fd_(fd),
          out_(out),
          err_(err),
          period_(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(session.dt()))) {}

    int run() {
        Engine& e = session_.engine();
        out_ << "Type help for the commands.\n";
        describeScreen(e, out_);
        lastScene_ = sceneName();
        nextFrame_ = Clock::now() + period_;
        for (;;) {
            if (waiting_ && Clock::now() >= waitUntil_) waiting_ = false;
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
            Clock::time_point until = nextFrame_;
            if (waiting_ && waitUntil_ < until) until = waitUntil_;
            awaitInput(until);
        }
        session_.close();
        return 0;
    }

private:
    std::string sceneName() const {
        const auto* s = session_.engine().scene();
        return s ? s->name() : std::string();
    }

    void afterFrame() {
        frameOwed_ = false;
        if (pendingTap_ && pendingTap_->outcome->done) {
            if (!pendingTap_->outcome->delivered)
                out_ << "tap " << pendingTap_->name << " refused: " << pendingTap_->outcome->refusal << std::endl;
            pendingTap_.reset();
        }
        if (sceneName() != lastScene_) {
            lastScene_ = sceneName();
            describeScreen(session_.engine(), out_);
        }
    }

    // Reads what input there is until `until`; a line is handled once it is complete.
    void awaitInput(Clock::time_point until) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
        if (left.count() <= 0) return;
        if (eof_) {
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
        char buf[4096];
        const ssize_t got = ::read(fd_, buf, sizeof buf);
        if (got < 0) {
            if (errno != EINTR && errno != EAGAIN) endOfInput();
            return;
        }
        if (got == 0) {
            endOfInput();
            return;
        }
        unfinished_.append(buf, static_cast<std::size_t>(got));
        for (std::size_t nl; (nl = unfinished_.find('\n')) != std::string::npos;) {
            lines_.push_back(unfinished_.substr(0, nl));
            unfinished_.erase(0, nl + 1);
        }
    }

    void endOfInput() {
        eof_ = true;
        if (!unfinished_.empty()) lines_.push_back(std::move(unfinished_));
        unfinished_.clear();
    }

    void command(const std::string& line) {
        std::vector<Word> words;
        if (auto problem = splitWords(line, words)) {
            err_ << *problem << std::endl;
            return;
        }
        if (words.empty()) return;
        const std::string& c = words[0].text;
        const std::size_t n = words.size() - 1;
        const auto usage = [&](const char* how) { err_ << "write " << how << std::endl; };
        Engine& e = session_.engine();
        if (c == "tap") {
            if (n != 1) return usage("tap NAME");
            tap(words[1].text);
        } else if (c == "press") {
            if (n < 1 || n > 2) return usage("press OPERATION [INT]");
            std::optional<int> arg;
            if (n == 2) {
                arg = parseInt32(words[2].text);
                if (!arg) {
                    err_ << "bad argument " << inQuotes(words[2].text) << " for press: need a 32-bit whole number"
                         << std::endl;
                    return;
                }
            }
            const PressTarget t = findPressTarget(e, words[1].text, arg);
            if (!t.button) {
                err_ << "press " << words[1].text << ": " << t.problem << std::endl;
                return;
            }
            tap(t.button->name());
        } else if (c == "look") {
            if (n != 0) return usage("look");
            describeScreen(e, out_);
        } else if (c == "wait") {
            if (n != 1) return usage("wait SECONDS");
            const auto s = parseSeconds(words[1].text);
            if (!s) {
                err_ << "bad number of seconds " << inQuotes(words[1].text) << ": need a plain decimal from 0 to "
                     << static_cast<int>(kMaxWaitSeconds) << ", like 2 or 0.5" << std::endl;
                return;
            }
            waiting_ = true;
            waitUntil_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*s));
        } else if (c == "background") {
            if (n != 0) return usage("background");
            e.queueBackground();
            frameOwed_ = true;
        } else if (c == "foreground") {
            if (n != 0) return usage("foreground");
            e.queueForeground();
            frameOwed_ = true;
        } else if (c == "help") {
            out_ << kHelp << std::flush;
        } else if (c == "quit") {
            quit_ = true;
        } else {
            err_ << "unknown command " << inQuotes(c, kShownChars) << " (type help for the commands)" << std::endl;
        }
    }

    void tap(const std::string& name) {
        Engine& e = session_.engine();
        if (!e.find(name)) {
            err_ << "no object named " << name << " in scene " << sceneName() << std::endl;
            return;
        }
        pendingTap_ = PendingTap{name, e.queueTap(name)};
        frameOwed_ = true;
    }

    struct PendingTap {
        std::string name;
        std::shared_ptr<const plat::headless::TapOutcome> outcome;
    };

    Session& session_;
    int fd_;
    std::ostream& out_;
    std::ostream& err_;
    Clock::duration period_;
    Clock::time_point nextFrame_{};
    Clock::time_point waitUntil_{};
    bool waiting_ = false;
    bool eof_ = false;
    bool quit_ = false;
    bool frameOwed_ = false;  // an outside event waits for its frame
    std::string unfinished_;
    std::deque<std::string> lines_;
    std::optional<PendingTap> pendingTap_;
    std::string lastScene_;
};

}  // namespace

int playInteractive(Session& session, int inputFd, std::ostream& out, std::ostream& err) {
    return Terminal(session, inputFd, out, err).run();
}

}  // namespace ombrivel
