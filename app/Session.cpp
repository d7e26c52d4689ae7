#include "app/Session.h"

#include "app/Markup.h"

#include <cstdio>
#include <ostream>

namespace ombrivel {

using plat::Ticks;
using plat::headless::Engine;

std::map<std::string, std::string, std::less<>> defaultGameSettings() {
    return {
        // The store page of the review prompt is "market://details?id=" + this; a placeholder until release.
        {"app.packageId", "com.example.ombrivelroom"},
        {"url.developerPage.android", "https://store.example.com/apps/developer?id=Quastrel+Games"},
        {"url.line", "https://line.example.com/maker"},
        {"url.instagram.ja", "https://instagram.example.com/maker_ja"},
        {"url.instagram.en", "https://instagram.example.com/maker_en"},
        {"url.twitter.ja", "https://twitter.example.com/maker_ja"},
        {"url.twitter.en", "https://twitter.example.com/maker_en"},
        {"url.goods", "https://goods.example.com/maker"},
        {"url.music", "https://music.example.com/maker/soundtrack"},
        {"url.developerPage.ios.jp", "https://apps.example.com/jp/developer/quastrel-games/id0000000000"},
        {"url.developerPage.ios.kr", "https://apps.example.com/kr/developer/quastrel-games/id0000000000"},
        {"url.developerPage.ios.us", "https://apps.example.com/us/developer/quastrel-games/id0000000000"},
        // Test ad units until the real ones are supplied at build time.
        {"ads.banner.top.unitId", "test-banner-top"},
        {"ads.banner.bottom.unitId", "test-banner-bottom"},
        {"ads.native.unitId", "test-native-overlay"},
        {"ads.interstitial.unitId", "test-interstitial"},
        {"ads.rewarded.unitId", "test-rewarded"},
        {"consent.testDevice.hashedId", "00000000000000000000000000000000"},
        {"consent.testDevice.id", "00000000-0000-0000-0000-000000000000"},
        // For developers: writes the device id to the log, to register the device for test ads.
        {"developer.logDeviceId", "false"},
        // What the simulated consent service answers: allowed, refused or error.
        {"consent.answer", "allowed"},
    };
}

// Rounded up: n frames never fall short of n/fps seconds, so a delay of whole frames ends on its frame.
Ticks Settings::frameTicks() const { return (plat::kTicksPerSecond + fps - 1) / fps; }

std::string stamp(Ticks t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "[%8.3f]", plat::ticksToSeconds(t));
    return buf;
}

void Console::onLog(Ticks at, plat::LogLevel level, std::string_view line) {
    if (echo_ == Echo::Trace) return;  // the trace has it too
    if (level == plat::LogLevel::Error)
        print(at, "error: " + std::string(line));
    else if (echo_ == Echo::Events)
        print(at, "log: " + std::string(line));
}

void Console::onCue(Ticks at, const plat::Object& on, std::string_view event) {
    if (echo_ == Echo::Play || echo_ == Echo::Events) print(at, "cue " + std::string(event) + " on " + on.name());
}

void Console::onUrl(Ticks at, std::string_view url) {
    if (echo_ == Echo::Play || echo_ == Echo::Events) print(at, "open " + std::string(url));
}

void Console::onTrace(Ticks at, std::string_view line) {
    if (echo_ == Echo::Trace) print(at, line);
}

void Console::print(Ticks at, std::string_view line) {
    // A log line may hold several lines (a scene's errors); the later ones are indented under the first.
    const std::string head = stamp(at);
    const std::string indent(head.size() + 1, ' ');
    std::string text = head + ' ';
    for (const char c : terminal_ ? forTerminal(line, colour_) : std::string(line)) {
        text += c;
        if (c == '\n') text += indent;
    }
    text += '\n';
    write(text);
}

void Console::write(std::string_view lines) {
    if (typedLine_) typedLine_->clear();
    // The prompt's line is wiped where the terminal can; elsewhere it stays, with what was typed on it.
    if (promptShown_) out_ << (movesCursor_ ? "\r\x1b[K" : "\n");
    out_ << lines;
    if (promptShown_) out_ << prompt_;
    if (terminal_) out_ << std::flush;
}

void Console::flush() { out_ << std::flush; }

void Console::endPrompt() {
    if (promptShown_) out_ << '\n' << std::flush;
    promptShown_ = false;
}

void Console::showPrompt(std::string_view prompt) {
    prompt_ = prompt;
    if (!promptShown_) out_ << prompt_;
    promptShown_ = true;
    out_ << std::flush;
}

Session::Session(const plat::ComponentRegistry& registry, Settings settings, std::ostream& out)
    : registry_(registry), settings_(std::move(settings)), dt_(settings_.frameTicks()), console_(out, settings_) {
    launch();
}

Session::~Session() = default;

void Session::launch() {
    plat::headless::EngineOptions options;
    options.dataDir = settings_.dataDir;
    options.scenesDir = settings_.scenesDir;
    options.language = settings_.language;
    options.seed = settings_.seed;
    options.settings = settings_.game;
    engine_ = std::make_unique<Engine>(registry_, options, &console_);
    engine_->startScene(settings_.firstScene);
}

void Session::relaunch() {
    engine_->shutdown();
    // The old engine lets go of the data folder before the new one takes it.
    engine_.reset();
    launch();
}

}  // namespace ombrivel
