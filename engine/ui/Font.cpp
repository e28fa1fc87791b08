// SPDX-License-Identifier: GPL-3.0-or-later
// The stb_truetype implementation is compiled here, private to this file, so it can never clash
// with another module's copy.
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace hh {

namespace {

// Loads TrueType fonts, bakes their glyphs into one texture per pixel size, and decodes UTF-8 text
// into the code points used for lookups. Load reads a file and passes the bytes to FromMemory,
// which checks them and keeps them in the font. AtlasFor normalises the requested size and calls
// Bake only when that size has no atlas yet. The font bytes stay in memory because every bake
// parses them again. AtlasFor changes the cache without a lock, so calls on one font must not
// overlap.
struct Range {
    uint32_t First;
    // The last code point is First + Count - 1: {32, 95} ends at 126.
    int Count;
};
// Printable ASCII, Latin-1 and Latin Extended-A (Polish, Turkish, Czech...), Cyrillic (Russian,
// Ukrainian, Belarusian...) with Ukrainian's ґ, dashes/quotes/ellipsis, currency signs, the
// arrows, filled and empty stars.
constexpr Range kRanges[] = {{32, 95},     {160, 96},    {0x100, 128}, {0x400, 96}, {0x490, 2},
                             {0x2010, 24}, {0x20A0, 32}, {0x2190, 4},  {0x2605, 2}};

} // namespace

const Font::Glyph* Font::Atlas::Find(uint32_t codePoint) const {
    // A null entry means the font lacks that code point, so the search goes on to the map and then
    // to '?'. Callers must handle nullptr, since a font may lack '?' too.
    if (codePoint < Latin1.size() && Latin1[codePoint])
        return Latin1[codePoint];
    if (auto it = Glyphs.find(codePoint); it != Glyphs.end())
        return &it->second;
    if (auto it = Glyphs.find('?'); it != Glyphs.end())
        return &it->second;
    return nullptr;
}

std::shared_ptr<Font> Font::Default(bool bold) {
    static std::shared_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    const int i = bold ? 1 : 0;
    // The flag decides, not the pointer: a failed load also leaves nullptr, and testing that would
    // read the disk and log again on every call.
    if (!tried[i]) {
        tried[i] = true;
        fonts[i] = Load(DataPath(bold ? kBoldPath : kRegularPath).string());
    }
    return fonts[i];
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("font file '" + path + "' cannot be read (install fonts-dejavu-core)");
        return nullptr;
    }
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. An empty file gives an empty vector, which FromMemory rejects.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    return FromMemory(std::move(data), path);
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> data, std::string name) {
    stbtt_fontinfo info;
    // The empty test must come first, because stb_truetype reads the header without knowing the
    // buffer's length. Index 0 picks the first font of a collection.
    if (data.empty() || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::Error("'" + name + "' is not a TrueType font");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    font->data_ = std::move(data);
    return font;
}

const Font::Atlas& Font::AtlasFor(int pixelSize) {
    pixelSize = pixelSize < 6 ? 6 : (pixelSize > kMaxPixelSize ? kMaxPixelSize : pixelSize);
    // Large sizes share atlases in steps of four pixels: the difference does not show, the memory
    // does.
    if (pixelSize > 32)
        pixelSize = (pixelSize + 2) / 4 * 4;
    // By now 33 has become 32, 34 to 37 have become 36, and 128 is unchanged. The atlas sits
    // behind a unique_ptr, so the returned reference survives later insertions.
    auto& slot = atlases_[pixelSize];
    if (!slot)
        slot = Bake(pixelSize);
    return *slot;
}

std::unique_ptr<Font::Atlas> Font::Bake(int pixelSize) const {
    auto atlas = std::make_unique<Atlas>();
    atlas->PixelSize = pixelSize;
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    stbtt_InitFont(&info, data_.data(), offset);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The scale maps ascent minus descent to pixelSize: with 1500 and -500 font units at 20 pixels
    // it is 0.01, giving an ascent of 15 and a descent of -5.
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    atlas->Ascent = ascent * scale;
    atlas->Descent = descent * scale;
    atlas->LineGap = gap * scale;

    std::vector<std::vector<stbtt_packedchar>> chars;
    std::vector<stbtt_pack_range> ranges;
    // Each array gets its full size before its address goes into a pack range; resizing one later
    // would leave stb_truetype writing through a stale pointer.
    for (const Range& r : kRanges)
        chars.emplace_back(static_cast<size_t>(r.Count));
    for (size_t i = 0; i < std::size(kRanges); ++i) {
        stbtt_pack_range pr{};
        pr.font_size = static_cast<float>(pixelSize);
        pr.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].First);
        pr.num_chars = kRanges[i].Count;
        pr.chardata_for_range = chars[i].data();
        ranges.push_back(pr);
    }
    // Grow the sheet until every glyph fits.
    int width = 128, height = 128;
    std::vector<uint8_t> coverage;
    for (;;) {
        // Clearing on each try also removes glyphs drawn by a try that ran out of room.
        coverage.assign(static_cast<size_t>(width) * height, 0);
        stbtt_pack_context pc;
        bool packed = false;
        // Stride 0 means tightly packed rows; the padding of 1 keeps texture filtering from
        // picking up a neighbouring glyph.
        if (stbtt_PackBegin(&pc, coverage.data(), width, height, 0, 1, nullptr)) {
            packed = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges.data(),
                                          static_cast<int>(ranges.size())) != 0;
            stbtt_PackEnd(&pc);
        }
        // The sheet grows 128x128, 256x128, 256x256 and so on; 4096x2048 is the last size tried,
        // whatever the result.
        if (packed || width >= 4096)
            break;
        (width <= height ? width : height) *= 2;
    }

    atlas->Texture = Texture::FromCoverage(width, height, std::move(coverage),
                                           name_ + "@" + std::to_string(pixelSize));
    atlas->Texture->Repeat = false;
    atlas->Texture->Mipmaps = false;

    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (size_t r = 0; r < std::size(kRanges); ++r) {
        for (int c = 0; c < kRanges[r].Count; ++c) {
            const stbtt_packedchar& p = chars[r][static_cast<size_t>(c)];
            const uint32_t cp = kRanges[r].First + static_cast<uint32_t>(c);
            // Code points the font lacks pack as empty boxes with no advance: leave them out so
            // they fall back to '?'.
            if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0)
                continue;
            Glyph g;
            g.Min = Vec2(p.xoff, p.yoff);
            g.Max = Vec2(p.xoff2, p.yoff2);
            g.UvTopLeft = Vec2(p.x0 / w, p.y0 / h);
            g.UvBottomRight = Vec2(p.x1 / w, p.y1 / h);
            g.Advance = p.xadvance;
            atlas->Glyphs.emplace(cp, g);
        }
    }
    // Map nodes never move, so the pointers stay good.
    atlas->Latin1.assign(256, nullptr);
    // The binding must be a reference, so that &glyph is an address inside the map. Copying an
    // Atlas would leave the copy's Latin1 pointing into the source's map.
    for (const auto& [cp, glyph] : atlas->Glyphs) {
        if (cp < 256)
            atlas->Latin1[cp] = &glyph;
    }
    return atlas;
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    // Each code point uses at least one byte, so this never has to grow.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For C5 82, extra is 1 and the mask
        // 0x1F, leaving 5; adding the low six bits of 82 gives 0x142.
        uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The bounds test comes first, so a sequence cut off by the end of the text is not
            // read past.
            if (i + static_cast<size_t>(k) >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character after it survives: C5 41 gives
            // U+FFFD and 'A'. No range bakes U+FFFD, so Atlas::Find shows it as '?'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace hh
