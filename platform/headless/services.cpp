/*
 * Simulates the ad service, the consent flow and the share sheet without a device. A load, show or
 * consent step takes its outcome from a script and posts the answer to the engine as a service
 * event, so callbacks run later and not inside the call. Ads are passed around by id and looked up
 * again when an event is delivered, which lets an ad be destroyed while an answer is pending. The
 * two halves meet in the engine: a consent failure or refusal is reported there, and the ad half
 * asks it before each load. Shares are recorded at once.
 */
#include "platform/headless/services.h"

#include <filesystem>

#include "platform/component.h"
#include "platform/headless/engine.h"
#include "platform/headless/quote.h"

namespace plat::headless {

// ---------------------------------------------------------------------------------------------------
// Ads

SimAds::Ad* SimAds::live(AdId id) {
    // Destroyed ads keep their entry in ads_, so finding the id is not enough and the flag has to
    // be tested too.
    auto it = ads_.find(id);
    return it == ads_.end() || it->second.destroyed ? nullptr : &it->second;
}

// The gate is here and not only in the components, so that no way of calling a load gets round it.
std::optional<std::string> SimAds::refusal() const {
    // An empty result means a request may go ahead. Refused leaves the switch for the last return,
    // and Waiting has its own text so that a request made too early can be told from one made
    // after a refusal.
    switch (engine_.adConsent()) {
        case Engine::AdConsent::Allowed: return std::nullopt;
        case Engine::AdConsent::Waiting: return "ads may not be requested before the consent flow allows them";
        case Engine::AdConsent::Refused: break;
    }
    return "ads may not be requested: consent was refused or could not be obtained";
}

const SimAds::Ad* SimAds::ad(AdId id) const {
    // Unlike live(), this also returns destroyed ads, so their counters and last state can still
    // be read. Null means the id was never stored.
    auto it = ads_.find(id);
    return it == ads_.end() ? nullptr : &it->second;
}

std::vector<const SimAds::Ad*> SimAds::ads(SimAdKind kind) const {
    std::vector<const Ad*> out;
    for (const auto& [id, a] : ads_)
        if (a.kind == kind) out.push_back(&a);
    return out;
}

std::vector<const SimAds::Ad*> SimAds::liveAds(const Component& owner) const {
    std::vector<const Ad*> out;
    for (const auto& [id, a] : ads_)
        if (a.owner == &owner && !a.destroyed) out.push_back(&a);
    return out;
}

void SimAds::forget(const Component* owner) {
    // A null owner matches every ad not yet destroyed. The owner pointer is cleared as well, so
    // the entry that stays behind does not refer to a component that may be gone.
    for (auto& [id, a] : ads_)
        if (!a.destroyed && (!owner || a.owner == owner)) {
            a.destroyed = true;
            a.visible = false;
            a.events = {};
            a.rewarded = {};
            a.owner = nullptr;
        }
}

SimAdLoad SimAds::nextLoad(SimAdKind kind) {
    // A queued outcome is used once, in queue order. With the queue empty, the default for the
    // kind applies, and without one a default-constructed SimAdLoad.
    auto& q = loads_[kind];
    if (!q.empty()) {
        SimAdLoad l = std::move(q.front());
        q.pop_front();
        return l;
    }
    auto it = defaultLoad_.find(kind);
    return it == defaultLoad_.end() ? SimAdLoad{} : it->second;
}

void SimAds::initialize(Component& owner, std::function<void()> done) {
    ++initializations_;
    // The consent flow initialises the service only once ads may be requested.
    engine_.adsAllowed();
    // The engine is told before this event is posted, so that step always precedes the callback.
    engine_.postServiceEvent(&owner, kNoAd, 0, std::move(done));
}

AdSize SimAds::anchoredAdaptiveBannerSize(int width) {
    // The height is an eighth of the width in whole units, but at least 50: a width of 320 gives
    // 40 and so becomes 50, while 800 gives 100.
    const int w = width == kFullWidth ? screenWidth_ : width;
    return {w, std::max(50, w / 8)};
}

AdId SimAds::createBannerView(Component& owner, std::string_view adUnitId, AdSize size, BannerPosition position) {
    Ad a;
    a.id = next_++;
    a.kind = SimAdKind::Banner;
    a.owner = &owner;
    engine_.holdWorkOf(owner);
    a.adUnitId = std::string(adUnitId);
    a.size = size;
    a.position = position;
    a.visible = true;
    // A refused view is still handed back, so that the banner has one to load into and fail.
    a.refused = refusal();
    // The id is copied out first because the next line moves the ad into the map.
    const AdId id = a.id;
    ads_.emplace(id, std::move(a));
    return id;
}

void SimAds::loadBannerAd(AdId view, const AdRequest& request) {
    Ad* a = live(view);
    if (!a) return;
    // A refusal stored when the view was created wins over the present state, so such a view keeps
    // failing even if consent is given later. A refused load is not recorded as a request and uses
    // up no scripted outcome.
    if (auto why = a->refused ? a->refused : refusal()) {
        engine_.postServiceEvent(a->owner, view, 0, [this, view, why = *why] {
            if (Ad* v = live(view))
                if (auto h = v->events.failedToLoad) h(AdError{why});
        });
        return;
    }
    // The request is recorded before the outcome is chosen, so a load that stays silent still
    // counts. The last value is true when the request carries no keywords.
    requests_.push_back({SimAdKind::Banner, a->adUnitId, view, request.keywords.empty()});
    ++a->loads;
    const SimAdLoad l = nextLoad(SimAdKind::Banner);
    if (l.kind == SimAdLoad::Kind::Silent) return;
    // The view's handlers are read when the answer arrives: they are subscribed after the load.
    engine_.postServiceEvent(a->owner, view, l.afterSeconds, [this, view, l] {
        // The view may have been destroyed since the load. An outcome that is neither Loaded nor
        // Error calls no handler here.
        Ad* v = live(view);
        if (!v) return;
        if (l.kind == SimAdLoad::Kind::Loaded) {
            v->response = l.withResponseInfo ? std::optional<std::string>(l.text) : std::nullopt;
            if (auto h = v->events.loaded) h();
        } else if (l.kind == SimAdLoad::Kind::Error) {
            if (auto h = v->events.failedToLoad) h(AdError{l.text});
        }
    });
}

void SimAds::loadFullScreen(SimAdKind kind, Component& owner, std::string_view adUnitId, const AdRequest& request,
                            AdLoadCallback answer, const NativeAdOptions& options) {
    // As with banners, a refused load leaves no record and takes nothing from the script; its
    // answer is an error with kNoAd.
    if (auto why = refusal()) {
        engine_.postServiceEvent(&owner, kNoAd, 0, [why = *why, answer = std::move(answer)] { answer(kNoAd, AdError{why}); });
        return;
    }
    requests_.push_back({kind, std::string(adUnitId), kNoAd, request.keywords.empty()});
    // The outcome is fixed at the request, not at the answer. If the first load takes 5 seconds
    // and the second 1, each still gets its own script entry although the second answers first.
    const SimAdLoad l = nextLoad(kind);
    if (l.kind == SimAdLoad::Kind::Silent) return;
    const Component* who = &owner;
    // The event runs after this call has returned, when the text behind the string_view may be
    // gone, so the lambda holds its own copy.
    const std::string unit(adUnitId);
    engine_.postServiceEvent(who, kNoAd, l.afterSeconds, [this, kind, who, unit, l, options, answer = std::move(answer)] {
        if (l.kind == SimAdLoad::Kind::Error) {
            answer(kNoAd, AdError{l.text});
            return;
        }
        // This outcome answers with neither an ad nor an error, a case the caller's callback has
        // to cope with.
        if (l.kind == SimAdLoad::Kind::Neither) {
            answer(kNoAd, std::nullopt);
            return;
        }
        Ad a;
        // Ids are given out as answers arrive, so they follow the order of arrival and failed
        // loads use none.
        a.id = next_++;
        a.kind = kind;
        a.owner = who;
        engine_.holdWorkOf(*who);
        a.adUnitId = unit;
        a.options = options;
        a.loads = 1;
        a.response = l.withResponseInfo ? std::optional<std::string>(l.text) : std::nullopt;
        const AdId id = a.id;
        // The ad is stored before the callback runs, so the callback can already set handlers on
        // the id or show it.
        ads_.emplace(id, std::move(a));
        answer(id, std::nullopt);
    });
}

void SimAds::loadNativeOverlayAd(Component& owner, std::string_view adUnitId, const AdRequest& request,
                                 const NativeAdOptions& options, AdLoadCallback answer) {
    loadFullScreen(SimAdKind::Native, owner, adUnitId, request, std::move(answer), options);
}

void SimAds::loadInterstitialAd(Component& owner, std::string_view adUnitId, const AdRequest& request,
                                AdLoadCallback answer) {
    loadFullScreen(SimAdKind::Interstitial, owner, adUnitId, request, std::move(answer));
}

void SimAds::loadRewardedAd(Component& owner, std::string_view adUnitId, const AdRequest& request, AdLoadCallback answer) {
    loadFullScreen(SimAdKind::Rewarded, owner, adUnitId, request, std::move(answer));
}

void SimAds::renderNativeOverlayAd(AdId id, const NativeTemplateStyle& style, int x, int y) {
    if (Ad* a = live(id)) {
        // Rendering again is allowed: it replaces style and position, makes the ad visible and
        // adds to the count.
        ++a->renders;
        a->style = style;
        a->x = x;
        a->y = y;
        a->visible = true;
    }
}

// A full-screen ad shows once.
bool SimAds::canShowAd(AdId id) const {
    // The count rises in show() itself, so this turns false at once and not when the Opened event
    // arrives.
    auto it = ads_.find(id);
    return it != ads_.end() && !it->second.destroyed && it->second.shows == 0;
}

void SimAds::show(AdId id) {
    Ad* a = live(id);
    if (!a) return;
    ++a->shows;
    // A queued script goes first and is used once, then the default for the kind, then the
    // built-in run of opened, impression and, after 0.1 seconds, closed. A queued script with no
    // events leaves the show without any callback.
    auto& q = shows_[a->kind];
    std::vector<SimAdEvent> script;
    if (!q.empty()) {
        script = std::move(q.front());
        q.pop_front();
    } else if (auto it = defaultShow_.find(a->kind); it != defaultShow_.end()) {
        script = it->second;
    } else {
        script = {{SimAdEvent::Kind::Opened, 0, {}, 0}, {SimAdEvent::Kind::Impression, 0, {}, 0}, {SimAdEvent::Kind::Closed, 0.1, {}, 0}};
    }
    // Each delay is posted as it stands, so it counts from the show and not from the event before
    // it.
    for (const SimAdEvent& e : script) raise(id, e);
}

void SimAds::showInterstitialAd(AdId id) { show(id); }

void SimAds::showRewardedAd(AdId id, std::function<void(const Reward&)> rewarded) {
    // The handler is stored before the show posts its events. It runs only for a Reward event,
    // which the built-in script lacks, so a reward has to be scripted.
    if (Ad* a = live(id)) a->rewarded = std::move(rewarded);
    show(id);
}

void SimAds::raise(AdId id, SimAdEvent e) {
    Ad* a = live(id);
    if (!a) return;
    // The event is captured by value because the script is gone by the time it is delivered.
    engine_.postServiceEvent(a->owner, id, e.afterSeconds, [this, id, e] {
        if (Ad* held = live(id)) deliver(*held, e);
    });
}

// Handlers run from copies, so one may destroy its own ad.
void SimAds::deliver(Ad& a, const SimAdEvent& e) {
    using K = SimAdEvent::Kind;
    switch (e.kind) {
        case K::Opened:
            if (auto h = a.events.opened) h();
            break;
        case K::Impression:
            if (auto h = a.events.impression) h();
            break;
        case K::Clicked:
            if (auto h = a.events.clicked) h();
            break;
        case K::Paid:
            if (auto h = a.events.paid) h(AdValue{e.value, e.text});
            break;
        case K::Reward:
            if (auto h = a.rewarded) h(Reward{static_cast<double>(e.value), e.text});
            break;
        case K::Closed:
            // Visibility is cleared before the handler runs, so a closed handler already finds the
            // ad hidden.
            a.visible = false;
            if (auto h = a.events.closed) h();
            break;
        case K::FailedToOpen:
            if (auto h = a.events.failedToOpen) h(AdError{e.text});
            break;
    }
}

void SimAds::setAdEvents(AdId id, AdEvents events) {
    // The whole set is replaced, not merged. Handlers are read at delivery, so those set after a
    // load or show still receive its pending events.
    if (Ad* a = live(id)) a->events = std::move(events);
}

void SimAds::showAd(AdId id) {
    // This only changes visibility: it adds nothing to the show count and raises no events, unlike
    // show().
    if (Ad* a = live(id)) a->visible = true;
}

void SimAds::hideAd(AdId id) {
    if (Ad* a = live(id)) a->visible = false;
}

void SimAds::destroyAd(AdId id) {
    Ad* a = live(id);
    if (!a) return;
    // The entry stays for later inspection, and a second call does nothing because live() no
    // longer finds the ad.
    a->destroyed = true;
    a->visible = false;
    a->events = {};
    a->rewarded = {};
    engine_.dropServiceEvents(id);
}

std::optional<std::string> SimAds::responseInfo(AdId id) const {
    auto it = ads_.find(id);
    // Unknown ads, destroyed ads and ads loaded without response information all give the same
    // empty result.
    if (it == ads_.end() || it->second.destroyed) return std::nullopt;
    return it->second.response;
}

// ---------------------------------------------------------------------------------------------------
// Consent

void SimConsent::update(Component& owner, const ConsentRequestParameters& parameters, ConsentAnswer answer) {
    updates_.push_back(parameters);
    // The script is copied at the call, so changing it while the answer is pending does not affect
    // this update.
    const auto s = script;
    engine_.postServiceEvent(&owner, kNoAd, s.afterSeconds, [this, s, answer = std::move(answer)] {
        if (s.updateError) {
            // The engine hears of the refusal before the callback runs, and status_ keeps its
            // earlier value.
            engine_.adsRefused();
            answer(ConsentError{*s.updateError});
            return;
        }
        // When a form is required the status stops at Required, and statusAfter is applied only
        // once the form has been shown.
        status_ = s.formRequired ? ConsentStatus::Required : s.statusAfter;
        answer(std::nullopt);
    });
}

void SimConsent::loadAndShowConsentFormIfRequired(Component& owner, ConsentAnswer answer) {
    const auto s = script;
    // Whether a form appears is decided at the call, from the status an earlier update left.
    // Without one the answer is still posted, but no form is counted and the status stays.
    const bool show = consentStatus() == ConsentStatus::Required;
    engine_.postServiceEvent(&owner, kNoAd, s.afterSeconds, [this, s, show, answer = std::move(answer)] {
        if (show) ++formsShown_;
        if (s.formError) {
            engine_.adsRefused();
            answer(ConsentError{*s.formError});
            return;
        }
        if (show) status_ = s.statusAfter;
        // This is asked after the status change and also when no form was shown, so the engine
        // learns of a refusal either way.
        if (!canRequestAds()) engine_.adsRefused();
        answer(std::nullopt);
    });
}

std::optional<SimConsentScript> simConsentAnswer(std::string_view answer) {
    SimConsentScript s;
    // The default script stands for consent given. The words must match exactly, and any other
    // gives an empty result.
    if (answer == "allowed") return s;
    if (answer == "refused") {
        s.formRequired = true;
        s.statusAfter = ConsentStatus::Required;
        s.canRequestAds = false;
        return s;
    }
    if (answer == "error") {
        s.updateError = "the consent information could not be brought up to date";
        return s;
    }
    return std::nullopt;
}

void SimConsent::loadConsentForm(Component& owner,
                                 std::function<void(ConsentFormId, const std::optional<ConsentError>&)> answer) {
    const auto s = script;
    // The number is taken at the call, so a failed load uses one up too. Failure answers with 0,
    // which showConsentForm treats as no form.
    const ConsentFormId form = nextForm_++;
    engine_.postServiceEvent(&owner, kNoAd, s.afterSeconds, [s, form, answer = std::move(answer)] {
        if (s.loadError)
            answer(0, ConsentError{*s.loadError});
        else
            answer(form, std::nullopt);
    });
}

void SimConsent::showConsentForm(Component& owner, ConsentFormId form, ConsentAnswer dismissed) {
    const auto s = script;
    engine_.postServiceEvent(&owner, kNoAd, s.afterSeconds, [this, s, form, dismissed = std::move(dismissed)] {
        // Form 0 is neither counted nor answered. A form that fails to show is counted, and its
        // error goes to the callback.
        if (form == 0) return;
        ++formsShown_;
        if (s.showError)
            dismissed(ConsentError{*s.showError});
        else
            dismissed(std::nullopt);
    });
}

// ---------------------------------------------------------------------------------------------------
// Share sheet

void RecordingShareSheet::share(std::string_view text, std::string_view linkText, std::string_view imagePath) {
    std::error_code ec;
    // With the error code passed in, a missing or unreadable path gives false instead of throwing.
    // The check is made now because the image may be gone when the record is read.
    const bool existed = std::filesystem::is_regular_file(std::filesystem::path(imagePath), ec);
    records_.push_back({engine_.now(), std::string(text), std::string(linkText), std::string(imagePath),
                        std::string(text) + "\t" + std::string(linkText), existed});
    if (engine_.tracing())
        engine_.trace("share " + std::string(imagePath) + " text " + quoteForMessage(text, std::string_view::npos) +
                      " link " + quoteForMessage(linkText, std::string_view::npos));
}

}  // namespace plat::headless
