#pragma once
// The demo room's code: a small scene that shows the engine at work until the game's scenes exist.

#include <string>
#include <vector>

#include "platform/component.h"

namespace ombrivel {

class DemoRoom : public plat::Component {
public:
    static void describe(plat::ClassBuilder<DemoRoom>& b);

    void start() override;
    void onApplicationPause(bool paused) override;

    void ToggleLamp();
    void Count();
    void Block();
    void Unblock();
    void Turn(int step);
    void OpenChest();
    void DropBall();

private:
    plat::Object* lamp_ = nullptr;
    plat::Object* glow_ = nullptr;
    plat::Object* blocker_ = nullptr;
    plat::Object* counter_ = nullptr;
    plat::Object* greeting_ = nullptr;
    plat::Object* strip_ = nullptr;
    plat::Object* closeUp_ = nullptr;
    plat::Object* ball_ = nullptr;
    std::vector<std::string> lampPictures_;  // off, on
    bool lit_ = false;
};

// On the ball template: a dropped copy removes itself once it has fallen to y <= -20.
class DemoBall : public plat::Component {
public:
    static void describe(plat::ClassBuilder<DemoBall>&) {}
    void update(float dt) override;
};

void registerDemoComponents(plat::ComponentRegistry& registry);

}  // namespace ombrivel
