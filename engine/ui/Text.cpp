// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace hh {

namespace {

// Breaks a label's phrase into lines, finds a font size that suits its box, and turns the result
// into glyph quads. Populate asks Placed for the quads; on a cache miss Placed calls FitIn, which
// tries sizes through Measure, then lays the text out once more at the chosen size. Refresh keeps
// the translated string current and has to run before text_ is read. Measurements are in canvas
// units, while atlases are chosen by pixel size, so each step rescales by font size over atlas
// size.
int PixelSizeFor(float fontSize, float canvasScale) {
    const float px = fontSize * (canvasScale > 0.0f ? canvasScale : 1.0f);
    return static_cast<int>(std::lround(std::max(px, 1.0f)));
}

float AdvanceOf(const Font::Atlas& atlas, uint32_t cp) {
    if (cp == '\t')
        cp = ' ';
    const Font::Glyph* g = atlas.Find(cp);
    return g ? g->Advance : 0.0f;
}

} // namespace

std::string FormatNumber(float value) {
    // The longest finite results look like -1.234567e+38, well within 32 bytes.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

namespace {
// Shared by all labels. Placed compares it with the value in its cache, so a change takes effect
// at each label's next draw.
float textScale = 1.0f;
} // namespace

void Text::SetTextScale(float scale) {
    textScale = scale < 0.5f ? 0.5f : (scale > 3.0f ? 3.0f : scale);
}

float Text::TextScale() {
    return textScale;
}

std::shared_ptr<Font> Text::ResolveFont() const {
    return FontFace ? FontFace : Font::Default(Bold);
}

const std::string& Text::GetText() const {
    Refresh();
    return text_;
}

void Text::SetText(Phrase phrase) {
    phrase_ = std::move(phrase);
    // Clears the stamp so that Refresh looks the new phrase up; with the stamp still current it
    // would return early and keep the old words.
    phraseGeneration_ = 0;
    Refresh();
}

void Text::Refresh() const {
    const uint64_t now = translation::Generation();
    if (phraseGeneration_ == now)
        return;
    phraseGeneration_ = now;
    text_ = phrase_.Str();
}

std::vector<Text::Line> Text::Layout(float maxWidth, float canvasScale) const {
    return LayoutAt(FontSize, maxWidth, canvasScale, nullptr);
}

std::vector<Text::Line> Text::LayoutAt(float fontSize, float maxWidth, float canvasScale,
                                       bool* brokeWord) const {
    Refresh();
    std::vector<Line> lines;
    const std::shared_ptr<Font> font = ResolveFont();
    if (!font)
        return lines;
    const Font::Atlas& atlas = font->AtlasFor(PixelSizeFor(fontSize, canvasScale));
    // Atlas pixels to canvas units: for size 40 on a 60 pixel atlas k is 2/3, so an advance of 30
    // pixels counts as 20 units.
    const float k = fontSize / static_cast<float>(atlas.PixelSize);
    if (!Wrap || maxWidth <= 0.0f)
        maxWidth = std::numeric_limits<float>::infinity();

    const std::vector<uint32_t> cps = DecodeUtf8(text_);
    Line line;
    size_t lastSpace = std::string::npos;
    float widthAtSpace = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t cp = cps[i];
        if (cp == '\n') {
            line.End = i;
            lines.push_back(line);
            line = Line{i + 1, i + 1, 0.0f};
            lastSpace = std::string::npos;
            continue;
        }
        const float advance = AdvanceOf(atlas, cp) * k;
        // A space never forces a break itself. It is remembered with the width before it, so a
        // line broken there does not count it.
        if (cp == ' ' || cp == '\t') {
            lastSpace = i;
            widthAtSpace = line.Width;
        } else if (line.Width + advance > maxWidth && i > line.Begin) {
            // With one unit per character and a box of 5, "aa bbb" overflows at the last b: the
            // line "aa" of width 2 is stored, and the new line starts after the space with the two
            // b's already passed, width 2. The current character is then added below.
            if (lastSpace != std::string::npos) {
                // Break at the last space, which is dropped.
                lines.push_back(Line{line.Begin, lastSpace, widthAtSpace});
                float rest = 0.0f;
                for (size_t j = lastSpace + 1; j < i; ++j)
                    rest += AdvanceOf(atlas, cps[j]) * k;
                line = Line{lastSpace + 1, i, rest};
            } else {
                // One word wider than the box: break inside it.
                if (brokeWord)
                    *brokeWord = true;
                line.End = i;
                lines.push_back(line);
                line = Line{i, i, 0.0f};
            }
            // The remembered space now belongs to the finished line; using it again would break
            // the new line before its own start.
            lastSpace = std::string::npos;
        }
        line.Width += advance;
        line.End = i + 1;
    }
    line.End = cps.size();
    // Empty text gives no lines at all, while text ending in a newline gives a last, empty line.
    if (!cps.empty())
        lines.push_back(line);
    return lines;
}

float Text::PreferredWidth(float canvasScale) const {
    // Measures on a scratch label, so this one's Wrap setting and cached quads stay untouched.
    // Only what affects glyph widths is copied; the shared text scale is not applied here.
    Text unwrapped;
    unwrapped.SetText(phrase_);
    unwrapped.FontSize = FontSize;
    unwrapped.Bold = Bold;
    unwrapped.FontFace = FontFace;
    unwrapped.Wrap = false;
    float widest = 0.0f;
    for (const Line& l : unwrapped.Layout(0.0f, canvasScale))
        widest = std::max(widest, l.Width);
    return widest;
}

Text::Fitting Text::Measure(float fontSize, Vec2 box, float canvasScale) const {
    Fitting f;
    f.FontSize = fontSize;
    const std::shared_ptr<Font> font = ResolveFont();
    // Reads text_ without refreshing it first, which FitIn does before calling. With no font or no
    // text there is nothing to overflow, so the default of fitting stands.
    if (!font || text_.empty())
        return f;
    bool broke = false;
    const std::vector<Line> lines = LayoutAt(fontSize, box.x, canvasScale, &broke);
    const Font::Atlas& atlas = font->AtlasFor(PixelSizeFor(fontSize, canvasScale));
    const float k = fontSize / static_cast<float>(atlas.PixelSize);
    const float lineHeight = (atlas.Ascent - atlas.Descent + atlas.LineGap) * k * LineSpacing;
    for (const Line& l : lines)
        f.Width = std::max(f.Width, l.Width);
    f.Lines = static_cast<int>(lines.size());
    f.Height = lines.empty() ? 0.0f
                             : static_cast<float>(lines.size() - 1) * lineHeight +
                                   (atlas.Ascent - atlas.Descent) * k;
    // Half a unit of slack: box sizes are whole units, glyph advances are not.
    f.Fits = !broke && f.Width <= box.x + 0.5f && f.Height <= box.y + 0.5f;
    return f;
}

Text::Fitting Text::FitIn(Vec2 box, float canvasScale) const {
    Refresh();
    const float wanted = FontSize * textScale;
    Fitting f = Measure(wanted, box, canvasScale);
    if (f.Fits || box.x <= 0.0f || box.y <= 0.0f)
        return f;
    // Shrink in steps of 4 % down to the floor; the first size that fits is drawn.
    const float floor = FontSize * std::min(MinFitScale, 1.0f);
    // For a FontSize of 40, a text scale of 1.5 and a MinFitScale of 0.6, this tries 57.6, then
    // about 55.3, and so on while above 24. If none fits, 24 itself is returned, whether or not
    // the text fits at that size.
    for (float size = wanted * 0.96f; size > floor; size *= 0.96f) {
        f = Measure(size, box, canvasScale);
        if (f.Fits)
            return f;
    }
    return Measure(floor, box, canvasScale);
}

const Text::Cache& Text::Placed(const UiDrawContext& context) const {
    Refresh();
    std::shared_ptr<Font> font = ResolveFont();
    Cache& c = cache_;
    // Whatever moves a glyph must be compared here and stored below, or a change to it would leave
    // stale quads. Bold and FontFace act through the resolved face; colours, outline and shadow
    // are applied later by Populate, so they need no entry.
    if (c.Face == font && c.Text == text_ && c.FontSize == FontSize &&
        c.LineSpacing == LineSpacing && c.Wrap == Wrap && c.Alignment == Alignment &&
        c.TextScale == textScale && c.MinFitScale == MinFitScale &&
        c.CanvasScale == context.CanvasScale && c.RectMin == context.RectMin &&
        c.RectMax == context.RectMax)
        return c;
    const Vec2 box = context.RectMax - context.RectMin;
    const float fontSize = FitIn(box, context.CanvasScale).FontSize;
    const Font::Atlas* atlas =
        font ? &font->AtlasFor(PixelSizeFor(fontSize, context.CanvasScale)) : nullptr;
    c.Text = text_;
    c.Face = font;
    c.Atlas = atlas;
    c.FontSize = FontSize;
    c.TextScale = textScale;
    c.MinFitScale = MinFitScale;
    c.CanvasScale = context.CanvasScale;
    c.LineSpacing = LineSpacing;
    c.Wrap = Wrap;
    c.Alignment = Alignment;
    c.RectMin = context.RectMin;
    c.RectMax = context.RectMax;
    // Cleared before the early returns, so a label whose text became empty does not keep its old
    // glyphs.
    c.Quads.clear();
    if (!atlas || text_.empty())
        return c;

    const float k = fontSize / static_cast<float>(atlas->PixelSize);
    const float lineHeight = (atlas->Ascent - atlas->Descent + atlas->LineGap) * k * LineSpacing;
    const std::vector<Line> lines =
        LayoutAt(fontSize, context.RectMax.x - context.RectMin.x, context.CanvasScale, nullptr);
    if (lines.empty())
        return c;
    const std::vector<uint32_t> cps = DecodeUtf8(text_);
    const float blockHeight =
        static_cast<float>(lines.size() - 1) * lineHeight + (atlas->Ascent - atlas->Descent) * k;
    // Relies on the order of TextAnchor, three columns to a row: LowerCenter is 7, giving column 1
    // and row 2.
    const int column = static_cast<int>(Alignment) % 3;
    const int row = static_cast<int>(Alignment) / 3;
    float top = context.RectMax.y;
    if (row == 1)
        top = (context.RectMin.y + context.RectMax.y + blockHeight) / 2.0f;
    else if (row == 2)
        top = context.RectMin.y + blockHeight;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = context.RectMin.x;
        if (column == 1)
            x = (context.RectMin.x + context.RectMax.x - line.Width) / 2.0f;
        else if (column == 2)
            x = context.RectMax.x - line.Width;
        // With y pointing up, each further line lies one line height lower. In a middle row, a
        // block 40 tall in a rectangle from 0 to 100 has its top at 70, leaving 30 above and
        // below.
        const float baseline = top - atlas->Ascent * k - static_cast<float>(li) * lineHeight;
        for (size_t i = line.Begin; i < line.End; ++i) {
            const uint32_t cp = cps[i] == '\t' ? ' ' : cps[i];
            const Font::Glyph* g = atlas->Find(cp);
            // A missing glyph takes no room, matching the zero that AdvanceOf counted for it when
            // the lines were measured.
            if (!g)
                continue;
            if (cp != ' ' && g->Max.x > g->Min.x) {
                // Glyph boxes measure y downwards from the baseline, so Max.y gives the lower edge
                // of the quad.
                c.Quads.push_back(GlyphQuad{Vec2(x + g->Min.x * k, baseline - g->Max.y * k),
                                            Vec2(x + g->Max.x * k, baseline - g->Min.y * k),
                                            g->UvTopLeft, g->UvBottomRight});
            }
            x += g->Advance * k;
        }
    }
    return c;
}

void Text::Populate(const UiDrawContext& context) const {
    const Cache& placed = Placed(context);
    if (placed.Quads.empty())
        return;
    const TexturePtr& texture = placed.Atlas->Texture;
    auto pass = [&](Vec2 offset, Vec4 color) {
        for (const GlyphQuad& q : placed.Quads)
            context.AddQuad(texture, q.Min + offset, q.Max + offset, q.UvTopLeft, q.UvBottomRight,
                            color);
    };
    // Shadow and outline are added before the letters so that they lie beneath them. Both are
    // multiplied by Tint, so they fade along with the label.
    if (Shadow)
        pass(ShadowOffset, ShadowColor * Tint);
    if (Outline) {
        const float w = OutlineWidth;
        // The outline is the whole text repeated at eight offsets, which costs eight extra quads
        // per visible glyph.
        for (Vec2 d : {Vec2(-w, 0), Vec2(w, 0), Vec2(0, -w), Vec2(0, w), Vec2(-w, -w), Vec2(w, -w),
                       Vec2(-w, w), Vec2(w, w)})
            pass(d, OutlineColor * Tint);
    }
    pass(Vec2(0.0f), DrawColor());
}

void Text::Describe(StateList& out) const {
    out.push_back({"Text", GetText()});
}

} // namespace hh
