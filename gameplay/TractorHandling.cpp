// SPDX-License-Identifier: GPL-3.0-or-later
// Tractor handling from the showroom's figures.
#include "gameplay/TractorHandling.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kG = 9.81f;
constexpr float kPeakRpm = 1800.0f; // the engine curve's peak, where its power is greatest
// The hardest pull the levels ask for: their steepest grade with the biggest trailer loaded.
constexpr float kSteepestGrade = 0.20f;
constexpr float kHeaviestTowKg = 1800.0f + 300.0f;
constexpr float kRolling = 0.028f; // tractor and trailer together, times the weight
constexpr float kFirstGear = 3.2f, kTopGear = 1.0f;
constexpr int kGears = 6;

// Six ratios from first to top, one of them set so that the steepest loaded climb runs a little
// past the engine's peak: there the pull exceeds the load by a tenth at full torque, so
// the rig settles just over the peak at nearly all its power. Between, close geometric steps.
std::vector<float> GearRatios(float engineTorque, float finalDrive, float wheelRadius,
                              float massKg) {
    const float omega = kPeakRpm * 2.0f * kPi / 60.0f;
    const float slope = std::atan(kSteepestGrade);
    const float load =
        (massKg + kHeaviestTowKg) * kG * (std::sin(slope) + kRolling * std::cos(slope));
    const float climbSpeed = engineTorque * omega / load; // m/s, at the peak's power
    const float climb = std::clamp(omega * wheelRadius / climbSpeed / finalDrive * 1.12f,
                                   kTopGear * 1.15f, kFirstGear / 1.15f);
    // The gear of a plain geometric set nearest that ratio takes it; the rest close up round it.
    const float step = std::log(kFirstGear / kTopGear) / (kGears - 1);
    const int at = std::clamp(static_cast<int>(std::lround(std::log(kFirstGear / climb) / step)), 1,
                              kGears - 2);
    std::vector<float> ratios(kGears);
    for (int i = 0; i < kGears; ++i) {
        if (i <= at)
            ratios[i] = kFirstGear * std::pow(climb / kFirstGear, static_cast<float>(i) / at);
        else
            ratios[i] =
                climb * std::pow(kTopGear / climb, static_cast<float>(i - at) / (kGears - 1 - at));
    }
    return ratios;
}
} // namespace

TractorHandling HandlingFor(const HandlingFigures& figures, float massKg, float drivenWheelRadius) {
    TractorHandling h;
    h.MassKg = massKg;
    h.TopSpeedKmh = figures.TopSpeedKmh;
    // The torque at the curve's peak (1800 rpm) gives the engine's output per kilogram: the
    // small tractor has some 13 W/kg, the big one 21.
    const float peakOmega = 1800.0f * 2.0f * kPi / 60.0f;
    h.EngineTorqueNm = figures.WattsPerKg * massKg / peakOmega;
    // Top gear (ratio 1) reaches the governed 2350 rpm a tenth past the top speed.
    const float governedOmega = 2350.0f * 2.0f * kPi / 60.0f;
    const float radius = std::max(drivenWheelRadius, 0.1f);
    h.FinalDrive = governedOmega * radius / (h.TopSpeedKmh / 3.6f * 1.1f);
    h.GearRatios = GearRatios(h.EngineTorqueNm, h.FinalDrive, radius, massKg);
    h.ShiftTime = figures.ShiftTime;
    h.ShiftDrive = figures.ShiftDrive;
    h.BrakeForceN = massKg * kG * figures.BrakeShare;
    h.RearGrip = figures.RearGrip;
    h.FrontGrip = figures.FrontGrip;
    return h;
}

void ApplyHandling(const TractorHandling& h, hh::VehicleController& vehicle, hh::Rigidbody& body) {
    body.SetMass(h.MassKg);
    vehicle.MaxEngineTorque = h.EngineTorqueNm;
    vehicle.TopSpeedKmh = h.TopSpeedKmh;
    vehicle.FinalDrive = h.FinalDrive;
    if (!h.GearRatios.empty())
        vehicle.GearRatios = h.GearRatios;
    vehicle.ShiftTime = h.ShiftTime;
    vehicle.ShiftDrive = h.ShiftDrive;
    vehicle.BrakeForce = h.BrakeForceN;
    for (hh::Transform* child : body.GetTransform().Children()) {
        if (auto* wheel = child->Owner().GetComponent<hh::WheelCollider>())
            wheel->FrictionSlip = wheel->Motor ? h.RearGrip : h.FrontGrip;
    }
}
