#include <cmath>

#include "Script/OmbrivelGameManager.h"
#include "platform/audio.h"

using G = OmbrivelGameManager;

namespace {
// Moves current towards target by at most one step and never past it.
inline float glide(float current, float target, float step) {
    if (std::fabs(target - current) <= step) return target;
    return target > current ? current + step : current - step;
}
}  // namespace

void G::update(float dt) {
    // Speeds are read per channel, so a step that changes one is heard from this frame on. The nine
    // glides come before the nine sends, which cannot change them.
#define OMBRIVEL_GLIDE_CHANNEL(current, target, parameter, speed, initial) current = glide(current, target, dt * speed);
    OMBRIVEL_VOLUME_CHANNELS(OMBRIVEL_GLIDE_CHANNEL)
#undef OMBRIVEL_GLIDE_CHANNEL
    plat::AudioEngine& audio = rt().audio();
    const plat::ParameterId* id = volumeParameters.data();
#define OMBRIVEL_SEND_CHANNEL(current, target, parameter, speed, initial) audio.setGlobalParameter(*id++, current);
    OMBRIVEL_VOLUME_CHANNELS(OMBRIVEL_SEND_CHANNEL)
#undef OMBRIVEL_SEND_CHANNEL

    if (doesHaveC4Now == 1) {
        time += dt;
        // The timer starts again from 0, so a long frame still makes a single flake.
        if (time > 0.5f) {
            time = 0;
            CreateSnowBall();
        }
    }
}

void G::CreateSnowBall() {
    scaleSnow = rt().randomRange(0.8f, 1.2f);
    plat::Object* flake = rt().instantiate(*SnowPrefab);
    flake->setParent(canvasSnow);
    flake->setLocalPosition({rt().randomRange(-370.0f, 370.0f), 900.0f, 0.0f});
    flake->rotateZ(rt().randomRange(0.0f, 360.0f));
    flake->setLocalScale({scaleSnow, scaleSnow, 1.0f});
}
