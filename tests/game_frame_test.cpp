// The game manager's per-frame step on the real scene: the volume glide of the nine channels and the
// snow of view C4 with its flakes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAreArray;
using G = OmbrivelGameManager;
using Access = OmbrivelGameManagerTestAccess;

class Frame : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        startGame();
        run(5);  // past scene start's music and overlay
    }
    std::optional<float> parameter(const char* name) const { return engine->recordedAudio().parameter(name); }
    // The values a channel's parameter takes over these frames.
    std::vector<float> glideOver(const Access::Channel& c, const std::vector<double>& frames) {
        std::vector<float> out;
        for (double dt : frames) {
            frame(dt);
            out.push_back(parameter(c.parameter).value_or(NAN));
            EXPECT_EQ(gm().*c.current, out.back());
        }
        return out;
    }
};

TEST_F(Frame, EveryChannelGlidesAtItsOwnSpeedToItsParameter) {
    const std::vector<double> quarters(6, 0.25);
    for (const auto& c : Access::channels()) {
        SCOPED_TRACE(c.parameter);
        G& g = gm();
        g.*c.current = 0;
        g.*c.target = 100;
        // The other group's speed must not matter to this channel.
        const bool master = c.speed == Access::masterSpeed();
        g.*(master ? Access::bgmSpeed() : Access::masterSpeed()) = 1;
        EXPECT_THAT(glideOver(c, quarters), ElementsAreArray({25.f, 50.f, 75.f, 100.f, 100.f, 100.f}));
        g.*c.speed = 20;
        g.*c.target = 0;
        EXPECT_THAT(glideOver(c, std::vector<double>(5, 1.0)), ElementsAreArray({80.f, 60.f, 40.f, 20.f, 0.f}));
        g.*Access::bgmSpeed() = 100;
        g.*Access::masterSpeed() = 100;
        g.*c.current = c.initial;
        g.*c.target = c.initial;
        frame(0.1);
    }
}

TEST_F(Frame, TheGlideLandsExactlyOnItsTargetAndTurnsWhenTheTargetMoves) {
    const Access::Channel c = Access::channels()[2];  // house A
    G& g = gm();
    g.*c.current = 0;
    g.*c.target = 100;
    const std::vector<float> up = glideOver(c, {0.3, 0.3, 0.3, 0.3});
    EXPECT_NEAR(up[0], 30, 1e-4);
    EXPECT_NEAR(up[2], 90, 1e-4);
    EXPECT_EQ(up[3], 100.0f);  // the last step is shorter, never past the target
    g.*c.target = 40;
    EXPECT_THAT(glideOver(c, {0.25, 0.25, 0.25}), ElementsAreArray({75.f, 50.f, 40.f}));
    g.*c.target = 90;  // mid-glide the other way
    frame(0.25);
    g.*c.target = 0;
    EXPECT_THAT(glideOver(c, {0.25, 0.25}), ElementsAreArray({40.f, 15.f}));
    // Current and target set together: no glide, the value is sent on the next frame.
    g.*c.current = g.*c.target = 70;
    EXPECT_THAT(glideOver(c, {0.016}), ElementsAreArray({70.f}));
}

TEST_F(Frame, EveryParameterIsSentEveryFrame) {
    const auto before = engine->recordedAudio().parameterSends();
    run(1);  // ten frames
    EXPECT_EQ(engine->recordedAudio().parameterSends() - before, 90u);
    for (const auto& c : Access::channels()) EXPECT_EQ(parameter(c.parameter), gm().*c.current) << c.parameter;
}

// --- snow ---

class Snow : public Frame {
protected:
    std::size_t flakes() const { return obj("canvasSnow").children().size(); }
    // Flakes made over these frames on view C4, counted after each frame.
    std::vector<std::size_t> flakesOver(const std::vector<double>& frames) {
        std::vector<std::size_t> out;
        for (double dt : frames) {
            frame(dt);
            out.push_back(flakes());
        }
        return out;
    }
};

TEST_F(Snow, AFlakeEachTimeMoreThanHalfASecondHasPassedOnViewC4) {
    struct Case {
        double dt;
        int frames;
        std::vector<std::size_t> counts;
    };
    const std::vector<Case> cases = {
        {0.25, 7, {0, 0, 1, 1, 1, 2, 2}},  // 0.5 is not more than 0.5
        {0.125, 10, {0, 0, 0, 0, 1, 1, 1, 1, 1, 2}},
        {0.5, 4, {0, 1, 1, 2}},
        {0.2, 6, {0, 0, 1, 1, 1, 2}},  // 0.2, 0.4, 0.6 in float
        {2.0, 3, {1, 2, 2}},           // a long frame makes one flake; the first is gone by the third
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        startGame();
        gm().doesHaveC4Now = 1;
        EXPECT_EQ(flakesOver(std::vector<double>(static_cast<std::size_t>(c.frames), c.dt)), c.counts);
        EXPECT_LE(gm().time, 0.5f);
    }
}

TEST_F(Snow, TheTimerStandsWhileViewC4IsNotShown) {
    G& g = gm();
    g.doesHaveC4Now = 1;
    flakesOver({0.25, 0.25});
    EXPECT_EQ(g.time, 0.5f);
    g.doesHaveC4Now = 0;
    EXPECT_THAT(flakesOver({1, 1, 1}), ElementsAreArray({0u, 0u, 0u}));
    EXPECT_EQ(g.time, 0.5f);
    g.doesHaveC4Now = 2;  // only 1 means view C4
    EXPECT_THAT(flakesOver({1}), ElementsAreArray({0u}));
    g.doesHaveC4Now = 1;
    EXPECT_THAT(flakesOver({0.125}), ElementsAreArray({1u}));
    EXPECT_EQ(g.time, 0.0f);
}

// Scale, x and turn are drawn in this order from the engine's random numbers.
TEST_F(Snow, AFlakeIsPlacedUnderTheCanvasWithItsThreeDrawsInOrder) {
    plat::headless::EngineOptions o;
    o.dataDir = (root / "twin").string();
    o.scenesDir = scenesDir.string();
    o.seed = 77;
    Engine twin(registry(), o);
    const float scale = twin.randomRange(0.8f, 1.2f);
    const float x = twin.randomRange(-370, 370);
    const float turn = twin.randomRange(0, 360);

    startGame(plat::SystemLanguage::English, 77);
    plat::Object& templ = obj("SnowPrefab");
    templ.setLocalRotationZ(30);  // the turn comes on top of the template's own
    gm().CreateSnowBall();
    ASSERT_EQ(flakes(), 1u);
    const plat::Object& flake = *obj("canvasSnow").children().front();
    EXPECT_EQ(flake.localPosition(), (plat::Vec3{x, 900, 0}));
    EXPECT_EQ(flake.localScale(), (plat::Vec3{scale, scale, 1}));
    EXPECT_EQ(flake.localRotationZ(), 30 + turn);
    EXPECT_EQ(Access::scaleSnow(gm()), scale);
    EXPECT_EQ(flake.picture(), templ.picture());
    EXPECT_NE(flake.getComponent<SnowPrefab>(), nullptr);
    EXPECT_GE(x, -370.f);
    EXPECT_LE(x, 370.f);
}

TEST_F(Snow, FlakesFallAndAreGoneOnceTheyReachWorldHeightMinus20) {
    G& g = gm();
    g.doesHaveC4Now = 1;
    std::size_t most = 0;
    for (int i = 0; i < 60 * 10; ++i) {
        frame(1.0 / 60);
        for (const plat::Object* f : obj("canvasSnow").children()) EXPECT_GT(f->worldPosition().y, -20.f);
        most = std::max(most, flakes());
    }
    EXPECT_GT(most, 2u);
    EXPECT_LT(most, 8u);  // they leave as fast as they come
    g.doesHaveC4Now = 0;
    run(2.5, plat::secondsToTicks(1.0 / 60));
    EXPECT_EQ(flakes(), 0u);
    EXPECT_EQ(std::count_if(engine->scene()->components().begin(), engine->scene()->components().end(),
                            [](const plat::Component* c) { return dynamic_cast<const SnowPrefab*>(c) != nullptr; }),
              0);  // no flake component is left
}

TEST_F(Snow, AFlakeAtOrBelowTheLineGoesInItsFirstFrame) {
    const auto clones = [this] {
        std::size_t n = 0;
        for (const plat::Object* o : engine->scene()->drawOrder()) n += o->name() == "SnowPrefab(Clone)";
        return n;
    };
    for (float y : {-20.0f, -500.0f}) {
        engine->instantiate(obj("SnowPrefab"))->setLocalPosition({0, y, 0});
        frame(0.01);
        EXPECT_EQ(clones(), 0u) << y;
    }
    engine->instantiate(obj("SnowPrefab"))->setLocalPosition({0, 0, 0});
    frame(0.01);
    EXPECT_EQ(clones(), 1u);
}

}  // namespace
}  // namespace gametest
