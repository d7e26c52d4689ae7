#pragma once
// Simulated advertising, consent and share services for the headless engine. Tests script what a
// load answers, what a shown ad reports and what consent says; every answer goes through the engine
// as an outside event of a later frame and is dropped when its component has gone.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads.h"
#include "platform/consent.h"
#include "platform/share.h"
#include "platform/types.h"

namespace plat::headless {

class Engine;

enum class SimAdKind { Banner, Native, Interstitial, Rewarded };

// How one load answers. Silent never answers.
struct SimAdLoad {
    enum class Kind { Loaded, Error, Neither, Silent } kind = Kind::Loaded;
    std::string text = "ResponseInfo: sim";  // response information, or the error's text
    bool withResponseInfo = true;
    double afterSeconds = 0;  // at the earliest the next frame
};

// One thing a shown (or loaded) ad reports, some time after the show.
struct SimAdEvent {
    enum class Kind { Opened, Impression, Clicked, Paid, Reward, Closed, FailedToOpen } kind = Kind::Closed;
    double afterSeconds = 0;
    std::string text;  // error text, currency code or reward type
    std::int64_t value = 0;
};

class SimAds final : public AdService {
public:
    explicit SimAds(Engine& engine) : engine_(engine) {}

    struct Ad {
        AdId id = kNoAd;
        SimAdKind kind = SimAdKind::Banner;
        const Component* owner = nullptr;
        std::string adUnitId;
        AdSize size;
        BannerPosition position = BannerPosition::Top;
        NativeAdOptions options;
        std::optional<std::string> response;
        AdEvents events;
        std::function<void(const Reward&)> rewarded;
        int loads = 0;
        int shows = 0;
        int renders = 0;
        NativeTemplateStyle style;
        int x = 0, y = 0;
        bool visible = false;
        bool destroyed = false;
        // Why the service turned the view's creation away: each load into it fails with this.
        std::optional<std::string> refused;
    };

    // --- scripting ---
    void queueLoad(SimAdKind kind, SimAdLoad answer) { loads_[kind].push_back(std::move(answer)); }
    void setDefaultLoad(SimAdKind kind, SimAdLoad answer) { defaultLoad_[kind] = std::move(answer); }
    void queueShow(SimAdKind kind, std::vector<SimAdEvent> events) { shows_[kind].push_back(std::move(events)); }
    void setDefaultShow(SimAdKind kind, std::vector<SimAdEvent> events) { defaultShow_[kind] = std::move(events); }
    // An event of a held ad, as if the player or the service caused it now.
    void raise(AdId ad, SimAdEvent event);
    void setBannerWidthFor(int screenWidth) { screenWidth_ = screenWidth; }

    // --- records ---
    const Ad* ad(AdId id) const;
    std::vector<const Ad*> ads(SimAdKind kind) const;  // every ad of the kind ever made, oldest first
    // Live (not destroyed) ads of a component.
    std::vector<const Ad*> liveAds(const Component& owner) const;
    struct LoadRequest {
        SimAdKind kind;
        std::string adUnitId;
        AdId view;  // banners: the view loaded into
        bool emptyRequest;
    };
    // The loads that went out; those turned away for want of consent never do.
    const std::vector<LoadRequest>& loadRequests() const { return requests_; }
    int initializations() const { return initializations_; }
    std::optional<bool> mainThreadDelivery() const { return mainThread_; }

    // The engine: a component or the whole scene has gone; its ads go with it.
    void forget(const Component* owner);

    // --- AdService ---
    void setRaiseAdEventsOnMainThread(bool onMainThread) override { mainThread_ = onMainThread; }
    void initialize(Component& owner, std::function<void()> done) override;
    AdSize anchoredAdaptiveBannerSize(int width) override;
    AdId createBannerView(Component& owner, std::string_view adUnitId, AdSize size, BannerPosition position) override;
    void loadBannerAd(AdId view, const AdRequest& request) override;
    void loadNativeOverlayAd(Component& owner, std::string_view adUnitId, const AdRequest& request,
                             const NativeAdOptions& options, AdLoadCallback answer) override;
    void renderNativeOverlayAd(AdId ad, const NativeTemplateStyle& style, int x, int y) override;
    void loadInterstitialAd(Component& owner, std::string_view adUnitId, const AdRequest& request,
                            AdLoadCallback answer) override;
    void loadRewardedAd(Component& owner, std::string_view adUnitId, const AdRequest& request,
                        AdLoadCallback answer) override;
    bool canShowAd(AdId ad) const override;
    void showInterstitialAd(AdId ad) override;
    void showRewardedAd(AdId ad, std::function<void(const Reward&)> rewarded) override;
    void setAdEvents(AdId ad, AdEvents events) override;
    void showAd(AdId ad) override;
    void hideAd(AdId ad) override;
    void destroyAd(AdId ad) override;
    std::optional<std::string> responseInfo(AdId ad) const override;

private:
    Ad* live(AdId id);
    // Why ads may not be requested now; nothing once the consent flow has allowed them.
    std::optional<std::string> refusal() const;
    SimAdLoad nextLoad(SimAdKind kind);
    void loadFullScreen(SimAdKind kind, Component& owner, std::string_view adUnitId, const AdRequest& request,
                        AdLoadCallback answer, const NativeAdOptions& options = {});
    void show(AdId id);
    void deliver(Ad& ad, const SimAdEvent& e);

    Engine& engine_;
    std::map<AdId, Ad> ads_;
    AdId next_ = 1;
    std::map<SimAdKind, std::deque<SimAdLoad>> loads_;
    std::map<SimAdKind, SimAdLoad> defaultLoad_;
    std::map<SimAdKind, std::deque<std::vector<SimAdEvent>>> shows_;
    std::map<SimAdKind, std::vector<SimAdEvent>> defaultShow_;
    std::vector<LoadRequest> requests_;
    int initializations_ = 0;
    std::optional<bool> mainThread_;
    int screenWidth_ = 1000;
};

// What the simulated consent service says.
struct SimConsentScript {
    std::optional<std::string> updateError;
    bool formRequired = false;
    std::optional<std::string> formError;  // of load-and-show-if-required
    ConsentStatus statusBefore = ConsentStatus::Unknown;
    ConsentStatus statusAfter = ConsentStatus::NotRequired;
    bool canRequestAds = true;
    std::optional<std::string> loadError;  // of an explicit form load
    std::optional<std::string> showError;  // of an explicit form show
    double afterSeconds = 0;
};

// The answer a run of the program gets, by the setting consent.answer: "allowed" (no form needed, ads
// may be requested), "refused" (the form is shown and ads may not be requested) or "error" (the
// consent information cannot be brought up to date); nothing for any other text.
std::optional<SimConsentScript> simConsentAnswer(std::string_view answer);

class SimConsent final : public ConsentService {
public:
    explicit SimConsent(Engine& engine) : engine_(engine) {}
    SimConsentScript script;

    const std::vector<ConsentRequestParameters>& updates() const { return updates_; }
    int formsShown() const { return formsShown_; }

    void update(Component& owner, const ConsentRequestParameters& parameters, ConsentAnswer answer) override;
    void loadAndShowConsentFormIfRequired(Component& owner, ConsentAnswer answer) override;
    ConsentStatus consentStatus() const override { return status_ ? *status_ : script.statusBefore; }
    bool canRequestAds() const override { return script.canRequestAds; }
    void loadConsentForm(Component& owner,
                         std::function<void(ConsentFormId, const std::optional<ConsentError>&)> answer) override;
    void showConsentForm(Component& owner, ConsentFormId form, ConsentAnswer dismissed) override;

private:
    Engine& engine_;
    std::vector<ConsentRequestParameters> updates_;
    std::optional<ConsentStatus> status_;
    int formsShown_ = 0;
    ConsentFormId nextForm_ = 1;
};

class RecordingShareSheet final : public ShareSheet {
public:
    struct Record {
        Ticks at;
        std::string text;
        std::string linkText;
        std::string imagePath;
        std::string message;  // what the chooser offers: text, a tab, link text
        bool imageExisted;
    };
    explicit RecordingShareSheet(Engine& engine) : engine_(engine) {}
    void share(std::string_view text, std::string_view linkText, std::string_view imagePath) override;
    const std::vector<Record>& records() const { return records_; }

private:
    Engine& engine_;
    std::vector<Record> records_;
};

}  // namespace plat::headless
