/*
 * Destroys its own object once its world height is -20 or lower.
 */
#include "Script/SnowPrefab.h"

void SnowPrefab::update(float /*dt*/) {
    if (gameObject().worldPosition().y <= -20) rt().destroy(gameObject());
}
