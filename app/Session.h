#pragma once
// One run of the app: the engine on its data folder, started in the first scene, with a console that
// prints what the engine reports as it happens.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/headless/engine.h"

namespace ombrivel {

// The maker's and the stores' pages are placeholders until the game ships.
std::map<std::string, std::string, std::less<>> defaultGameSettings();

// What the console prints as the game runs, beside a script's result and the terminal's replies.
// Error lines (a save that cannot be written, a scene that cannot load) are printed at every level.
enum class Echo {
    Quiet,   // a script's default
    Play,    // the terminal's default: sound cues and opened addresses
    Events,  // --verbose: cues, addresses and the game's log lines
    Trace,   // --trace: every trace line, in place of the others
};

struct Settings {
    std::string dataDir;
    std::string scenesDir;
    std::string firstScene;
    std::optional<plat::SystemLanguage> language;  // unset: from the locale
    std::uint32_t seed = 1;
    int fps = 60;
    Echo echo = Echo::Play;
    // Standard output is a terminal a person watches: lines go out as they come, markup as colour.
    bool terminal = false;
    bool colour = false;  // on that terminal; off for NO_COLOR and TERM=dumb
    // That terminal can move its cursor back over a line (TERM is set and not dumb): where it cannot,
    // nothing printed holds an escape sequence.
    bool movesCursor = false;
    // Addresses and other values the game reads through the engine; --set KEY=VALUE changes one.
    std::map<std::string, std::string, std::less<>> game = defaultGameSettings();

    plat::Ticks frameTicks() const;
};

// The line the player types, where the program draws it on the terminal.
class TypedLine {
public:
    // Takes the prompt and the typed text off the screen, the cursor at the start of their line.
    virtual void clear() = 0;

protected:
    ~TypedLine() = default;
};

// "[  12.500]": the game time that starts every printed event.
std::string stamp(plat::Ticks t);

// Cues, log lines and opened addresses as they happen, as much of them as the echo level asks for.
// Off a terminal, lines are not flushed one by one: whoever reads input or writes to stderr flushes.
class Console : public plat::headless::EngineObserver {
public:
    Console(std::ostream& out, const Settings& settings)
        : out_(out),
          echo_(settings.echo),
          terminal_(settings.terminal),
          colour_(settings.colour),
          movesCursor_(settings.terminal && settings.movesCursor) {}
    void onLog(plat::Ticks at, plat::LogLevel level, std::string_view line) override;
    void onCue(plat::Ticks at, const plat::Object& on, std::string_view event) override;
    void onUrl(plat::Ticks at, std::string_view url) override;
    void onTrace(plat::Ticks at, std::string_view line) override;
    bool wantsTrace() const override { return echo_ == Echo::Trace; }

    // "[  12.500] " and the line; its later lines are indented under the first.
    void print(plat::Ticks at, std::string_view line);
    // Lines written as they are, above the prompt when one is shown.
    void write(std::string_view lines);
    void flush();
    // The terminal's prompt, shown while it waits for a line: what is printed meanwhile goes above it.
    void showPrompt(std::string_view prompt);
    // The player ended a line: the cursor is at the start of a fresh one.
    void promptAnswered() { promptShown_ = false; }
    // Leaves the prompt's line, so that what comes after the program starts on a fresh one.
    void endPrompt();
    // A line being typed that the program draws: what is printed goes above it.
    void setTypedLine(TypedLine* line) { typedLine_ = line; }

private:
    std::ostream& out_;
    Echo echo_;
    bool terminal_;
    bool colour_;
    bool movesCursor_;
    std::string prompt_;
    bool promptShown_ = false;
    TypedLine* typedLine_ = nullptr;
};

class Session {
public:
    // Throws EngineError when the data folder is taken, SceneError when the first scene is bad.
    Session(const plat::ComponentRegistry& registry, Settings settings, std::ostream& out);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    plat::headless::Engine& engine() { return *engine_; }
    Console& console() { return console_; }
    const Settings& settings() const { return settings_; }
    plat::Ticks dt() const { return dt_; }

    // Ends the app cleanly and starts it again from the store; the clock starts again at 0.
    void relaunch();
    // Flushes the store, as the app does when it ends.
    void close() {
        if (engine_) engine_->shutdown();
    }

private:
    void launch();

    const plat::ComponentRegistry& registry_;
    Settings settings_;
    plat::Ticks dt_;
    Console console_;
    std::unique_ptr<plat::headless::Engine> engine_;
};

}  // namespace ombrivel
