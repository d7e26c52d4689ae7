#pragma once
// A full-width banner at one edge of the screen, created and loaded once at component start; after
// that the service shows it and the component only writes its events to the log.

#include <string>

#include "platform/ads.h"
#include "platform/component.h"

class BannerAd : public plat::Component {
public:
    void CreateBannerView();
    void LoadAd();
    void ShowAd();
    void HideAd();
    void DestroyAd();
    void LogResponseInfo();

    plat::AdId heldView() const { return _bannerView; }

protected:
    BannerAd(plat::BannerPosition position, const char* unitSetting) : position_(position), unitSetting_(unitSetting) {}
    template <class T>
    static void describeBanner(plat::ClassBuilder<T>& b) {
        b.op("CreateBannerView", &T::CreateBannerView)
            .op("LoadAd", &T::LoadAd)
            .op("ShowAd", &T::ShowAd)
            .op("HideAd", &T::HideAd)
            .op("DestroyAd", &T::DestroyAd)
            .op("LogResponseInfo", &T::LogResponseInfo);
    }
    void startBanner() {
        _adUnitId = rt().setting(unitSetting_);
        whenAdsAllowed([this] { CreateBannerView(); });
    }

private:
    void ListenToAdEvents();

    plat::AdId _bannerView = plat::kNoAd;
    std::string _adUnitId;
    plat::BannerPosition position_;
    const char* unitSetting_;
};
