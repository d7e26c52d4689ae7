// The consent flow, the banners and the screenshot share on the simulated services.
#include <filesystem>
#include <fstream>

#include "Script/Ads/Admob_Banner_Top_Ombrivel.h"
#include "Script/GDPR.h"
#include "tests/ads_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::vector<std::string> kConsentWords = {"TestDeviceHashedId", "consentError", "ConsentStatus", "CanRequestAds",
                                                "loadError", "showError", "LoadAndShowConsentForm"};

class Consent : public RealAds {
protected:
    std::vector<std::string> consentLines(std::size_t from = 0) const {
        std::vector<std::string> out;
        const auto& l = engine->logs();
        for (std::size_t i = from; i < l.size(); ++i)
            for (const auto& w : kConsentWords)
                if (l[i].text.find(w) != std::string::npos) {
                    out.push_back((l[i].level == plat::LogLevel::Error ? "E " : "") + l[i].text);
                    break;
                }
        return out;
    }
};

struct ConsentCase {
    std::string name;
    plat::headless::SimConsentScript script;
    std::vector<std::string> after;  // the lines after the identifier line
    bool initialises;
    int forms;
};

TEST_F(Consent, EachBranchOfTheFlowWritesItsLinesAndInitialisesOnlyWhenAdsMayBeRequested) {
    using S = plat::ConsentStatus;
    const std::vector<ConsentCase> cases = {
        {"no form needed", {{}, false, {}, S::Unknown, S::NotRequired, true, {}, {}, 0}, {"ConsentStatus = NotRequired", "CanRequestAds = True"}, true, 0},
        {"form shown and obtained", {{}, true, {}, S::Unknown, S::Obtained, true, {}, {}, 0}, {"ConsentStatus = Obtained", "CanRequestAds = True"}, true, 1},
        {"ads not allowed", {{}, false, {}, S::Unknown, S::NotRequired, false, {}, {}, 0}, {"ConsentStatus = NotRequired", "CanRequestAds = False"}, false, 0},
        {"update error", {std::string("offline"), false, {}, S::Unknown, S::Obtained, true, {}, {}, 0}, {"error consentError = offline"}, false, 0},
        {"form error", {{}, true, std::string("form broke"), S::Unknown, S::Obtained, true, {}, {}, 0}, {"error consentError = form broke"}, false, 1},
    };
    for (const auto& c : cases) {
        play(plat::SystemLanguage::English, [&](Engine& e) { e.simConsent().script = c.script; });
        EXPECT_EQ(engine->simAds().initializations(), 0) << c.name;
        run(1);
        std::vector<std::string> expected = {"TestDeviceHashedId = " + [&] {
            std::string id = engine->deviceUniqueIdentifier();
            for (char& ch : id) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return id;
        }()};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_THAT(consentLines(), ElementsAreArray(expected)) << c.name;
        EXPECT_EQ(engine->simAds().initializations(), c.initialises ? 1 : 0) << c.name;
        EXPECT_EQ(engine->simAds().mainThreadDelivery(), c.initialises ? std::optional<bool>(true) : std::nullopt) << c.name;
        EXPECT_EQ(engine->simConsent().formsShown(), c.forms) << c.name;
        for (const auto& l : engine->logs())
            if (l.text.find("onsent") != std::string::npos) {
                EXPECT_EQ(l.level, plat::LogLevel::Normal) << l.text;
            }
        // The request as built at start.
        ASSERT_EQ(engine->simConsent().updates().size(), 1u);
        const auto& p = engine->simConsent().updates().front();
        EXPECT_FALSE(p.tagForUnderAgeOfConsent);
        EXPECT_EQ(p.debugSettings.geography, plat::DebugGeography::EEA);
        EXPECT_THAT(p.debugSettings.testDeviceHashedIds,
                    ElementsAre("0123456789ABCDEF0123456789ABCDEF", "01234567-89ab-cdef-0123-456789abcdef"));
        EXPECT_FALSE(p.consentSyncId);
    }
}

TEST_F(Consent, TheFormOnDemandShowsEvenWhenNoneIsRequiredAndNeverInitialises) {
    struct Case {
        std::optional<std::string> loadError, showError;
        std::vector<std::string> lines;
        int forms;
    };
    const std::vector<Case> cases = {
        {{}, {}, {"LoadAndShowConsentForm Start!"}, 1},
        {std::string("no form"), {}, {"LoadAndShowConsentForm Start!", "error loadError = no form"}, 0},
        {{}, std::string("dismissed badly"), {"LoadAndShowConsentForm Start!", "error showError = dismissed badly"}, 1},
    };
    for (const auto& c : cases) {
        play(plat::SystemLanguage::English, [&](Engine& e) { e.simConsent().script.canRequestAds = false; });
        run(1);
        engine->simConsent().script.loadError = c.loadError;
        engine->simConsent().script.showError = c.showError;
        engine->simConsent().script.canRequestAds = true;
        const std::size_t m = mark();
        auto& gdpr = *obj("GDPR").getComponent<GDPR>();
        call(gdpr, "LoadAndShowConsentForm");
        run(1);
        EXPECT_THAT(consentLines(m), ElementsAreArray(c.lines));
        EXPECT_EQ(engine->simConsent().formsShown(), c.forms);
        EXPECT_EQ(engine->simAds().initializations(), 0);
    }
}

// No ad component asks the service for anything until the consent flow says that ads may be
// requested; a no or an error holds for the rest of the run, also in the next scene.
TEST_F(Consent, AdsWaitForConsentAndAreNeverAskedForWhenItSaysNoOrFails) {
    struct Case {
        std::string answer;
        std::string lastConsentLine;
        bool allowed;
    };
    const std::vector<Case> cases = {{"allowed", "CanRequestAds = True", true},
                                     {"refused", "CanRequestAds = False", false},
                                     {"error", "error consentError = the consent information could not be brought up to date", false}};
    const std::vector<std::string> adWords = {"banner", "Banner", "native", "Native", "nterstitial", "ewarded"};
    const auto adLines = [&](std::size_t from) {
        std::vector<std::string> out;
        for (const auto& w : adWords)
            for (const auto& l : lines(w, from)) out.push_back(l);
        return out;
    };
    for (const auto& c : cases) {
        play(plat::SystemLanguage::English, {}, {{"consent.answer", c.answer}});
        EXPECT_TRUE(ads().loadRequests().empty()) << c.answer;
        EXPECT_TRUE(ads().ads(SimAdKind::Banner).empty()) << c.answer << ": no view before consent";
        EXPECT_TRUE(adLines(0).empty()) << c.answer;
        run(5);
        EXPECT_EQ(consentLines().back(), c.lastConsentLine);
        if (c.allowed) {
            EXPECT_EQ(loadsOf(SimAdKind::Banner), 2);
            for (const auto kind : {SimAdKind::Native, SimAdKind::Interstitial, SimAdKind::Rewarded})
                EXPECT_EQ(loadsOf(kind), 1);
            // Every ad line comes after the consent flow's answer.
            const auto& l = engine->logs();
            std::size_t answer = l.size(), firstAd = l.size();
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (l[i].text == "CanRequestAds = True" && answer == l.size()) answer = i;
                if ((l[i].text == "Creating banner view." || l[i].text.starts_with("Loading ")) && firstAd == l.size())
                    firstAd = i;
            }
            EXPECT_LT(answer, firstAd);
            EXPECT_LT(firstAd, l.size());
        } else {
            EXPECT_TRUE(ads().loadRequests().empty()) << c.answer;
            EXPECT_TRUE(ads().ads(SimAdKind::Banner).empty()) << c.answer;
            EXPECT_TRUE(adLines(0).empty()) << c.answer;
            EXPECT_EQ(ads().initializations(), 0);
        }
        // The next scene: once allowed, the components ask at their start; a no stays a no, even
        // when this flow would allow ads.
        const std::size_t requests = ads().loadRequests().size();
        engine->simConsent().script = {};
        const std::size_t m = mark();
        engine->startScene(kGameScene);
        if (c.allowed) {
            EXPECT_THAT(lines("Loading interstitial ad.", m), ElementsAre("Loading interstitial ad."));
        }
        run(5);
        if (!c.allowed) {
            EXPECT_EQ(ads().loadRequests().size(), requests) << c.answer;
            EXPECT_TRUE(adLines(m).empty()) << c.answer;
        }
    }
    EXPECT_THROW(play(plat::SystemLanguage::English, {}, {{"consent.answer", "maybe"}}), plat::EngineError);
    EXPECT_THROW(play(plat::SystemLanguage::English, {}, {{"developer.logDeviceId", "yes"}}), plat::EngineError);
}

// However a load is called (a scene button on the rewarded ad's holder, each other component's own
// LoadAd), the service turns it away until the consent flow allows ads, and for good once it says no
// or fails: the load fails saying why, nothing goes out, no ad reaches the component.
TEST_F(Consent, TheServiceTurnsEveryLoadAwayUntilConsentAllowsAds) {
    struct Case {
        std::string answer;
        double consentAfter;  // seconds each consent answer takes
        std::string reason;
        bool allowedLater;
    };
    const std::vector<Case> cases = {
        {"refused", 0, "ads may not be requested: consent was refused or could not be obtained", false},
        {"error", 0, "ads may not be requested: consent was refused or could not be obtained", false},
        {"allowed", 30, "ads may not be requested before the consent flow allows them", true},
    };
    addSceneFile("object testLoadReward pos=0,0 button=Admob_Reward.LoadAd\n");
    for (const auto& c : cases) {
        play(plat::SystemLanguage::English, [&](Engine& e) { e.simConsent().script.afterSeconds = c.consentAfter; },
             {{"consent.answer", c.answer}});
        run(1);
        ASSERT_NE(engine->adConsent(), Engine::AdConsent::Allowed) << c.answer;
        const std::size_t m = mark();
        EXPECT_EQ(tap("testLoadReward"), "") << c.answer;
        auto& top = *obj("Admob_Banner").getComponent<Admob_Banner_Top_Ombrivel>();
        call(top, "LoadAd");  // no view yet: it creates one, which loads, then loads again
        call(native(), "LoadAd");
        call(interstitial(), "LoadAd");
        run(1);
        const std::string failed = " failed to load an ad with error : " + c.reason;
        EXPECT_THAT(lines("ewarded", m), ElementsAre("Loading rewarded ad.", "E Rewarded ad" + failed)) << c.answer;
        EXPECT_THAT(lines("nterstitial", m), ElementsAre("Loading interstitial ad.", "E Interstitial ad" + failed)) << c.answer;
        EXPECT_THAT(lines("ative", m), ElementsAre("Loading native overlay ad.", "E Native Overlay ad" + failed)) << c.answer;
        EXPECT_THAT(lines("anner", m), ElementsAre("Creating banner view.", "Loading banner ad.", "Banner view created.",
                                                   "Loading banner ad.", "E Banner view" + failed, "E Banner view" + failed))
            << c.answer;
        EXPECT_TRUE(ads().loadRequests().empty()) << c.answer;
        for (const auto kind : {SimAdKind::Native, SimAdKind::Interstitial, SimAdKind::Rewarded})
            EXPECT_TRUE(ads().ads(kind).empty()) << c.answer;
        EXPECT_EQ(reward().heldAd(), plat::kNoAd) << c.answer;
        ASSERT_NE(ads().ad(top.heldView()), nullptr);
        EXPECT_EQ(ads().ad(top.heldView())->loads, 0) << c.answer;
        EXPECT_FALSE(ads().ad(top.heldView())->response) << c.answer;

        // Once allowed, the components' own loads go out and are answered; a no stays a no.
        run(70);
        EXPECT_EQ(engine->adConsent(), c.allowedLater ? Engine::AdConsent::Allowed : Engine::AdConsent::Refused);
        for (plat::AdId held : {reward().heldAd(), interstitial().heldAd(), native().heldAd()})
            EXPECT_EQ(held != plat::kNoAd, c.allowedLater) << c.answer;
        EXPECT_EQ(lines("Banner view loaded an ad", m).size(), c.allowedLater ? 2u : 0u) << c.answer;
    }
}

// The device id is a developer's tool: by default no log line holds it.
TEST_F(Consent, TheDeviceIdIsLoggedOnlyWhenTheDeveloperSettingIsOn) {
    for (const bool on : {false, true}) {
        play(plat::SystemLanguage::English, {}, {{"developer.logDeviceId", on ? "true" : "false"}});
        run(1);
        std::string upper = engine->deviceUniqueIdentifier();
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        int holding = 0;
        for (const auto& l : engine->logs())
            holding += l.text.find(upper) != std::string::npos || l.text.find(engine->deviceUniqueIdentifier()) != std::string::npos;
        EXPECT_EQ(holding, on ? 1 : 0);
        EXPECT_EQ(lines("TestDeviceHashedId").size(), on ? 1u : 0u);
        EXPECT_EQ(lines("CanRequestAds").size(), 1u) << "the flow goes on either way";
    }
}

// Both banners at start: create, load, subscribe, in this order, then the answer through the handlers.
TEST_F(Consent, BannersCreateAndLoadAtStartAndLogTheirEvents) {
    play(plat::SystemLanguage::English, [](Engine& e) {
        e.simAds().queueLoad(SimAdKind::Banner, {SimAdLoad::Kind::Loaded, "top-info", true, 0});
        e.simAds().queueLoad(SimAdKind::Banner, {SimAdLoad::Kind::Error, "no fill", true, 0});
    });
    untilAdsAsked();
    const std::vector<std::string> start = {"Creating banner view.", "Loading banner ad.", "Banner view created."};
    std::vector<std::string> both = start;
    both.insert(both.end(), start.begin(), start.end());
    EXPECT_THAT(lines("anner"), ElementsAreArray(both));
    run(1);
    both.push_back("Banner view loaded an ad with response : top-info");
    both.push_back("E Banner view failed to load an ad with error : no fill");
    EXPECT_THAT(lines("anner"), ElementsAreArray(both));
    const auto views = ads().ads(SimAdKind::Banner);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->position, plat::BannerPosition::Top);
    EXPECT_EQ(views[0]->adUnitId, "unit-top");
    EXPECT_EQ(views[1]->position, plat::BannerPosition::Bottom);
    EXPECT_EQ(views[1]->adUnitId, "unit-bottom");
    EXPECT_EQ(views[0]->size.width, 1000);  // the full width
    for (const auto* v : views) EXPECT_EQ(v->loads, 1);
    std::size_t m = mark();
    ads().raise(views[0]->id, {SimAdEvent::Kind::Paid, 0, "USD", 12});
    ads().raise(views[0]->id, {SimAdEvent::Kind::Clicked, 0, {}, 0});
    run(0.2);
    EXPECT_THAT(lines("anner", m), ElementsAre("Banner view paid 12 USD.", "Banner view was clicked."));
    // Destroyed, then LoadAd without a view creates one, which loads, and loads again.
    auto& top = *obj("Admob_Banner").getComponent<Admob_Banner_Top_Ombrivel>();
    m = mark();
    call(top, "DestroyAd");
    call(top, "HideAd");  // without a view: nothing
    call(top, "LoadAd");
    EXPECT_THAT(lines("anner", m), ElementsAre("Destroying banner view.", "Creating banner view.", "Loading banner ad.",
                                               "Banner view created.", "Loading banner ad."));
    EXPECT_TRUE(views[0]->destroyed);
    EXPECT_EQ(ads().ad(top.heldView())->loads, 2);
}

// The play-time and goal-screen shares: controls out of the capture, back after the first waited
// frame, the texts of the player's language, the fresh file in the data folder.
class Sharing : public RealAds {};

struct ShareCase {
    plat::SystemLanguage language;
    bool clear;
    std::string text;
    std::string firstLink, secondLink;
};

TEST_F(Sharing, EachShareHandsOverItsTextsInThePlayersLanguage) {
    const auto french = static_cast<plat::SystemLanguage>(14);
    const std::vector<ShareCase> cases = {
        {plat::SystemLanguage::Japanese, false, "OmbrivelRoomを脱出中です！\n#EscapeGameOmbrivelRoom\n#QuastrelGames",
         "(iOS)https://ios.example/jp/dev", "(Android)https://dev.example?hl=ja"},
        {plat::SystemLanguage::Korean, false, "OmbrivelRoom을 탈출하는 중입니다!\n#EscapeGameOmbrivelRoom\n#QuastrelGames",
         "(iOS)https://ios.example/kr/dev", "(Android)https://dev.example?hl=ko"},
        {french, false, "Just escaping OmbrivelRoom!\n#EscapeGameOmbrivelRoom\n#QuastrelGames",
         "(iOS)https://ios.example/us/dev", "(Android)https://dev.example?hl=en"},
        {plat::SystemLanguage::Japanese, true, "おめでとうございます!OmbrivelRoomから脱出しました\n#EscapeGameOmbrivelRoom\n#QuastrelGames",
         "(Android)https://dev.example?hl=ja", "(iOS)https://ios.example/jp/dev"},
        {plat::SystemLanguage::Korean, true, "축하드립니다! OmbrivelRoom에서 탈출 성공했습니다!\n#EscapeGameOmbrivelRoom\n#QuastrelGames",
         "(Android)https://dev.example?hl=ko", "(iOS)https://ios.example/kr/dev"},
        {french, true, "Congratulations! Just escaped from OmbrivelRoom.\n#EscapeGameOmbrivelRoom\n#QuastrelGames",
         "(Android)https://dev.example?hl=en", "(iOS)https://ios.example/us/dev"},
    };
    for (const auto& c : cases) {
        play(c.language);
        run(5);
        auto& share = *obj("ShareController").getComponent<ShareController>();
        call(share, c.clear ? "ShareClear" : "Share");
        run(0.3);
        const auto& r = engine->recordedShares().records();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].text, c.text);
        EXPECT_EQ(r[0].linkText, c.firstLink + "\n" + c.secondLink);
        EXPECT_EQ(r[0].message, c.text + "\t" + c.firstLink + "\n" + c.secondLink);
        EXPECT_EQ(r[0].imagePath, engine->persistentDataPath() + "/image.png");
        EXPECT_TRUE(r[0].imageExisted);
    }
}

TEST_F(Sharing, TheCaptureLeavesOutTheControlsWhichComeBackAfterTheFirstWaitedFrame) {
    for (const bool clear : {false, true}) {
        addSceneFile("object testGoalShare parent=imageMenu pos=0,-650 button=ShareController.ShareClear\n");
        play();
        run(5);
        taps({"buttonMenuAOpen"});
        const std::string img = engine->persistentDataPath() + "/image.png";
        std::ofstream(img) << "old";  // a leftover from an earlier share
        const std::size_t m = engine->logs().size();
        EXPECT_EQ(tap(clear ? "testGoalShare" : "buttonShareButton"), "");  // the request frame
        EXPECT_FALSE(active("buttonShareButton"));
        EXPECT_EQ(active("imageMenu"), clear);  // the goal-screen share leaves the menu alone
        EXPECT_EQ(engine->recordedShares().records().size(), 0u);
        std::ifstream in(img, std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(png.starts_with("\x89PNG")) << "the leftover is gone, the capture is in the data folder";
        EXPECT_EQ(png.find("imageMenu") == std::string::npos, !clear);
        frame(0.1);  // the first waited frame: controls back, file there, handed over
        EXPECT_TRUE(active("buttonShareButton"));
        EXPECT_TRUE(active("imageMenu"));
        ASSERT_EQ(engine->recordedShares().records().size(), 1u);
        EXPECT_TRUE(engine->recordedShares().records()[0].imageExisted);
        for (std::size_t i = m; i < engine->logs().size(); ++i)  // no error on the way
            EXPECT_EQ(engine->logs()[i].level, plat::LogLevel::Normal) << engine->logs()[i].text;
    }
}

// A capture that takes frames: the controls are shown again after every waited frame, one share.
TEST_F(Sharing, ASlowCaptureKeepsTheRoutineWaitingFrameByFrame) {
    engine.reset();
    plat::headless::EngineOptions o;
    o.dataDir = dataDir().string();
    o.scenesDir = scenesDir.string();
    o.settings = testPages();
    o.captureLatencyFrames = 3;
    engine = std::make_unique<Engine>(registry(), o);
    engine->startScene(kGameScene);
    run(5);
    auto& share = *obj("ShareController").getComponent<ShareController>();
    call(share, "Share");
    for (int i = 0; i < 3; ++i) {
        frame(0.1);
        EXPECT_TRUE(active("buttonShareButton"));
        obj("buttonShareButton").setActive(false);
        EXPECT_EQ(engine->recordedShares().records().size(), 0u);
    }
    frame(0.1);
    frame(0.1);
    EXPECT_EQ(engine->recordedShares().records().size(), 1u);
}

// A press while a run waits for its capture does nothing: the capture stays, one hand-over. Once the
// run has handed over, the next press shares again.
TEST_F(Sharing, OneRunAtATimeForEveryShareControl) {
    struct Case {
        std::string second;  // the component and operation pressed while the first run waits
        std::string op;
    };
    for (const Case& c : {Case{"ShareController", "Share"}, Case{"ShareController", "ShareClear"},
                          Case{"ShareControllerGoal", "ShareClear"}}) {
        play();
        run(5);
        auto& first = *obj("ShareController").getComponent<ShareController>();
        auto& second = *obj(c.second).getComponent<ShareController>();
        const std::string img = engine->persistentDataPath() + "/image.png";
        call(first, "Share");
        frame(0.1);  // the capture is written at the end of this frame
        ASSERT_TRUE(fs::exists(img));
        call(second, c.op);  // before the first run's next test of the file
        EXPECT_TRUE(fs::exists(img)) << c.second << "." << c.op << " deleted the capture under the first run";
        run(1);
        ASSERT_EQ(engine->recordedShares().records().size(), 1u) << c.second << "." << c.op;
        EXPECT_TRUE(engine->recordedShares().records()[0].text.starts_with("Just escaping"));
        call(second, c.op);
        run(1);
        EXPECT_EQ(engine->recordedShares().records().size(), 2u) << c.second << "." << c.op;
    }
}

// Each game has its own share sheet: a share waiting for its capture in one game leaves another
// game in the same process free to run its own, and each hands over once.
TEST_F(Sharing, EachGameInAProcessRunsItsOwnShare) {
    play();
    run(5);
    plat::headless::EngineOptions o;
    o.dataDir = (root / "second").string();
    o.scenesDir = scenesDir.string();
    o.settings = testPages();
    Engine second(registry(), o);
    second.startScene(kGameScene);
    second.runFor(5, kDt);
    call(*obj("ShareController").getComponent<ShareController>(), "Share");  // waits for its capture
    call(*second.find("ShareController")->getComponent<ShareController>(), "Share");
    second.runFor(1, kDt);
    ASSERT_EQ(second.recordedShares().records().size(), 1u) << "the first game's share held the second's back";
    EXPECT_EQ(second.recordedShares().records()[0].imagePath, second.persistentDataPath() + "/image.png");
    EXPECT_TRUE(second.recordedShares().records()[0].imageExisted);
    EXPECT_TRUE(engine->recordedShares().records().empty());
    run(1);
    ASSERT_EQ(engine->recordedShares().records().size(), 1u);
    EXPECT_TRUE(engine->recordedShares().records()[0].imageExisted);
    EXPECT_EQ(second.recordedShares().records().size(), 1u);
}

// The play screen's share control is bound in the scene.
TEST_F(Sharing, TheMenusShareControlStartsThePlayTimeShare) {
    play();
    run(5);
    taps({"buttonMenuAOpen", "buttonShareButton"});
    run(0.3);
    ASSERT_EQ(engine->recordedShares().records().size(), 1u);
    EXPECT_TRUE(engine->recordedShares().records()[0].text.starts_with("Just escaping"));
}

}  // namespace
}  // namespace gametest
