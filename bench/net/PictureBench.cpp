// SPDX-License-Identifier: GPL-3.0-or-later
// What a downloaded picture costs to decode: time, and the peak memory (the decoder's working
// memory at its highest plus the kept picture), under the default limits and under the old ones
// (4096 px a side, kept whole, no budget).
#include "engine/net/ImageData.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One flat opaque colour over the whole picture, so the file is far smaller than the pixels it
// unpacks to: 4096 x 4096 at 4 bytes each is 64 MB.
std::string Png(int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 200;
        px[i + 3] = 255;
    }
    std::string out;
    stbi_write_png_compression_level = 9;
    // The writer hands its output to the callback, which appends it to the string passed as
    // context; the last argument is the row stride, w * 4 bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

// Low byte first, as BMP headers store numbers: Le(70, 4) gives the bytes 46 00 00 00 in hex.
std::string Le(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

// The headers take 14 + 40 = 54 bytes, which is also the pixel offset written, and 16 bytes of
// pixels bring the file to the 70 it declares. At 32 bits that is four pixels, whatever w and h
// claim.
std::string Bmp70Claiming(uint32_t w, uint32_t h) {
    std::string b = "BM" + Le(70, 4) + Le(0, 4) + Le(54, 4);
    b += Le(40, 4) + Le(w, 4) + Le(h, 4) + Le(1, 2) + Le(32, 2) + Le(0, 4) + Le(16, 4);
    b += Le(2835, 4) + Le(2835, 4) + Le(0, 4) + Le(0, 4);
    return b + std::string(16, '\x7f');
}

// All four files are encoded on the first call, which BM_Decode makes before its timed loop. Their
// order must match kNames, as one index picks from both.
const std::string& Input(int which) {
    static const std::string inputs[] = {Png(4096, 4096), Bmp70Claiming(4096, 4096),
                                         Png(2048, 1024), Png(1024, 512)};
    return inputs[which];
}
const char* kNames[] = {"PngBomb4096", "Bmp70Bytes4096", "Banner2048x1024", "Banner1024x512"};

const hh::PictureLimits kOld{4096, 4096u * 4096u, SIZE_MAX};

// Args: input, 0 = default limits / 1 = old limits.
void BM_Decode(benchmark::State& state) {
    const std::string& bytes = Input(static_cast<int>(state.range(0)));
    const hh::PictureLimits limits = state.range(1) ? kOld : hh::PictureLimits{};
    size_t kept = 0;
    for (auto _ : state) {
        auto image = hh::DecodeImage(bytes, limits);
        // A refused picture keeps nothing, so peak_MB then shows the decoder's working memory
        // alone.
        kept = image ? image->Rgba.size() : 0;
        benchmark::DoNotOptimize(image);
    }
    const double mb = 1024.0 * 1024.0;
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["kept_MB"] = static_cast<double>(kept) / mb;
    state.counters["peak_MB"] = static_cast<double>(hh::LastDecodePeakBytes() + kept) / mb;
    state.SetLabel(std::string(kNames[state.range(0)]) + (state.range(1) ? " old" : " default"));
}
BENCHMARK(BM_Decode)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
