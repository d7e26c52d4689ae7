/*
 * Loads a rewarded ad, shows it on request and passes the hint on to the game manager. OnLoaded
 * stores the ad's id in _rewardedAd and attaches the handlers, through which the service then
 * drives the rest: they ask for the hint and request the next ad. A failed load is only logged, so
 * after one the next ad comes only from another call to LoadAd.
 */
#include "Script/Ads/Admob_Reward_Ombrivel.h"

#include <sstream>

#include "Script/Ads/AdLog.h"

using R = Admob_Reward_Ombrivel;

void R::describe(plat::ClassBuilder<R>& b) {
    // Bound as a required reference, unlike the native ad's status object: ShowHint uses it
    // without a test of its own.
    b.ref("gameManeger", &R::gameManeger)
        .op("LoadAd", &R::LoadAd)
        .op("ShowAd", &R::ShowAd)
        .op("ShowHint", &R::ShowHint)
        .op("DestroyAd", &R::DestroyAd)
        .op("LogResponseInfo", &R::LogResponseInfo);
}

void R::LoadAd() {
    // After a close or a failed show the used ad is still held, and this is where it is destroyed.
    if (_rewardedAd != plat::kNoAd) DestroyAd();
    rt().log("Loading rewarded ad.");
    const plat::AdRequest request;
    rt().ads().loadRewardedAd(*this, _adUnitId, request,
                              [this](plat::AdId ad, const std::optional<plat::AdError>& error) { OnLoaded(ad, error); });
}

void R::OnLoaded(plat::AdId ad, const std::optional<plat::AdError>& error) {
    if (error) {
        rt().logError("Rewarded ad failed to load an ad with error : " + error->message);
        return;
    }
    // An answer with neither error nor ad ends here, so an ad already held stays in place.
    if (ad == plat::kNoAd) {
        rt().logError("Unexpected error: Rewarded load event fired with null ad and null error.");
        return;
    }
    rt().log("Rewarded ad loaded with response : " + adlog::text(rt().ads().responseInfo(ad)));
    // Two loads in flight answer twice: the one held goes, so that the service keeps one ad.
    if (_rewardedAd != plat::kNoAd) DestroyAd();
    // Set after an older ad is destroyed, because DestroyAd acts on this field and leaves it at
    // kNoAd.
    _rewardedAd = ad;
    RegisterEventHandlers(ad);
}

void R::RegisterEventHandlers(plat::AdId ad) {
    plat::AdEvents e;
    e.paid = [this](const plat::AdValue& v) {
        rt().log("Rewarded ad paid " + adlog::paid(v) + ".");
        ShowHint();
    };
    e.impression = [this] { rt().log("Rewarded ad recorded an impression."); };
    e.clicked = [this] { rt().log("Rewarded ad was clicked."); };
    e.opened = [this] { rt().log("Rewarded ad full screen content opened."); };
    e.closed = [this] {
        rt().log("Rewarded ad full screen content closed.");
        ShowHint();
        LoadAd();
    };
    e.failedToOpen = [this](const plat::AdError& error) {
        rt().logError("Rewarded ad failed to open full screen content with error : " + error.message);
        // Reloads at once, with no wait for the network as the interstitial has; if this load
        // fails too, OnLoaded logs it and the retries end.
        LoadAd();
    };
    rt().ads().setAdEvents(ad, std::move(e));
}

void R::ShowAd() {
    // An ad can be held and still not be showable, so the service is asked as well, but only when
    // there is an id to ask about.
    if (_rewardedAd == plat::kNoAd || !rt().ads().canShowAd(_rewardedAd)) {
        rt().logError("Rewarded ad is not ready yet.");
        return;
    }
    rt().log("Showing rewarded ad.");
    // The reward itself gives nothing: the hint comes with the paid and closed events.
    rt().ads().showRewardedAd(_rewardedAd, [this](const plat::Reward& reward) {
        std::ostringstream amount;
        amount << reward.amount;
        rt().log("Rewarded ad granted a reward: " + amount.str() + " " + reward.type);
    });
}

// Reaches the manager by names alone, so this class needs no header of it. Both strings must match
// the registered component name and the operation bound in its describe.
void R::ShowHint() { callComponent(gameManeger, "OmbrivelGameManager", "ShowHint"); }

void R::DestroyAd() {
    if (_rewardedAd == plat::kNoAd) return;
    rt().log("Destroying rewarded ad.");
    rt().ads().destroyAd(_rewardedAd);
    _rewardedAd = plat::kNoAd;
}

void R::LogResponseInfo() {
    if (_rewardedAd != plat::kNoAd) rt().log(adlog::text(rt().ads().responseInfo(_rewardedAd)));
}
