#include "Script/GameComponents.h"

void registerGameComponents(plat::ComponentRegistry& /*registry*/) {}
