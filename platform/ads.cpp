/*
 * Turns the two words a scene gives for native ad options into enum values by looking each up in a
 * small constant table. The first problem found comes back as text, and the result is written only
 * when both words are known.
 */
#include "platform/ads.h"

#include <array>
#include <utility>

namespace plat {
namespace {

// Compares text, not addresses, since one side is a std::string. The match is exact and
// case-sensitive: "Any" is found, "any" gives nullopt.
template <class E, std::size_t N>
std::optional<E> named(const std::array<std::pair<const char*, E>, N>& names, const std::string& word) {
    for (const auto& [name, value] : names)
        if (word == name) return value;
    return std::nullopt;
}

// "Unknown" is an accepted word here and gives a value; a word outside the table gives none.
constexpr std::array<std::pair<const char*, MediaAspectRatio>, 5> kRatios{{{"Unknown", MediaAspectRatio::Unknown},
                                                                           {"Any", MediaAspectRatio::Any},
                                                                           {"Landscape", MediaAspectRatio::Landscape},
                                                                           {"Portrait", MediaAspectRatio::Portrait},
                                                                           {"Square", MediaAspectRatio::Square}}};
constexpr std::array<std::pair<const char*, AdChoicesPlacement>, 4> kPlacements{
    {{"TopLeft", AdChoicesPlacement::TopLeft},
     {"TopRight", AdChoicesPlacement::TopRight},
     {"BottomLeft", AdChoicesPlacement::BottomLeft},
     {"BottomRight", AdChoicesPlacement::BottomRight}}};

}  // namespace

std::optional<std::string> parseNativeAdOptions(const std::vector<std::string>& words, NativeAdOptions& out) {
    if (words.size() != 2)
        return "takes [MEDIA_ASPECT_RATIO, AD_CHOICES_PLACEMENT], such as [Any, TopRight], not " +
               std::to_string(words.size()) + " words";
    const auto ratio = named(kRatios, words[0]);
    if (!ratio) return words[0] + " is no media aspect ratio (Unknown, Any, Landscape, Portrait or Square)";
    const auto placement = named(kPlacements, words[1]);
    if (!placement)
        return words[1] + " is no ad-choices placement (TopLeft, TopRight, BottomLeft or BottomRight)";
    // Reached only with both words good, so a failed parse leaves `out` as it was: [Any, Middle]
    // stops at the placement.
    out = {*ratio, *placement};
    return std::nullopt;
}

}  // namespace plat
