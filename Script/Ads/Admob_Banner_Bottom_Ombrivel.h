#pragma once
// The banner at the bottom edge of the screen.

#include "Script/Ads/BannerAd.h"

class Admob_Banner_Bottom_Ombrivel : public BannerAd {
public:
    Admob_Banner_Bottom_Ombrivel() : BannerAd(plat::BannerPosition::Bottom, "ads.banner.bottom.unitId") {}
    static void describe(plat::ClassBuilder<Admob_Banner_Bottom_Ombrivel>& b) { describeBanner(b); }
    void start() override { startBanner(); }
};
