#include "platform/headless/quote.h"

#include <cstdio>

namespace plat::headless {
namespace {

bool continuation(unsigned char u) { return (u & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at s[i], or 0 when the bytes there are not one
// (a stray continuation, an overlong form, a surrogate, past U+10FFFF, or cut short).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char u = at(0);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range, narrower after some lead bytes
    if (u >= 0xC2 && u <= 0xDF) {
        n = 2;
    } else if (u >= 0xE0 && u <= 0xEF) {
        n = 3;
        if (u == 0xE0) lo = 0xA0;
        if (u == 0xED) hi = 0x9F;
    } else if (u >= 0xF0 && u <= 0xF4) {
        n = 4;
        if (u == 0xF0) lo = 0x90;
        if (u == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() - i < n || at(1) < lo || at(1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (!continuation(at(k))) return 0;
    return n;
}

void escape(std::string& out, const char* format, unsigned value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, format, value);
    out += buf;
}

}  // namespace

std::string quoteForMessage(std::string_view s, std::size_t limit) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        if (i >= limit) {
            out += "...";
            break;
        }
        const char c = s[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const std::size_t n = utf8Length(s, i);
            if (n == 0) {
                escape(out, "\\x%02X", u);
                ++i;
            } else if (i + n > limit) {
                // Cut before a character rather than through it.
                out += "...";
                break;
            } else if (u == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
                // A C1 control: a terminal may take U+009B for the start of a control sequence.
                escape(out, "\\u%04X", static_cast<unsigned char>(s[i + 1]));
                i += 2;
            } else {
                out.append(s, i, n);
                i += n;
            }
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            escape(out, "\\x%02X", u);
        } else {
            out += c;
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string joinProblems(const std::vector<std::string>& problems) {
    std::string out;
    for (std::size_t i = 0; i < problems.size() && i < kListedProblems; ++i) {
        if (i) out += '\n';
        out += problems[i];
    }
    if (problems.size() > kListedProblems)
        out += "\n... and " + std::to_string(problems.size() - kListedProblems) + " more problems";
    return out;
}

}  // namespace plat::headless
