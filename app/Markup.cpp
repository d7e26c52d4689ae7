/*
 * Turns rich text into terminal output in one pass from left to right. forTerminal offers what
 * stands between < and > first to openTag, which gets its colours from colourCode, and then to
 * closeTag. A recognised tag is left out of the output and changes the list of open styles;
 * everything else is copied, control bytes in escaped form. That list is kept even without colour,
 * because it decides whether a closing tag has a partner.
 */
#include "app/Markup.h"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace ombrivel {
namespace {

// The colour names of the game's rich text, as terminal colours.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kNamedColours = {{
    {"black", "30"},
    {"red", "31"},
    {"green", "32"},
    {"lime", "92"},
    {"yellow", "33"},
    {"olive", "33"},
    {"orange", "38;5;208"},
    {"blue", "34"},
    {"navy", "34"},
    {"magenta", "35"},
    {"fuchsia", "35"},
    {"purple", "35"},
    {"cyan", "36"},
    {"aqua", "36"},
    {"white", "97"},
    {"grey", "90"},
    {"gray", "90"},
}};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The terminal's colour for a <color=...> value: a name, or #RRGGBB / #RRGGBBAA.
std::optional<std::string> colourCode(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    for (const auto& [name, code] : kNamedColours)
        if (v == name) return std::string(code);
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = hexDigit(v[static_cast<std::size_t>(1 + 2 * i)]);
        const int lo = hexDigit(v[static_cast<std::size_t>(2 + 2 * i)]);
        if (hi < 0 || lo < 0) return std::nullopt;
        rgb[i] = hi * 16 + lo;
    }
    // The alpha digits must be hex but are then dropped: #FF800040 gives 38;2;255;128;0, the same
    // as #FF8000.
    if (v.size() == 9 && (hexDigit(v[7]) < 0 || hexDigit(v[8]) < 0)) return std::nullopt;
    return "38;2;" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" + std::to_string(rgb[2]);
}

struct Style {
    std::string_view tag;  // "color", "b", "i" or "size"
    std::string code;      // empty: nothing to draw (size)
};

// A tag the game's rich text knows, read from between < and >; nothing when it is not one.
std::optional<Style> openTag(std::string_view t) {
    if (t == "b") return Style{"b", "1"};
    if (t == "i") return Style{"i", "3"};
    if (t.starts_with("color=")) {
        if (auto code = colourCode(t.substr(6))) return Style{"color", *code};
        return std::nullopt;
    }
    // Kept as a style with no code, so that a later </size> finds its partner and disappears too.
    if (t.starts_with("size=") && t.size() > 5) return Style{"size", ""};
    return std::nullopt;
}

// The name without its slash, spelled as in Style::tag so that the two compare equal; empty for
// anything else.
std::string_view closeTag(std::string_view t) {
    for (std::string_view known : {"/b", "/i", "/color", "/size"})
        if (t == known) return known.substr(1);
    return {};
}

void escapeByte(std::string& out, unsigned char u) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(u));
    out += buf;
}

}  // namespace

std::string forTerminal(std::string_view text, bool colour) {
    constexpr std::size_t kLongestTag = 32;
    std::string out;
    out.reserve(text.size());
    std::vector<Style> open;
    // The reset drops every attribute at once, so the styles still open are sent again, outermost
    // first, and an inner colour wins over an outer one. In <color=red><b>x</b>y the </b> sends
    // the reset and then 31, which keeps y red.
    const auto restyle = [&] {
        out += "\x1b[0m";
        for (const Style& s : open)
            if (!s.code.empty()) out += "\x1b[" + s.code + "m";
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            const std::size_t end = text.find('>', i + 1);
            // A < with no > after it, or with more than 32 bytes between, is ordinary text.
            if (end != std::string_view::npos && end - i - 1 <= kLongestTag) {
                const std::string_view tag = text.substr(i + 1, end - i - 1);
                if (auto style = openTag(tag)) {
                    if (colour && !style->code.empty()) out += "\x1b[" + style->code + "m";
                    open.push_back(std::move(*style));
                    i = end;
                    continue;
                }
                if (const std::string_view kind = closeTag(tag); !kind.empty()) {
                    // Closes the innermost tag of its kind; an unmatched one is shown as written.
                    for (std::size_t k = open.size(); k-- > 0;) {
                        if (open[k].tag != kind) continue;
                        const bool drawn = !open[k].code.empty();
                        // Tags may close out of order: after <b><i>x</b> the italic stays open.
                        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                        if (colour && drawn) restyle();
                        i = end;
                        break;
                    }
                    // Only a matched tag has moved i, as end always lies beyond the <.
                    if (i == end) continue;
                }
            }
        }
        // Unsigned, since where char is signed the bytes of UTF-8 characters are negative and
        // would pass for control bytes.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7f)
            escapeByte(out, u);
        else
            out += c;
    }
    // One reset ends whatever was left open, so that it does not colour what is printed next.
    if (colour)
        for (const Style& s : open)
            if (!s.code.empty()) {
                out += "\x1b[0m";
                break;
            }
    return out;
}

}  // namespace ombrivel
