#include "app/DemoRoom.h"

#include <algorithm>
#include <limits>

#include "platform/audio.h"
#include "platform/store.h"

namespace ombrivel {

namespace {
constexpr const char* kCountKey = "DemoCount";
constexpr float kViewWidth = 1000;
constexpr double kBlockSeconds = 2;
}  // namespace

void DemoRoom::describe(plat::ClassBuilder<DemoRoom>& b) {
    b.ref("lamp", &DemoRoom::lamp_)
        .ref("glow", &DemoRoom::glow_)
        .ref("blocker", &DemoRoom::blocker_)
        .ref("counter", &DemoRoom::counter_)
        .ref("greeting", &DemoRoom::greeting_)
        .ref("strip", &DemoRoom::strip_)
        .ref("closeUp", &DemoRoom::closeUp_)
        .ref("ball", &DemoRoom::ball_)
        .pictures("lampPictures", &DemoRoom::lampPictures_, 2)
        .op("ToggleLamp", &DemoRoom::ToggleLamp)
        .op("Count", &DemoRoom::Count)
        .op("Block", &DemoRoom::Block)
        .op("Unblock", &DemoRoom::Unblock)
        .op("Turn", &DemoRoom::Turn)
        .op("OpenChest", &DemoRoom::OpenChest)
        .op("DropBall", &DemoRoom::DropBall);
}

void DemoRoom::start() {
    // The count lives in the store, so a relaunch shows where the last run left off.
    counter_->setText("Taps: " + std::to_string(rt().store().getInt(kCountKey)));
    switch (rt().systemLanguage()) {
        case plat::SystemLanguage::Japanese: greeting_->setText("こんにちは"); break;
        case plat::SystemLanguage::Korean: greeting_->setText("안녕하세요"); break;
        default: greeting_->setText("Hello"); break;
    }
    lamp_->setPicture(lampPictures_[0]);
    rt().audio().postEvent("Play_BGM_Demo", gameObject());
    rt().log("Demo room ready");
}

void DemoRoom::onApplicationPause(bool paused) { rt().log(paused ? "Demo room paused" : "Demo room resumed"); }

void DemoRoom::ToggleLamp() {
    lit_ = !lit_;
    lamp_->setPicture(lampPictures_[lit_ ? 1 : 0]);
    glow_->setActive(lit_);
    rt().audio().postEvent("Play_Click", *lamp_);
}

void DemoRoom::Count() {
    // Written to memory only: the engine flushes the store at the end of the frame.
    const int was = rt().store().getInt(kCountKey);
    const int n = was == std::numeric_limits<int>::max() ? was : was + 1;  // a doctored save must not overflow
    rt().store().setInt(kCountKey, n);
    counter_->setText("Taps: " + std::to_string(n));
}

void DemoRoom::Block() {
    blocker_->setActive(true);
    cancelScheduled();  // a second tap starts the wait again rather than ending it early
    schedule("Unblock", kBlockSeconds);
}

void DemoRoom::Unblock() { blocker_->setActive(false); }

void DemoRoom::Turn(int step) {
    // The strip holds the views side by side; moving it brings the next one onto the screen.
    plat::Vec3 p = strip_->localPosition();
    p.x = std::clamp(p.x - static_cast<float>(step) * kViewWidth, -kViewWidth, 0.0f);
    strip_->setLocalPosition(p);
    rt().audio().postEvent("Play_Swipe", gameObject());
}

void DemoRoom::OpenChest() {
    // Shown anew, so that its fade starts again even when it has faded out already.
    closeUp_->setActive(false);
    closeUp_->setActive(true);
    rt().audio().postEvent("Play_Chest", *closeUp_);
}

void DemoRoom::DropBall() {
    rt().instantiate(*ball_);
    rt().log("Ball dropped");
}

void DemoBall::update(float) {
    if (gameObject().worldPosition().y > -20) return;
    rt().log("Ball landed");
    rt().destroy(gameObject());
}

void registerDemoComponents(plat::ComponentRegistry& registry) {
    registry.add<DemoRoom>("DemoRoom");
    registry.add<DemoBall>("DemoBall");
}

}  // namespace ombrivel
