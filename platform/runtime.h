#pragma once
// What a component reaches of the engine beside its own object.

#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat {

class AdService;
class AudioEngine;
class ConsentService;
class ShareSheet;
class Component;
class KeyValueStore;
class Object;
class Routine;

class Runtime {
public:
    virtual ~Runtime() = default;

    // Game time now.
    virtual Ticks now() const = 0;

    // Leaves the current scene at the end of this frame; its continuations and routines end now.
    virtual void loadScene(std::string_view name) = 0;

    // A new live object copied from a template (or from a live object), with fresh components.
    virtual Object* instantiate(const Object& original) = 0;
    // Removes the object and its children at the end of the frame.
    virtual void destroy(Object& object) = 0;

    // Timed continuations of one component; an unknown or int-taking name throws EngineError.
    virtual void schedule(Component& owner, std::string_view operation, double seconds) = 0;
    virtual void cancelScheduled(Component& owner) = 0;
    virtual void startRoutine(Component& owner, Routine routine) = 0;

    // Read anew at every call.
    virtual SystemLanguage systemLanguage() const = 0;
    // Both bounds included.
    virtual float randomRange(float low, float high) = 0;

    virtual KeyValueStore& store() = 0;
    virtual AudioEngine& audio() = 0;
    virtual AdService& ads() = 0;
    virtual ConsentService& consent() = 0;
    virtual ShareSheet& shareSheet() = 0;

    // A value the program supplies (store and maker page addresses, ad unit ids); empty with an error
    // line when there is none.
    virtual std::string setting(std::string_view key) = 0;

    // Ads wait for the consent flow. `step` runs now when the flow has said that ads may be requested,
    // between frames once it says so (while `owner` lives), and never once it has said no or failed:
    // that answer holds for the rest of the run.
    virtual void whenAdsAllowed(Component& owner, std::function<void()> step) = 0;

    // Opens only https: addresses and the store's page of an app; anything else is refused with an
    // error line.
    virtual void openUrl(std::string_view url) = 0;
    virtual std::string deviceUniqueIdentifier() const = 0;
    // No trailing slash.
    virtual std::string persistentDataPath() const = 0;
    virtual bool fileExists(std::string_view path) const = 0;
    virtual void deleteFile(std::string_view path) = 0;
    virtual Reachability internetReachability() const = 0;
    // Written into the persistent data folder some time after the request.
    virtual void captureScreenshot(std::string_view fileName) = 0;

    virtual void log(std::string_view line) = 0;
    virtual void logError(std::string_view line) = 0;
};

}  // namespace plat
