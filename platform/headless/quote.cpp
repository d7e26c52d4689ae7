#include "platform/headless/quote.h"

#include <cstdio>

namespace plat::headless {

std::string quoteForMessage(std::string_view s, std::size_t limit) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i == limit) {
            out += "...";
            break;
        }
        const char c = s[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(u));
            out += buf;
        } else {
            out += c;
        }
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
