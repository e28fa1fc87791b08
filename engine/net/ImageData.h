// A decoded picture in memory (RGBA8, rows top to bottom) and the decoder for downloaded bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace hh {

struct ImageData {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;
};

// Decodes PNG, JPEG, BMP or GIF (first frame) bytes; formats without a magic number (TGA) are
// left out so that a text page is never taken for a picture. Nothing when the bytes are not a
// picture, or when either side is larger than `maxDimension` (checked before any pixel is
// decoded, so a tiny file claiming a huge size cannot claim the memory).
std::optional<ImageData> DecodeImage(std::string_view bytes, int maxDimension = 4096);

} // namespace hh
