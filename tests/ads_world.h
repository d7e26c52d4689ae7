#pragma once
// The real game scene with the real ad, consent and share components on the simulated services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Script/Ads/AdMob_Native_Ombrivel.h"
#include "Script/Ads/Admob_Interstitial_Ombrivel.h"
#include "Script/Ads/Admob_Reward_Ombrivel.h"
#include "Script/ShareController.h"
#include "tests/game_ads_world.h"

namespace gametest {

using plat::headless::SimAdEvent;
using plat::headless::SimAdKind;
using plat::headless::SimAdLoad;

class RealAds : public GameScene {
protected:
    // The engine is built but no frame has run: tests script the services first, then run().
    void play(plat::SystemLanguage language = plat::SystemLanguage::English,
              const std::function<void(Engine&)>& before = {},
              const std::map<std::string, std::string, std::less<>>& settings = {}) {
        engine.reset();
        plat::headless::EngineOptions o;
        o.dataDir = dataDir().string();
        o.scenesDir = scenesDir.string();
        o.language = language;
        o.settings = testPages();
        for (const auto& [k, v] : settings) o.settings[k] = v;
        engine = std::make_unique<Engine>(registry(), o);
        if (before) before(*engine);
        engine->startScene(kGameScene);
    }
    plat::headless::SimAds& ads() { return engine->simAds(); }
    // Frames until the consent flow has let the ad components ask: their first requests are out,
    // none answered yet.
    void untilAdsAsked() {
        for (int i = 0; i < 100 && engine->adConsent() == Engine::AdConsent::Waiting; ++i) frame(0.1);
        ASSERT_EQ(engine->adConsent(), Engine::AdConsent::Allowed);
        frame(0.1);
    }
    std::size_t mark() const { return engine->logs().size(); }
    // Log lines from the mark on that contain `word`; error lines start with "E ".
    std::vector<std::string> lines(const std::string& word, std::size_t from = 0) const {
        std::vector<std::string> out;
        const auto& l = engine->logs();
        for (std::size_t i = from; i < l.size(); ++i)
            if (l[i].text.find(word) != std::string::npos)
                out.push_back((l[i].level == plat::LogLevel::Error ? "E " : "") + l[i].text);
        return out;
    }
    int loadsOf(SimAdKind kind) const {
        int n = 0;
        for (const auto& r : engine->simAds().loadRequests()) n += r.kind == kind;
        return n;
    }
    Admob_Interstitial_Ombrivel& interstitial() { return *obj("Admob_Interstitial").getComponent<Admob_Interstitial_Ombrivel>(); }
    Admob_Reward_Ombrivel& reward() { return *obj("Admob_Reward").getComponent<Admob_Reward_Ombrivel>(); }
    AdMob_Native_Ombrivel& native() { return *obj("Admob_Native").getComponent<AdMob_Native_Ombrivel>(); }
    void call(plat::Component& c, const std::string& op) { c.classDesc().findOp(op)->call(c, 0); }
};

inline SimAdEvent ev(SimAdEvent::Kind k, double after = 0, std::string text = {}, std::int64_t value = 0) {
    return {k, after, std::move(text), value};
}

}  // namespace gametest
