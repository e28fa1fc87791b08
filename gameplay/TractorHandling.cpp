// Tractor handling from the showroom's figures.
#include "gameplay/TractorHandling.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/WheelCollider.h"
#include "state/TractorItemKVZ.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kG = 9.81f;
constexpr float kDrivenWheelRadius = 0.8f; // the rigs' rear wheels
} // namespace

TractorHandling HandlingFor(const TractorItemKVZ& record, float massKg) {
    const float power = std::clamp(record.Power, 0.0f, 1.0f);
    const float torque = std::clamp(record.Torque, 0.0f, 1.0f);
    const float brakes = std::clamp(record.Brakes, 0.0f, 1.0f);
    const float grip = std::clamp(record.Suspension, 0.0f, 1.0f);
    TractorHandling h;
    h.MassKg = massKg;
    h.TopSpeedKmh = 12.0f + 45.0f * power;
    // Engine output per kilogram grows with the torque figure; the torque at the curve's peak
    // (1800 rpm) gives it. The small tractor has some 13 W/kg, the big one 21.
    const float wattsPerKg = 9.0f + 14.0f * torque;
    const float peakOmega = 1800.0f * 2.0f * kPi / 60.0f;
    h.EngineTorqueNm = wattsPerKg * massKg / peakOmega;
    // Top gear (ratio 1) reaches the governed 2350 rpm a tenth past the top speed.
    const float governedOmega = 2350.0f * 2.0f * kPi / 60.0f;
    h.FinalDrive = governedOmega * kDrivenWheelRadius / (h.TopSpeedKmh / 3.6f * 1.1f);
    h.BrakeForceN = massKg * kG * (0.15f + 0.7f * brakes);
    h.RearGrip = 1.4f + 0.8f * grip;
    h.FrontGrip = 1.1f + 0.8f * grip;
    return h;
}

void ApplyHandling(const TractorHandling& h, hh::VehicleController& vehicle, hh::Rigidbody& body) {
    body.SetMass(h.MassKg);
    vehicle.MaxEngineTorque = h.EngineTorqueNm;
    vehicle.TopSpeedKmh = h.TopSpeedKmh;
    vehicle.FinalDrive = h.FinalDrive;
    // Six close ratios: on a grade each tractor finds a gear near its best pull, so a stronger
    // engine climbs faster rather than landing in a gear that happens to suit a weaker one.
    vehicle.GearRatios = {3.2f, 2.5f, 1.95f, 1.55f, 1.25f, 1.0f};
    vehicle.BrakeForce = h.BrakeForceN;
    for (hh::Transform* child : body.GetTransform().Children()) {
        if (auto* wheel = child->Owner().GetComponent<hh::WheelCollider>())
            wheel->FrictionSlip = wheel->Motor ? h.RearGrip : h.FrontGrip;
    }
}
