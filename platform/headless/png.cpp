/*
 * Builds a whole PNG in memory as one string: the signature, the header chunk, a tEXt chunk for
 * each pair in texts, the pixels as one zlib stream in a single IDAT, and the end chunk. encodePng
 * sets that order, and each chunk passes through chunk(), which frames it with its length and
 * checksum.
 */
#include "platform/headless/png.h"

#include <zlib.h>

#include <stdexcept>

namespace plat::headless {
namespace {

// Most significant byte first, as PNG stores its integers: 258 is appended as 00 00 01 02.
void putU32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// The length counts the data alone while the CRC covers type and data, so those two are joined
// before summing. type must point at four characters or more.
void chunk(std::string& out, const char* type, const std::string& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    putU32(out, static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb,
                      const std::vector<std::pair<std::string, std::string>>& texts) {
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || rgb.size() != w * h * 3) throw std::invalid_argument("bad image size");

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    putU32(ihdr, static_cast<std::uint32_t>(width));
    putU32(ihdr, static_cast<std::uint32_t>(height));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    chunk(out, "IHDR", ihdr);
    for (const auto& [key, value] : texts) chunk(out, "tEXt", key + std::string(1, '\0') + value);

    std::vector<std::uint8_t> raw;
    // Each row takes one filter byte before its pixels: a 2 by 2 image needs 2 * (1 + 6) = 14
    // bytes.
    raw.reserve(h * (1 + w * 3));
    for (std::size_t y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter on this row
        raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y * w * 3),
                   rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * w * 3));
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("compressing a capture failed");
    // compress has put the real length in size; the rest of the bound is cut off.
    packed.resize(size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace plat::headless
