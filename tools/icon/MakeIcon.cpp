// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the game's icon, a red tractor towing a wooden trailer on a field under a blue sky, as
// PNGs of the sizes asked for. Run at build time: make_icon OUT_DIR 48 128 256 writes
// OUT_DIR/48/hitchhaul.png and so on. Shapes are laid out on a 256-unit square and every pixel
// averages a grid of samples, so small sizes stay smooth.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float R = 0, G = 0, B = 0, A = 0;
};

Rgba Mix(Rgba under, Rgba over) {
    const float a = over.A + under.A * (1.0f - over.A);
    if (a <= 0.0f)
        return {};
    auto c = [&](float o, float u) { return (o * over.A + u * under.A * (1.0f - over.A)) / a; };
    return {c(over.R, under.R), c(over.G, under.G), c(over.B, under.B), a};
}

constexpr Rgba Solid(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

// Signed distances (negative inside) in design units.
float RoundedBox(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}

// A wheel: a tyre with a tread, a coloured rim and a dark hub.
Rgba Wheel(Rgba under, float x, float y, float cx, float cy, float r, Rgba rim) {
    const float angle = std::atan2(y - cy, x - cx);
    const float tread = std::cos(angle * 14.0f) > 0.0f ? r * 0.06f : 0.0f;
    if (Circle(x, y, cx, cy, r + tread) < 0.0f)
        under = Solid(0.10f, 0.10f, 0.11f);
    if (Circle(x, y, cx, cy, r * 0.56f) < 0.0f)
        under = rim;
    if (Circle(x, y, cx, cy, r * 0.22f) < 0.0f)
        under = Solid(0.25f, 0.22f, 0.18f);
    return under;
}

// The colour at one point of the 256-unit design square.
Rgba Sample(float x, float y) {
    const float tile = RoundedBox(x, y, 6, 6, 250, 250, 46);
    if (tile > 0.0f)
        return {};
    const float horizon = 168.0f;
    Rgba c = y < horizon ? Solid(0.36f + 0.30f * y / horizon, 0.62f + 0.22f * y / horizon, 0.95f)
                         : Solid(0.32f, 0.62f - 0.12f * (y - horizon) / 80.0f, 0.20f);
    // A dark rim round the tile.
    if (tile > -5.0f)
        c = Mix(c, {0.10f, 0.22f, 0.10f, 0.55f});
    // The shadow under the rig.
    const float sx = (x - 128.0f) / 112.0f, sy = (y - 204.0f) / 10.0f;
    if (sx * sx + sy * sy < 1.0f)
        c = Mix(c, {0.0f, 0.0f, 0.0f, 0.25f});

    const Rgba red = Solid(0.84f, 0.14f, 0.11f);
    const Rgba darkRed = Solid(0.58f, 0.08f, 0.07f);
    const Rgba wood = Solid(0.94f, 0.70f, 0.22f);
    const Rgba plank = Solid(0.70f, 0.46f, 0.12f);
    const Rgba yellow = Solid(0.98f, 0.82f, 0.12f);
    const Rgba steel = Solid(0.22f, 0.22f, 0.24f);

    // Trailer: a wooden box on one wheel, drawbar to the tractor's hitch.
    if (Segment(x, y, 96, 170, 122, 178, 3.5f) < 0.0f)
        c = steel;
    if (RoundedBox(x, y, 16, 112, 104, 172, 5) < 0.0f) {
        c = wood;
        if (std::fmod(y - 112.0f, 20.0f) < 3.0f || RoundedBox(x, y, 16, 112, 104, 172, 5) > -4.0f)
            c = plank;
    }
    c = Wheel(c, x, y, 60, 180, 22, Solid(0.80f, 0.80f, 0.78f));

    // Tractor: bonnet, cab with its window and roof, exhaust, the big rear and small front wheel.
    if (RoundedBox(x, y, 118, 122, 236, 176, 8) < 0.0f)
        c = red;
    if (RoundedBox(x, y, 118, 150, 236, 176, 8) < 0.0f && y > 150.0f)
        c = darkRed;
    if (RoundedBox(x, y, 120, 58, 172, 150, 6) < 0.0f)
        c = red;
    if (RoundedBox(x, y, 129, 68, 163, 112, 4) < 0.0f)
        c = Mix(Solid(0.70f, 0.88f, 0.98f), {1, 1, 1, (y < 85.0f && x < 146.0f) ? 0.45f : 0.0f});
    if (RoundedBox(x, y, 112, 50, 180, 62, 4) < 0.0f)
        c = darkRed;
    if (RoundedBox(x, y, 204, 84, 212, 124, 3) < 0.0f)
        c = steel;
    if (RoundedBox(x, y, 226, 132, 240, 144, 3) < 0.0f)
        c = Solid(1.0f, 0.95f, 0.70f); // headlight
    c = Wheel(c, x, y, 142, 176, 40, yellow);
    c = Wheel(c, x, y, 214, 186, 24, yellow);

    // Soft edge of the tile itself.
    c.A *= std::clamp(-tile, 0.0f, 1.0f);
    return c;
}

bool WriteIcon(const std::filesystem::path& file, int size) {
    const int grid = size <= 64 ? 8 : 4;
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    const float unit = 256.0f / static_cast<float>(size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < grid; ++j) {
                for (int i = 0; i < grid; ++i) {
                    const Rgba s =
                        Sample((px + (i + 0.5f) / grid) * unit, (py + (j + 0.5f) / grid) * unit);
                    r += s.R * s.A;
                    g += s.G * s.A;
                    b += s.B * s.A;
                    a += s.A;
                }
            }
            unsigned char* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            const float n = static_cast<float>(grid * grid);
            auto byte = [](float v) {
                return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            out[0] = byte(a > 0 ? r / a : 0);
            out[1] = byte(a > 0 ? g / a : 0);
            out[2] = byte(a > 0 ? b / a : 0);
            out[3] = byte(a / n);
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4) != 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon OUT_DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "make_icon: size '%s' is not from 16 to 1024\n", argv[i]);
            return 2;
        }
        const auto file = std::filesystem::path(argv[1]) / std::to_string(size) / "hitchhaul.png";
        if (!WriteIcon(file, size)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
