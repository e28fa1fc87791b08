// SPDX-License-Identifier: GPL-3.0-or-later
// The front end's shared look: colours, sizes and the element makers of the loading screen and
// the menu, so both read as one game.
#pragma once

#include "engine/ui/UiBuilder.h"

#include <string>

namespace menu_style {

inline constexpr hh::Vec4 kInk{0.07f, 0.09f, 0.12f, 1.0f};
inline constexpr hh::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr hh::Vec4 kGold{1.0f, 0.80f, 0.20f, 1.0f};
inline constexpr hh::Vec4 kGreen{0.30f, 0.72f, 0.25f, 1.0f};
inline constexpr hh::Vec4 kOrange{0.96f, 0.55f, 0.12f, 1.0f};
inline constexpr hh::Vec4 kRed{0.82f, 0.22f, 0.18f, 1.0f};
inline constexpr hh::Vec4 kBlue{0.18f, 0.45f, 0.80f, 1.0f};
inline constexpr hh::Vec4 kGrey{0.45f, 0.47f, 0.50f, 1.0f};
inline constexpr hh::Vec4 kPanel{0.05f, 0.07f, 0.10f, 0.78f};
inline constexpr hh::Vec4 kShade{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr hh::Vec4 kPopUp{0.08f, 0.10f, 0.14f, 0.97f};

// A label with an outline, readable over a moving 3D picture.
hh::Text* Label(std::string name, hh::GameObject* parent, hh::Phrase text, float size,
                hh::Vec2 anchor, hh::Vec2 box, hh::Vec2 position = hh::Vec2(0.0f),
                hh::Vec4 color = kWhite);
// A coloured button with a bold white caption.
hh::Button* Button(std::string name, hh::GameObject* parent, hh::Phrase caption, hh::Vec2 anchor,
                   hh::Vec2 size, hh::Vec2 position, hh::Vec4 color);
// A dark rounded-looking box: a border strip and a fill.
hh::GameObject* Box(std::string name, hh::GameObject* parent, hh::Vec2 anchor, hh::Vec2 size,
                    hh::Vec2 position = hh::Vec2(0.0f), hh::Vec4 color = kPanel);

} // namespace menu_style
