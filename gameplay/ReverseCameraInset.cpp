// SPDX-License-Identifier: GPL-3.0-or-later
// The rear camera inset; see the header.
#include "gameplay/ReverseCameraInset.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "state/GameManager.h"

#include <optional>

// Shows a second camera's picture inside a HUD element while the tractor reverses. LateUpdate
// decides each frame whether the view is wanted, passes that to Show, and while it is on places
// the camera and fits its viewport to the element. Show alone switches the element and the
// minimap, with hidMinimap_ recording whether this component hid the map. Start moves the element
// aside in parking mode and then forces everything off, as OnDisable does.
void ReverseCameraInset::Start() {
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->IsParkingMode()) {
        if (hh::GameObject* screen = Screen.Get()) {
            if (auto* rect = screen->GetComponent<hh::RectTransform>())
                rect->SetAnchoredPosition(BesidePosition);
        }
    }
    Show(false);
}

void ReverseCameraInset::Show(bool on) {
    // Only a repeated on is skipped. Off always runs through, since showing_ starts false and
    // Start still has to deactivate the element.
    if (on == showing_ && on)
        return;
    showing_ = on;
    if (hh::GameObject* screen = Screen.Get())
        screen->SetActive(on);
    if (on) {
        // In the minimap's corner the map stands down while the rear view is up.
        const hh::GameObject* minimap = Minimap.Get();
        const GameManager* gm = GameManager::Instance();
        // A map that was already off, or that is in use in parking mode, is left alone and
        // hidMinimap_ stays false, so hiding the view does not switch it on.
        if (minimap && minimap->ActiveSelf() && !(gm && gm->IsParkingMode())) {
            hh::SetActive(Minimap, false);
            hh::SetActive(MinimapFrame, false);
            hidMinimap_ = true;
        }
    } else if (hidMinimap_) {
        hh::SetActive(Minimap, true);
        hh::SetActive(MinimapFrame, true);
        hidMinimap_ = false;
    }
    // An empty viewport stands for no picture; LateUpdate sets a real one again when the view
    // returns.
    if (auto* camera = Owner().GetComponent<hh::Camera>(); camera && !on)
        camera->Viewport = hh::Vec4(0.0f);
}

void ReverseCameraInset::LateUpdate() {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    const PlayUIKVZ* hud = PlayUIKVZ::Instance.Get();
    const hh::VehicleController* vehicle =
        tractor ? tractor->Owner().GetComponent<hh::VehicleController>() : nullptr;
    const hh::GameObject* play = hud ? hud->PlayPanel.Get() : nullptr;
    const bool reversing =
        vehicle && vehicle->IsEngineRunning() && vehicle->Direction() == hh::GearDirection::Reverse;
    const GameManager* gm = GameManager::Instance();
    // Without a GameManager the game counts as not ended.
    const bool want = reversing && play && play->ActiveInHierarchy() && !(gm && gm->IsGameEnded);
    Show(want);
    if (!want)
        return;
    const hh::GameObject* trailer = Trailer.Get();
    // tractor needs no null check from here on: want is true only with a vehicle, which was found
    // through it.
    atTrailer_ = tractor->IsTrailerConnected && trailer;
    const hh::Transform& body = atTrailer_ ? trailer->GetTransform() : tractor->GetTransform();
    const hh::Vec3 eye = body.TransformPoint(atTrailer_ ? TailEye : HitchEye);
    const hh::Vec3 look = body.TransformPoint(atTrailer_ ? TailLook : HitchLook);
    GetTransform().SetPosition(eye);
    // Using the body's own up direction makes the view tilt with it on a slope.
    GetTransform().LookAt(look, body.Up());

    auto* camera = Owner().GetComponent<hh::Camera>();
    hh::UiSystem* ui = hh::UiSystem::TryCurrent();
    hh::GameObject* screen = Screen.Get();
    if (!camera || !ui || !screen)
        return;
    const std::optional<hh::UiNode> node = ui->NodeOf(*screen);
    // Without a laid-out node there is no place to draw, so the last rectangle must not linger.
    if (!node) {
        camera->Viewport = hh::Vec4(0.0f);
        return;
    }
    // Starts inside out, so the first corner sets both ends; the result is the box around all
    // corners.
    hh::Vec2 lo(1e9f), hi(-1e9f);
    for (hh::Vec2 c : node->ScreenCorners()) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // Window pixels have y down; viewports count from the bottom.
    const hh::Vec2 size = ui->ScreenSize();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    // In a 2000 by 1000 window, an element from (1500, 100) to (1900, 300) gives x 0.75, bottom 1
    // - 0.3 = 0.7, and width and height 0.2.
    camera->Viewport = {lo.x / size.x, 1.0f - hi.y / size.y, (hi.x - lo.x) / size.x,
                        (hi.y - lo.y) / size.y};
}

// Gives the minimap back if this component had hidden it.
void ReverseCameraInset::OnDisable() {
    Show(false);
}

void ReverseCameraInset::Describe(hh::StateList& out) const {
    out.push_back({"Showing", showing_});
    out.push_back({"LooksAtTrailer", atTrailer_});
}
