// SPDX-License-Identifier: GPL-3.0-or-later
// Text labels: a string drawn in DejaVu Sans (or a chosen font) inside the element's rectangle,
// aligned, wrapped at spaces, with an optional outline or drop shadow to stay readable over
// pictures. Labels do not catch the pointer unless asked to.
#pragma once

#include "engine/core/Translate.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace hh {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A number as labels show it: general decimal form with up to seven significant digits, so a
// whole value has no decimal point (300) and others only the decimals they need (312.5, 299.9).
std::string FormatNumber(float value);

class Text : public Graphic {
public:
    Text() { RaycastTarget = false; }

    // The text as shown, in the language in force.
    const std::string& GetText() const;
    // A text of hh::Tr is looked up again whenever the language changes; plain text (a number,
    // a name) is shown as it is.
    void SetText(Phrase phrase);
    const Phrase& GetPhrase() const { return phrase_; }

    float FontSize = 40.0f; // canvas units from the top of the tallest letter to the lowest
    bool Bold = false;
    std::shared_ptr<Font> FontFace; // empty: DejaVu Sans, bold when Bold
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    bool Wrap = true; // break lines at spaces to fit the width
    float LineSpacing = 1.0f;
    // A text too long for its box (a longer language, a larger text size) is drawn smaller, down
    // to this share of FontSize, before it may overflow.
    float MinFitScale = 0.6f;

    // Every label's font size is multiplied by this (the player's text size, 1 to 2); a label
    // then shrinks back only as far as its box needs.
    static void SetTextScale(float scale);
    static float TextScale();

    bool Outline = false;
    Vec4 OutlineColor{0.0f, 0.0f, 0.0f, 0.85f};
    float OutlineWidth = 2.0f; // canvas units
    bool Shadow = false;
    Vec4 ShadowColor{0.0f, 0.0f, 0.0f, 0.6f};
    Vec2 ShadowOffset{2.0f, -2.0f}; // canvas units, y up

    // One laid-out line: the code points [Begin, End) and their width in canvas units.
    struct Line {
        size_t Begin = 0, End = 0;
        float Width = 0.0f;
    };
    // The lines this label breaks into within `maxWidth` canvas units (no limit when not
    // wrapping), at the given canvas scale.
    std::vector<Line> Layout(float maxWidth, float canvasScale = 1.0f) const;
    // Width of the widest line without wrapping, in canvas units.
    float PreferredWidth(float canvasScale = 1.0f) const;

    // How the text sits in a box of `box` canvas units: the font size it is drawn at (the text
    // size applied, shrunk to fit when needed), the widest line, the height of the lines, and
    // whether it fits: no line wider than the box, no word broken, the lines no taller.
    struct Fitting {
        float FontSize = 0.0f;
        float Width = 0.0f, Height = 0.0f;
        int Lines = 0;
        bool Fits = true;
    };
    Fitting FitIn(Vec2 box, float canvasScale = 1.0f) const;

    void Populate(const UiDrawContext& context) const override;
    void Describe(StateList& out) const override;

private:
    std::shared_ptr<Font> ResolveFont() const;
    void Refresh() const;
    std::vector<Line> LayoutAt(float fontSize, float maxWidth, float canvasScale,
                               bool* brokeWord) const;
    Fitting Measure(float fontSize, Vec2 box, float canvasScale) const;
    // Glyph quads in the element's frame, kept until anything that places them changes: most
    // labels stay the same for many frames.
    struct GlyphQuad {
        Vec2 Min, Max, UvTopLeft, UvBottomRight;
    };
    struct Cache {
        std::string Text;
        std::shared_ptr<Font> Face; // held, so the atlas below cannot be freed and replaced
        const Font::Atlas* Atlas = nullptr;
        float FontSize = 0.0f, LineSpacing = 0.0f, TextScale = 0.0f, MinFitScale = 0.0f;
        float CanvasScale = 0.0f;
        bool Wrap = false;
        TextAnchor Alignment = TextAnchor::MiddleCenter;
        Vec2 RectMin{0.0f}, RectMax{0.0f};
        std::vector<GlyphQuad> Quads;
    };
    const Cache& Placed(const UiDrawContext& context) const;

    mutable std::string text_;
    Phrase phrase_;
    mutable uint64_t phraseGeneration_ = 0;
    mutable Cache cache_;
};

} // namespace hh
