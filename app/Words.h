#pragma once
// Splitting command lines into words and reading the numbers in them, the same way for scripts,
// the terminal and the command line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/quote.h"

namespace ombrivel {

struct Word {
    std::string text;     // quotes removed, escapes applied
    bool quoted = false;  // written as "..."
};

// Words split at blanks; "..." keeps blanks and knows \" \\ \n \t; a # outside quotes starts a comment.
// Returns the problem, or nothing when the line is fine.
std::optional<std::string> splitWords(std::string_view line, std::vector<Word>& out);

// The longest wait a command accepts; longer ones are surely typing mistakes.
inline constexpr double kMaxWaitSeconds = 86400;

// A plain decimal such as 2, 0.5 or .25, at most kMaxWaitSeconds; nothing when it is not one.
std::optional<double> parseSeconds(std::string_view s);
// An optional minus and digits, within 32 bits.
std::optional<std::int32_t> parseInt32(std::string_view s);
std::optional<std::uint32_t> parseUint32(std::string_view s);

// Enough of a word to recognise it in a message.
inline constexpr std::size_t kShownChars = plat::headless::kQuotedNameBytes;

// For messages: the text in double quotes, with control characters escaped so it stays on one line
// and steers no terminal (C1 controls and bytes that are not UTF-8 too), cut after `limit` bytes.
std::string inQuotes(std::string_view s, std::size_t limit = std::string_view::npos);

// For run-time messages that echo a name the player wrote: as written when it is a plain name (printable
// ASCII without blanks, quotes or backslashes, at most kShownChars bytes), else as inQuotes cut to
// kShownChars, so that a control byte never reaches the terminal.
std::string shownName(std::string_view s);

}  // namespace ombrivel
