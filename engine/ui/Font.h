// SPDX-License-Identifier: GPL-3.0-or-later
// TrueType fonts for labels: a font file in memory and, per pixel size, a glyph atlas baked with
// stb_truetype (Latin-1 and Extended-A, Cyrillic, the common typographic marks, currency signs,
// arrows and stars).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace hh {

class Font {
public:
    // Under the game's data folder (links to fonts-dejavu-core's files there).
    static constexpr const char* kRegularPath = "fonts/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "fonts/DejaVuSans-Bold.ttf";
    // Atlases are baked no larger than this; bigger text scales its quads up.
    static constexpr int kMaxPixelSize = 128;

    struct Glyph {
        Vec2 Min{0.0f}, Max{0.0f}; // quad in pixels from the pen on the baseline, y down
        Vec2 UvTopLeft{0.0f}, UvBottomRight{0.0f};
        float Advance = 0.0f; // pixels
    };
    struct Atlas {
        int PixelSize = 0;
        TexturePtr Texture;
        float Ascent = 0.0f, Descent = 0.0f, LineGap = 0.0f; // pixels; Descent is negative
        std::unordered_map<uint32_t, Glyph> Glyphs;
        std::vector<const Glyph*> Latin1; // direct index of code points below 256
        // The glyph of a code point, else of '?', else nullptr.
        const Glyph* Find(uint32_t codePoint) const;
    };

    // DejaVu Sans, regular or bold, loaded once and shared. nullptr (with one log line) when the
    // font file is missing; labels then draw nothing.
    static std::shared_ptr<Font> Default(bool bold = false);
    // nullptr (and a log line) when the file cannot be read or is no font.
    static std::shared_ptr<Font> Load(const std::string& path);
    static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> data, std::string name);

    const std::string& Name() const { return name_; }
    // The atlas for text of `pixelSize` pixels (clamped to 6..kMaxPixelSize), baked on first use.
    const Atlas& AtlasFor(int pixelSize);
    int AtlasCount() const { return static_cast<int>(atlases_.size()); }

private:
    Font() = default;
    std::unique_ptr<Atlas> Bake(int pixelSize) const;

    std::string name_;
    std::vector<uint8_t> data_;
    std::map<int, std::unique_ptr<Atlas>> atlases_;
};

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

} // namespace hh
