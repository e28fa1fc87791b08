// SPDX-License-Identifier: GPL-3.0-or-later
// House-ad overlay: the network's list of things to draw, mirrored into UI elements.
#include "ads/HouseAdOverlay.h"

#include "engine/ui/UiBuilder.h"

namespace {

hh::Vec4 ColorOf(uint32_t rgba) {
    return {((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f,
            ((rgba >> 8) & 0xff) / 255.0f, (rgba & 0xff) / 255.0f};
}

// Items are in top-left-origin units of the canvas; elements are pinned by their top-left
// corner to the canvas's top-left corner.
void PinTopLeft(hh::GameObject* o, const hh::AdOverlayItem& item) {
    auto* rect = o->GetComponent<hh::RectTransform>();
    rect->AnchorMin = rect->AnchorMax = {0.0f, 1.0f};
    rect->Pivot = {0.0f, 1.0f};
    rect->SizeDelta = {item.Width, item.Height};
    rect->SetAnchoredPosition({item.X, -item.Y});
}

} // namespace

HouseAdOverlay* HouseAdOverlay::CreateForCurrentNetwork() {
    auto house = std::dynamic_pointer_cast<hh::HouseAdNetwork>(hh::MobileAds::Shared());
    if (!house)
        return nullptr;
    hh::GameObject* canvas = hh::ui::CreateCanvas("HouseAdOverlay", kSortOrder);
    hh::GameObject::DontDestroyOnLoad(canvas);
    auto* overlay = canvas->AddComponent<HouseAdOverlay>();
    overlay->Network = house;
    return overlay;
}

void HouseAdOverlay::LateUpdate() {
    auto network = Network.lock();
    if (!network) {
        Clear();
        return;
    }
    if (auto* canvas = Owner().GetComponent<hh::Canvas>()) {
        const hh::Vec2 size = canvas->Size();
        network->SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    }
    std::vector<hh::AdOverlayItem> items = network->Overlay();
    if (items != shown_)
        Rebuild(items);
}

void HouseAdOverlay::Clear() {
    for (auto& e : elements_) {
        if (hh::GameObject* o = e.Get())
            hh::GameObject::Destroy(o);
    }
    elements_.clear();
    shown_.clear();
}

void HouseAdOverlay::Rebuild(const std::vector<hh::AdOverlayItem>& items) {
    Clear();
    using Kind = hh::AdOverlayItem::Kind;
    for (const auto& item : items) {
        hh::GameObject* o = nullptr;
        switch (item.ItemKind) {
        case Kind::Banner:
        case Kind::Backdrop:
        case Kind::Card: {
            const char* name = item.ItemKind == Kind::Banner     ? "AdBanner"
                               : item.ItemKind == Kind::Backdrop ? "AdBackdrop"
                                                                 : "AdCard";
            o = &hh::ui::CreateImage(name, &Owner(), {0, 1}, {item.Width, item.Height}, {},
                                     ColorOf(item.Rgba))
                     ->Owner();
            break;
        }
        case Kind::Text: {
            const float fontSize = item.Height < 120.0f ? item.Height * 0.5f : 64.0f;
            auto* label = hh::ui::CreateLabel("AdText", &Owner(), item.Text, fontSize, {0, 1},
                                              {item.Width, item.Height});
            label->Color = ColorOf(item.Rgba);
            o = &label->Owner();
            break;
        }
        case Kind::Button: {
            auto* button =
                hh::ui::CreateButton(item.Action == "skip" ? "AdSkipButton" : "AdCloseButton",
                                     &Owner(), item.Text, {0, 1}, {item.Width, item.Height});
            std::weak_ptr<hh::HouseAdNetwork> weak = Network;
            button->OnClick.AddListener([weak] {
                if (auto n = weak.lock())
                    n->Close();
            });
            o = &button->Owner();
            break;
        }
        }
        PinTopLeft(o, item);
        elements_.emplace_back(o);
    }
    shown_ = items;
}

void HouseAdOverlay::OnDestroy() {
    elements_.clear(); // children go with the canvas
}
