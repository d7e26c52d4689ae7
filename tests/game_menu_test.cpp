// The menu on the real scene, through taps: its panels with the native ad drawn and hidden around
// them, the sound levels, the maker's pages, the way back to the title, and the pacing of the
// interstitial over menu openings and trips to the background.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "tests/game_ads_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Access = OmbrivelGameManagerTestAccess;
using Lang = plat::SystemLanguage;

using Menu = AdsScene;

const std::vector<std::string> kPanels = {"imageMenu",  "imageHowToPlay", "imageTitle", "imageSound",
                                          "imageAboutUs", "imageHintCheck", "imageHintOn"};

class MenuPanels : public Menu {
protected:
    std::set<std::string> shownPanels() const {
        std::set<std::string> out;
        for (const auto& p : kPanels)
            if (active(p)) out.insert(p);
        return out;
    }
};

// One walk through every panel: what each tap sends out, in order, and which panels are up after it.
TEST_F(MenuPanels, EachPanelHidesTheNativeAdWhileItIsUpAndDrawsItAgainWhenItCloses) {
    playWithAds();
    const std::string open = kNativeHide, drawn = kNativeRender;
    struct Step {
        std::string tap;
        std::vector<std::string> out;
        std::set<std::string> shown;
    };
    const std::vector<Step> steps = {
        {"buttonMenuAOpen", {drawn, kClick, kReturnedLine, kInterstitialShow}, {"imageMenu"}},
        {"buttonHowToPlay", {open, kClick}, {"imageMenu", "imageHowToPlay"}},
        {"buttonHowToPlayOut", {drawn, kClick}, {"imageMenu"}},
        {"buttonSound", {open, kClick}, {"imageMenu", "imageSound"}},
        {"buttonSoundOut", {drawn, kClick}, {"imageMenu"}},
        {"buttonTitle", {open, kClick}, {"imageMenu", "imageTitle"}},
        {"buttonTitleNo", {drawn, kClick}, {"imageMenu"}},
        {"buttonTitle", {open, kClick}, {"imageMenu", "imageTitle"}},
        {"buttonTitleOut", {drawn, kClick}, {"imageMenu"}},
        {"buttonAboutUs", {open, kClick}, {"imageMenu", "imageAboutUs"}},
        {"buttonAboutUsOut", {drawn, kClick}, {"imageMenu"}},
        {"buttonHint", {kClick, open}, {"imageMenu", "imageHintCheck"}},
        {"buttonHintCheckNo", {drawn, kClick}, {"imageMenu"}},
        // Closing the offer without an answer leaves the native ad hidden.
        {"buttonHint", {kClick, open}, {"imageMenu", "imageHintCheck"}},
        {"buttonHintOut", {kClick}, {"imageMenu"}},
        {"buttonMenuOut", {kClick, open}, {}},
    };
    for (const Step& s : steps) {
        EXPECT_THAT(tapOut(s.tap), ElementsAreArray(s.out)) << s.tap;
        EXPECT_EQ(shownPanels(), s.shown) << "after " << s.tap;
    }
}

// The menu takes every tap the game would get, and a panel every tap the menu would get; the touch
// blocker lies above them all.
TEST_F(MenuPanels, TheMenuAndItsPanelsCoverWhatLiesBelowThem) {
    playWithAds();
    ASSERT_EQ(tap("buttonMenuAOpen"), "");
    EXPECT_EQ(tap("buttonRightA1"), "buttonRightA1 is covered by imageMenu");
    EXPECT_EQ(tap("buttonItemIconUIPaper1"), "buttonItemIconUIPaper1 is hidden");
    EXPECT_EQ(tap("buttonMenuAOpen"), "buttonMenuAOpen is covered by imageMenu");
    for (const auto& [panel, opener, closer] :
         std::vector<std::tuple<std::string, std::string, std::string>>{{"imageHowToPlay", "buttonHowToPlay", "buttonHowToPlayOut"},
                                                                        {"imageTitle", "buttonTitle", "buttonTitleOut"},
                                                                        {"imageSound", "buttonSound", "buttonSoundOut"},
                                                                        {"imageAboutUs", "buttonAboutUs", "buttonAboutUsOut"},
                                                                        {"imageHintCheck", "buttonHint", "buttonHintOut"}}) {
        ASSERT_EQ(tap(opener), "") << opener;
        EXPECT_EQ(tap("buttonMenuOut"), "buttonMenuOut is covered by " + panel);
        ASSERT_EQ(tap(closer), "") << closer;
    }
    obj("imageBlockTouch").setActive(true);
    EXPECT_EQ(tap("buttonMenuOut"), "buttonMenuOut is covered by imageBlockTouch");
}

// Each house's menu button opens the one menu, and the menu closes the open item window.
TEST_F(MenuPanels, TheCurrentHousesMenuButtonOpensTheMenuAndClosesTheItemWindow) {
    for (const auto& [house, button] : std::vector<std::pair<std::string, std::string>>{
             {"HouseANow", "buttonMenuAOpen"}, {"HouseBNow", "buttonMenuBOpen"}, {"HouseCNow", "buttonMenuCOpen"}}) {
        playWithAds({{house, 1}, {"Paper1", 1}});
        for (const std::string other : {"buttonMenuAOpen", "buttonMenuBOpen", "buttonMenuCOpen"})
            if (other != button) {
                EXPECT_NE(tap(other), "") << other << " in " << house;
            }
        taps({"buttonItemIconUIPaper1", "buttonOnItemIconUIPaper1"});
        ASSERT_TRUE(active("buttonCItemIconUIPaper1"));
        EXPECT_EQ(tap(button), "") << house;
        EXPECT_TRUE(active("imageMenu")) << house;
        EXPECT_FALSE(active("buttonCItemIconUIPaper1")) << house;
    }
}

// The goal screen opens the same about-us panel with the menu closed: it must be seen and tapped there.
TEST_F(MenuPanels, TheAboutUsPanelWorksOverTheGoalScreenWithTheMenuClosed) {
    playWithAds({}, Lang::Japanese);
    obj("imageGoal").setActive(true);
    runOp("PushButtonAboutUs");
    EXPECT_TRUE(obj("imageAboutUs").visible());
    EXPECT_THAT(tapOut("buttonMusic"), ElementsAre("open https://music.example/soundtrack", kClick));
    EXPECT_THAT(tapOut("buttonAboutUsOut"), ElementsAre(kNativeRender, kClick));
    EXPECT_FALSE(active("imageAboutUs"));
    EXPECT_TRUE(active("imageGoal"));
}

// Without the ad components in the scene, each call is one error line and the menu works on.
TEST_F(GameScene, WithoutTheAdComponentsEachAdCallIsOneErrorLine) {
    addSceneFile("");
    {
        // A copy of the scene whose ad holders carry no component.
        const fs::path core = scenesDir / kGameScene / "00-core.scene";
        std::ifstream in(core);
        std::string kept, line;
        bool skipping = false;
        while (std::getline(in, line)) {
            if (line.starts_with("component ")) skipping = line.find(" on=Admob_") != std::string::npos;
            else if (!line.starts_with("  ")) skipping = false;
            if (!skipping) kept += line + "\n";
        }
        in.close();
        std::ofstream(core) << kept;
    }
    play();
    const std::size_t before = engine->logs().size();
    taps({"buttonMenuAOpen", "buttonHowToPlay", "buttonHowToPlayOut", "buttonMenuOut"});
    std::vector<std::string> lines;
    for (std::size_t i = before; i < engine->logs().size(); ++i) lines.push_back(engine->logs()[i].text);
    const std::string native = "No component AdMob_Native_Ombrivel on object Admob_Native";
    EXPECT_THAT(lines, ElementsAre(native, "<color=red>復帰した</color>",
                                   "No component Admob_Interstitial_Ombrivel on object Admob_Interstitial", native,
                                   native, native));
    EXPECT_FALSE(active("imageMenu"));
}

// The second pair opens and closes the menu with a click only: no ad, no window clearing, no count.
TEST_F(Menu, TheMenuWithoutAdsOnlyClicksAndBlocksTheResumeInterstitial) {
    playWithAds({{"Paper1", 1}});
    taps({"buttonItemIconUIPaper1", "buttonOnItemIconUIPaper1"});
    std::size_t m = journal.mark();
    runOp("PushButtonMenuAd");
    EXPECT_THAT(journal.since(m, kOutward), ElementsAre(kClick));
    EXPECT_TRUE(active("imageMenu"));
    EXPECT_TRUE(active("buttonCItemIconUIPaper1"));
    EXPECT_EQ(gm().InterstitialBlock, 1);
    EXPECT_EQ(gm().InterstitialCountMenu, 0);
    m = journal.mark();
    runOp("PushButtonMenuOutAd");
    EXPECT_THAT(journal.since(m, kOutward), ElementsAre(kClick));
    EXPECT_FALSE(active("imageMenu"));
    EXPECT_EQ(gm().InterstitialBlock, 0);
    // The next real opening is still the first.
    EXPECT_THAT(tapOut("buttonMenuAOpen"), ElementsAre(kNativeRender, kClick, kReturnedLine, kInterstitialShow));
}

// --- sound ---

TEST_F(Menu, EachSoundLevelMarksItselfAloneAndSetsItsMasterTargetWhichTheGlideReaches) {
    playWithAds();
    taps({"buttonMenuAOpen", "buttonSound"});
    // The scene shows full volume at first, as the targets start.
    EXPECT_TRUE(active("imageSoundBGM3") && active("imageSoundSE3"));
    const auto channels = Access::channels();
    const auto& music = channels[0];
    const auto& effects = channels[1];
    struct Case {
        std::string button;
        bool musicRow;
        int level;  // 1..3
        float target;
        std::string order;  // where the click goes: "before", "after" or "none"
    };
    // From the full level down and back, so that every target is a change.
    const std::vector<Case> cases = {
        {"buttonBGM1", true, 1, 0, "before"},  {"buttonBGM2", true, 2, 50, "before"},
        {"buttonBGM3", true, 3, 100, "before"}, {"buttonSE1", false, 1, 0, "none"},
        {"buttonSE2", false, 2, 50, "after"},  {"buttonSE3", false, 3, 100, "after"},
        {"buttonSE1", false, 1, 0, "none"},    {"buttonBGM1", true, 1, 0, "before"},
    };
    for (const Case& c : cases) {
        const auto& ch = c.musicRow ? music : effects;
        const std::string row = c.musicRow ? "imageSoundBGM" : "imageSoundSE";
        const float from = gm().*ch.current;
        const std::size_t m = journal.mark();
        ASSERT_EQ(tap(c.button), "") << c.button;
        std::vector<std::string> seen = journal.since(m, {"cue ", "show " + row, "hide " + row});
        const std::string mark = "show " + row + std::to_string(c.level);
        auto at = std::find(seen.begin(), seen.end(), mark);
        const bool shownNow = at != seen.end();
        // Shown now, or already shown before this press.
        EXPECT_TRUE(shownNow || from == c.target) << c.button;
        const auto click = std::find(seen.begin(), seen.end(), kClick);
        if (c.order == "none") {
            EXPECT_EQ(click, seen.end()) << c.button;
        } else {
            ASSERT_NE(click, seen.end()) << c.button;
            if (shownNow) {
                EXPECT_EQ(c.order == "before", click < at) << c.button;
            }
            EXPECT_EQ(std::count(seen.begin(), seen.end(), kClick), 1) << c.button;
        }
        for (int l = 1; l <= 3; ++l) EXPECT_EQ(active(row + std::to_string(l)), l == c.level) << c.button << " " << l;
        EXPECT_EQ(gm().*ch.target, c.target) << c.button;
        // One frame of the glide, then the rest of it.
        if (from != c.target) {
            EXPECT_NE(*engine->recordedAudio().parameter(ch.parameter), c.target) << c.button;
        }
        run(1.1);
        EXPECT_EQ(*engine->recordedAudio().parameter(ch.parameter), c.target) << c.button;
    }
    // Nothing is stored: the next load starts at full volume again.
    playWithAds();
    EXPECT_EQ(gm().*music.target, 100);
    EXPECT_EQ(gm().*effects.target, 100);
}

// --- the maker's pages ---

TEST_F(Menu, EachLinkOpensItsPageForThePlayersLanguageAndClicks) {
    struct Case {
        Lang language;
        std::string button;
        std::string url;  // empty: the button is not offered
        bool clickFirst;
    };
    const std::vector<Case> cases = {
        {Lang::Japanese, "imageLine", "https://line.example/maker", false},
        {Lang::Japanese, "buttonInstagram", "https://insta.example/ja", false},
        {Lang::Japanese, "buttonTwitter", "https://twitter.example/ja", false},
        {Lang::Japanese, "imageGoods", "https://goods.example/shop", true},
        {Lang::Japanese, "buttonMusic", "https://music.example/soundtrack", false},
        {Lang::Korean, "imageLine", "", false},
        {Lang::Korean, "buttonInstagram", "https://insta.example/en", false},
        {Lang::Korean, "buttonTwitter", "https://twitter.example/en", false},
        {Lang::Korean, "imageGoods", "", false},
        {Lang::Korean, "buttonMusic", "https://music.example/soundtrack", false},
        {Lang::English, "imageLine", "", false},
        {Lang::English, "buttonInstagram", "https://insta.example/en", false},
        {Lang::English, "buttonTwitter", "https://twitter.example/en", false},
        {Lang::English, "imageGoods", "", false},
    };
    for (const Case& c : cases) {
        playWithAds({}, c.language);
        taps({"buttonMenuAOpen", "buttonAboutUs"});
        if (c.url.empty()) {
            EXPECT_EQ(tap(c.button), c.button + " is hidden") << static_cast<int>(c.language);
            continue;
        }
        const std::vector<std::string> opened = {"open " + c.url};
        const std::vector<std::string> click = {kClick};
        std::vector<std::string> expected = c.clickFirst ? click : opened;
        const auto& second = c.clickFirst ? opened : click;
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(tapOut(c.button), expected) << c.button << " in " << static_cast<int>(c.language);
    }
}

// The language is read at each press, not once at scene start.
TEST_F(Menu, TheLinkLanguageIsReadAtEachPress) {
    playWithAds({}, Lang::Japanese);
    taps({"buttonMenuAOpen", "buttonAboutUs"});
    engine->setLanguage(Lang::English);
    EXPECT_THAT(tapOut("buttonTwitter"), ElementsAre("open https://twitter.example/en", kClick));
}

// --- back to the title ---

TEST_F(Menu, TheTitleAnswerStopsEverySoundThenLoadsTheTitleWithoutAdClickOrSave) {
    playWithAds({{"Paper1", 1}});
    taps({"buttonMenuAOpen", "buttonTitle"});
    const auto storedBefore = engine->sqliteStore().values();
    const std::size_t m = journal.mark();
    ASSERT_EQ(engine->queueTap("buttonTitleYes")->refusal, "");
    frame(0.1);
    EXPECT_THAT(journal.since(m, {"cue ", "log: ", "load scene", "scene "}),
                ElementsAre("cue All_Stop", "load scene OmbrivelTitleScene", "scene OmbrivelTitleScene"));
    EXPECT_EQ(engine->scene()->name(), "OmbrivelTitleScene");
    EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
    // A continue comes back with fresh pacing and full volume.
    playWithAds({{"Paper1", 1}});
    EXPECT_EQ(gm().InterstitialCountMenu, 0);
    EXPECT_EQ(gm().InterstitialBlock, 0);
}

// --- interstitial pacing ---

TEST_F(Menu, EveryOtherMenuOpeningAsksForAnInterstitialTheFirstIncluded) {
    playWithAds();
    std::vector<int> counts;
    std::vector<bool> asked;
    for (int i = 0; i < 5; ++i) {
        const auto out = tapOut("buttonMenuAOpen");
        counts.push_back(gm().InterstitialCountMenu);
        const bool ad = std::find(out.begin(), out.end(), kInterstitialShow) != out.end();
        asked.push_back(ad);
        if (ad) {
            EXPECT_THAT(std::vector(out.end() - 2, out.end()), ElementsAre(kReturnedLine, kInterstitialShow));
        }
        EXPECT_EQ(gm().InterstitialBlock, 1);
        // Closing does not count.
        EXPECT_THAT(tapOut("buttonMenuOut"), ElementsAre(kClick, kNativeHide));
        EXPECT_EQ(gm().InterstitialBlock, 0);
    }
    EXPECT_THAT(counts, ElementsAre(1, 0, 1, 0, 1));
    EXPECT_THAT(asked, ElementsAre(true, false, true, false, true));
}

// Every notice counts; with the menu closed the 2nd, 5th, 8th return asks for an interstitial.
TEST_F(Menu, ReturnsFromTheBackgroundAskForAnInterstitialAtAFixedPace) {
    playWithAds();
    std::vector<int> counts;
    std::vector<int> askedOn;
    for (int trip = 1; trip <= 8; ++trip) {
        EXPECT_THAT(background(), ElementsAre(kBackgroundLine)) << trip;
        counts.push_back(gm().InterstitialCount);
        const auto out = foreground();
        counts.push_back(gm().InterstitialCount);
        if (!out.empty()) {
            EXPECT_THAT(out, ElementsAre(kReturnedLine, kInterstitialShow)) << trip;
            askedOn.push_back(trip);
        }
    }
    EXPECT_THAT(counts, ElementsAre(1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1));
    EXPECT_THAT(askedOn, ElementsAre(2, 5, 8));
}

// While the menu or the hint flow is open no resume interstitial comes, though the counter goes on.
TEST_F(Menu, NoResumeInterstitialWhileTheMenuOrTheHintFlowIsOpen) {
    struct Case {
        std::string name;
        std::vector<std::string> openTaps;
        std::vector<std::string> closeTaps;
    };
    const std::vector<Case> cases = {
        {"menu", {"buttonMenuAOpen"}, {"buttonMenuOut"}},
        {"hint offer", {"buttonMenuAOpen", "buttonHint"}, {"buttonHintOut", "buttonMenuOut"}},
        {"watched hint", {"buttonMenuAOpen", "buttonHint", "buttonHintCheckYes"}, {"buttonHintOnClose", "buttonMenuOut"}},
    };
    for (const Case& c : cases) {
        playWithAds();
        taps(c.openTaps);
        run(1.5);  // the rewarded ad's paid and closed events, where there is one
        // The second return brings the counter to 1.
        for (int trip = 1; trip <= 3; ++trip) {
            EXPECT_THAT(background(), ElementsAre(kBackgroundLine)) << c.name;
            EXPECT_THAT(foreground(), IsEmpty()) << c.name << " trip " << trip;
        }
        // Three trips: the counter went 1, 2, 0, 1, 2, 0 and stands at 0.
        EXPECT_EQ(gm().InterstitialCount, 0) << c.name;
        EXPECT_EQ(gm().InterstitialBlock, 1) << c.name;
        taps(c.closeTaps);
        EXPECT_EQ(gm().InterstitialBlock, 0) << c.name;
        background();                                    // 1
        EXPECT_THAT(foreground(), IsEmpty()) << c.name;  // 2
        background();                                    // 0
        EXPECT_THAT(foreground(), ElementsAre(kReturnedLine, kInterstitialShow)) << c.name;  // 1
    }
}

}  // namespace
}  // namespace gametest
