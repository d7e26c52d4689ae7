#pragma once
// Tracking permission: nothing to ask on this platform.

#include "platform/component.h"

class ATTStart : public plat::Component {
public:
    static void describe(plat::ClassBuilder<ATTStart>&) {}
};

class ShowAttDialog {};
