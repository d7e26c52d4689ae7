#pragma once
// A snow flake of view C4: the scene makes it fall; it removes itself once it is low enough.

#include "platform/component.h"

class SnowPrefab : public plat::Component {
public:
    static void describe(plat::ClassBuilder<SnowPrefab>&) {}

private:
    void update(float dt) override;
};
