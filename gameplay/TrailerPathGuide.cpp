// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/TrailerPathGuide.h"

#include "engine/core/Transform.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/WheelCollider.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "state/Settings.h"

#include <cmath>

namespace {

// The wheels of `o`'s own body: a coupled trailer hangs below the tractor with a body of its
// own, and its wheels are not the tractor's.
void CollectWheels(hh::GameObject& o, std::vector<const hh::WheelCollider*>& out,
                   bool root = true) {
    // The starting object is exempt because it normally carries the very body whose wheels are
    // wanted; below it, a body ends the descent into that branch.
    if (!root && o.GetComponent<hh::Rigidbody>())
        return;
    if (const auto* w = o.GetComponent<hh::WheelCollider>())
        out.push_back(w);
    for (hh::Transform* c : o.GetTransform().Children())
        CollectWheels(c->Owner(), out, false);
}

// Mean local z of the wheels that do (or do not) steer, in `root`'s space; empty when none.
std::optional<float> AxleZ(const hh::Transform& root,
                           const std::vector<const hh::WheelCollider*>& wheels, bool steered) {
    float sum = 0.0f;
    int n = 0;
    for (const auto* w : wheels) {
        if (w->Steer != steered)
            continue;
        // Measured in the root's space, so the result does not change with where the rig stands or
        // faces.
        sum += root.InverseTransformPoint(w->GetTransform().Position()).z;
        ++n;
    }
    // Zero is a valid axle position, so a missing axle has to be told apart from it.
    if (n == 0)
        return std::nullopt;
    return sum / static_cast<float>(n);
}

// The height of the ground under `body`'s own tyres, from where its wheels turn; the body's
// rest height above it when the wheels have no looks.
float GroundUnder(hh::GameObject& body) {
    std::vector<const hh::WheelCollider*> wheels;
    CollectWheels(body, wheels);
    float sum = 0.0f;
    int n = 0;
    for (const auto* w : wheels) {
        if (const hh::GameObject* visual = w->Visual.Get()) {
            // The wheel's centre less its radius is the tyre's lowest point: a centre at 1.05 with
            // radius 0.8 puts the ground at 0.25.
            sum += visual->GetTransform().Position().y - w->Radius;
            ++n;
        }
    }
    return n ? sum / static_cast<float>(n) : body.GetTransform().Position().y - 0.85f;
}

// Drops the height; the world's z becomes the y of the plane, the layout RigPose uses.
hh::Vec2 Ground(hh::Vec3 v) {
    return {v.x, v.z};
}

struct LiveRig {
    GamePlayKVZ* Tractor = nullptr;
    hh::VehicleController* Controller = nullptr;
    TrailerAttachPointKVZ* Hitch = nullptr;
    hh::GameObject* Trailer = nullptr;
};

// Gives either a complete rig or an empty one, so a caller that finds Controller set may use
// Tractor and Trailer too.
LiveRig FindRig() {
    LiveRig rig;
    rig.Tractor = GamePlayKVZ::Instance.Get();
    rig.Hitch = TrailerAttachPointKVZ::Instance.Get();
    // Both instances can exist before the coupling, so their presence alone does not make a rig.
    if (!rig.Tractor || !rig.Hitch || !rig.Tractor->IsTrailerConnected)
        return {};
    rig.Controller = rig.Tractor->Owner().GetComponent<hh::VehicleController>();
    hh::Rigidbody* body = rig.Hitch->RootRigidbody.Get();
    rig.Trailer = body ? &body->Owner() : nullptr;
    if (!rig.Controller || !rig.Trailer)
        return {};
    return rig;
}

} // namespace

// Takes every length along local z: towPoint is in the tractor's space, trailerEyeZ in the
// trailer's. The steering lock and joint limit keep RigGeometry's defaults when their components
// are absent.
std::optional<RigGeometry> MeasureRig(hh::GameObject& tractor, hh::GameObject& trailer,
                                      hh::Vec3 towPoint, float trailerEyeZ) {
    std::vector<const hh::WheelCollider*> tractorWheels, trailerWheels;
    CollectWheels(tractor, tractorWheels);
    CollectWheels(trailer, trailerWheels);
    const hh::Transform& t = tractor.GetTransform();
    const hh::Transform& tr = trailer.GetTransform();
    const auto front = AxleZ(t, tractorWheels, true);
    const auto rear = AxleZ(t, tractorWheels, false);
    const auto trailerAxle = AxleZ(tr, trailerWheels, false);
    if (!front || !rear || !trailerAxle)
        return std::nullopt;
    RigGeometry g;
    // With the front axle at z 1.5, the rear at -0.85 and the tow point at -1.7, the wheelbase is
    // 2.35 and the hitch lies 0.85 behind the axle.
    g.Wheelbase = *front - *rear;
    g.HitchBehindAxle = *rear - towPoint.z;
    g.TrailerLength = trailerEyeZ - *trailerAxle;
    if (const auto* controller = tractor.GetComponent<hh::VehicleController>())
        g.MaxSteerDegrees = controller->MaxSteerAngle;
    if (const auto* joint = trailer.GetComponent<hh::ConfigurableJoint>())
        g.JointLimitDegrees = joint->AngularYLimit;
    // A front axle behind the rear one gives a negative wheelbase and is refused here too; the
    // path model needs real lengths to turn about.
    if (g.Wheelbase < 0.5f || g.TrailerLength < 0.5f)
        return std::nullopt;
    return g;
}

std::optional<RigPose> PoseOf(const hh::GameObject& tractor, const hh::GameObject& trailer,
                              const RigGeometry& rig, hh::Vec3 towPoint, float trailerEyeZ) {
    const hh::Transform& t = tractor.GetTransform();
    const hh::Transform& tr = trailer.GetTransform();
    const hh::Vec2 forward = Ground(t.Forward());
    // A tractor pointing almost straight up or down has no heading on the ground, and normalizing
    // so short a vector would be meaningless.
    if (glm::length(forward) < 1e-3f)
        return std::nullopt;
    RigPose pose;
    // Undoes the subtraction in MeasureRig to get the rear axle's z back, so both must be given
    // the same towPoint; the trailer's axle below depends on trailerEyeZ likewise.
    pose.RearAxle = Ground(t.TransformPoint({0.0f, 0.0f, towPoint.z + rig.HitchBehindAxle}));
    pose.Forward = glm::normalize(forward);
    pose.TrailerAxle = Ground(tr.TransformPoint({0.0f, 0.0f, trailerEyeZ - rig.TrailerLength}));
    return pose;
}

// Averages the steered wheels, as the path model has a single front wheel angle: 30 and 34 degrees
// give 32. Without steered wheels the path is predicted straight.
float SteerDegreesOf(hh::GameObject& tractor) {
    std::vector<const hh::WheelCollider*> wheels;
    CollectWheels(tractor, wheels);
    float sum = 0.0f;
    int n = 0;
    for (const auto* w : wheels) {
        if (w->Steer) {
            sum += w->SteerAngle;
            ++n;
        }
    }
    return n ? sum / static_cast<float>(n) : 0.0f;
}

void TrailerPathGuide::Start() {
    enabled_ = Settings::ReversingAid.GetInRange() != 0;
    ColourSafe = Settings::ColourSafePath.GetInRange() != 0;
}

// The warning and hitch angle keep their last values, so they describe the present only while
// showing_ is true.
void TrailerPathGuide::Hide() {
    showing_ = false;
    path_.clear();
    for (const auto& m : Marks) {
        if (hh::GameObject* o = m.Get())
            o->SetActive(false);
    }
}

void TrailerPathGuide::LateUpdate() {
    const LiveRig live = enabled_ ? FindRig() : LiveRig{};
    // Reverse gear shows the path even at a standstill, before the rig moves. In another gear it
    // takes rolling back faster than 0.5 km/h, so tiny jitter at rest does not flash the marks.
    const bool reversing = live.Controller && live.Controller->IsEngineRunning() &&
                           (live.Controller->Direction() == hh::GearDirection::Reverse ||
                            live.Controller->SpeedKmh() < -0.5f);
    const auto geometry =
        reversing ? MeasureRig(live.Tractor->Owner(), *live.Trailer, TowPoint, TrailerEyeZ)
                  : std::nullopt;
    const auto pose =
        geometry ? PoseOf(live.Tractor->Owner(), *live.Trailer, *geometry, TowPoint, TrailerEyeZ)
                 : std::nullopt;
    // Each step above passes emptiness on, so a pose here also proves that the geometry and the
    // live rig are there.
    if (!pose) {
        Hide();
        return;
    }
    showing_ = true;
    hitchAngle_ = HitchAngleDegrees(*pose, *geometry);
    // One predicted point per mark: 6 metres over 20 marks gives 0.3 each. Without marks the path
    // is still predicted, since the warning needs it.
    const float spacing = Marks.empty() ? 0.5f : PathMetres / static_cast<float>(Marks.size());
    path_ = PredictReversePath(*pose, *geometry, SteerDegreesOf(live.Tractor->Owner()), PathMetres,
                               spacing);
    warning_ = WarningFor(hitchAngle_, path_, *geometry);
    // The usual look takes its colours from this component's own fields, not from LookFor, which
    // serves the colour-safe one alone.
    const PathLook look =
        ColourSafe ? LookFor(warning_, true)
                   : PathLook{warning_ == PathWarning::Past
                                  ? PastColor
                                  : (warning_ == PathWarning::Near ? NearColor : ClearColor),
                              PathPattern::Solid};
    if (Paint)
        Paint->Color = look.Color;
    // The marks lie on the ground under the trailer's axle, each from one point to the next:
    // where its tyres touch it, since a laden trailer squats on its springs.
    const float groundY = GroundUnder(*live.Trailer);
    // The first mark starts at the axle's present place. An empty slot leaves this start where it
    // was, so the next mark reaches across the gap.
    hh::Vec2 from = pose->TrailerAxle;
    for (size_t i = 0; i < Marks.size(); ++i) {
        hh::GameObject* mark = Marks[i].Get();
        if (!mark)
            continue;
        // Also switches marks back on after Hide, and turns off those beyond the path's end.
        const bool has = i < path_.size();
        mark->SetActive(has);
        if (!has)
            continue;
        const hh::Vec2 to = path_[i].TrailerAxle;
        const hh::Vec3 a(from.x, groundY + 0.06f, from.y), b(to.x, groundY + 0.06f, to.y);
        hh::Transform& mt = mark->GetTransform();
        mt.SetPosition((a + b) * 0.5f);
        // Two points that nearly coincide give no direction to face, so the mark keeps its earlier
        // heading.
        if (glm::length(b - a) > 1e-3f)
            mt.LookAt(b);
        // Gaps between the marks, so the row reads as a path and not a wall; dashes are short,
        // and crosses are pairs of marks turned either way across the path.
        const float length = glm::length(b - a);
        switch (look.Pattern) {
        case PathPattern::Solid:
            // A 0.3 metre step gets a scale of 0.21 along the path, against 0.09 for a dash; the
            // floor of 0.01 keeps the scale from reaching zero.
            mt.SetLocalScale({0.35f, 0.04f, std::max(length * 0.7f, 0.01f)});
            break;
        case PathPattern::Dashes:
            mt.SetLocalScale({0.35f, 0.04f, std::max(length * 0.3f, 0.01f)});
            break;
        case PathPattern::Crosses:
            // The turn is added to the heading LookAt has just set, so the order of the two
            // matters.
            mt.Rotate(hh::Vec3(0.0f, i % 2 == 0 ? 45.0f : -45.0f, 0.0f));
            mt.SetLocalScale({0.18f, 0.04f, std::max(length * 1.1f, 0.01f)});
            // On a straight path with points 0.3 apart, the second stroke's centre moves from 0.45
            // back to 0.15, the first one's centre.
            if (i % 2 == 1) // the second stroke crosses the first at the same place
                mt.SetPosition((a + b) * 0.5f - (b - a) * 1.0f);
            break;
        }
        from = to;
    }
}

void TrailerPathGuide::Describe(hh::StateList& out) const {
    out.push_back({"Showing", showing_});
    // Written as a number in the enum's order: 0 clear, 1 near, 2 past.
    out.push_back({"Warning", static_cast<int>(warning_)});
    out.push_back({"HitchAngle", hitchAngle_});
}
