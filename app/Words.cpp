/*
 * Turns a line of text into words, and words into numbers, and reports bad input through the
 * return value. splitWords returns a message when it fails, while the parsers return an empty
 * optional and accept a text only when all of it is the number. The two quoting helpers make text
 * fit for messages; splitWords uses one itself, for a stray quote.
 */
#include "app/Words.h"

#include "platform/headless/quote.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace ombrivel {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <class T>
std::optional<T> parseWhole(std::string_view s) {
    // from_chars reads no plus sign, and no minus for unsigned types, which is the form we want.
    if (s.empty()) return std::nullopt;
    T v{};
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // Both tests are needed: 12x parses as 12 with ptr left at the x, and 4294967296 is all digits
    // but overflows 32 bits, which only ec tells.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::string> splitWords(std::string_view line, std::vector<Word>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        // Reached only between words, so a # inside a bare word stays in it: a#b is one word,
        // while a #b is the word a and a comment.
        if (line[i] == '#') break;
        Word w;
        if (line[i] != '"') {
            while (i < line.size() && !isBlank(line[i])) {
                if (line[i] == '"')
                    return "stray quote in " + inQuotes(line.substr(0, i + 1), kShownChars) + "; quote whole words";
                w.text += line[i++];
            }
            out.push_back(std::move(w));
            continue;
        }
        w.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                w.text += c;
                continue;
            }
            // A backslash that ends the line has nothing to escape; closed is still false, so this
            // becomes the unterminated quote error.
            if (i == line.size()) break;
            switch (const char e = line[i++]) {
                case 'n': w.text += '\n'; break;
                case 't': w.text += '\t'; break;
                case '"': w.text += '"'; break;
                case '\\': w.text += '\\'; break;
                default: return "bad escape \\" + std::string(1, e) + " (only \\n \\t \\\" \\\\ are known)";
            }
        }
        if (!closed) return "unterminated quote";
        if (i < line.size() && !isBlank(line[i]) && line[i] != '#') return "no blank after the closing quote";
        out.push_back(std::move(w));
    }
    return std::nullopt;
}

std::optional<double> parseSeconds(std::string_view s) {
    // Only plain decimals: no sign, no exponent, no inf or nan, so that every accepted number means
    // what it looks like.
    std::size_t i = 0, digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    // Rejects a lone dot, which has no digits, and 1e3, where the scan stops at the e though
    // from_chars would read 1000.
    if (digits == 0 || i != s.size()) return std::nullopt;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || ptr != s.data() + s.size() || !std::isfinite(v) || v > kMaxWaitSeconds)
        return std::nullopt;
    return v;
}

std::optional<std::int32_t> parseInt32(std::string_view s) { return parseWhole<std::int32_t>(s); }
std::optional<std::uint32_t> parseUint32(std::string_view s) { return parseWhole<std::uint32_t>(s); }

std::string inQuotes(std::string_view s, std::size_t limit) { return plat::headless::quoteForMessage(s, limit); }

std::string shownName(std::string_view s) {
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
    // 0x7f.
    const bool plain = !s.empty() && s.size() <= kShownChars && std::all_of(s.begin(), s.end(), [](char c) {
        return c > ' ' && c < 0x7f && c != '"' && c != '\\';
    });
    return plain ? std::string(s) : inQuotes(s, kShownChars);
}

}  // namespace ombrivel
