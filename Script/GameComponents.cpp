/*
 * Fills the component registry, tying each class to a string name. The full registration already
 * includes the service components, so a caller picks one of the two functions: calling both would
 * add the service names twice.
 */
#include "Script/GameComponents.h"

#include "Script/ATTStart.h"
#include "Script/Ads/AdMob_Native_Ombrivel.h"
#include "Script/Ads/Admob_Banner_Bottom_Ombrivel.h"
#include "Script/Ads/Admob_Banner_Top_Ombrivel.h"
#include "Script/Ads/Admob_Interstitial_Ombrivel.h"
#include "Script/Ads/Admob_Reward_Ombrivel.h"
#include "Script/GDPR.h"
#include "Script/OmbrivelGameManager.h"
#include "Script/OmbrivelTitleManager.h"
#include "Script/ShareController.h"
#include "Script/SnowPrefab.h"

void registerGameComponents(plat::ComponentRegistry& registry) {
    // The rewarded ad looks the manager up by this same string, so a change here has to be made
    // there too.
    registry.add<OmbrivelGameManager>("OmbrivelGameManager");
    registry.add<SnowPrefab>("SnowPrefab");
    registry.add<OmbrivelTitleManager>("OmbrivelTitleManager");
    // Reuses the shorter list, so a component added to it is registered by both functions.
    registerServiceComponents(registry);
    registry.add<AdMob_Native_Ombrivel>("AdMob_Native_Ombrivel");
    registry.add<Admob_Interstitial_Ombrivel>("Admob_Interstitial_Ombrivel");
    registry.add<Admob_Reward_Ombrivel>("Admob_Reward_Ombrivel");
}

void registerServiceComponents(plat::ComponentRegistry& registry) {
    registry.add<Admob_Banner_Top_Ombrivel>("Admob_Banner_Top_Ombrivel");
    registry.add<Admob_Banner_Bottom_Ombrivel>("Admob_Banner_Bottom_Ombrivel");
    registry.add<GDPR>("GDPR");
    registry.add<ATTStart>("ATTStart");
    registry.add<ShareController>("ShareController");
}
