// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the house-ad network's screen model (banner strips, the full-screen card with its close
// or skip button) as UI elements on a canvas above everything else, and turns taps on those
// buttons into the network's Close(). The full-screen backdrop catches every other tap, so the
// game underneath cannot be played through an ad.
#pragma once

#include "engine/adsdk/HouseAdNetwork.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include "engine/ui/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HouseAdOverlay : public hh::Component {
public:
    static constexpr int kSortOrder = 10000;

    // A persistent canvas object with the overlay on it, for the current house network; nothing
    // when the process-wide network is another one (the recording fake, say).
    static HouseAdOverlay* CreateForCurrentNetwork();

    std::weak_ptr<hh::HouseAdNetwork> Network;
    // The pictures cards name, drawn by the game from its own art; nothing for an unknown name.
    using PictureSource = std::function<hh::Sprite(const std::string& name)>;
    static void SetPictureSource(PictureSource source);

    void LateUpdate() override;
    void OnDestroy() override;
    size_t ElementCount() const { return elements_.size(); }
    hh::GameObject* FirstButton() const;

private:
    void Rebuild(const std::vector<hh::AdOverlayItem>& items);
    void Clear();

    std::vector<hh::AdOverlayItem> shown_;
    std::vector<hh::Ref<hh::GameObject>> elements_;
};
