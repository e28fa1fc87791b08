// SPDX-License-Identifier: GPL-3.0-or-later
// House-ad overlay: the network's list of things to draw, mirrored into UI elements.
#include "ads/HouseAdOverlay.h"

#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiBuilder.h"

#include <algorithm>

namespace {

// Polls the house-ad network in each LateUpdate and, when its item list differs from the one last
// drawn, destroys the old elements and builds new ones in list order. The canvas size is passed on
// before the list is read, so the network can lay out for the current screen. A button tap only
// calls the network's Close(); the elements change once a later poll returns a different list.
// Card pictures come from one process-wide source.
HouseAdOverlay::PictureSource& Pictures() {
    static HouseAdOverlay::PictureSource source;
    return source;
}

// Unpacks red, green, blue and alpha from the highest byte down: 0x2e7d32ff gives 46, 125, 50 and
// 255, each divided by 255.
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
    // Y grows downwards in items but upwards in the UI, hence the sign: an item at Y 100 is placed
    // at -100.
    rect->SetAnchoredPosition({item.X, -item.Y});
}

} // namespace

// The source is asked only while elements are being built, so a new one does not alter pictures
// already on screen.
void HouseAdOverlay::SetPictureSource(PictureSource source) {
    Pictures() = std::move(source);
}

HouseAdOverlay* HouseAdOverlay::CreateForCurrentNetwork() {
    auto house = std::dynamic_pointer_cast<hh::HouseAdNetwork>(hh::MobileAds::Shared());
    if (!house)
        return nullptr;
    hh::GameObject* canvas = hh::ui::CreateCanvas("HouseAdOverlay", kSortOrder);
    hh::GameObject::DontDestroyOnLoad(canvas);
    auto* overlay = canvas->AddComponent<HouseAdOverlay>();
    // Held weakly: the overlay does not keep the network alive, and LateUpdate clears the screen
    // once it is gone.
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
    // An unchanged list leaves the elements alone, so buttons and focus last from frame to frame.
    if (items != shown_)
        Rebuild(items);
}

void HouseAdOverlay::Clear() {
    for (auto& e : elements_) {
        if (hh::GameObject* o = e.Get())
            hh::GameObject::Destroy(o);
    }
    // Both lists are emptied together; with shown_ left filled, the same items coming back would
    // compare equal and never be drawn again.
    elements_.clear();
    shown_.clear();
}

void HouseAdOverlay::Rebuild(const std::vector<hh::AdOverlayItem>& items) {
    Clear();
    using Kind = hh::AdOverlayItem::Kind;
    // Worked out before the loop because a text item's font size depends on it, wherever the
    // picture stands in the list.
    const bool hasCard = std::any_of(items.begin(), items.end(), [](const hh::AdOverlayItem& i) {
        return i.ItemKind == Kind::Picture;
    });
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
        case Kind::Picture: {
            hh::Image* picture = hh::ui::CreateImage(
                "AdPicture", &Owner(), {0, 1}, {item.Width, item.Height}, {}, ColorOf(item.Rgba));
            // With no source set, or an empty sprite returned, the picture becomes a plain green
            // rectangle.
            if (Pictures())
                picture->Sprite = Pictures()(item.Text);
            if (picture->Sprite.Empty())
                picture->Color = ColorOf(0x2e7d32ffu);
            o = &picture->Owner();
            break;
        }
        case Kind::Title:
        case Kind::Text: {
            // A title takes 60 % of its box height up to 56: a height of 80 gives 48, while 100 is
            // capped. Other text takes half of a box lower than 120, so 60 gives 30; in taller
            // boxes the size is fixed.
            const bool title = item.ItemKind == Kind::Title;
            // A card's line is wrapped in its box; the plain card's one line fills the card.
            const float fontSize = title                  ? std::min(item.Height * 0.6f, 56.0f)
                                   : item.Height < 120.0f ? item.Height * 0.5f
                                   : hasCard              ? 30.0f
                                                          : 64.0f;
            auto* label = hh::ui::CreateLabel(title ? "AdTitle" : "AdText", &Owner(), item.Text,
                                              fontSize, {0, 1}, {item.Width, item.Height});
            label->Color = ColorOf(item.Rgba);
            label->Bold = title;
            o = &label->Owner();
            break;
        }
        case Kind::Button: {
            // Any action other than "skip" and "go" gets the close name. The action affects only
            // name and colour, as all of them end in Close().
            const char* name = item.Action == "skip" ? "AdSkipButton"
                               : item.Action == "go" ? "AdGoButton"
                                                     : "AdCloseButton";
            auto* button =
                hh::ui::CreateButton(name, &Owner(), item.Text, {0, 1}, {item.Width, item.Height});
            if (item.Action == "go") {
                if (auto* image = button->Owner().GetComponent<hh::Image>())
                    image->Color = ColorOf(item.Rgba);
            }
            // The listener captures a weak pointer, so a tap after the network is gone does
            // nothing.
            std::weak_ptr<hh::HouseAdNetwork> weak = Network;
            button->OnClick.AddListener([weak] {
                if (auto n = weak.lock())
                    n->Close();
            });
            o = &button->Owner();
            break;
        }
        }
        // Each kind must have set o by now, since it is dereferenced here; a new kind needs its
        // own case above.
        PinTopLeft(o, item);
        // The full-screen card is a pop-up of its own: the focus goes to its first button
        // (the card's own, or the close or skip one) and back where it was once it closes.
        if (item.ItemKind == Kind::Backdrop)
            o->AddComponent<hh::FocusHome>()->Main = [this] { return FirstButton(); };
        elements_.emplace_back(o);
    }
    shown_ = items;
}

// Elements keep the order of the items, so this is the first button in the network's list, or null
// when there is none.
hh::GameObject* HouseAdOverlay::FirstButton() const {
    for (const auto& e : elements_) {
        if (hh::GameObject* o = e.Get(); o && o->GetComponent<hh::Button>())
            return o;
    }
    return nullptr;
}

void HouseAdOverlay::OnDestroy() {
    elements_.clear(); // children go with the canvas
}
