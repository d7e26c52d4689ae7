#pragma once
// The advertising-consent service: brings the consent information up to date and shows the consent
// form. Answers come later, on the main thread, and only while the asking component lives.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Component;

struct ConsentError {
    std::string message;  // may be empty
};

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
    std::optional<std::string> consentSyncId;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

inline const char* consentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
        case ConsentStatus::Unknown: break;
    }
    return "Unknown";
}

using ConsentFormId = std::uint64_t;
using ConsentAnswer = std::function<void(const std::optional<ConsentError>& error)>;

class ConsentService {
public:
    virtual ~ConsentService() = default;
    virtual void update(Component& owner, const ConsentRequestParameters& parameters, ConsentAnswer answer) = 0;
    // Answers when the form is dismissed, or soon when none is required.
    virtual void loadAndShowConsentFormIfRequired(Component& owner, ConsentAnswer answer) = 0;
    virtual ConsentStatus consentStatus() const = 0;
    virtual bool canRequestAds() const = 0;
    virtual void loadConsentForm(Component& owner,
                                 std::function<void(ConsentFormId form, const std::optional<ConsentError>& error)> answer) = 0;
    virtual void showConsentForm(Component& owner, ConsentFormId form, ConsentAnswer dismissed) = 0;
};

}  // namespace plat
