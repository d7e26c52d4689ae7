#pragma once
// The advertising service: banners, native overlays, interstitial and rewarded ads, and the
// service-wide settings. Every answer and event comes later, on the main thread, between frames,
// and only while the component that asked still lives; its handlers may destroy the ad they run for.
// Until the consent flow has allowed ads, and for the rest of the run once it has refused them or
// failed, the service turns every load and banner creation away: the load answers as failed, saying why.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Component;

// An ad held at the service; kNoAd is none.
using AdId = std::uint64_t;
inline constexpr AdId kNoAd = 0;

// What the service says went wrong; the text may be empty.
struct AdError {
    std::string message;
};

// Ad requests carry nothing in this game; the type keeps the call honest.
struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdValue {
    std::int64_t value = 0;  // in the service's unit
    std::string currencyCode;
};

struct Reward {
    double amount = 0;
    std::string type;
};

struct AdSize {
    int width = 0;
    int height = 0;
};
// Width that asks for the whole screen width.
inline constexpr int kFullWidth = -1;

enum class BannerPosition { Top, Bottom };

enum class MediaAspectRatio { Unknown, Any, Landscape, Portrait, Square };
enum class AdChoicesPlacement { TopLeft, TopRight, BottomLeft, BottomRight };
struct NativeAdOptions {
    MediaAspectRatio mediaAspectRatio = MediaAspectRatio::Unknown;
    AdChoicesPlacement adChoicesPlacement = AdChoicesPlacement::TopRight;
    friend bool operator==(const NativeAdOptions&, const NativeAdOptions&) = default;
};
// Reads the scene's words for the options: [MEDIA_ASPECT_RATIO, AD_CHOICES_PLACEMENT], such as
// [Landscape, BottomLeft]. Returns the problem, or nothing when `out` was filled.
std::optional<std::string> parseNativeAdOptions(const std::vector<std::string>& words, NativeAdOptions& out);

struct NativeTemplateStyle {
    std::string templateId;
};

// Handlers of one ad; an unset handler ignores its event. Banners use loaded and failedToLoad,
// full-screen ads failedToOpen.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void(const AdValue&)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToOpen;
};

// A load answers once: an ad, an error, or (when the service misbehaves) neither.
using AdLoadCallback = std::function<void(AdId ad, const std::optional<AdError>& error)>;

class AdService {
public:
    virtual ~AdService() = default;

    // Ad events and callbacks on the engine's main thread.
    virtual void setRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    virtual void initialize(Component& owner, std::function<void()> done) = 0;

    // Banners. The size is for the screen's orientation now.
    virtual AdSize anchoredAdaptiveBannerSize(int width) = 0;
    virtual AdId createBannerView(Component& owner, std::string_view adUnitId, AdSize size, BannerPosition position) = 0;
    virtual void loadBannerAd(AdId view, const AdRequest& request) = 0;

    // Native overlay ads.
    virtual void loadNativeOverlayAd(Component& owner, std::string_view adUnitId, const AdRequest& request,
                                     const NativeAdOptions& options, AdLoadCallback answer) = 0;
    virtual void renderNativeOverlayAd(AdId ad, const NativeTemplateStyle& style, int x, int y) = 0;

    // Interstitial and rewarded ads.
    virtual void loadInterstitialAd(Component& owner, std::string_view adUnitId, const AdRequest& request,
                                    AdLoadCallback answer) = 0;
    virtual void loadRewardedAd(Component& owner, std::string_view adUnitId, const AdRequest& request,
                                AdLoadCallback answer) = 0;
    virtual bool canShowAd(AdId ad) const = 0;
    virtual void showInterstitialAd(AdId ad) = 0;
    virtual void showRewardedAd(AdId ad, std::function<void(const Reward&)> rewarded) = 0;

    // Every kind.
    virtual void setAdEvents(AdId ad, AdEvents events) = 0;
    virtual void showAd(AdId ad) = 0;
    virtual void hideAd(AdId ad) = 0;
    virtual void destroyAd(AdId ad) = 0;
    // The service's answer as text; none when it gave none.
    virtual std::optional<std::string> responseInfo(AdId ad) const = 0;
};

}  // namespace plat
