#include "app/Session.h"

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
    if (trace_) return;  // the trace has it too
    print(at, (level == plat::LogLevel::Error ? "error: " : "log: ") + std::string(line));
}

void Console::onCue(Ticks at, const plat::Object& on, std::string_view event) {
    if (trace_) return;
    print(at, "cue " + std::string(event) + " on " + on.name());
}

void Console::onUrl(Ticks at, std::string_view url) {
    if (trace_) return;
    print(at, "open " + std::string(url));
}

void Console::onTrace(Ticks at, std::string_view line) {
    if (trace_) print(at, line);
}

void Console::print(Ticks at, std::string_view line) {
    // A log line may hold several lines (a scene's errors); the later ones are indented under the first.
    const std::string head = stamp(at);
    const std::string indent(head.size() + 1, ' ');
    out_ << head << ' ';
    for (const char c : line) {
        out_ << c;
        if (c == '\n') out_ << indent;
    }
    out_ << '\n' << std::flush;
}

Session::Session(const plat::ComponentRegistry& registry, Settings settings, std::ostream& out)
    : registry_(registry), settings_(std::move(settings)), dt_(settings_.frameTicks()), console_(out, settings_.trace) {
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
