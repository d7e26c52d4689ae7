#include "Script/GameComponents.h"

#include "Script/OmbrivelGameManager.h"
#include "Script/OmbrivelTitleManager.h"
#include "Script/SnowPrefab.h"

void registerGameComponents(plat::ComponentRegistry& registry) {
    registry.add<OmbrivelGameManager>("OmbrivelGameManager");
    registry.add<SnowPrefab>("SnowPrefab");
    registry.add<OmbrivelTitleManager>("OmbrivelTitleManager");
}
