#pragma once
// Quoting outside text (a scene file's bytes, a script's words) inside a message.

#include <cstddef>
#include <string>
#include <string_view>

namespace plat::headless {

// In double quotes, with quotes, backslashes and control bytes escaped so the message stays on one
// line (and a NUL cannot cut it short); longer text is cut after `limit` bytes and ends with "...".
std::string quoteForMessage(std::string_view s, std::size_t limit);

}  // namespace plat::headless
