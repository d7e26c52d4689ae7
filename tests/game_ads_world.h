#pragma once
// The real game scene with stand-ins for the three ad components the game manager calls, under their
// class names and in a registry of their own, so that the menu's calls really reach a component on
// each ad holder and are seen as calls. (tests/ads_*_test.cpp run the real ad components.) Every call a stand-in gets is a
// log line "ad: <class>.<operation>"; a journal of the engine's trace keeps it in order with the
// game's own shows and hides, cues, log lines and opened pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Script/GameComponents.h"
#include "Script/OmbrivelGameManager.h"
#include "Script/OmbrivelTitleManager.h"
#include "Script/SnowPrefab.h"
#include "tests/game_world.h"

namespace gametest {

class AdStandIn : public plat::Component {
protected:
    void note(std::string_view operation) { rt().log("ad: " + classDesc().name + "." + std::string(operation)); }
};

class NativeAdStandIn : public AdStandIn {
public:
    static void describe(plat::ClassBuilder<NativeAdStandIn>& b) {
        b.op("RenderAd", &NativeAdStandIn::RenderAd).op("HideAd", &NativeAdStandIn::HideAd);
    }
    void RenderAd() { note("RenderAd"); }
    void HideAd() { note("HideAd"); }
};

class InterstitialAdStandIn : public AdStandIn {
public:
    static void describe(plat::ClassBuilder<InterstitialAdStandIn>& b) { b.op("ShowAd", &InterstitialAdStandIn::ShowAd); }
    void ShowAd() { note("ShowAd"); }
};

// A watched rewarded ad reports its paid event half a second after the show and closes half a second
// later; each event hands over to the game manager's ShowHint by name, as the ad component does.
class RewardAdStandIn : public AdStandIn {
public:
    static void describe(plat::ClassBuilder<RewardAdStandIn>& b) {
        b.ref("gameManeger", &RewardAdStandIn::gameManeger)
            .op("ShowAd", &RewardAdStandIn::ShowAd)
            .op("Paid", &RewardAdStandIn::Paid)
            .op("Closed", &RewardAdStandIn::Closed);
    }
    void ShowAd() {
        note("ShowAd");
        if (!ready) {
            rt().logError("Rewarded ad is not ready yet.");
            return;
        }
        schedule("Paid", 0.5);
        schedule("Closed", 1.0);
    }
    void Paid() {
        note("paid");
        callComponent(gameManeger, "OmbrivelGameManager", "ShowHint");
    }
    void Closed() {
        note("closed");
        callComponent(gameManeger, "OmbrivelGameManager", "ShowHint");
    }
    plat::Object* gameManeger = nullptr;
    bool ready = true;
};

inline const plat::ComponentRegistry& adRegistry() {
    static const plat::ComponentRegistry r = [] {
        plat::ComponentRegistry reg;
        reg.add<OmbrivelGameManager>("OmbrivelGameManager");
        reg.add<SnowPrefab>("SnowPrefab");
        reg.add<OmbrivelTitleManager>("OmbrivelTitleManager");
        reg.add<NativeAdStandIn>("AdMob_Native_Ombrivel");
        reg.add<InterstitialAdStandIn>("Admob_Interstitial_Ombrivel");
        reg.add<RewardAdStandIn>("Admob_Reward_Ombrivel");
        registerServiceComponents(reg);
        return reg;
    }();
    return r;
}


// The maker's pages, one distinct address per setting.
inline std::map<std::string, std::string, std::less<>> testPages() {
    return {{"url.line", "https://line.example/maker"},           {"url.instagram.ja", "https://insta.example/ja"},
            {"url.instagram.en", "https://insta.example/en"},     {"url.twitter.ja", "https://twitter.example/ja"},
            {"url.twitter.en", "https://twitter.example/en"},     {"url.goods", "https://goods.example/shop"},
            {"url.music", "https://music.example/soundtrack"},    {"url.developerPage.android", "https://dev.example"},
            {"url.developerPage.ios.jp", "https://ios.example/jp/dev"}, {"url.developerPage.ios.kr", "https://ios.example/kr/dev"},
            {"url.developerPage.ios.us", "https://ios.example/us/dev"}, {"ads.banner.top.unitId", "unit-top"},
            {"ads.banner.bottom.unitId", "unit-bottom"},          {"ads.native.unitId", "unit-native"},
            {"ads.interstitial.unitId", "unit-interstitial"},     {"ads.rewarded.unitId", "unit-rewarded"},
            {"consent.testDevice.hashedId", "0123456789ABCDEF0123456789ABCDEF"},
            {"consent.testDevice.id", "01234567-89ab-cdef-0123-456789abcdef"},
            {"developer.logDeviceId", "true"}};
}

// The trace without the per-frame parameter sends, cues without the object they were posted on.
class Journal : public plat::headless::EngineObserver {
public:
    bool wantsTrace() const override { return true; }
    void onTrace(plat::Ticks, std::string_view line) override {
        if (line.starts_with("parameter ")) return;
        std::string l(line);
        constexpr std::string_view kOn = " on gameManeger";
        if (l.starts_with("cue ") && l.ends_with(kOn)) l.resize(l.size() - kOn.size());
        lines.push_back(std::move(l));
    }
    std::size_t mark() const { return lines.size(); }
    // The lines from the mark on that start with one of the prefixes.
    std::vector<std::string> since(std::size_t from, const std::vector<std::string>& prefixes) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < lines.size(); ++i)
            if (std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return lines[i].starts_with(p); }))
                out.push_back(lines[i]);
        return out;
    }
    std::vector<std::string> lines;
};

// What a menu test watches: cues, log and error lines (the ad calls among them) and opened pages.
inline const std::vector<std::string> kOutward = {"cue ", "log: ", "error: ", "open "};

inline const std::string kNativeRender = "log: ad: AdMob_Native_Ombrivel.RenderAd";
inline const std::string kNativeHide = "log: ad: AdMob_Native_Ombrivel.HideAd";
inline const std::string kInterstitialShow = "log: ad: Admob_Interstitial_Ombrivel.ShowAd";
inline const std::string kRewardShow = "log: ad: Admob_Reward_Ombrivel.ShowAd";
inline const std::string kClick = "cue Play_Click";
inline const std::string kReturnedLine = "log: <color=red>復帰した</color>";
inline const std::string kBackgroundLine = "log: <color=red>バックグラウンド行った</color>";

class AdsScene : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        addSceneFile("");  // a copy of the game scene, for the title scene beside it
        // Back to the title needs the title scene beside the copied game scene.
        fs::copy_file(realScenes() / "OmbrivelTitleScene.scene", scenesDir / "OmbrivelTitleScene.scene");
    }
    void TearDown() override {
        engine.reset();
        GameScene::TearDown();
    }

    // A game from this store, past its start overlay, with an empty journal.
    void playWithAds(const Store& stored = {}, plat::SystemLanguage language = plat::SystemLanguage::English) {
        seed(stored);
        journal.lines.clear();
        plat::headless::EngineOptions o;
        o.dataDir = dataDir().string();
        o.scenesDir = scenesDir.string();
        o.language = language;
        o.settings = testPages();
        engine = std::make_unique<Engine>(adRegistry(), o, &journal);
        engine->startScene(kGameScene);
        run(5);
        journal.lines.clear();
    }
    // What one tap sent out, in order; the tap itself must go through.
    std::vector<std::string> tapOut(const std::string& name) {
        const std::size_t m = journal.mark();
        EXPECT_EQ(tap(name), "") << "tap " << name;
        return journal.since(m, kOutward);
    }
    // A trip to the background and back, each notice in a frame of its own.
    std::vector<std::string> background() {
        const std::size_t m = journal.mark();
        engine->queueBackground();
        frame(0.1);
        return journal.since(m, kOutward);
    }
    std::vector<std::string> foreground() {
        const std::size_t m = journal.mark();
        engine->queueForeground();
        frame(0.1);
        return journal.since(m, kOutward);
    }
    RewardAdStandIn& rewardAd() const { return *obj("Admob_Reward").getComponent<RewardAdStandIn>(); }

    Journal journal;
};

}  // namespace gametest
