#pragma once
// Quoting outside text (a scene file's bytes, a script's words) inside a message.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat::headless {

// In double quotes, with quotes, backslashes and control bytes escaped so the message stays on one
// line (and a NUL cannot cut it short), and with C1 controls (\u0080 to \u009F) and bytes that are not
// UTF-8 (\xFF) escaped so that none reaches a terminal raw; longer text is cut after at most `limit`
// bytes, never inside a character, and ends with "...".
std::string quoteForMessage(std::string_view s, std::size_t limit);

// Enough of a name to recognise it in a message.
inline constexpr std::size_t kQuotedNameBytes = 60;

// The most problems one message lists; a file with many more says how many it left out.
inline constexpr std::size_t kListedProblems = 20;

// The problems one to a line: the first kListedProblems, then "... and N more problems".
std::string joinProblems(const std::vector<std::string>& problems);

}  // namespace plat::headless
