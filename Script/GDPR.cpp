/*
 * Asks for the player's advertising consent and starts the ad service only when ads may be
 * requested. The steps run as a chain of callbacks: start() requests the consent information,
 * OnConsentInfoUpdated then has the form shown if one is required, and OnConsentForm initialises
 * the ads. An error at any step is logged and ends the chain, leaving the ads uninitialised by it.
 * LoadAndShowConsentForm stands apart from the chain and shows the form on demand.
 */
#include "Script/GDPR.h"

#include <cctype>

#include "platform/ads.h"

void GDPR::start() {
    // The identifier lets a developer register the device for test ads; it stays out of a player's log.
    if (rt().setting("developer.logDeviceId") == "true") {
        std::string id = rt().deviceUniqueIdentifier();
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char may hold.
        for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        rt().log("TestDeviceHashedId = " + id);
    }

    plat::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings.geography = plat::DebugGeography::EEA;
    request.debugSettings.testDeviceHashedIds = {rt().setting("consent.testDevice.hashedId"),
                                                 rt().setting("consent.testDevice.id")};
    rt().consent().update(*this, request,
                          [this](const std::optional<plat::ConsentError>& e) { OnConsentInfoUpdated(e); });
}

void GDPR::OnConsentInfoUpdated(const std::optional<plat::ConsentError>& consentError) {
    if (consentError) {
        rt().log("error consentError = " + consentError->message);
        return;
    }
    rt().consent().loadAndShowConsentFormIfRequired(
        *this, [this](const std::optional<plat::ConsentError>& e) { OnConsentForm(e); });
}

void GDPR::OnConsentForm(const std::optional<plat::ConsentError>& formError) {
    if (formError) {
        rt().log("error consentError = " + formError->message);
        return;
    }
    rt().log(std::string("ConsentStatus = ") + plat::consentStatusName(rt().consent().consentStatus()));
    rt().log(std::string("CanRequestAds = ") + (rt().consent().canRequestAds() ? "True" : "False"));
    // Tested after both values are logged, so a run without ads still shows its consent state in
    // the log.
    if (!rt().consent().canRequestAds()) return;
    // The ad components' handlers change scene objects: their events must come on the main thread.
    rt().ads().setRaiseAdEventsOnMainThread(true);
    // Comes after the main-thread setting, so that the setting is in force before the service
    // starts. Nothing here waits for the end of initialisation, hence the empty callback.
    rt().ads().initialize(*this, [] {});
}

void GDPR::LoadAndShowConsentForm() {
    rt().log("LoadAndShowConsentForm Start!");
    // Loading yields a form id, which is valid only when there is no error, so showing is nested
    // in the load's callback.
    rt().consent().loadConsentForm(*this, [this](plat::ConsentFormId form, const std::optional<plat::ConsentError>& loadError) {
        if (loadError) {
            rt().log("error loadError = " + loadError->message);
            return;
        }
        rt().consent().showConsentForm(*this, form, [this](const std::optional<plat::ConsentError>& showError) {
            if (showError) rt().log("error showError = " + showError->message);
        });
    });
}
