/*
 * Loads one native overlay ad at a time and renders, hides, shows or destroys it on request. The
 * service answers a load through OnLoaded, which stores the ad's id in _nativeOverlayAd, sets its
 * logging handlers and switches the AdLoadedStatus object on. That id is the state the operations
 * share: while it is kNoAd, rendering, hiding and showing do nothing, so a load has to succeed
 * first.
 */
#include "Script/Ads/AdMob_Native_Ombrivel.h"

#include "Script/Ads/AdLog.h"

using N = AdMob_Native_Ombrivel;

void N::describe(plat::ClassBuilder<N>& b) {
    // AdLoadedStatus is bound as optional and may stay null, so its uses below test the pointer
    // first.
    b.optionalRef("AdLoadedStatus", &N::AdLoadedStatus)
        .values("Option", &N::Option, &plat::parseNativeAdOptions)
        .op("LoadAd", &N::LoadAd)
        .op("RenderAd", &N::RenderAd)
        .op("HideAd", &N::HideAd)
        .op("ShowAd", &N::ShowAd)
        .op("DestroyAd", &N::DestroyAd)
        .op("LogResponseInfo", &N::LogResponseInfo);
}

void N::LoadAd() {
    // The held ad goes before the request, so from here until the answer no ad is held and the
    // status object is off.
    if (_nativeOverlayAd != plat::kNoAd) DestroyAd();
    rt().log("Loading native overlay ad.");
    const plat::AdRequest request;
    rt().ads().loadNativeOverlayAd(*this, _adUnitId, request, Option,
                                   [this](plat::AdId ad, const std::optional<plat::AdError>& error) { OnLoaded(ad, error); });
}

void N::OnLoaded(plat::AdId ad, const std::optional<plat::AdError>& error) {
    if (error) {
        rt().logError("Native Overlay ad failed to load an ad with error : " + error->message);
        return;
    }
    // Without this check an answer with neither ad nor error would store kNoAd and still switch
    // the status object on.
    if (ad == plat::kNoAd) {
        rt().logError("Unexpected error: Native Overlay ad load event fired with  null ad and null error.");
        return;
    }
    rt().log("Native Overlay ad loaded with response : " + adlog::text(rt().ads().responseInfo(ad)));
    // Two loads in flight answer twice: the one held goes, so that the service keeps one ad.
    if (_nativeOverlayAd != plat::kNoAd) DestroyAd();
    // Stored only after an older ad is destroyed, because DestroyAd works on this field and resets
    // it to kNoAd. It also switches the status object off, so that is switched on last.
    _nativeOverlayAd = ad;
    RegisterEventHandlers(ad);
    if (AdLoadedStatus) AdLoadedStatus->setActive(true);
}

void N::RegisterEventHandlers(plat::AdId ad) {
    plat::AdEvents e;
    e.paid = [this](const plat::AdValue& v) { rt().log("Native Overlay ad paid " + adlog::paid(v) + "."); };
    e.impression = [this] { rt().log("Native Overlay ad recorded an impression."); };
    e.clicked = [this] { rt().log("Native Overlay ad was clicked."); };
    e.opened = [this] { rt().log("Native Overlay ad full screen content opened."); };
    e.closed = [this] { rt().log("Native Overlay ad full screen content closed."); };
    rt().ads().setAdEvents(ad, std::move(e));
}

void N::RenderAd() {
    if (_nativeOverlayAd == plat::kNoAd) return;
    rt().log("Rendering Native Overlay ad.");
    rt().ads().renderNativeOverlayAd(_nativeOverlayAd, Style, 0, 500);
}

void N::HideAd() {
    if (_nativeOverlayAd == plat::kNoAd) return;
    rt().log("Hiding Native Overlay ad.");
    rt().ads().hideAd(_nativeOverlayAd);
}

void N::ShowAd() {
    if (_nativeOverlayAd == plat::kNoAd) return;
    rt().log("Showing Native Overlay ad.");
    rt().ads().showAd(_nativeOverlayAd);
}

void N::DestroyAd() {
    if (_nativeOverlayAd != plat::kNoAd) {
        rt().log("Destroying Native Overlay ad.");
        rt().ads().destroyAd(_nativeOverlayAd);
        _nativeOverlayAd = plat::kNoAd;
    }
    // Outside the test above, so the status object goes off even when no ad was held.
    if (AdLoadedStatus) AdLoadedStatus->setActive(false);
}

void N::LogResponseInfo() {
    if (_nativeOverlayAd == plat::kNoAd) return;
    if (auto info = rt().ads().responseInfo(_nativeOverlayAd)) rt().log(*info);
}
