// SPDX-License-Identifier: GPL-3.0-or-later
// Triangles for the HUD's drawn insets (the top view, the minimap's route and target, the
// bay's marker): convex fills, lines and dots in the element's -1..1 square, written straight
// into the frame's draw list inside one clipped command.
#pragma once

#include "engine/ui/Graphic.h"

#include <cstdint>
#include <vector>

// Writes triangles straight into the frame's list, inside one clipped command.
class InsetPainter {
public:
    InsetPainter(const hh::UiDrawContext& c, hh::Vec2 centre, float half)
        : c_(c), centre_(centre), half_(half) {}

    hh::Vec2 Element(hh::Vec2 inset) const { return centre_ + inset * half_; }
    void Begin(hh::Vec4 clip) {
        hh::UiDrawCommand cmd;
        cmd.FirstIndex = static_cast<uint32_t>(c_.List->Indices.size());
        cmd.Clip = true;
        cmd.ClipRect = clip;
        c_.List->Commands.push_back(cmd);
    }
    // A convex polygon in inset units, as a fan.
    void Fill(const std::vector<hh::Vec2>& points, hh::Vec4 color) {
        if (points.size() < 3)
            return;
        const auto base = static_cast<uint32_t>(c_.List->Vertices.size());
        for (const hh::Vec2& p : points)
            Vertex(Element(p), color);
        for (uint32_t i = 1; i + 1 < points.size(); ++i)
            Triangle(base, base + i, base + i + 1);
    }
    // A line `width` element units wide.
    void Line(hh::Vec2 a, hh::Vec2 b, float width, hh::Vec4 color) {
        const hh::Vec2 ea = Element(a), eb = Element(b);
        const hh::Vec2 d = eb - ea;
        const float length = glm::length(d);
        if (length < 1e-4f)
            return;
        const hh::Vec2 n = hh::Vec2(-d.y, d.x) / length * (width * 0.5f);
        const auto base = static_cast<uint32_t>(c_.List->Vertices.size());
        for (const hh::Vec2 p : {ea - n, eb - n, eb + n, ea + n})
            Vertex(p, color);
        Triangle(base, base + 1, base + 2);
        Triangle(base, base + 2, base + 3);
    }
    void Outline(const std::vector<hh::Vec2>& points, float width, hh::Vec4 color) {
        for (size_t i = 0; i < points.size(); ++i)
            Line(points[i], points[(i + 1) % points.size()], width, color);
    }
    void Dot(hh::Vec2 at, float size, hh::Vec4 color) {
        const hh::Vec2 e = Element(at);
        const float h = size * 0.5f;
        const auto base = static_cast<uint32_t>(c_.List->Vertices.size());
        for (const hh::Vec2 p :
             {e + hh::Vec2(-h, -h), e + hh::Vec2(h, -h), e + hh::Vec2(h, h), e + hh::Vec2(-h, h)})
            Vertex(p, color);
        Triangle(base, base + 1, base + 2);
        Triangle(base, base + 2, base + 3);
    }

private:
    void Vertex(hh::Vec2 element, hh::Vec4 color) {
        const hh::Vec4 p = c_.Matrix * hh::Vec4(element, 0.0f, 1.0f);
        c_.List->Vertices.push_back({hh::Vec2(p.x, p.y), hh::Vec2(0.0f), color});
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t d) {
        for (uint32_t i : {a, b, d})
            c_.List->Indices.push_back(i);
        c_.List->Commands.back().IndexCount += 3;
    }

    const hh::UiDrawContext& c_;
    hh::Vec2 centre_;
    float half_;
};

// The element's rectangle in window pixels: the clip of a Painter drawing over all of it.
inline hh::Vec4 WindowClip(const hh::UiDrawContext& context) {
    hh::Vec2 lo(1e30f), hi(-1e30f);
    const hh::Vec2 a = context.RectMin, b = context.RectMax;
    for (const hh::Vec2 corner : {a, b, hh::Vec2(a.x, b.y), hh::Vec2(b.x, a.y)}) {
        const hh::Vec4 p = context.Matrix * hh::Vec4(corner, 0.0f, 1.0f);
        lo = glm::min(lo, hh::Vec2(p.x, p.y));
        hi = glm::max(hi, hh::Vec2(p.x, p.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
