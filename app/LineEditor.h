#pragma once
// The line the player types on a terminal, edited with libedit (arrow keys, history) while the frames
// go on: what the program prints meanwhile goes above it, and the prompt and the typed text come back
// below, still being edited.

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/Session.h"

struct editline;
struct history;

namespace ombrivel {

class LineEditor final : public TypedLine {
public:
    // Edits what is typed on the terminal `inputFd` on standard output, which must show the same
    // terminal; nothing when libedit cannot take it. A line that grows past `longestLine` bytes is
    // dropped as it comes.
    static std::unique_ptr<LineEditor> start(int inputFd, std::size_t longestLine);
    // Takes the line off the screen and leaves the terminal's modes as they were, and what was typed
    // but not read in the terminal's queue.
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // Each ended line, without its line break, or tooLong for one that was dropped; returns whether
    // to read on: what is typed after a line that ends the program is left to the shell.
    using Take = std::function<bool(std::string line, bool tooLong)>;
    // Reads what has been typed, without waiting for more, until `until` at the latest or until `take`
    // says so. Returns false at the end of input.
    bool read(std::chrono::steady_clock::time_point until, const Take& take);
    // Draws `prompt` and the typed text, the cursor where it was, unless they are on the screen.
    void show(std::string_view prompt);
    void clear() override;

private:
    LineEditor(int inputFd, std::size_t longestLine);
    static char* promptOf(editline* el);
    static int readChar(editline* el, wchar_t* c);
    int nextChar(wchar_t* c);
    bool readable(int timeoutMs) const;
    void deleteLine();
    // After a stop and a continue: the terminal's modes again, and the line drawn again.
    void takeBackAfterStop();
    // libedit's own ed-redisplay, run as if its keys were typed: the drawn lines wiped and drawn anew.
    void redisplay();

    int fd_;
    std::size_t longest_;
    std::string locale_;  // LC_CTYPE as it was
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    editline* el_ = nullptr;
    struct history* history_ = nullptr;
    std::string prompt_;
    bool hidden_ = false;  // off the screen: the typed text is kept in the two below
    std::wstring before_, after_;
    bool tooLong_ = false;  // the line being typed went past longest_ and was dropped
    bool ended_ = false;
    struct sigaction wasOnContinue_ {};
    termios modes_{};  // the terminal's modes before the editor changed them
    bool haveModes_ = false;
};

}  // namespace ombrivel
