#include "app/LineEditor.h"

#include <histedit.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <utility>

#include "app/Signals.h"

namespace ombrivel {
namespace {

// Bound to libedit's own redisplay, which clear() pushes as if typed: a sequence that no key sends.
const char* const kRedisplayKeys = "\x1b[9999~";
// How long the rest of a character or of a key's sequence may take after its first byte.
constexpr int kKeyGapMs = 100;

// Set by SIGCONT: the program was stopped (Ctrl-Z) and the shell has had the terminal in its own modes.
volatile std::sig_atomic_t continued = 0;
void onContinue(int) { continued = 1; }

std::FILE* openDuplicate(int fd, const char* mode) {
    const int copy = ::dup(fd);
    if (copy < 0) return nullptr;
    std::FILE* f = ::fdopen(copy, mode);
    if (!f) ::close(copy);
    return f;
}

}  // namespace

std::unique_ptr<LineEditor> LineEditor::start(int inputFd, std::size_t longestLine) {
    std::unique_ptr<LineEditor> editor(new LineEditor(inputFd, longestLine));
    if (!editor->el_) return nullptr;
    return editor;
}

LineEditor::LineEditor(int inputFd, std::size_t longestLine) : fd_(inputFd), longest_(longestLine) {
    // libedit reads and draws characters in the C library's locale, and the game's texts are UTF-8.
    if (const char* was = std::setlocale(LC_CTYPE, nullptr)) locale_ = was;
    if (!std::setlocale(LC_CTYPE, "") || std::strcmp(::nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    // The modes as the shell left them, put back at the end and by any signal that ends the program.
    haveModes_ = ::tcgetattr(inputFd, &modes_) == 0;
    in_ = openDuplicate(inputFd, "r");
    out_ = openDuplicate(STDOUT_FILENO, "w");
    history_ = history_init();
    if (!in_ || !out_ || !history_) return;
    el_ = el_init("ombrivel", in_, out_, stderr);
    if (!el_) return;
    HistEvent event;
    history(history_, &event, H_SETSIZE, 1000);
    el_set(el_, EL_CLIENTDATA, this);
    el_set(el_, EL_HIST, history, history_);
    el_set(el_, EL_EDITOR, "emacs");
    // The game's own handlers end it on a stop signal; libedit's would send the signal on to the
    // whole process group.
    el_set(el_, EL_SIGNAL, 0);
    el_set(el_, EL_PROMPT, &LineEditor::promptOf);
    el_set(el_, EL_GETCFN, &LineEditor::readChar);
    el_source(el_, nullptr);  // the player's ~/.editrc
    // After the player's bindings, so that none hides it; in vi's command keys too.
    el_set(el_, EL_BIND, kRedisplayKeys, "ed-redisplay", nullptr);
    el_set(el_, EL_BIND, "-a", kRedisplayKeys, "ed-redisplay", nullptr);
    el_set(el_, EL_UNBUFFERED, 1);
    // With libedit's own signal handling off, a continue after a stop is ours to handle.
    struct sigaction action {};
    action.sa_handler = onContinue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    continued = 0;
    sigaction(SIGCONT, &action, &wasOnContinue_);
    if (haveModes_) restoreTerminalOnFatalSignals(inputFd, modes_);
}

LineEditor::~LineEditor() {
    if (el_) sigaction(SIGCONT, &wasOnContinue_, nullptr);
    if (el_) {
        // A job ended in the background (suspended, then killed from the shell) leaves the screen and
        // the modes to the shell that holds the terminal now.
        const bool held = holdsTerminal(fd_);
        if (held) clear();
        // el_end would put the modes back with a flush of the input queue, and what was typed after
        // the last line (the shell's next command) would be lost: ours go back without one.
        if (haveModes_ || !held) el_set(el_, EL_EDITMODE, 0);
        el_end(el_);
        if (haveModes_ && held) ::tcsetattr(fd_, TCSADRAIN, &modes_);
        forgetTerminalModes();
    }
    if (history_) history_end(history_);
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (!locale_.empty()) std::setlocale(LC_CTYPE, locale_.c_str());
}

char* LineEditor::promptOf(editline* el) {
    void* self = nullptr;
    el_get(el, EL_CLIENTDATA, &self);
    auto* editor = static_cast<LineEditor*>(self);
    return const_cast<char*>(editor->hidden_ ? "" : editor->prompt_.c_str());
}

int LineEditor::readChar(editline* el, wchar_t* c) {
    void* self = nullptr;
    el_get(el, EL_CLIENTDATA, &self);
    return static_cast<LineEditor*>(self)->nextChar(c);
}

bool LineEditor::readable(int timeoutMs) const {
    pollfd p{fd_, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n >= 0) return n > 0;
        if (errno != EINTR || stopSignal()) return false;
    }
}

int LineEditor::nextChar(wchar_t* c) {
    std::mbstate_t state{};
    for (;;) {
        // libedit asks once input is there; a character or a key's sequence that does not end in time
        // is given up, so that the frames go on and a stop signal is heard.
        if (!readable(kKeyGapMs)) return -1;
        char byte;
        const ssize_t got = ::read(fd_, &byte, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            ended_ = true;
            return got == 0 ? 0 : -1;
        }
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, &byte, 1, &state);
        if (n == static_cast<std::size_t>(-2)) continue;
        if (n == static_cast<std::size_t>(-1)) {
            state = {};  // not a character: dropped, as libedit's own reading does
            continue;
        }
        *c = wc;
        return 1;
    }
}

bool LineEditor::read(std::chrono::steady_clock::time_point until, const Take& take) {
    // A key at a time while there are keys, until `until`, so that a long paste does not hold up the
    // frames; the first key is read whatever the time.
    for (bool first = true; !ended_ && (first || std::chrono::steady_clock::now() < until) && readable(0);
         first = false) {
        if (hidden_) show(prompt_);  // a line taken before may have been answered meanwhile
        int count = 0;
        const char* got = el_gets(el_, &count);
        if (ended_ || !got || count <= 0) continue;
        std::string_view line(got, static_cast<std::size_t>(count));
        if (line == "\x04") {  // Ctrl-D on an empty line
            ended_ = true;
            break;
        }
        if (line.back() != '\n') {
            if (line.size() > longest_) {
                tooLong_ = true;
                deleteLine();
            }
            continue;
        }
        line.remove_suffix(1);
        std::string text(line);
        const bool tooLong = std::exchange(tooLong_, false) || text.size() > longest_;
        if (!text.empty() && !tooLong) {
            HistEvent event;
            history(history_, &event, H_ENTER, text.c_str());
        }
        // The ended line stays on the screen as typed; the next one starts below it, without a
        // prompt until the next show.
        prompt_.clear();
        el_set(el_, EL_UNBUFFERED, 0);
        el_set(el_, EL_UNBUFFERED, 1);
        if (!take(std::move(text), tooLong)) break;
    }
    return !ended_;
}

void LineEditor::deleteLine() {
    const LineInfoW* line = el_wline(el_);
    const int length = static_cast<int>(line->lastchar - line->buffer);
    el_cursor(el_, static_cast<int>(line->lastchar - line->cursor));
    el_wdeletestr(el_, length);
}

void LineEditor::clear() {
    if (hidden_) return;
    const LineInfoW* line = el_wline(el_);
    before_.assign(line->buffer, line->cursor);
    after_.assign(line->cursor, line->lastchar);
    hidden_ = true;
    if (prompt_.empty() && before_.empty() && after_.empty()) return;  // nothing is drawn
    deleteLine();
    // libedit's redisplay wipes the lines it drew, and with nothing left to draw they stay empty.
    redisplay();
}

void LineEditor::takeBackAfterStop() {
    continued = 0;
    el_set(el_, EL_PREP_TERM, 0);  // libedit sets its modes again only from the shell's
    el_set(el_, EL_PREP_TERM, 1);
    if (hidden_) return;
    // Drawn again where the shell left the cursor, as libedit does after a stop when it handles signals.
    redisplay();
}

void LineEditor::redisplay() {
    el_push(el_, kRedisplayKeys);
    int count = 0;
    el_gets(el_, &count);
}

void LineEditor::show(std::string_view prompt) {
    if (continued) takeBackAfterStop();
    if (!hidden_ && prompt == prompt_) return;
    clear();
    hidden_ = false;
    prompt_ = prompt;
    if (const std::wstring text = before_ + after_; !text.empty()) {
        el_winsertstr(el_, text.c_str());
        el_cursor(el_, -static_cast<int>(after_.size()));
    }
    el_resize(el_);  // the terminal may have changed size since the last line
    el_set(el_, EL_REFRESH);
}

}  // namespace ombrivel
