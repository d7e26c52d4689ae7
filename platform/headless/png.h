#pragma once
// A minimal PNG encoder for screen captures: 8-bit RGB, with text chunks.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plat::headless {

// rgb holds width * height * 3 bytes, row by row.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb,
                      const std::vector<std::pair<std::string, std::string>>& texts);

}  // namespace plat::headless
