// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/HitchGuide.h"

#include "engine/core/Transform.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"

#include <cmath>

// Stretches a strip from the tractor's tow point to the trailer's hitch while the driver backs
// towards an uncoupled trailer. Each late update works out afresh whether to show it and whether
// the two line up, and stores both answers before it looks at the strip, so the accessors and the
// state list stay current even without a strip.
void HitchGuide::LateUpdate() {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    TrailerAttachPointKVZ* hitch = TrailerAttachPointKVZ::Instance.Get();
    const hh::VehicleController* controller =
        tractor ? tractor->Owner().GetComponent<hh::VehicleController>() : nullptr;
    // Reverse gear counts even at a standstill. In another gear the tractor must roll back faster
    // than 0.5 km/h, so a drift of -0.3 km/h does not show the strip.
    bool show =
        tractor && hitch && controller && !tractor->IsTrailerConnected &&
        controller->IsEngineRunning() &&
        (controller->Direction() == hh::GearDirection::Reverse || controller->SpeedKmh() < -0.5f);
    hh::Vec3 from{0.0f};
    hh::Vec3 to{0.0f};
    if (show) {
        const hh::Transform& t = tractor->GetTransform();
        from = t.TransformPoint(TowPoint);
        to = hitch->GetTransform().Position();
        show = glm::length(to - from) <= ShowWithin;
        // Sideways offset in the tractor's frame; the hitch must also be behind the tow point.
        const hh::Vec3 local = t.InverseTransformPoint(to) - TowPoint;
        // With the default half metre, a hitch 0.4 m to the side and 3 m behind is aligned; at 0.6
        // m it is not.
        aligned_ = show && std::abs(local.x) <= AlignedWithin && local.z < 0.0f;
    } else {
        aligned_ = false;
    }
    showing_ = show;
    hh::GameObject* strip = Strip.Get();
    if (!strip)
        return;
    strip->SetActive(show);
    if (!show)
        return;
    const float length = glm::length(to - from);
    hh::Transform& st = strip->GetTransform();
    st.SetPosition((from + to) * 0.5f);
    // Below a millimetre there is no usable direction to look along, so the strip keeps its last
    // rotation.
    if (length > 1e-3f)
        st.LookAt(to);
    // The box grows both ways from its centre, hence the midpoint above. The floor of 0.01 keeps
    // its length from reaching zero.
    st.SetLocalScale({0.12f, 0.04f, std::max(length, 0.01f)});
    if (Paint)
        Paint->Color = aligned_ ? AlignedColor : OffColor;
}

void HitchGuide::Describe(hh::StateList& out) const {
    out.push_back({"Showing", showing_});
    out.push_back({"Aligned", aligned_});
}
