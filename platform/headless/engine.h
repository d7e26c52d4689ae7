#pragma once
// The headless engine: scenes from scene files, a game clock in ticks, timed continuations, routines,
// hit-tested taps, pause notices, the store on disk and recording audio, in one deterministic frame loop.
//
// Frame order (frame(dt)):
//   1. advance the clock by dt;
//   2. deliver queued outside events in arrival order: pause notices and taps, each tap hit-tested
//      when it is delivered, after the previous one ran; then the due answers and events of the
//      simulated ad and consent services, in the order they were posted;
//   3. run every due continuation by (due time, scheduling order);
//   4. move objects that have a motion, then the per-frame steps of components on visible objects,
//      in scene order (a component's start runs right before its first step if the scene load did
//      not run it);
//   5. resume routines that wait for this frame or whose seconds are up;
//   6. end of frame: screen captures, deferred destroys, store flush if it changed, then a requested
//      scene load (the old scene goes, the new one is built and every component's start runs).
// While the app is in the background the clock stands still and only outside events are delivered.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/headless/name_table.h"
#include "platform/headless/scene_file.h"
#include "platform/headless/services.h"
#include "platform/headless/sqlite_store.h"
#include "platform/runtime.h"

namespace plat::headless {

class Engine;

// A built scene: its objects, templates and components.
class Scene {
public:
    Scene(const SceneDef& def, const ComponentRegistry& registry, Engine& engine);  // throws SceneError
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const ScreenRect& screen() const { return screen_; }
    // A live object or template by name; nullptr when there is none.
    Object* find(std::string_view name) const;
    // Live objects, parents before children, in draw order (later is drawn above).
    const std::vector<Object*>& drawOrder();
    const std::vector<Component*>& components() const { return components_; }
    bool onScreen(const Object& o) const;
    // Templates and their children: kept outside the live tree, never drawn, stepped or tapped.
    bool isTemplate(const Object* o) const { return o && o->scene_ == this && o->isTemplate_; }

private:
    friend class Engine;
    struct Bound {
        const FieldDesc* field;
        std::vector<Object*> objects;
        std::vector<std::string> pictures;  // or the words of a Values field
    };
    using Copies = std::vector<std::pair<const Object*, Object*>>;  // original and copy, parents first
    Object& newObject(std::string name);
    Component& addComponent(Object& on, const ClassDesc& desc, std::vector<Bound> bindings);
    Object* cloneTree(const Object& original, Copies& copies);
    // Removes the objects of `doomed` that belong to this scene, with their components.
    void removeDestroyed(const std::vector<Object*>& doomed);

    std::string name_;
    ScreenRect screen_;
    Engine& engine_;
    std::vector<std::unique_ptr<Object>> objects_;  // live objects and templates alike, in no order
    NameTable byName_;
    std::vector<Object*> roots_;
    std::vector<Object*> drawOrder_;
    std::vector<Object*> tapTakers_;  // the objects of the draw order that take taps, in that order
    std::vector<Object*> drawStack_;
    std::vector<Object*> moving_;  // live objects with a motion of their own
    bool drawOrderDirty_ = true;
    std::vector<Component*> components_;  // live components in scene order
    // The components that may have a per-frame step, in scene order: one whose class has none leaves
    // the list at its first step.
    struct Stepper {
        Component* component;
        const Object* object;  // the component's own, read first, to skip it without touching the component
        bool operator==(const Component* c) const { return component == c; }
    };
    std::vector<Stepper> stepping_;
    std::unordered_map<const Component*, std::vector<Bound>> bindings_;  // only components with fields
    struct TemplateComponent {
        const ClassDesc* desc;
        std::vector<Bound> bindings;
    };
    std::unordered_map<const Object*, std::vector<TemplateComponent>> templateComponents_;
    Copies copies_;
    int cloneCount_ = 0;
};

struct EngineOptions {
    std::string dataDir;
    std::string scenesDir;
    std::optional<SystemLanguage> language;  // unset: from the locale
    std::uint32_t seed = 1;
    Reachability reachability = Reachability::ViaLocalAreaNetwork;
    int captureLatencyFrames = 0;  // a capture is written at the end of its request frame plus this many
    std::map<std::string, std::string, std::less<>> settings;
};

// What the engine tells whoever drives it; everything arrives as it happens.
class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    virtual void onLog(Ticks, LogLevel, std::string_view) {}
    virtual void onCue(Ticks, const Object&, std::string_view) {}
    virtual void onUrl(Ticks, std::string_view) {}
    // Trace lines are made only for an observer that wants them.
    virtual bool wantsTrace() const { return false; }
    // Every visibility, picture and text change, cue, parameter change, log line, scheduled and run
    // continuation, scene load and tap, one event per line.
    virtual void onTrace(Ticks, std::string_view) {}
};

struct CueRecord {
    Ticks at;
    std::string object;
    std::string event;
};
struct LogRecord {
    Ticks at;
    LogLevel level;
    std::string text;
};
struct TapOutcome {
    bool delivered = false;
    bool done = false;   // false until the tap's frame ran
    std::string refusal;  // why it was refused
};

// Names given ids in the order they are first asked for.
class NameIds {
public:
    std::uint32_t idOf(std::string_view name);
    std::optional<std::uint32_t> find(std::string_view name) const;
    const std::string& name(std::uint32_t id) const { return names_[id]; }

private:
    std::deque<std::string> names_;  // a deque keeps the names where the index points
    std::unordered_map<std::string_view, std::uint32_t> ids_;
};

class RecordingAudio : public AudioEngine {
public:
    explicit RecordingAudio(Engine& e) : engine_(e) {}
    using AudioEngine::postEvent;
    using AudioEngine::setGlobalParameter;
    EventId eventId(std::string_view event) override { return EventId{events_.idOf(event)}; }
    ParameterId parameterId(std::string_view parameter) override;
    void postEvent(EventId event, const Object& on) override;
    const std::vector<CueRecord>& events() const { return cues_; }
    std::optional<float> parameter(std::string_view name) const;

private:
    // Records and traces a change.
    void parameterChanged(std::uint32_t id, float value) override;
    Engine& engine_;
    NameIds events_;
    NameIds parameters_;
    std::vector<CueRecord> cues_;
    std::vector<bool> everSet_;  // by parameter id
};

class Engine final : public Runtime, public ObjectHost {
public:
    // Takes the data folder (refused while another process holds it) and opens the store.
    Engine(const ComponentRegistry& registry, EngineOptions options, EngineObserver* observer = nullptr);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- driving the engine ---
    // Builds the scene now and runs every start; throws SceneError and keeps the old scene if it is bad.
    void startScene(std::string_view name);
    void frame(Ticks dt);
    // Frames of dt until at least `seconds` of game time have passed and every continuation meant for
    // that time has run (none while in the background), or until `stop`, asked before each frame, says so.
    void runFor(double seconds, Ticks dt, const std::function<bool()>& stop = nullptr);
    // Whether a wait for game time `until` is over: that time has come and every continuation meant
    // for it has run, or the app is in the background, where the clock stands still.
    bool waitIsOver(Ticks until) const { return background_ || (now_ >= until && !continuationMeantBy(until)); }
    std::shared_ptr<const TapOutcome> queueTap(std::string objectName);
    // Queues the tap and runs one frame of dt.
    TapOutcome tap(std::string objectName, Ticks dt);
    void queueBackground();
    void queueForeground();
    bool inBackground() const { return background_; }
    // Why a tap on this object would be refused now, or empty when it would reach its operation.
    std::string tapRefusal(const Object& o);
    // Flushes the store; the engine stays usable.
    void shutdown();

    Scene* scene() const { return scene_.get(); }
    Object* find(std::string_view name) const { return scene_ ? scene_->find(name) : nullptr; }
    std::uint64_t frameIndex() const { return frameIndex_; }
    RecordingAudio& recordedAudio() { return audio_; }
    SqliteStore& sqliteStore() { return *store_; }
    const std::vector<LogRecord>& logs() const { return logs_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }
    std::size_t pendingContinuations() const { return continuations_.size(); }
    std::size_t liveRoutines() const { return routines_.size(); }
    std::optional<std::string> pendingSceneLoad() const { return pendingScene_; }
    void setReachability(Reachability r) { reachability_ = r; }
    void setLanguage(std::optional<SystemLanguage> l) { options_.language = l; }
    const EngineOptions& options() const { return options_; }
    SimAds& simAds() { return ads_; }
    SimConsent& simConsent() { return consent_; }
    RecordingShareSheet& recordedShares() { return shares_; }

    // A service answer for `owner`, delivered in step 2 of a later frame, once `seconds` have passed;
    // dropped when the owner goes or `ad` is destroyed.
    void postServiceEvent(const Component* owner, AdId ad, double seconds, std::function<void()> deliver);
    void dropServiceEvents(AdId ad);
    // A service that keeps anything of owner's tells the engine, so that owner's removal drops it.
    void holdWorkOf(const Component& owner) { owner.holdsWork_ = true; }
    std::size_t pendingServiceEvents() const { return serviceEvents_.size(); }

    // What the consent flow has said of ads in this run of the program; the services tell it.
    enum class AdConsent { Waiting, Allowed, Refused };
    AdConsent adConsent() const { return adConsent_; }
    void adsAllowed();
    void adsRefused();

    // --- Runtime ---
    Ticks now() const override { return now_; }
    void loadScene(std::string_view name) override;
    Object* instantiate(const Object& original) override;
    void destroy(Object& object) override;
    void schedule(Component& owner, std::string_view operation, double seconds) override;
    void cancelScheduled(Component& owner) override;
    void startRoutine(Component& owner, Routine routine) override;
    SystemLanguage systemLanguage() const override;
    float randomRange(float low, float high) override;
    KeyValueStore& store() override { return *store_; }
    AudioEngine& audio() override { return audio_; }
    AdService& ads() override { return ads_; }
    ConsentService& consent() override { return consent_; }
    ShareSheet& shareSheet() override { return shares_; }
    std::string setting(std::string_view key) override;
    void whenAdsAllowed(Component& owner, std::function<void()> step) override;
    void openUrl(std::string_view url) override;
    std::string deviceUniqueIdentifier() const override { return deviceId_; }
    std::string persistentDataPath() const override { return dataPath_; }
    bool fileExists(std::string_view path) const override;
    void deleteFile(std::string_view path) override;
    Reachability internetReachability() const override { return reachability_; }
    void captureScreenshot(std::string_view fileName) override;
    void log(std::string_view line) override;
    void logError(std::string_view line) override;

    // --- ObjectHost ---
    void objectChanged(const Object& object, std::string_view what, std::string_view value) override;

    void trace(std::string_view line);
    bool tracing() const { return observer_ && observer_->wantsTrace(); }

private:
    friend class RecordingAudio;
    friend class Scene;
    struct Continuation {
        Component* owner;
        const OpDesc* op;
        // When the game meant it to run: one set by another continuation counts from the time that one
        // was meant for, so the frames' rounding does not add up along a chain of them. It runs at its
        // due time, which lies in the frame of this one; a wait goes by this.
        Ticks meant;
    };
    struct RoutineSlot {
        Component* owner;
        Routine routine;
        Ticks due = 0;                  // seconds-wait
        std::uint64_t readyFrame = 0;   // next-frame wait
        bool dead = false;
    };
    struct OutsideEvent {
        enum class Kind { Tap, Background, Foreground } kind;
        std::string object;
        std::shared_ptr<TapOutcome> outcome;
    };
    struct Capture {
        std::string file;
        std::uint64_t writeAtFrame;
    };

    struct ServiceEvent {
        const Component* owner;
        AdId ad;
        Ticks at;
        std::uint64_t postedInFrame;
        std::function<void()> deliver;
    };
    void deliverServiceEvents();
    void startNewScene();
    void dropServiceWork(const Component* owner);
    void deliverOutsideEvents();
    void deliver(OutsideEvent& e);
    void deliverPause(bool paused);
    void runDueContinuations();
    void stepComponents(float dt);
    void resumeRoutines();
    void endOfFrame();
    void takeCaptures();
    void switchScene();
    void suspendRoutine(RoutineSlot& slot);
    void dropComponent(const Component* c);
    void markDestroyed(Object& o);
    const OpDesc* scheduledOp(const ClassDesc& desc, std::string_view operation);
    void dropSceneWork();
    void flushStore();
    void writeCapture(const std::string& file);
    void record(LogLevel level, std::string_view line);

    const ComponentRegistry& registry_;
    EngineOptions options_;
    EngineObserver* observer_;
    DataFolderLock lock_;
    std::string dataPath_;
    std::string deviceId_;
    std::unique_ptr<SqliteStore> store_;
    RecordingAudio audio_{*this};
    SimAds ads_{*this};
    SimConsent consent_{*this};
    RecordingShareSheet shares_{*this};
    std::vector<ServiceEvent> serviceEvents_;
    AdConsent adConsent_ = AdConsent::Waiting;
    std::vector<std::pair<const Component*, std::function<void()>>> waitingForConsent_;
    std::mt19937 random_;
    Reachability reachability_;

    Ticks now_ = 0;
    std::uint64_t frameIndex_ = 0;
    bool background_ = false;
    bool wantBackground_ = false;
    bool resuming_ = false;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> nextScene_;
    std::optional<std::string> pendingScene_;

    std::map<std::pair<Ticks, std::uint64_t>, Continuation> continuations_;
    std::uint64_t sequence_ = 0;
    std::optional<Ticks> runningMeant_;  // while a continuation runs: when it was meant to
    Ticks frameDt_ = 0;
    // The last frame time in seconds, as the steps are given it: a division saved in most frames.
    Ticks stepDtTicks_ = 0;
    float stepDt_ = 0;
    bool continuationMeantBy(Ticks t) const;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    std::deque<OutsideEvent> events_;
    std::vector<Capture> captures_;
    std::vector<Object*> toDestroy_;  // every object marked this frame, parents first
    // What a schedule found before, by the class and the address of the name: a call site passes the
    // same characters every time. The name is compared again before a hit is trusted.
    struct ScheduledName {
        const ClassDesc* desc;
        const char* chars;
        bool operator==(const ScheduledName&) const = default;
    };
    struct ScheduledNameHash {
        std::size_t operator()(const ScheduledName& n) const {
            return std::hash<const void*>()(n.desc) ^ (std::hash<const void*>()(n.chars) * 31);
        }
    };
    std::unordered_map<ScheduledName, const OpDesc*, ScheduledNameHash> scheduledOps_;

    std::vector<LogRecord> logs_;
    std::vector<std::string> urls_;
    bool storeFailureLogged_ = false;
};

}  // namespace plat::headless
