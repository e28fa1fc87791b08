// HUD pictures from signed distances: each shape is a distance function over -1..1, turned into
// coverage over one pixel so edges stay smooth at any size the image is drawn.
#include "scenes/HudArt.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace hud_art {
namespace {

using Shape = std::function<float(glm::vec2)>; // negative inside, in units of half the picture

hh::Sprite Draw(const char* name, int size, const Shape& shape) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size * size) * 4, 255);
    const float pixel = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const glm::vec2 p((x + 0.5f) * pixel - 1.0f, 1.0f - (y + 0.5f) * pixel);
            const float coverage = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
            rgba[static_cast<size_t>(y * size + x) * 4 + 3] =
                static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    auto texture = hh::Texture::FromRgba(size, size, std::move(rgba), name);
    texture->Repeat = false;
    texture->Mipmaps = false;
    return hh::Sprite::FromTexture(std::move(texture));
}

float Circle(glm::vec2 p, float r) {
    return glm::length(p) - r;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

float Box(glm::vec2 p, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A triangle pointing along +x (or -x), with rounded corners.
float Triangle(glm::vec2 p, bool left) {
    if (left)
        p.x = -p.x;
    const glm::vec2 a(-0.45f, 0.62f), b(-0.45f, -0.62f), c(0.7f, 0.0f);
    auto edge = [&](glm::vec2 e0, glm::vec2 e1) {
        // Outward normal of an edge of the clockwise triangle a, c, b.
        const glm::vec2 n = glm::normalize(glm::vec2(e0.y - e1.y, e1.x - e0.x));
        return glm::dot(p - e0, n);
    };
    return std::max({edge(a, c), edge(c, b), edge(b, a)}) + 0.04f;
}

} // namespace

hh::Sprite Disc() {
    static const hh::Sprite s = Draw("HudDisc", 128, [](glm::vec2 p) { return Circle(p, 0.97f); });
    return s;
}

hh::Sprite Ring() {
    static const hh::Sprite s =
        Draw("HudRing", 128, [](glm::vec2 p) { return std::abs(Circle(p, 0.88f)) - 0.09f; });
    return s;
}

hh::Sprite Wheel() {
    static const hh::Sprite s = Draw("HudWheel", 256, [](glm::vec2 p) {
        float d = std::abs(Circle(p, 0.84f)) - 0.12f; // rim
        d = std::min(d, Circle(p, 0.2f));             // hub
        d = std::min(d, Segment(p, {0, 0}, {-0.8f, 0.05f}, 0.09f));
        d = std::min(d, Segment(p, {0, 0}, {0.8f, 0.05f}, 0.09f));
        d = std::min(d, Segment(p, {0, 0}, {0, -0.8f}, 0.09f));
        // A grip mark at the top shows how far the wheel is turned.
        d = std::min(d, Box(p - glm::vec2(0.0f, 0.84f), {0.06f, 0.14f}, 0.03f));
        return d;
    });
    return s;
}

hh::Sprite ArrowLeft() {
    static const hh::Sprite s =
        Draw("HudArrowLeft", 128, [](glm::vec2 p) { return Triangle(p, true); });
    return s;
}

hh::Sprite ArrowRight() {
    static const hh::Sprite s =
        Draw("HudArrowRight", 128, [](glm::vec2 p) { return Triangle(p, false); });
    return s;
}

hh::Sprite RoundedBox() {
    static const hh::Sprite s = Draw("HudRoundedBox", 128, [](glm::vec2 p) {
        return Box(p, {0.97f, 0.97f}, 0.3f);
    });
    return s;
}

} // namespace hud_art
