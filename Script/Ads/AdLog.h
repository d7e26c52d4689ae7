#pragma once
// The text pieces the ad components put into their log lines.

#include <optional>
#include <string>

#include "platform/ads.h"

namespace adlog {

// "<value> <currency>": the value as the whole number the service reports.
inline std::string paid(const plat::AdValue& v) { return std::to_string(v.value) + " " + v.currencyCode; }

// A missing text adds nothing to its line.
inline std::string text(const std::optional<std::string>& s) { return s.value_or(std::string()); }

}  // namespace adlog
