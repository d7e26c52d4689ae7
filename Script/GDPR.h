#pragma once
// The advertising-consent flow, once per scene start: consent information, the form when one is
// required, and, when ads may be requested, main-thread delivery and the service's initialisation.

#include <optional>

#include "platform/component.h"
#include "platform/consent.h"

class GDPR : public plat::Component {
public:
    static void describe(plat::ClassBuilder<GDPR>& b) { b.op("LoadAndShowConsentForm", &GDPR::LoadAndShowConsentForm); }

    void start() override;
    void LoadAndShowConsentForm();

private:
    void OnConsentInfoUpdated(const std::optional<plat::ConsentError>& consentError);
    void OnConsentForm(const std::optional<plat::ConsentError>& formError);
};
