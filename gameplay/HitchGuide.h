// SPDX-License-Identifier: GPL-3.0-or-later
// The reversing aid: while the trailer waits to be coupled and the tractor backs up, a strip
// from the tractor's tow point to the trailer's hitch shows where the hitch is, green once the
// two line up closely enough for the detector to catch it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

class HitchGuide : public hh::Component {
public:
    hh::Vec3 TowPoint{0.0f};       // in the tractor's local space
    hh::Ref<hh::GameObject> Strip; // a unit box, stretched from the tow point to the hitch
    hh::MaterialPtr Paint;         // the strip's material, recoloured as it lines up
    float ShowWithin = 30.0f;      // metres between tow point and hitch
    float AlignedWithin = 0.5f;    // sideways offset of the hitch, metres
    hh::Vec4 AlignedColor{0.2f, 0.9f, 0.3f, 1.0f};
    hh::Vec4 OffColor{1.0f, 0.6f, 0.1f, 1.0f};

    bool Showing() const { return showing_; }
    bool Aligned() const { return aligned_; }

    void LateUpdate() override;
    void Describe(hh::StateList& out) const override;

private:
    bool showing_ = false;
    bool aligned_ = false;
};
