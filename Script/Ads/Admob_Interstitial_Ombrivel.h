#pragma once
// Keeps one interstitial ad loaded and shows it when the game manager asks; reloads after a close,
// and after a failed show once the internet is reachable again.

#include <string>

#include "platform/ads.h"
#include "platform/component.h"

class Admob_Interstitial_Ombrivel : public plat::Component {
public:
    static void describe(plat::ClassBuilder<Admob_Interstitial_Ombrivel>& b);

    void start() override {
        _adUnitId = rt().setting("ads.interstitial.unitId");
        whenAdsAllowed([this] { LoadAd(); });
    }

    void LoadAd();
    void ShowAd();
    void DestroyAd();
    void LogResponseInfo();

    plat::AdId heldAd() const { return _interstitialAd; }

private:
    void RegisterEventHandlers(plat::AdId ad);
    void OnLoaded(plat::AdId ad, const std::optional<plat::AdError>& error);
    plat::Routine _waitConnect();

    plat::AdId _interstitialAd = plat::kNoAd;
    std::string _adUnitId;
};
