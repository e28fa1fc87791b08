// SPDX-License-Identifier: GPL-3.0-or-later
// The rear camera while the tractor reverses: a small view in the HUD's top-right corner, in the
// minimap's place and frame (in Parking, where the top view of the rig keeps that corner, just
// beside it). Before coupling it looks down at the tractor's hitch, so the eye can be lined up;
// coupled, it looks back from the trailer's tail, at the bay or whatever is behind.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class ReverseCameraInset : public hh::Component {
public:
    hh::Ref<hh::GameObject> Screen;  // the HUD element it draws in, framed
    hh::Ref<hh::GameObject> Minimap; // the minimap's element, stood down while this shows
    hh::Ref<hh::GameObject> MinimapFrame;
    hh::Ref<hh::GameObject> Trailer; // the selected trailer; its transform once coupled
    hh::Vec2 BesidePosition{0.0f};   // the element's anchored place in Parking
    // The eyes: over the tractor's tow point looking down at it, and over the trailer's tail
    // looking back; in each body's own frame.
    hh::Vec3 HitchEye{0.0f, 2.3f, -1.2f};
    hh::Vec3 HitchLook{0.0f, 0.0f, -4.5f};
    hh::Vec3 TailEye{0.0f, 2.2f, -2.1f};
    hh::Vec3 TailLook{0.0f, 0.0f, -10.0f};

    bool Showing() const { return showing_; }
    bool LooksAtTrailer() const { return atTrailer_; }

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void Describe(hh::StateList& out) const override;

private:
    void Show(bool on);

    bool showing_ = false, atTrailer_ = false, hidMinimap_ = false;
};
