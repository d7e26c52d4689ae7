/*
 * At start the component reads its ad unit id and leaves the first load to whenAdsAllowed; after
 * that its operations work on the single ad id it holds.
 */
#pragma once
// One native overlay ad over the menu, drawn from the small template; loaded once per scene.

#include <string>

#include "platform/ads.h"
#include "platform/component.h"

class AdMob_Native_Ombrivel : public plat::Component {
public:
    static void describe(plat::ClassBuilder<AdMob_Native_Ombrivel>& b);

    void start() override {
        // Read before LoadAd can run, since LoadAd passes this id to the service.
        _adUnitId = rt().setting("ads.native.unitId");
        whenAdsAllowed([this] { LoadAd(); });
    }

    void LoadAd();
    void RenderAd();
    void HideAd();
    void ShowAd();
    void DestroyAd();
    void LogResponseInfo();

    plat::AdId heldAd() const { return _nativeOverlayAd; }

    plat::Object* AdLoadedStatus = nullptr;
    plat::NativeAdOptions Option{plat::MediaAspectRatio::Any, plat::AdChoicesPlacement::TopRight};

private:
    void RegisterEventHandlers(plat::AdId ad);
    void OnLoaded(plat::AdId ad, const std::optional<plat::AdError>& error);

    // Holds kNoAd until OnLoaded accepts an ad, and again after DestroyAd.
    plat::AdId _nativeOverlayAd = plat::kNoAd;
    plat::NativeTemplateStyle Style{"small"};
    std::string _adUnitId;
};
