// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/UiBuilder.h"

namespace hh::ui {

// Assembles ready-made UI objects in code: each function creates an object, gives it a
// RectTransform and adds the components it needs. CreateRect is the base for images, labels,
// buttons and sliders placed at a fixed size, while panels and the inner parts of controls are
// stretched over their parent. Functions that make a control return its component, whose Owner
// leads back to the object.
GameObject* CreateCanvas(std::string name, int sortOrder) {
    GameObject* o = GameObject::Create(std::move(name));
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>()->SortOrder = sortOrder;
    return o;
}

GameObject* CreateRect(std::string name, GameObject* parent, Vec2 anchor, Vec2 size,
                       Vec2 position) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    o->AddComponent<RectTransform>()->Place(anchor, size, position);
    return o;
}

GameObject* CreatePanel(std::string name, GameObject* parent, Vec4 color) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    o->AddComponent<RectTransform>()->Stretch();
    o->AddComponent<Image>()->Color = color;
    return o;
}

Image* CreateImage(std::string name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 position,
                   Vec4 color) {
    Image* image =
        CreateRect(std::move(name), parent, anchor, size, position)->AddComponent<Image>();
    image->Color = color;
    return image;
}

Text* CreateLabel(std::string name, GameObject* parent, Phrase text, float fontSize, Vec2 anchor,
                  Vec2 size, Vec2 position) {
    Text* label = CreateRect(std::move(name), parent, anchor, size, position)->AddComponent<Text>();
    label->SetText(std::move(text));
    label->FontSize = fontSize;
    return label;
}

Button* CreateButton(std::string name, GameObject* parent, Phrase label, Vec2 anchor, Vec2 size,
                     Vec2 position) {
    GameObject* o = CreateRect(std::move(name), parent, anchor, size, position);
    // Gives the button a graphic of its own. No TargetGraphic is set here, so Selectable's
    // fallback to a graphic on the same object finds this image to tint.
    o->AddComponent<Image>();
    Button* button = o->AddComponent<Button>();
    // An empty phrase makes a button with no text child, for one that shows just a picture.
    if (!label.Empty()) {
        GameObject* t = GameObject::Create("Text", o);
        t->AddComponent<RectTransform>()->Stretch();
        Text* text = t->AddComponent<Text>();
        text->SetText(std::move(label));
        // Lettering is half the button's height: a button 80 units tall gets a font size of 40.
        text->FontSize = size.y * 0.5f;
        text->Color = Vec4(0.1f, 0.1f, 0.1f, 1.0f);
    }
    return button;
}

Slider* CreateSlider(std::string name, GameObject* parent, float minValue, float maxValue,
                     Vec2 anchor, Vec2 size, Vec2 position) {
    GameObject* o = CreateRect(std::move(name), parent, anchor, size, position);
    Slider* slider = o->AddComponent<Slider>();
    slider->MinValue = minValue;
    slider->MaxValue = maxValue;

    GameObject* background = GameObject::Create("Background", o);
    background->AddComponent<RectTransform>()->Stretch();
    background->AddComponent<Image>()->Color = Vec4(0.25f, 0.25f, 0.25f, 1.0f);

    GameObject* fillArea = GameObject::Create("Fill Area", o);
    fillArea->AddComponent<RectTransform>()->Stretch();
    GameObject* fill = GameObject::Create("Fill", fillArea);
    RectTransform* fillRect = fill->AddComponent<RectTransform>();
    // Starts at full width; RefreshVisuals later moves the right anchor to the value, and with no
    // extra size the bar ends exactly there.
    fillRect->Stretch();
    fill->AddComponent<Image>()->Color = Vec4(0.3f, 0.75f, 0.3f, 1.0f);

    GameObject* handleArea = GameObject::Create("Handle Slide Area", o);
    handleArea->AddComponent<RectTransform>()->Stretch();
    GameObject* handle = GameObject::Create("Handle", handleArea);
    RectTransform* handleRect = handle->AddComponent<RectTransform>();
    // Both x anchors meet, so SizeDelta.x is the handle's whole width, while the y anchors span
    // the parent and SizeDelta.y is added to its height. A slider 50 units tall gets a handle 50
    // wide and 70 tall.
    handleRect->AnchorMin = Vec2(0.0f, 0.0f);
    handleRect->AnchorMax = Vec2(0.0f, 1.0f);
    handleRect->SizeDelta = Vec2(size.y, size.y * 0.4f);
    Image* handleImage = handle->AddComponent<Image>();

    slider->FillRect = Ref<RectTransform>(fillRect);
    slider->HandleRect = Ref<RectTransform>(handleRect);
    // The slider's own object carries no graphic, so without this the pressed and disabled tints
    // would have nothing to show on.
    slider->TargetGraphic = Ref<Graphic>(handleImage);
    // Comes last because it needs the range and both references. The stored value starts at 0, so
    // a range of 5 to 10 reads as 5 and puts the handle at the left end.
    slider->RefreshVisuals();
    return slider;
}

} // namespace hh::ui
