// The native overlay, interstitial and rewarded ad components on the simulated service.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/ads_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using K = SimAdEvent::Kind;
using L = SimAdLoad::Kind;

struct LoadCase {
    SimAdKind kind;
    std::string word;  // what each of the component's lines contains
    SimAdLoad answer;
    std::vector<std::string> expected;
};

// Made whole by a call: GCC 12 at -O3 takes a string of a table built member by member for uninitialized.
SimAdLoad answer(L kind, const char* text, bool withResponseInfo = true) {
    SimAdLoad a;
    a.kind = kind;
    a.text = text;
    a.withResponseInfo = withResponseInfo;
    return a;
}

// Each answer of a load, for each kind: the lines byte for byte, and no retry.
TEST_F(RealAds, EveryLoadAnswerWritesItsLinesAndNothingRetries) {
    const std::vector<LoadCase> cases = {
        {SimAdKind::Interstitial, "nterstitial", answer(L::Loaded, "info-1"),
         {"Loading interstitial ad.", "Interstitial ad loaded with response : info-1"}},
        {SimAdKind::Interstitial, "nterstitial", answer(L::Loaded, "", false),
         {"Loading interstitial ad.", "Interstitial ad loaded with response : "}},
        {SimAdKind::Interstitial, "nterstitial", answer(L::Error, "No fill"),
         {"Loading interstitial ad.", "E Interstitial ad failed to load an ad with error : No fill"}},
        {SimAdKind::Interstitial, "nterstitial", answer(L::Neither, ""),
         {"Loading interstitial ad.", "E Unexpected error: Interstitial load event fired with null ad and null error."}},
        {SimAdKind::Interstitial, "nterstitial", answer(L::Silent, ""), {"Loading interstitial ad."}},
        {SimAdKind::Rewarded, "ewarded", answer(L::Loaded, "info-2"),
         {"Loading rewarded ad.", "Rewarded ad loaded with response : info-2"}},
        {SimAdKind::Rewarded, "ewarded", answer(L::Error, "Timeout"),
         {"Loading rewarded ad.", "E Rewarded ad failed to load an ad with error : Timeout"}},
        {SimAdKind::Rewarded, "ewarded", answer(L::Neither, ""),
         {"Loading rewarded ad.", "E Unexpected error: Rewarded load event fired with null ad and null error."}},
        {SimAdKind::Native, "ative", answer(L::Loaded, "info-3"),
         {"Loading native overlay ad.", "Native Overlay ad loaded with response : info-3"}},
        {SimAdKind::Native, "ative", answer(L::Error, ""),
         {"Loading native overlay ad.", "E Native Overlay ad failed to load an ad with error : "}},
        {SimAdKind::Native, "ative", answer(L::Neither, ""),
         {"Loading native overlay ad.", "E Unexpected error: Native Overlay ad load event fired with  null ad and null error."}},
    };
    for (const auto& c : cases) {
        play(plat::SystemLanguage::English, [&](Engine& e) { e.simAds().queueLoad(c.kind, c.answer); });
        untilAdsAsked();
        EXPECT_THAT(lines(c.word), ElementsAre(c.expected.front())) << c.expected.back();  // nothing answers at once
        run(60);
        EXPECT_THAT(lines(c.word), ElementsAreArray(c.expected));
        EXPECT_EQ(loadsOf(c.kind), 1) << c.expected.back();
    }
}

// A shown interstitial reports its events; the close destroys the shown ad before the next load.
TEST_F(RealAds, InterstitialEventsAndReloadAfterClose) {
    play(plat::SystemLanguage::English, [](Engine& e) {
        e.simAds().queueShow(SimAdKind::Interstitial, {ev(K::Opened), ev(K::Impression), ev(K::Clicked),
                                                       ev(K::Paid, 0.2, "JPY", 1500), ev(K::Closed, 0.5)});
    });
    untilAdsAsked();
    call(interstitial(), "ShowAd");  // before the first load has answered
    EXPECT_THAT(lines("nterstitial"), ElementsAre("Loading interstitial ad.", "E Interstitial ad is not ready yet."));
    run(1);
    const plat::AdId first = interstitial().heldAd();
    ASSERT_NE(first, plat::kNoAd);
    const std::size_t m = mark();
    call(interstitial(), "ShowAd");
    run(1);
    EXPECT_THAT(lines("nterstitial", m),
                ElementsAre("Showing interstitial ad.", "Interstitial ad full screen content opened.",
                            "Interstitial ad recorded an impression.", "Interstitial ad was clicked.",
                            "Interstitial ad paid 1500 JPY.", "Interstitial ad full screen content closed.",
                            "Destroying interstitial ad.", "Loading interstitial ad.",
                            "Interstitial ad loaded with response : ResponseInfo: sim"));
    EXPECT_TRUE(ads().ad(first)->destroyed);
    EXPECT_NE(interstitial().heldAd(), first);
    EXPECT_EQ(ads().liveAds(interstitial()).size(), 1u);  // one ad held, ever
    // The fresh ad shows again.
    const std::size_t m2 = mark();
    call(interstitial(), "ShowAd");
    EXPECT_THAT(lines("nterstitial", m2), ElementsAre("Showing interstitial ad."));
}

// After a failed show the component checks every 30 s and loads at the first reachable check.
TEST_F(RealAds, InterstitialFailedShowWaitsForTheInternetInStepsOf30Seconds) {
    struct Case {
        double unreachableFor;
        double loadsAt;
    };
    for (const Case c : {Case{95, 120}, Case{0, 30}}) {
        play(plat::SystemLanguage::English, [](Engine& e) {
            e.simAds().queueShow(SimAdKind::Interstitial, {ev(K::FailedToOpen, 0, "busy")});
        });
        run(1);
        const plat::AdId failed = interstitial().heldAd();
        const std::size_t m = mark();
        call(interstitial(), "ShowAd");
        if (c.unreachableFor > 0) engine->setReachability(plat::Reachability::NotReachable);
        const plat::Ticks shownAt = engine->now();
        const auto loadedAt = [&]() -> std::optional<double> {
            const auto& l = engine->logs();
            for (std::size_t i = m; i < l.size(); ++i)
                if (l[i].text == "Loading interstitial ad.") return plat::ticksToSeconds(l[i].at - shownAt);
            return std::nullopt;
        };
        while (plat::ticksToSeconds(engine->now() - shownAt) < 130) {
            if (plat::ticksToSeconds(engine->now() - shownAt) >= c.unreachableFor)
                engine->setReachability(plat::Reachability::ViaCarrierDataNetwork);
            frame(0.1);
            if (!loadedAt()) {
                EXPECT_EQ(interstitial().heldAd(), failed);  // the failed ad stays held
            }
        }
        ASSERT_TRUE(loadedAt());
        EXPECT_NEAR(*loadedAt(), c.loadsAt, 0.11);
        EXPECT_THAT(lines("nterstitial", m),
                    ElementsAre("Showing interstitial ad.", "E Interstitial ad failed to open full screen content with error : busy",
                                "Destroying interstitial ad.", "Loading interstitial ad.",
                                "Interstitial ad loaded with response : ResponseInfo: sim"));
        EXPECT_EQ(loadsOf(SimAdKind::Interstitial), 2);
    }
}

struct HintCase {
    std::string name;
    std::vector<SimAdEvent> show;
    std::vector<double> hintsAt;  // seconds after the show at which the hint panel is filled
    std::vector<std::string> expected;
};

// The hint comes with the paid event and the close, never with the reward; every close and every
// failed show loads the next ad.
TEST_F(RealAds, RewardedAdShowsTheHintOnPaidAndOnCloseAndReloads) {
    const std::vector<HintCase> cases = {
        {"paid then closed",
         {ev(K::Opened), ev(K::Reward, 0.2, "coin", 1), ev(K::Paid, 0.5, "USD", 7), ev(K::Closed, 1.0)},
         {0.5, 1.0},
         {"Showing rewarded ad.", "Rewarded ad full screen content opened.", "Rewarded ad granted a reward: 1 coin",
          "Rewarded ad paid 7 USD.", "Rewarded ad full screen content closed.", "Destroying rewarded ad.",
          "Loading rewarded ad.", "Rewarded ad loaded with response : ResponseInfo: sim"}},
        {"closed only", {ev(K::Impression), ev(K::Clicked, 0.3), ev(K::Closed, 0.6)}, {0.6},
         {"Showing rewarded ad.", "Rewarded ad recorded an impression.", "Rewarded ad was clicked.",
          "Rewarded ad full screen content closed.", "Destroying rewarded ad.", "Loading rewarded ad.",
          "Rewarded ad loaded with response : ResponseInfo: sim"}},
        {"reward alone", {ev(K::Reward, 0.2, "coin", 3)}, {}, {"Showing rewarded ad.", "Rewarded ad granted a reward: 3 coin"}},
        {"failed to open", {ev(K::FailedToOpen, 0.2, "no activity")}, {},
         {"Showing rewarded ad.", "E Rewarded ad failed to open full screen content with error : no activity",
          "Destroying rewarded ad.", "Loading rewarded ad.", "Rewarded ad loaded with response : ResponseInfo: sim"}},
    };
    for (const auto& c : cases) {
        play(plat::SystemLanguage::English, [&](Engine& e) { e.simAds().queueShow(SimAdKind::Rewarded, c.show); });
        run(5);
        const std::size_t m = mark();
        call(reward(), "ShowAd");
        const plat::Ticks shownAt = engine->now();
        std::vector<double> hints;
        for (int i = 0; i < 20; ++i) {
            frame(0.1);
            // Hidden again at once, so that each ShowHint is seen on its own.
            if (active("imageHintOn")) {
                hints.push_back(plat::ticksToSeconds(engine->now() - shownAt));
                obj("imageHintOn").setActive(false);
            }
        }
        EXPECT_EQ(hints.size(), c.hintsAt.size()) << c.name;
        for (std::size_t i = 0; i < std::min(hints.size(), c.hintsAt.size()); ++i) EXPECT_NEAR(hints[i], c.hintsAt[i], 0.01) << c.name;
        EXPECT_THAT(lines("ewarded", m), ElementsAreArray(c.expected)) << c.name;
    }
}

// No ready ad: one error line, no hint, no load; the ad that loads later shows at the next request.
TEST_F(RealAds, RewardedNotReadyMeansNoHintAndNoLoad) {
    play(plat::SystemLanguage::English, [](Engine& e) { e.simAds().queueLoad(SimAdKind::Rewarded, {L::Loaded, "late", true, 3}); });
    run(1);
    call(reward(), "ShowAd");
    run(1);
    EXPECT_THAT(lines("ewarded"), ElementsAre("Loading rewarded ad.", "E Rewarded ad is not ready yet."));
    EXPECT_FALSE(active("imageHintOn"));
    EXPECT_EQ(loadsOf(SimAdKind::Rewarded), 1);
    run(2);
    const std::size_t m = mark();
    call(reward(), "ShowAd");
    EXPECT_THAT(lines("ewarded", m), ElementsAre("Showing rewarded ad."));
    // An ad already shown cannot be shown twice.
    const std::size_t m2 = mark();
    call(reward(), "ShowAd");
    EXPECT_THAT(lines("ewarded", m2), ElementsAre("E Rewarded ad is not ready yet."));
}

// The hint through the real menu: the offer's yes answer, the watched ad, the hint text.
TEST_F(RealAds, TheMenusHintRequestReachesTheRealRewardedAd) {
    play(plat::SystemLanguage::English, [](Engine& e) {
        e.simAds().queueShow(SimAdKind::Rewarded, {ev(K::Paid, 0.5, "USD", 1), ev(K::Closed, 1.0)});
    });
    run(5);
    taps({"buttonMenuAOpen", "buttonHint", "buttonHintCheckYes"});
    run(0.6);
    EXPECT_TRUE(active("imageHintOn"));
    EXPECT_EQ(obj("HintMessageText").text(), "Diamonds are mixed in the strawberry of the cake.");
}

// The native ad is drawn only by RenderAd, the same ad every time, and never reloaded.
TEST_F(RealAds, NativeOverlayFollowsTheMenuAndKeepsItsOneAd) {
    play(plat::SystemLanguage::English, [](Engine& e) { e.simAds().queueLoad(SimAdKind::Native, {L::Loaded, "n", true, 5.5}); });
    run(5);
    // The menu opened before the load answered: nothing drawn, nothing written.
    std::size_t m = mark();
    taps({"buttonMenuAOpen"});
    EXPECT_THAT(lines("ative Overlay", m), ElementsAre());
    run(1);
    ASSERT_NE(native().heldAd(), plat::kNoAd);
    EXPECT_EQ(ads().ad(native().heldAd())->renders, 0);  // loaded while the menu is open, not drawn yet
    m = mark();
    taps({"buttonHowToPlay", "buttonHowToPlayOut", "buttonMenuOut", "buttonMenuAOpen"});
    EXPECT_THAT(lines("ative Overlay", m), ElementsAre("Hiding Native Overlay ad.", "Rendering Native Overlay ad.",
                                                       "Hiding Native Overlay ad.", "Rendering Native Overlay ad."));
    const auto* ad = ads().ad(native().heldAd());
    EXPECT_EQ(ad->renders, 2);
    EXPECT_EQ(ad->style.templateId, "small");
    EXPECT_EQ(ad->x, 0);
    EXPECT_EQ(ad->y, 500);
    EXPECT_EQ(ad->options.mediaAspectRatio, plat::MediaAspectRatio::Any);
    EXPECT_EQ(ad->options.adChoicesPlacement, plat::AdChoicesPlacement::TopRight);
    ads().raise(native().heldAd(), ev(K::Paid, 0, "EUR", 42));
    ads().raise(native().heldAd(), ev(K::Closed));
    run(0.2);
    EXPECT_THAT(lines("ative Overlay", m).back(), "Native Overlay ad full screen content closed.");
    EXPECT_EQ(loadsOf(SimAdKind::Native), 1);
    EXPECT_FALSE(ads().ad(native().heldAd())->destroyed);  // a close changes nothing here
}

// DestroyAd hides the loaded-status object with or without an ad; a load shows it.
TEST_F(RealAds, NativeLoadedStatusFollowsTheHeldAd) {
    play(plat::SystemLanguage::English, [](Engine& e) { e.simAds().queueLoad(SimAdKind::Native, answer(L::Error, "x")); });
    native().AdLoadedStatus = &obj("imageGoal");
    obj("imageGoal").setActive(true);
    run(1);
    EXPECT_TRUE(active("imageGoal"));  // a failed load leaves it as it was
    call(native(), "DestroyAd");
    EXPECT_FALSE(active("imageGoal"));
    EXPECT_THAT(lines("Destroying"), ElementsAre());
    call(native(), "LoadAd");
    run(1);
    EXPECT_TRUE(active("imageGoal"));
    const plat::AdId held = native().heldAd();
    const std::size_t m = mark();
    call(native(), "LoadAd");  // the held ad goes first
    EXPECT_THAT(lines("ative", m), ElementsAre("Destroying Native Overlay ad.", "Loading native overlay ad."));
    EXPECT_FALSE(active("imageGoal"));
    EXPECT_TRUE(ads().ad(held)->destroyed);
}

// Two loads in flight (two waits for the network, say) answer twice: the ad held when the second
// answer comes is destroyed at the service, so each component keeps one live ad.
TEST_F(RealAds, TwoLoadsInFlightEndWithOneLiveAd) {
    struct Case {
        SimAdKind kind;
        std::string holder, word, destroying;
    };
    const std::vector<Case> cases = {
        {SimAdKind::Interstitial, "Admob_Interstitial", "nterstitial", "Destroying interstitial ad."},
        {SimAdKind::Rewarded, "Admob_Reward", "ewarded", "Destroying rewarded ad."},
        {SimAdKind::Native, "Admob_Native", "ative", "Destroying Native Overlay ad."},
    };
    for (const auto& c : cases) {
        play(plat::SystemLanguage::English, [&](Engine& e) {
            e.simAds().queueLoad(c.kind, {L::Loaded, "first", true, 0});
            e.simAds().queueLoad(c.kind, {L::Loaded, "second", true, 0.5});
            e.simAds().queueLoad(c.kind, {L::Loaded, "third", true, 1});
        });
        run(1);
        plat::Component& component = *obj(c.holder).components().front();
        ASSERT_EQ(ads().liveAds(component).size(), 1u) << c.word;
        call(component, "LoadAd");  // destroys the first, asks again
        call(component, "LoadAd");  // nothing held yet: a second request in flight
        const std::size_t m = mark();
        run(2);
        const auto live = ads().liveAds(component);
        ASSERT_EQ(live.size(), 1u) << c.word;
        EXPECT_EQ(live.front()->response, "third") << c.word;
        const auto after = lines(c.word, m);
        EXPECT_EQ(std::count(after.begin(), after.end(), c.destroying), 1) << c.word;
    }
}

// The scene may give the native ad's options; without them the component's own hold.
TEST_F(RealAds, NativeOptionsComeFromTheSceneWhenItGivesThem) {
    struct Case {
        std::string field;  // the line under the component, empty for none
        plat::NativeAdOptions expected;
    };
    using R = plat::MediaAspectRatio;
    using P = plat::AdChoicesPlacement;
    for (const Case& c : {Case{"", {R::Any, P::TopRight}}, Case{"  Option = [Landscape, BottomLeft]\n", {R::Landscape, P::BottomLeft}}}) {
        addSceneFile("");
        const fs::path core = scenesDir / kGameScene / "00-core.scene";
        std::ifstream in(core);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string line = "component AdMob_Native_Ombrivel on=Admob_Native\n";
        ASSERT_NE(text.find(line), std::string::npos);
        text.replace(text.find(line), line.size(), line + c.field);
        std::ofstream(core) << text;
        play();
        run(1);
        ASSERT_EQ(ads().ads(SimAdKind::Native).size(), 1u);
        EXPECT_EQ(ads().ads(SimAdKind::Native)[0]->options, c.expected) << c.field;
        EXPECT_EQ(native().Option, c.expected);
        fs::remove_all(root / "scenes");
        scenesDir = realScenes();
    }
}

// An ad's events and a load's answer are dropped once the scene has been left.
TEST_F(RealAds, NothingReachesAComponentWhoseSceneEnded) {
    play(plat::SystemLanguage::English, [](Engine& e) {
        e.simAds().queueShow(SimAdKind::Interstitial, {ev(K::Opened, 0.5), ev(K::Closed, 1.0)});
        e.simAds().queueLoad(SimAdKind::Rewarded, {L::Loaded, "late", true, 2});
    });
    run(1);
    // As the goal screen does: show, then leave for the title in the same step.
    call(interstitial(), "ShowAd");
    engine->loadScene("OmbrivelTitleScene");
    const std::size_t m = mark();
    run(3);
    EXPECT_THAT(lines("nterstitial", m), ElementsAre());
    EXPECT_THAT(lines("ewarded", m), ElementsAre());
    EXPECT_EQ(engine->pendingServiceEvents(), 0u);
    EXPECT_EQ(engine->scene()->name(), "OmbrivelTitleScene");
}

// A removed ad component takes with it its wait for consent, its loads in flight and its ads' events,
// and the others' stay.
TEST_F(RealAds, NothingReachesAnAdComponentThatWasRemoved) {
    play(plat::SystemLanguage::English, [](Engine& e) {
        e.simAds().queueShow(SimAdKind::Interstitial, {ev(K::Opened, 0.5), ev(K::Closed, 1.0)});
        e.simAds().queueLoad(SimAdKind::Rewarded, {L::Loaded, "late", true, 2});
    });
    engine->destroy(obj("Admob_Native"));  // still waiting for consent
    run(1);
    call(interstitial(), "ShowAd");
    engine->destroy(obj("Admob_Interstitial"));
    engine->destroy(obj("Admob_Reward"));  // its load is answered at 2 s
    const std::size_t m = mark();
    run(3);
    EXPECT_THAT(lines("ative"), ElementsAre());
    EXPECT_THAT(lines("nterstitial", m), ElementsAre());
    EXPECT_THAT(lines("ewarded", m), ElementsAre());
    EXPECT_EQ(engine->pendingServiceEvents(), 0u);
    for (SimAdKind kind : {SimAdKind::Native, SimAdKind::Interstitial, SimAdKind::Rewarded})
        for (const auto* ad : ads().ads(kind)) EXPECT_TRUE(ad->destroyed);
    EXPECT_THAT(lines("Banner view loaded"), ::testing::SizeIs(2));
}

}  // namespace
}  // namespace gametest
