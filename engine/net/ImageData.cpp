// SPDX-License-Identifier: GPL-3.0-or-later
// Picture decoding with stb_image; this file holds the library's single implementation.
#include "engine/net/ImageData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The decoder's own memory, counted and capped: a picture whose decoding would take more than
// the budget fails cleanly instead of taking the memory (one decode at a time per thread).
struct DecodeBudget {
    size_t Limit = SIZE_MAX;
    size_t InUse = 0;
    size_t Peak = 0;
};
thread_local DecodeBudget budget;

constexpr size_t kHeader = 16; // keeps the block's size; 16 keeps malloc's alignment

void* BudgetMalloc(size_t size) {
    if (size > budget.Limit - budget.InUse || size > SIZE_MAX - kHeader)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    budget.InUse += size;
    budget.Peak = std::max(budget.Peak, budget.InUse);
    return block + kHeader;
}

void BudgetFree(void* p) {
    if (!p)
        return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    budget.InUse -= size;
    std::free(block);
}

void* BudgetRealloc(void* p, size_t size) {
    if (!p)
        return BudgetMalloc(size);
    size_t old = 0;
    std::memcpy(&old, static_cast<unsigned char*>(p) - kHeader, sizeof old);
    void* fresh = BudgetMalloc(size);
    if (!fresh)
        return nullptr; // stb frees the old block itself
    std::memcpy(fresh, p, std::min(old, size));
    BudgetFree(p);
    return fresh;
}

} // namespace

#define STBI_MALLOC(sz) BudgetMalloc(sz)
#define STBI_REALLOC(p, newsz) BudgetRealloc(p, newsz)
#define STBI_FREE(p) BudgetFree(p)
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

void FitInside(int& width, int& height, int maxSide) {
    if (maxSide <= 0 || (width <= maxSide && height <= maxSide))
        return;
    const double scale = static_cast<double>(maxSide) / std::max(width, height);
    width = std::clamp(static_cast<int>(std::lround(width * scale)), 1, maxSide);
    height = std::clamp(static_cast<int>(std::lround(height * scale)), 1, maxSide);
}

namespace {

// Box filter: each kept pixel is the mean of the source pixels under it.
std::vector<uint8_t> Shrink(const stbi_uc* src, int w, int h, int outW, int outH) {
    std::vector<uint8_t> out(static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4);
    for (int y = 0; y < outH; ++y) {
        const int y0 = static_cast<int>(static_cast<int64_t>(y) * h / outH);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * h / outH));
        for (int x = 0; x < outW; ++x) {
            const int x0 = static_cast<int>(static_cast<int64_t>(x) * w / outW);
            const int x1 =
                std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * w / outW));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const stbi_uc* row = src + (static_cast<size_t>(sy) * w + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, row += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += row[c];
            }
            const uint64_t n = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
            uint8_t* dst = &out[(static_cast<size_t>(y) * outW + x) * 4];
            for (int c = 0; c < 4; ++c)
                dst[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

// stb_image 2.27 builds a JPEG Huffman table without checking that its 16 counts add up to at
// most 256 codes, and writes past the table when they do not (found by fuzzing). Every DHT
// segment of a possible JPEG is checked as stb would read it before stb sees the bytes. A PNG,
// GIF or BMP never starts with 0xFF, so only JPEG candidates are scanned.
bool JpegHuffmanTablesFit(std::string_view bytes) {
    if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != 0xFF)
        return true;
    auto at = [&](size_t i) -> unsigned {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; // stb reads 0 past
    };
    for (size_t i = bytes.find("\xFF\xC4"); i != std::string_view::npos;
         i = bytes.find("\xFF\xC4", i + 1)) {
        long length = static_cast<long>(at(i + 2) << 8 | at(i + 3)) - 2;
        size_t p = i + 4;
        while (length > 0 && p < bytes.size()) {
            unsigned codes = 0;
            for (size_t k = 0; k < 16; ++k)
                codes += at(p + 1 + k);
            if (codes > 256)
                return false;
            p += 17 + codes;
            length -= 17 + static_cast<long>(codes);
        }
    }
    return true;
}

} // namespace

size_t LastDecodePeakBytes() {
    return budget.Peak;
}

std::optional<ImageData> DecodeImage(std::string_view bytes, const PictureLimits& limits) {
    budget = DecodeBudget{limits.MaxDecodeBytes, 0, 0};
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!JpegHuffmanTablesFit(bytes))
        return std::nullopt;
    // The header alone gives the size, so an oversized picture is refused before decoding.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels))
        return std::nullopt;
    if (w <= 0 || h <= 0 ||
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > limits.MaxSourcePixels)
        return std::nullopt;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels)
        return std::nullopt;
    ImageData image;
    image.Width = w;
    image.Height = h;
    FitInside(image.Width, image.Height, limits.MaxSide);
    if (image.Width == w && image.Height == h)
        image.Rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    else
        image.Rgba = Shrink(pixels, w, h, image.Width, image.Height);
    stbi_image_free(pixels);
    return image;
}

} // namespace hh
