// SPDX-License-Identifier: GPL-3.0-or-later
// The picture header check and decoding: any bytes, tight limits, and nothing over them.
#include "engine/net/ImageData.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Decodes the input as a picture under small limits and aborts when the decoder's peak memory or
// the picture it returns breaks them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const hh::PictureLimits limits{64, 256u * 256u, 2u * 1024u * 1024u};
    const auto image = hh::DecodeImage(bytes, limits);
    // Tested whether or not a picture came back, so a refused one is held to it too.
    if (hh::LastDecodePeakBytes() > limits.MaxDecodeBytes)
        std::abort();
    if (image) {
        // Four bytes a pixel: a 2 by 3 picture must hold exactly 24.
        if (image->Width < 1 || image->Height < 1 || image->Width > limits.MaxSide ||
            image->Height > limits.MaxSide ||
            image->Rgba.size() != static_cast<size_t>(image->Width) * image->Height * 4)
            std::abort();
    }
    return 0;
}
