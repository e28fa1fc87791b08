// SPDX-License-Identifier: GPL-3.0-or-later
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

// A regular five-pointed star of outer radius r (after the exact star distance by angle folding).
float Star5(glm::vec2 p, float r, float inner) {
    const float k = 3.14159265f / 5.0f; // half the angle between two points
    float a = std::atan2(p.x, p.y);     // 0 at the top point
    a = std::fmod(a + 100.0f * k, 2.0f * k) - k;
    const glm::vec2 q = glm::length(p) * glm::vec2(std::abs(std::sin(a)), std::cos(a));
    // The edge from the point (0, r) to the inner corner at angle k.
    const glm::vec2 tip(0.0f, r), corner(inner * std::sin(k), inner * std::cos(k));
    const glm::vec2 e = corner - tip, w = q - tip;
    const float h = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    const float d = glm::length(w - e * h);
    const float side = e.x * w.y - e.y * w.x; // positive on the outer side of the edge
    return side > 0.0f ? d : -d;
}

// An arc of a circle round `centre`, within `halfAngle` of the +x axis.
float Arc(glm::vec2 p, glm::vec2 centre, float radius, float halfAngle, float halfWidth) {
    const glm::vec2 q = p - centre;
    const float a = std::atan2(q.y, q.x);
    if (std::abs(a) <= halfAngle)
        return std::abs(glm::length(q) - radius) - halfWidth;
    const glm::vec2 end =
        radius * glm::vec2(std::cos(halfAngle), a > 0 ? std::sin(halfAngle) : -std::sin(halfAngle));
    return glm::length(q - end) - halfWidth;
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

hh::Sprite Camera() {
    static const hh::Sprite s = Draw("HudCamera", 128, [](glm::vec2 p) {
        float body = Box(p - glm::vec2(0.0f, -0.08f), {0.86f, 0.56f}, 0.16f);
        body = std::min(body, Box(p - glm::vec2(-0.3f, 0.55f), {0.26f, 0.14f}, 0.06f));
        // The lens is cut out of the body, with its glass left standing inside.
        const float lens = Circle(p - glm::vec2(0.06f, -0.1f), 0.38f);
        body = std::max(body, -lens);
        return std::min(body, Circle(p - glm::vec2(0.06f, -0.1f), 0.24f));
    });
    return s;
}

hh::Sprite Headlight() {
    static const hh::Sprite s = Draw("HudHeadlight", 128, [](glm::vec2 p) {
        // The lamp: a "D" facing left, its flat side at x = 0.1.
        const glm::vec2 c(0.1f, 0.0f);
        float lamp = std::max(Circle(p - c, 0.55f), c.x - p.x);
        lamp = std::min(lamp, Box(p - glm::vec2(0.14f, 0.0f), {0.06f, 0.55f}, 0.02f));
        float beams = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const float y = 0.42f - i * 0.28f;
            beams = std::min(beams, Segment(p, {-0.9f, y - 0.1f}, {-0.2f, y}, 0.07f));
        }
        return std::min(lamp, beams);
    });
    return s;
}

hh::Sprite Pause() {
    static const hh::Sprite s = Draw("HudPause", 128, [](glm::vec2 p) {
        return std::min(Box(p - glm::vec2(-0.3f, 0.0f), {0.16f, 0.62f}, 0.06f),
                        Box(p - glm::vec2(0.3f, 0.0f), {0.16f, 0.62f}, 0.06f));
    });
    return s;
}

hh::Sprite Horn() {
    static const hh::Sprite s = Draw("HudHorn", 128, [](glm::vec2 p) {
        // The mouthpiece at the left, the bell flaring to the right.
        float horn = Box(p - glm::vec2(-0.66f, 0.0f), {0.14f, 0.16f}, 0.04f);
        const float t = std::clamp((p.x + 0.52f) / 0.72f, 0.0f, 1.0f); // 0 throat .. 1 bell
        const float half = 0.12f + 0.42f * t * t;
        const float bell = std::max(std::abs(p.y) - half, std::abs(p.x + 0.16f) - 0.36f);
        horn = std::min(horn, bell);
        float waves = Arc(p, {0.1f, 0.0f}, 0.62f, 0.7f, 0.06f);
        waves = std::min(waves, Arc(p, {0.1f, 0.0f}, 0.84f, 0.6f, 0.06f));
        return std::min(horn, waves);
    });
    return s;
}

hh::Sprite Padlock() {
    static const hh::Sprite s = Draw("HudPadlock", 128, [](glm::vec2 p) {
        const float body = Box(p - glm::vec2(0.0f, -0.3f), {0.62f, 0.5f}, 0.12f);
        // The shackle: the upper half of a ring, its legs running down into the body.
        const glm::vec2 q = p - glm::vec2(0.0f, 0.28f);
        float shackle = q.y > 0.0f ? std::abs(glm::length(q) - 0.38f) - 0.1f
                                   : std::abs(std::abs(q.x) - 0.38f) - 0.1f;
        shackle = std::max(shackle, -0.3f - q.y);
        const float keyhole = std::min(Circle(p - glm::vec2(0.0f, -0.2f), 0.13f),
                                       Box(p - glm::vec2(0.0f, -0.42f), {0.05f, 0.16f}, 0.02f));
        return std::min(std::max(body, -keyhole), shackle);
    });
    return s;
}

hh::Sprite Star() {
    static const hh::Sprite s = Draw("HudStar", 128, [](glm::vec2 p) {
        return Star5(p - glm::vec2(0.0f, -0.06f), 0.95f, 0.4f);
    });
    return s;
}

hh::Sprite Coin() {
    static const hh::Sprite s = Draw("HudCoin", 128, [](glm::vec2 p) {
        const float face = Circle(p, 0.95f);
        const float groove = std::abs(Circle(p, 0.74f)) - 0.045f; // between the rim and the face
        const float stamp = Star5(p - glm::vec2(0.0f, -0.04f), 0.48f, 0.2f);
        return std::max({face, -groove, -stamp});
    });
    return s;
}

} // namespace hud_art
