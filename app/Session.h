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

struct Settings {
    std::string dataDir;
    std::string scenesDir;
    std::string firstScene;
    std::optional<plat::SystemLanguage> language;  // unset: from the locale
    std::uint32_t seed = 1;
    int fps = 60;
    bool trace = false;
    // Addresses and other values the game reads through the engine; --set KEY=VALUE changes one.
    std::map<std::string, std::string, std::less<>> game = defaultGameSettings();

    plat::Ticks frameTicks() const;
};

// "[  12.500]": the game time that starts every printed event.
std::string stamp(plat::Ticks t);

// Cues, log lines and opened addresses as they happen; with trace on, every trace line instead.
class Console : public plat::headless::EngineObserver {
public:
    Console(std::ostream& out, bool trace) : out_(out), trace_(trace) {}
    void onLog(plat::Ticks at, plat::LogLevel level, std::string_view line) override;
    void onCue(plat::Ticks at, const plat::Object& on, std::string_view event) override;
    void onUrl(plat::Ticks at, std::string_view url) override;
    void onTrace(plat::Ticks at, std::string_view line) override;
    bool wantsTrace() const override { return trace_; }

private:
    void print(plat::Ticks at, std::string_view line);
    std::ostream& out_;
    bool trace_;
};

class Session {
public:
    // Throws EngineError when the data folder is taken, SceneError when the first scene is bad.
    Session(const plat::ComponentRegistry& registry, Settings settings, std::ostream& out);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    plat::headless::Engine& engine() { return *engine_; }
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
