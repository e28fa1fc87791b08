// Picture decoding with stb_image; this file holds the library's single implementation.
#include "engine/net/ImageData.h"

#include <climits>

#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace hh {

std::optional<ImageData> DecodeImage(std::string_view bytes, int maxDimension) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header alone gives the size, so an oversized picture is refused before decoding.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels))
        return std::nullopt;
    if (w <= 0 || h <= 0 || w > maxDimension || h > maxDimension)
        return std::nullopt;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels)
        return std::nullopt;
    ImageData image;
    image.Width = w;
    image.Height = h;
    image.Rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

} // namespace hh
