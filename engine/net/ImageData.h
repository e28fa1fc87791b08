// SPDX-License-Identifier: GPL-3.0-or-later
// A decoded picture in memory (RGBA8, rows top to bottom) and the decoder for downloaded bytes.
#pragma once

#include <cstddef>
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

// What a downloaded picture may cost. Banners and icons are shown at most about 1024 px on the
// long side, so a larger picture is scaled down to that, and one whose header claims more than
// MaxSourcePixels is refused before any pixel is decoded (a tiny file may claim a huge size).
// The decoder's working memory is capped too (MaxDecodeBytes), so no format's quirk (a GIF's
// frames, a JPEG's planes) can take more.
struct PictureLimits {
    int MaxSide = 1024;
    size_t MaxSourcePixels = 2u * 1024u * 1024u; // 8 MB of pixels while decoding
    size_t MaxDecodeBytes = 24u * 1024u * 1024u;
};

// Decodes PNG, JPEG, BMP or GIF (first frame) bytes; formats without a magic number (TGA) are
// left out so that a text page is never taken for a picture. Nothing when the bytes are not a
// picture or break the limits.
std::optional<ImageData> DecodeImage(std::string_view bytes, const PictureLimits& limits = {});

// The most the decoder's working memory held during this thread's last DecodeImage; the kept
// picture's own copy (at most MaxSide squared, 4 MB) comes on top of it.
size_t LastDecodePeakBytes();

// The size a `width` x `height` picture is kept at under `maxSide` (aspect kept, at least 1).
void FitInside(int& width, int& height, int maxSide);

} // namespace hh
