#pragma once
// Every component class of the game, under the names the scenes use.

#include "platform/component.h"

void registerGameComponents(plat::ComponentRegistry& registry);

// The banner, consent, tracking-permission and share components alone: what no game code calls.
void registerServiceComponents(plat::ComponentRegistry& registry);
