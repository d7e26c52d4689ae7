/*
 * Creates a banner view at its edge of the screen, loads an ad into it and logs its events. The id
 * in _bannerView links the methods: showing, hiding, destroying and logging the response do
 * nothing while it is kNoAd.
 */
#include "Script/Ads/BannerAd.h"

#include "Script/Ads/AdLog.h"

void BannerAd::CreateBannerView() {
    rt().log("Creating banner view.");
    // An older view is destroyed first, because the assignment below would overwrite the only id
    // by which it can be reached.
    if (_bannerView != plat::kNoAd) DestroyAd();
    const plat::AdSize size = rt().ads().anchoredAdaptiveBannerSize(plat::kFullWidth);
    // The id has to be stored before LoadAd is called: LoadAd creates a view when none is held,
    // and the two would call each other without end.
    _bannerView = rt().ads().createBannerView(*this, _adUnitId, size, position_);
    LoadAd();
    ListenToAdEvents();
    rt().log("Banner view created.");
}

void BannerAd::LoadAd() {
    if (_bannerView == plat::kNoAd) CreateBannerView();
    const plat::AdRequest request;
    rt().log("Loading banner ad.");
    rt().ads().loadBannerAd(_bannerView, request);
}

void BannerAd::ListenToAdEvents() {
    plat::AdEvents e;
    e.loaded = [this] {
        // Reads the view's id when the event arrives, not when the handler was set.
        rt().log("Banner view loaded an ad with response : " + adlog::text(rt().ads().responseInfo(_bannerView)));
    };
    e.failedToLoad = [this](const plat::AdError& error) {
        rt().logError("Banner view failed to load an ad with error : " + error.message);
    };
    e.paid = [this](const plat::AdValue& v) { rt().log("Banner view paid " + adlog::paid(v) + "."); };
    e.impression = [this] { rt().log("Banner view recorded an impression."); };
    e.clicked = [this] { rt().log("Banner view was clicked."); };
    e.opened = [this] { rt().log("Banner view full screen content opened."); };
    e.closed = [this] { rt().log("Banner view full screen content closed."); };
    rt().ads().setAdEvents(_bannerView, std::move(e));
}

void BannerAd::ShowAd() {
    if (_bannerView == plat::kNoAd) return;
    rt().log("Showing banner view.");
    rt().ads().showAd(_bannerView);
}

void BannerAd::HideAd() {
    if (_bannerView == plat::kNoAd) return;
    rt().log("Hiding banner view.");
    rt().ads().hideAd(_bannerView);
}

void BannerAd::DestroyAd() {
    if (_bannerView == plat::kNoAd) return;
    rt().log("Destroying banner view.");
    rt().ads().destroyAd(_bannerView);
    _bannerView = plat::kNoAd;
}

void BannerAd::LogResponseInfo() {
    if (_bannerView == plat::kNoAd) return;
    if (auto info = rt().ads().responseInfo(_bannerView)) rt().log(*info);
}
