#pragma once
// Every component class of the game, under the names the scenes use.

#include "platform/component.h"

void registerGameComponents(plat::ComponentRegistry& registry);
