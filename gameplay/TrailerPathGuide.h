// SPDX-License-Identifier: GPL-3.0-or-later
// The reversing aid with the trailer coupled: while the rig backs up, a row of marks on the
// ground shows where the trailer's axle will go over the next few metres for the steering as it
// is now (keys, controller or on-screen, whichever turned the wheels), green while clear, amber
// as the hitch angle nears a jack-knife and red past it. Switched off in the settings.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "gameplay/TrailerPath.h"

#include <optional>
#include <vector>

namespace hh {
class VehicleController;
}

// The measures of a live rig from where its wheels are: the tractor's steered and fixed axles,
// its tow point `towPoint` (local), the trailer's axle and its eye at local z `trailerEyeZ`.
// Empty when either body lacks an axle or the measures make no rig.
std::optional<RigGeometry> MeasureRig(hh::GameObject& tractor, hh::GameObject& trailer,
                                      hh::Vec3 towPoint, float trailerEyeZ);
// The live rig's pose on the ground plane; empty when the tractor points straight up or down.
std::optional<RigPose> PoseOf(const hh::GameObject& tractor, const hh::GameObject& trailer,
                              const RigGeometry& rig, hh::Vec3 towPoint, float trailerEyeZ);
// The mean steer angle of `tractor`'s steered wheels, degrees (positive right); 0 without any.
float SteerDegreesOf(hh::GameObject& tractor);

class TrailerPathGuide : public hh::Component {
public:
    hh::Vec3 TowPoint{0.0f};                    // in the tractor's local space
    float TrailerEyeZ = 3.45f;                  // the trailer's eye, along its local +Z
    std::vector<hh::Ref<hh::GameObject>> Marks; // unit boxes laid between predicted points
    hh::MaterialPtr Paint;
    float PathMetres = 8.0f; // of the tractor's travel
    hh::Vec4 ClearColor = LookFor(PathWarning::Clear, false).Color;
    hh::Vec4 NearColor = LookFor(PathWarning::Near, false).Color;
    hh::Vec4 PastColor = LookFor(PathWarning::Past, false).Color;
    // The colour-safe look (Settings::ColourSafePath), read at the start.
    bool ColourSafe = false;

    bool Showing() const { return showing_; }
    PathWarning Warning() const { return warning_; }
    const std::vector<PathPoint>& Path() const { return path_; }
    float HitchAngle() const { return hitchAngle_; }
    void Start() override;
    void LateUpdate() override;
    void Describe(hh::StateList& out) const override;

private:
    void Hide();

    bool enabled_ = true;
    bool showing_ = false;
    PathWarning warning_ = PathWarning::Clear;
    float hitchAngle_ = 0.0f;
    std::vector<PathPoint> path_;
};
