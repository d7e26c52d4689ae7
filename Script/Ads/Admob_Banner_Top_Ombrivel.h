#pragma once
// The banner at the top edge of the screen.

#include "Script/Ads/BannerAd.h"

class Admob_Banner_Top_Ombrivel : public BannerAd {
public:
    Admob_Banner_Top_Ombrivel() : BannerAd(plat::BannerPosition::Top, "ads.banner.top.unitId") {}
    static void describe(plat::ClassBuilder<Admob_Banner_Top_Ombrivel>& b) { describeBanner(b); }
    void start() override { startBanner(); }
};
