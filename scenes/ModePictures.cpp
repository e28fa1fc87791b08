// SPDX-License-Identifier: GPL-3.0-or-later
// Mode card pictures, painted back to front: each layer is a shape given by a signed distance
// (negative inside) and a colour that may vary over the picture; its edge is blended over one
// pixel so the picture stays smooth when the card scales.
#include "scenes/ModePictures.h"

#include "engine/render/Noise.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace mode_pictures {
namespace {

using glm::vec2;
using glm::vec3;

constexpr float kAspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);

// x runs 0..kAspect left to right, y 0..1 bottom to top.
class Painter {
public:
    Painter() : pixels_(static_cast<size_t>(kWidth * kHeight), vec3(0.0f)) {}

    void Layer(const std::function<float(vec2)>& shape, const std::function<vec3(vec2)>& color) {
        const float pixel = 1.0f / static_cast<float>(kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const vec2 p((x + 0.5f) * pixel, 1.0f - (y + 0.5f) * pixel);
                const float coverage = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
                if (coverage <= 0.0f)
                    continue;
                vec3& out = pixels_[static_cast<size_t>(y * kWidth + x)];
                out = glm::mix(out, color(p), coverage);
            }
        }
    }
    void Layer(const std::function<float(vec2)>& shape, vec3 color) {
        Layer(shape, [color](vec2) { return color; });
    }

    hh::Sprite Finish(const char* name) const {
        std::vector<uint8_t> rgba(pixels_.size() * 4, 255);
        for (size_t i = 0; i < pixels_.size(); ++i) {
            const vec3 c = glm::clamp(pixels_[i], vec3(0.0f), vec3(1.0f)) * 255.0f;
            for (int k = 0; k < 3; ++k)
                rgba[i * 4 + k] = static_cast<uint8_t>(std::lround(c[k]));
        }
        auto texture = hh::Texture::FromRgba(kWidth, kHeight, std::move(rgba), name);
        texture->Repeat = false;
        texture->Mipmaps = false;
        return hh::Sprite::FromTexture(std::move(texture));
    }

private:
    std::vector<vec3> pixels_;
};

float Everywhere(vec2) {
    return -1.0f;
}

// Below the curve y = top(x): the ground of a skyline, a hill, a field. Divided by the slope so
// steep edges stay one pixel soft.
float Under(vec2 p, const std::function<float(float)>& top) {
    const float e = 0.002f;
    const float slope = (top(p.x + e) - top(p.x - e)) / (2.0f * e);
    return (p.y - top(p.x)) / std::sqrt(1.0f + slope * slope);
}

float Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

float Rect(vec2 p, vec2 lo, vec2 hi) {
    const vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    const vec2 q = glm::abs(p - c) - half;
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
}

float Triangle(vec2 p, vec2 base, float halfWidth, float height) {
    // An upright isosceles triangle: a pine, a cone.
    const float t = std::clamp((p.y - base.y) / height, 0.0f, 1.0f);
    const float side = std::abs(p.x - base.x) - halfWidth * (1.0f - t);
    return std::max({side, base.y - p.y, p.y - base.y - height});
}

float Noise(vec2 p, float scale, uint32_t seed) {
    return hh::FractalNoise(p.x * scale, p.y * scale, 4, 0, seed);
}

void Sky(Painter& paint, vec3 zenith, vec3 horizon) {
    paint.Layer(Everywhere, [=](vec2 p) { return glm::mix(horizon, zenith, p.y * p.y); });
}

void Clouds(Painter& paint, float y, uint32_t seed) {
    paint.Layer(
        [=](vec2 p) {
            return 0.62f - Noise({p.x * 0.6f, (p.y - y) * 2.2f}, 4.0f, seed) +
                   8.0f * std::max(std::abs(p.y - y) - 0.08f, 0.0f);
        },
        vec3(0.97f, 0.98f, 1.0f));
}

// Rolling green country: far blue hills, fields in stripes, a hedge line, a lane and a barn.
void PaintHill(Painter& paint) {
    Sky(paint, {0.28f, 0.52f, 0.90f}, {0.78f, 0.88f, 0.98f});
    paint.Layer([](vec2 p) { return Circle(p, {1.08f, 0.84f}, 0.07f); }, vec3(1.0f, 0.95f, 0.7f));
    Clouds(paint, 0.8f, 11);
    paint.Layer(
        [](vec2 p) {
            return Under(p, [](float x) { return 0.58f + 0.08f * std::sin(x * 5.0f + 1.0f); });
        },
        vec3(0.45f, 0.62f, 0.62f));
    auto field = [](float x) { return 0.46f + 0.1f * std::sin(x * 3.1f + 0.4f); };
    paint.Layer([=](vec2 p) { return Under(p, field); },
                [=](vec2 p) {
                    // Stripes of crops running down the slope, darker lower down.
                    const float stripe =
                        0.5f + 0.5f * std::sin((p.x * 1.4f + (field(p.x) - p.y) * 3.0f) * 40.0f);
                    const vec3 grass =
                        glm::mix(vec3(0.36f, 0.62f, 0.22f), vec3(0.50f, 0.72f, 0.28f), stripe);
                    return grass * (0.75f + 0.5f * p.y);
                });
    // A hedge along the field's top edge.
    paint.Layer(
        [=](vec2 p) {
            return std::abs(p.y - field(p.x) + 0.01f) - 0.012f - 0.012f * Noise(p, 30.0f, 3);
        },
        vec3(0.16f, 0.34f, 0.12f));
    // A red barn on the skyline with its grey roof.
    paint.Layer(
        [](vec2 p) {
            return Rect(p, {0.22f, 0.5f}, {0.36f, 0.6f});
        },
        vec3(0.72f, 0.2f, 0.16f));
    paint.Layer(
        [](vec2 p) {
            return Triangle(p, {0.29f, 0.6f}, 0.085f, 0.06f);
        },
        vec3(0.35f, 0.36f, 0.4f));
    // The lane winding down to the front.
    paint.Layer(
        [](vec2 p) {
            const float centre = 0.78f + 0.18f * std::sin(p.y * 7.0f);
            const float half = 0.02f + 0.16f * (0.5f - std::min(p.y, 0.5f));
            return std::max(std::abs(p.x - centre) - half, p.y - 0.48f);
        },
        vec3(0.72f, 0.62f, 0.44f));
}

// Rough country: brown earth with tyre tracks through it, dark pines and rocks.
void PaintOffroad(Painter& paint) {
    Sky(paint, {0.36f, 0.56f, 0.84f}, {0.86f, 0.84f, 0.76f});
    Clouds(paint, 0.82f, 21);
    for (int i = 0; i < 9; ++i) {
        const float x = 0.06f + i * 0.155f + 0.03f * std::sin(i * 7.3f);
        const float h = 0.14f + 0.05f * std::sin(i * 3.7f);
        paint.Layer(
            [=](vec2 p) {
                return Triangle(p, {x, 0.5f}, 0.05f, h);
            },
            vec3(0.12f, 0.28f, 0.16f));
    }
    auto ground = [](float x) {
        return 0.52f + 0.05f * std::sin(x * 6.0f) + 0.02f * std::sin(x * 17.0f);
    };
    paint.Layer([=](vec2 p) { return Under(p, ground); },
                [](vec2 p) {
                    const float n = Noise(p, 18.0f, 7);
                    return glm::mix(vec3(0.42f, 0.30f, 0.18f), vec3(0.62f, 0.48f, 0.30f), n) *
                           (0.7f + 0.6f * p.y);
                });
    // Two tyre tracks sweeping in from the front, narrowing with distance.
    for (float side : {-1.0f, 1.0f}) {
        paint.Layer(
            [=](vec2 p) {
                const float depth = std::clamp(p.y / 0.5f, 0.0f, 1.0f);
                const float centre = 0.66f + 0.3f * (1.0f - depth) * std::sin(depth * 4.0f) +
                                     side * 0.2f * (1.0f - depth * 0.85f);
                return std::max(std::abs(p.x - centre) - 0.03f * (1.0f - depth * 0.8f), p.y - 0.5f);
            },
            vec3(0.28f, 0.19f, 0.11f));
    }
    const vec2 rocks[] = {{0.18f, 0.16f}, {1.12f, 0.22f}, {0.36f, 0.36f}};
    for (size_t i = 0; i < std::size(rocks); ++i) {
        const vec2 c = rocks[i];
        const float r = 0.07f - 0.015f * static_cast<float>(i);
        paint.Layer([=](vec2 p) { return std::max(Circle(p, c, r), c.y - p.y - r * 0.2f); },
                    [=](vec2 p) { return vec3(0.5f, 0.5f, 0.52f) * (0.8f + 2.0f * (p.y - c.y)); });
    }
}

// The town at dusk: a skyline of blocks with lit windows, a street lamp, the road in front.
void PaintCity(Painter& paint) {
    Sky(paint, {0.18f, 0.22f, 0.45f}, {0.95f, 0.62f, 0.42f});
    auto heightAt = [](float x) {
        const int block = static_cast<int>(std::floor(x / 0.12f));
        return 0.45f + 0.38f * hh::Hash01(block, 0, 5);
    };
    paint.Layer(
        [=](vec2 p) {
            // Blocks are flat-topped: a plain distance to the top edge reads right away from
            // corners.
            return p.y - heightAt(p.x);
        },
        [=](vec2 p) {
            const int block = static_cast<int>(std::floor(p.x / 0.12f));
            const float tone = 0.22f + 0.14f * hh::Hash01(block, 1, 5);
            vec3 wall(tone, tone * 1.02f, tone * 1.15f);
            // Windows in a grid, some lit.
            const float wx = std::fmod(p.x, 0.04f), wy = std::fmod(p.y, 0.05f);
            const bool inWindow = wx > 0.014f && wx < 0.03f && wy > 0.018f && wy < 0.038f &&
                                  p.y < heightAt(p.x) - 0.02f;
            if (inWindow) {
                const int cx = static_cast<int>(p.x / 0.04f), cy = static_cast<int>(p.y / 0.05f);
                wall = hh::Hash01(cx, cy, 9) > 0.45f ? vec3(1.0f, 0.85f, 0.45f)
                                                     : vec3(0.1f, 0.12f, 0.2f);
            }
            return wall;
        });
    paint.Layer([](vec2 p) { return p.y - 0.34f; }, vec3(0.55f, 0.55f, 0.58f)); // pavement
    paint.Layer([](vec2 p) { return p.y - 0.3f; }, vec3(0.2f, 0.21f, 0.24f));   // road
    paint.Layer(
        [](vec2 p) {
            const float dash = std::fmod(p.x + 10.0f, 0.2f) - 0.1f;
            return std::max(std::abs(p.y - 0.15f) - 0.012f, std::abs(dash) - 0.05f);
        },
        vec3(0.95f, 0.95f, 0.9f));
    paint.Layer([](vec2 p) { return Rect(p, {1.0f, 0.34f}, {1.015f, 0.62f}); }, vec3(0.15f));
    paint.Layer(
        [](vec2 p) {
            return Circle(p, {1.0f, 0.63f}, 0.05f);
        },
        [](vec2 p) {
            return glm::mix(vec3(1.0f, 0.9f, 0.6f), vec3(0.95f, 0.62f, 0.42f),
                            std::min(glm::length(p - vec2(1.0f, 0.63f)) / 0.05f, 1.0f));
        });
    paint.Layer([](vec2 p) { return Circle(p, {1.0f, 0.63f}, 0.018f); }, vec3(1.0f, 0.97f, 0.8f));
}

// Churned ground: mounds with light tops and dark troughs, deep ruts full of muddy water.
void PaintBumpy(Painter& paint) {
    // Under a grey sky after rain.
    Sky(paint, {0.52f, 0.56f, 0.62f}, {0.80f, 0.80f, 0.78f});
    Clouds(paint, 0.8f, 31);
    auto ground = [](float x) { return 0.58f + 0.03f * std::sin(x * 9.0f); };
    paint.Layer([=](vec2 p) { return Under(p, ground); },
                [](vec2 p) {
                    // Rows of bumps, closer together with distance.
                    const float depth = 1.0f - p.y / 0.6f;
                    const float wave =
                        std::sin((p.y * p.y * -14.0f + p.y * 60.0f) + std::sin(p.x * 8.0f));
                    const float n = Noise(p, 24.0f, 13);
                    const vec3 earth =
                        glm::mix(vec3(0.33f, 0.24f, 0.16f), vec3(0.58f, 0.45f, 0.30f),
                                 0.5f + 0.35f * wave + 0.3f * (n - 0.5f));
                    return earth * (0.7f + 0.4f * depth);
                });
    for (int i = 0; i < 3; ++i) {
        const vec2 c(0.25f + i * 0.42f, 0.12f + 0.12f * (i % 2));
        const float r = 0.11f - 0.02f * i;
        paint.Layer(
            [=](vec2 p) {
                const vec2 q((p.x - c.x) / 2.2f, p.y - c.y);
                return glm::length(q) - r * 0.25f;
            },
            [=](vec2 p) {
                return glm::mix(vec3(0.30f, 0.26f, 0.2f), vec3(0.55f, 0.6f, 0.68f),
                                std::clamp((p.y - c.y) * 20.0f + 0.5f, 0.0f, 1.0f));
            });
    }
    // Grass tufts on the far ridge.
    paint.Layer(
        [=](vec2 p) {
            return std::abs(p.y - ground(p.x) + 0.01f) - 0.01f - 0.015f * Noise(p, 40.0f, 17);
        },
        vec3(0.3f, 0.45f, 0.18f));
}

// The yard seen from above: painted bays, one marked in gold with cones at its corners.
void PaintParking(Painter& paint) {
    paint.Layer(Everywhere, [](vec2 p) {
        const float n = Noise(p, 60.0f, 41);
        return glm::mix(vec3(0.26f, 0.27f, 0.29f), vec3(0.36f, 0.37f, 0.39f), n);
    });
    const float bayWidth = 0.22f;
    for (int i = 0; i <= 6; ++i) {
        const float x = 0.0f + i * bayWidth;
        paint.Layer(
            [=](vec2 p) {
                return Rect(p, {x - 0.008f, 0.58f}, {x + 0.008f, 0.98f});
            },
            vec3(0.92f));
        paint.Layer(
            [=](vec2 p) {
                return Rect(p, {x - 0.008f, 0.02f}, {x + 0.008f, 0.42f});
            },
            vec3(0.92f));
    }
    // The target bay: a gold frame with a "P" in its floor.
    const vec2 lo(3 * bayWidth + 0.02f, 0.05f), hi(4 * bayWidth - 0.02f, 0.4f);
    paint.Layer([=](vec2 p) { return std::abs(Rect(p, lo, hi)) - 0.012f; }, vec3(1.0f, 0.8f, 0.2f));
    const vec2 c = (lo + hi) * 0.5f;
    paint.Layer(
        [=](vec2 p) {
            const float stem = Rect(p, c + vec2(-0.05f, -0.1f), c + vec2(-0.02f, 0.1f));
            const vec2 bowl = c + vec2(-0.02f, 0.045f);
            const float ring = std::abs(Circle(p, bowl, 0.04f)) - 0.015f;
            return std::min(stem, std::max(ring, bowl.x - p.x));
        },
        vec3(1.0f, 0.8f, 0.2f));
    for (float x : {lo.x, hi.x})
        paint.Layer(
            [=](vec2 p) {
                return Triangle(p, {x, 0.41f}, 0.025f, 0.07f);
            },
            [](vec2 p) {
                return std::fmod(p.y, 0.04f) < 0.02f ? vec3(0.98f, 0.45f, 0.1f) : vec3(0.95f);
            });
    // A tractor roof seen from above, waiting at the far row.
    paint.Layer(
        [](vec2 p) {
            return Rect(p, {0.26f, 0.64f}, {0.4f, 0.92f}) - 0.01f;
        },
        vec3(0.2f, 0.55f, 0.25f));
    paint.Layer(
        [](vec2 p) {
            return Rect(p, {0.28f, 0.72f}, {0.38f, 0.86f});
        },
        vec3(0.75f, 0.85f, 0.9f));
}

hh::Sprite Paint(LevelMode mode) {
    Painter paint;
    switch (mode) {
    case LevelMode::Hill:
        PaintHill(paint);
        return paint.Finish("HillModePicture");
    case LevelMode::Offroad:
        PaintOffroad(paint);
        return paint.Finish("OffroadModePicture");
    case LevelMode::City:
        PaintCity(paint);
        return paint.Finish("CityModePicture");
    case LevelMode::Bumpy:
        PaintBumpy(paint);
        return paint.Finish("BumpyModePicture");
    case LevelMode::Parking:
        PaintParking(paint);
        return paint.Finish("ParkingModePicture");
    }
    return paint.Finish("ModePicture");
}

} // namespace

hh::Sprite Picture(LevelMode mode) {
    static std::array<hh::Sprite, kLevelModeCount> pictures;
    hh::Sprite& s = pictures[static_cast<size_t>(ModeIndex(mode))];
    if (s.Empty())
        s = Paint(mode);
    return s;
}

} // namespace mode_pictures
