// The hint ladder on the real scene: the hint offer's yes answer asks the rewarded ad for its show,
// and the ad's paid and closed events call ShowHint by name; the text of the earliest unfinished
// step stays on the hint panel, in the player's language.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game_ads_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Lang = plat::SystemLanguage;

// The steps of the game from the last back to the first, by the key each one stores, with the
// English hint for it. Rows 1 and 2 are both the last key (owned, not yet owned).
struct Rung {
    const char* key;
    const char* english;
};
const std::vector<Rung> kLadder = {
    {"LastKey", "Open the last door and escape."},
    {"LastKey", "The key is falling beside the cracked glass case."},
    {"Last3", "An animal clothing puzzle hint is the hints of the dwarfs in the miniature."},
    {"Last2", "The hint of the puzzle of the nail color is the wallpaper on the back."},
    {"Last1", "The hint of vegetables on the plate is a picture drawn by the penguin."},
    {"LighterOn", "Light the alcohol lamp on the plate."},
    {"SetKey3", "Use the key for the united miniature keyhole."},
    {"Key3", "Let's put an insect on the tree that a man has in his hand."},
    {"SetLid", "Cover the united miniature pot."},
    {"Lighter", "If you take eye drops, take the lighter."},
    {"EyedropsOn", "Let's put eye drops on the red eyes."},
    {"Larva", "Put a doll in the machine beside the tree and remove insects."},
    {"Eyedrops", "The hint of the bone puzzle is the button of a snowman."},
    {"Dogdoll", "Gargoyl's puzzle hints are neon signs and zebra patterns."},
    {"Paint2Use", "Give the paint to the penguin."},
    {"Paint1Use", "Give the paint to the penguin."},
    {"Paint2", "Let's chase the ghosts that came out of the test tube. It seems to be in a blue miniature room."},
    {"Ghost3", "Let's chase the ghosts that came out of the test tube. It seems to be in the basement."},
    {"Ghost2", "Let's chase the ghosts that came out of the test tube. It seems to be in a clock room."},
    {"Ghost1", "Let's chase the ghosts that came out of the test tube."},
    {"CompleteTube", "The hint of the puzzle of the test tube is the leaves of the picture drawn by the penguin."},
    {"SetPen", "Give the brush to the penguin."},
    {"FirstInC", "Let's go to the united miniature world."},
    {"SetDriver", "Turn the screws in the center of the miniature with a driver."},
    {"Driver", "Let's put a bandage on the dog."},
    {"SetZip", "Use a zipper on the red miniature wall to help the dog"},
    {"Bandaid", "Bear's favorite food is drawn in the basement."},
    {"Paint1", "Let's put a female doll in a miniature bed. It seems that the masked person can do something."},
    {"Cherry", "Let's put a female doll in a miniature bed. There is a cherry in the vase that came out."},
    {"Zip", "It seems that the masked person can do something."},
    {"BrotherFirst", "Let's open the curtain in the bed."},
    {"Mamadoll", "Enter the time of the large clock that moved into a digital clock."},
    {"BreakWall", "Break the cracked wall in the blue miniature with a hammer."},
    {"Hammer", "Take the hammer in the open shutter"},
    {"OpenShutter", "Put the gear and open the shutter."},
    {"Gear2", "Things that are not good at snowman are drawn in the completed paintings."},
    {"Frog", "There is a frog near the glowing neon."},
    {"FaceNeon", "The expression of the face of the neon face in a dark room is a hint of the picture of the ferris wheel."},
    {"BedChainOpen", "Cut the ribbon in the blue roof miniature with scissors."},
    {"Hasami", "Let's put the puzzles on the paintings next to the curtain."},
    {"FirstInB", "Let's go to a miniature world with a blue roof."},
    {"SetMiniatureB", "Put a blue roof miniature on a table with a miniature of red roof."},
    {"MiniatureB", "Open the underground shell key and get a new miniature from the girl."},
    {"Key2", "Let's take the key that the bird is holding."},
    {"Gear1", "Let's take the gears in the family photo."},
    {"MiniatureTree", "Plant a tree in a pot in the miniature."},
    {"Tree", "The hint of the skull drawer is behind the skeleton with the open mouth. Let's look for a mark in the room."},
    {"Lid", "Take the lid of the pot in the miniature."},
    {"OpenMiniatureMask", "Let's open the bird cage key."},
    {"Pen", "The hint of the gift panel tied to the balloon is the eggs in the refrigerator."},
    {"Key1", "The key appeared under the picture frame."},
    {"PaperComplete", "Let's all use the fragments of the picture we got in the picture frame."},
    {"Paper1", "The hint of the puzzle on the back of the shoes is the number of feet of the same thing as each frame."},
    {"Paper3", "Let's take the fragments of the angel that the angel has."},
    {"Paper2", "Take a fragment from the open skeleton."},
    {"SkeletonOpen", "Let's put the diamonds you have in the eyes of the skeleton."},
    {"Diamond", "Diamonds are mixed in the strawberry of the cake."},
};

// A game in which every step after row `row` (1-based) is done and the others are not.
Store doneAfter(std::size_t row) {
    Store s;
    for (std::size_t r = row + 1; r <= kLadder.size(); ++r) s[kLadder[r - 1].key] = 1;
    return s;
}

class Hints : public AdsScene {
protected:
    // Through the menu, the offer's yes answer and the whole watched ad.
    void watchHint() {
        taps({"buttonMenuAOpen", "buttonHint", "buttonHintCheckYes"});
        run(1.5);
    }
    std::string hint() const { return obj("HintMessageText").text(); }
};

TEST_F(Hints, EachStepLeftUndoneIsTheHintWhileEveryLaterStepIsDone) {
    ASSERT_EQ(kLadder.size(), 57u);
    for (std::size_t row = kLadder.size(); row >= 2; --row) {
        playWithAds(doneAfter(row));
        watchHint();
        EXPECT_TRUE(active("imageHintOn")) << "row " << row;
        EXPECT_EQ(hint(), kLadder[row - 1].english) << "row " << row;
    }
    // Everything done, the last key owned.
    playWithAds(doneAfter(1));
    watchHint();
    EXPECT_EQ(hint(), "Open the last door and escape.");
}

// The earliest unfinished step wins, whatever later steps are done or not.
TEST_F(Hints, TheEarliestUndoneStepWinsOverLaterOnes) {
    const std::vector<std::pair<Store, std::string>> cases = {
        {{}, "Diamonds are mixed in the strawberry of the cake."},
        {{{"Diamond", 1}}, "Let's put the diamonds you have in the eyes of the skeleton."},
        // The last key owned with nothing else done is still the first step's hint.
        {{{"LastKey", 1}}, "Diamonds are mixed in the strawberry of the cake."},
        // Either paint used and the other not gives the same text.
        {[] { Store s = doneAfter(16); s["Paint2Use"] = 1; return s; }(), "Give the paint to the penguin."},
        {[] { Store s = doneAfter(16); s["Paint1Use"] = 1; return s; }(), "Give the paint to the penguin."},
        {[] { Store s = doneAfter(16); s.erase("Ghost2"); return s; }(),
         "Let's chase the ghosts that came out of the test tube. It seems to be in a clock room."},
    };
    for (const auto& [stored, expected] : cases) {
        playWithAds(stored);
        watchHint();
        EXPECT_EQ(hint(), expected);
    }
}

TEST_F(Hints, TheHintComesInThePlayersLanguageEveryOtherBeingEnglish) {
    struct Case {
        std::size_t row;
        Lang language;
        std::string text;
    };
    const Lang other = static_cast<Lang>(14);  // a language the game has no texts for
    const std::vector<Case> cases = {
        {57, Lang::Japanese, "ケーキのいちごの中にダイヤが混じっています。"},
        {57, Lang::Korean, "케이크 딸기 속에 다이아몬드가 섞여 있어요."},
        {57, other, "Diamonds are mixed in the strawberry of the cake."},
        {1, Lang::Japanese, "最後の扉を開けて脱出しましょう。"},
        {1, Lang::Korean, "마지막 문을 열고 탈출해요."},
        {1, other, "Open the last door and escape."},
        {26, Lang::Japanese, "赤いミニチュアの壁にファスナーを使用して犬を助けましょう"},
        {26, Lang::Korean, "빨간 미니어처 벽에 지퍼를 사용하여 개를 구하세요."},
        {17, Lang::Japanese, "試験管から出てきたおばけを追いかけましょう。青いミニチュアの部屋にいるようです。"},
        {17, Lang::Korean, "시험관에서 나온 귀신을 쫓아가세요.파란 미니어처 방에 있는 것 같아요."},
        {15, Lang::Japanese, "ペンギンに絵の具を渡しましょう。"},
        {15, Lang::Korean, "펭귄에게 그림물감을 나눠줘요."},
        {47, Lang::Japanese,
         "ドクロの引き出しのパネルのヒントは、口が開いた骸骨の後ろにあります。部屋の中にあるマークを探してみましょう。"},
        {47, Lang::Korean, "해골 서랍 패널의 힌트는 입이 벌어진 해골 뒤에 있어요. 방안에 있는 마크를 찾아보세요."},
        {53, Lang::Korean, "신발 발바닥 퍼즐의 힌트는 각 틀의 모양과 같은 물건의 다리의 수 에요."},
    };
    for (const Case& c : cases) {
        playWithAds(c.row == 1 ? doneAfter(1) : doneAfter(c.row), c.language);
        watchHint();
        EXPECT_EQ(hint(), c.text) << "row " << c.row << " language " << static_cast<int>(c.language);
    }
}

// The paid event shows the hint, the close writes it again; nothing is stored, no sound, and the hint
// panel stays until its close control draws the native ad again.
TEST_F(Hints, TheWatchedAdShowsTheHintOnItsPaidEventAndAgainOnItsClose) {
    playWithAds({{"Diamond", 1}});
    taps({"buttonMenuAOpen", "buttonHint"});
    const auto storedBefore = engine->sqliteStore().values();
    std::size_t m = journal.mark();
    ASSERT_EQ(tap("buttonHintCheckYes"), "");
    EXPECT_THAT(journal.since(m, kOutward), ElementsAre(kRewardShow, kClick));
    EXPECT_FALSE(active("imageHintCheck"));
    EXPECT_FALSE(active("imageHintOn"));
    m = journal.mark();
    run(0.5);
    EXPECT_TRUE(active("imageHintOn"));
    EXPECT_EQ(hint(), "Let's put the diamonds you have in the eyes of the skeleton.");
    run(0.6);
    // Each event walks the whole ladder, each matching row writing over the one before.
    const auto seen = journal.since(m, {"cue ", "log: ", "show ", "text "});
    const std::string last = "text HintMessageText = \"Let's put the diamonds you have in the eyes of the skeleton.\"";
    const auto closed = std::find(seen.begin(), seen.end(), "log: ad: Admob_Reward_Ombrivel.closed");
    ASSERT_NE(closed, seen.end());
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], "log: ad: Admob_Reward_Ombrivel.paid");
    EXPECT_EQ(seen[1], "show imageHintOn");
    EXPECT_EQ(*(closed - 1), last);
    EXPECT_GT(seen.end() - closed, 1);
    EXPECT_EQ(seen.back(), last);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& l) { return l.starts_with("cue "); }), 0);
    EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
    EXPECT_TRUE(active("imageMenu"));
    EXPECT_THAT(tapOut("buttonHintOnClose"), ElementsAre(kNativeRender, kClick));
    EXPECT_FALSE(active("imageHintOn"));
}

// Without a ready rewarded ad the offer is gone, no hint comes and the native ad stays hidden.
TEST_F(Hints, NoReadyRewardedAdMeansNoHint) {
    playWithAds();
    rewardAd().ready = false;
    taps({"buttonMenuAOpen", "buttonHint"});
    const std::size_t m = journal.mark();
    ASSERT_EQ(tap("buttonHintCheckYes"), "");
    run(2);
    EXPECT_THAT(journal.since(m, kOutward), ElementsAre(kRewardShow, "error: Rewarded ad is not ready yet.", kClick));
    EXPECT_FALSE(active("imageHintOn"));
    EXPECT_FALSE(active("imageHintCheck"));
    EXPECT_EQ(hint(), "");
    // The menu is still there to close or to ask again.
    EXPECT_EQ(tap("buttonMenuOut"), "");
}

}  // namespace
}  // namespace gametest
