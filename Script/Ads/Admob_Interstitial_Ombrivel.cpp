/*
 * Keeps an interstitial ad ready by requesting the next one whenever the current one has been
 * used. OnLoaded stores the answer in _interstitialAd and attaches the handlers, and those drive
 * the cycle: a close loads again at once, while a failed show starts the _waitConnect routine,
 * which loads once there is a network. A failed load only writes to the log and starts no retry.
 */
#include "Script/Ads/Admob_Interstitial_Ombrivel.h"

#include "Script/Ads/AdLog.h"

using I = Admob_Interstitial_Ombrivel;

void I::describe(plat::ClassBuilder<I>& b) {
    b.op("LoadAd", &I::LoadAd).op("ShowAd", &I::ShowAd).op("DestroyAd", &I::DestroyAd).op("LogResponseInfo", &I::LogResponseInfo);
}

void I::LoadAd() {
    // Also covers the reload after a close or a failed show, when the id of the used ad is still
    // held.
    if (_interstitialAd != plat::kNoAd) DestroyAd();
    rt().log("Loading interstitial ad.");
    const plat::AdRequest request;
    rt().ads().loadInterstitialAd(*this, _adUnitId, request,
                                  [this](plat::AdId ad, const std::optional<plat::AdError>& error) { OnLoaded(ad, error); });
}

void I::OnLoaded(plat::AdId ad, const std::optional<plat::AdError>& error) {
    if (error) {
        rt().logError("Interstitial ad failed to load an ad with error : " + error->message);
        return;
    }
    if (ad == plat::kNoAd) {
        rt().logError("Unexpected error: Interstitial load event fired with null ad and null error.");
        return;
    }
    rt().log("Interstitial ad loaded with response : " + adlog::text(rt().ads().responseInfo(ad)));
    // Two loads in flight (two waits for the network, or one beside a close) answer twice: the one
    // held goes, so that the service keeps one ad.
    if (_interstitialAd != plat::kNoAd) DestroyAd();
    // Must follow the destruction of any older ad, since DestroyAd would otherwise destroy the new
    // one and clear its id.
    _interstitialAd = ad;
    RegisterEventHandlers(ad);
}

void I::RegisterEventHandlers(plat::AdId ad) {
    plat::AdEvents e;
    e.paid = [this](const plat::AdValue& v) { rt().log("Interstitial ad paid " + adlog::paid(v) + "."); };
    e.impression = [this] { rt().log("Interstitial ad recorded an impression."); };
    e.clicked = [this] { rt().log("Interstitial ad was clicked."); };
    e.opened = [this] { rt().log("Interstitial ad full screen content opened."); };
    e.closed = [this] {
        rt().log("Interstitial ad full screen content closed.");
        // The closed ad is still the held one here; LoadAd destroys it and then requests its
        // successor.
        LoadAd();
    };
    e.failedToOpen = [this](const plat::AdError& error) {
        rt().logError("Interstitial ad failed to open full screen content with error : " + error.message);
        // The ad that failed stays held during the wait and is destroyed by the LoadAd that ends
        // it.
        startRoutine(_waitConnect());
    };
    rt().ads().setAdEvents(ad, std::move(e));
}

void I::ShowAd() {
    // The id is tested first, so the service is not asked about kNoAd. A refused show only logs
    // and does not request a load.
    if (_interstitialAd == plat::kNoAd || !rt().ads().canShowAd(_interstitialAd)) {
        rt().logError("Interstitial ad is not ready yet.");
        return;
    }
    rt().log("Showing interstitial ad.");
    rt().ads().showInterstitialAd(_interstitialAd);
}

void I::DestroyAd() {
    if (_interstitialAd == plat::kNoAd) return;
    rt().log("Destroying interstitial ad.");
    rt().ads().destroyAd(_interstitialAd);
    _interstitialAd = plat::kNoAd;
}

void I::LogResponseInfo() {
    // A held ad without response info still writes a line here, an empty one.
    if (_interstitialAd != plat::kNoAd) rt().log(adlog::text(rt().ads().responseInfo(_interstitialAd)));
}

// Checks every 30 s, the first time 30 s after the failure, until the internet is reachable.
plat::Routine I::_waitConnect() {
    // If the network returns 40 s after the failure, the check at 30 s fails and the one at 60 s
    // loads. The routine ends after that one load, whatever its answer.
    for (;;) {
        co_await plat::waitSeconds(30);
        if (rt().internetReachability() != plat::Reachability::NotReachable) {
            LoadAd();
            co_return;
        }
    }
}
