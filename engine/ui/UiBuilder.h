// SPDX-License-Identifier: GPL-3.0-or-later
// Shorthands for scene builders: a canvas and the usual elements with sensible defaults, each
// object named as given (the name of the field that will hold it).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace hh::ui {

GameObject* CreateCanvas(std::string name, int sortOrder = 0);
// An element pinned at `anchor` of its parent (0..1 from the bottom-left), `size` canvas units,
// offset by `position`.
GameObject* CreateRect(std::string name, GameObject* parent, Vec2 anchor, Vec2 size,
                       Vec2 position = Vec2(0.0f));
// A full-size panel with a background colour.
GameObject* CreatePanel(std::string name, GameObject* parent, Vec4 color = Vec4(0, 0, 0, 0.6f));
Image* CreateImage(std::string name, GameObject* parent, Vec2 anchor, Vec2 size,
                   Vec2 position = Vec2(0.0f), Vec4 color = Vec4(1.0f));
Text* CreateLabel(std::string name, GameObject* parent, Phrase text, float fontSize, Vec2 anchor,
                  Vec2 size, Vec2 position = Vec2(0.0f));
// A button with an image background and, for a non-empty `label`, a child label "Text".
Button* CreateButton(std::string name, GameObject* parent, Phrase label, Vec2 anchor, Vec2 size,
                     Vec2 position = Vec2(0.0f));
// A slider with children "Background", "Fill Area/Fill" and "Handle Slide Area/Handle".
Slider* CreateSlider(std::string name, GameObject* parent, float minValue, float maxValue,
                     Vec2 anchor, Vec2 size, Vec2 position = Vec2(0.0f));

} // namespace hh::ui
