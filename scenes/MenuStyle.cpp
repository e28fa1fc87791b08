// SPDX-License-Identifier: GPL-3.0-or-later
// Element makers of the front end's look.
#include "scenes/MenuStyle.h"

namespace menu_style {

hh::Text* Label(std::string name, hh::GameObject* parent, hh::Phrase text, float size,
                hh::Vec2 anchor, hh::Vec2 box, hh::Vec2 position, hh::Vec4 color) {
    hh::Text* label =
        hh::ui::CreateLabel(std::move(name), parent, std::move(text), size, anchor, box, position);
    label->Color = color;
    label->Bold = true;
    label->Outline = true;
    label->OutlineWidth = 3.0f;
    return label;
}

hh::Button* Button(std::string name, hh::GameObject* parent, hh::Phrase caption, hh::Vec2 anchor,
                   hh::Vec2 size, hh::Vec2 position, hh::Vec4 color) {
    hh::Button* button =
        hh::ui::CreateButton(std::move(name), parent, std::move(caption), anchor, size, position);
    button->Owner().GetComponent<hh::Image>()->Color = color;
    button->Colors.Disabled = hh::Vec4(0.55f, 0.55f, 0.55f, 0.75f);
    for (hh::Transform* child : button->Owner().GetTransform().Children()) {
        if (auto* text = child->Owner().GetComponent<hh::Text>()) {
            text->Color = kWhite;
            text->Bold = true;
            text->Shadow = true;
            text->FontSize = std::min(size.y * 0.45f, 54.0f);
        }
    }
    return button;
}

hh::GameObject* Box(std::string name, hh::GameObject* parent, hh::Vec2 anchor, hh::Vec2 size,
                    hh::Vec2 position, hh::Vec4 color) {
    hh::Image* border = hh::ui::CreateImage(std::move(name), parent, anchor, size, position,
                                            hh::Vec4(1.0f, 1.0f, 1.0f, 0.25f));
    // Being a child of the border, the fill moves with it and takes the caller's colour, while the
    // border stays translucent white.
    hh::GameObject* fill = hh::ui::CreatePanel("Fill", &border->Owner(), color);
    auto* rect = fill->GetComponent<hh::RectTransform>();
    // Negative, so the fill ends up 6 units smaller per axis and the border shows around it.
    rect->SizeDelta = hh::Vec2(-6.0f, -6.0f);
    fill->GetComponent<hh::Image>()->RaycastTarget = false;
    return &border->Owner();
}

} // namespace menu_style
