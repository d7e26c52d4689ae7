#pragma once
// The rewarded ad behind the hint: the hint is shown when a shown ad reports its paid event and
// again when it closes; the next ad loads after every close and every failed show.

#include <string>

#include "platform/ads.h"
#include "platform/component.h"

class Admob_Reward_Ombrivel : public plat::Component {
public:
    static void describe(plat::ClassBuilder<Admob_Reward_Ombrivel>& b);

    void start() override {
        _adUnitId = rt().setting("ads.rewarded.unitId");
        whenAdsAllowed([this] { LoadAd(); });
    }

    void LoadAd();
    void ShowAd();
    void ShowHint();
    void DestroyAd();
    void LogResponseInfo();

    plat::AdId heldAd() const { return _rewardedAd; }

    plat::Object* gameManeger = nullptr;

private:
    void RegisterEventHandlers(plat::AdId ad);
    void OnLoaded(plat::AdId ad, const std::optional<plat::AdError>& error);

    plat::AdId _rewardedAd = plat::kNoAd;
    std::string _adUnitId;
};
