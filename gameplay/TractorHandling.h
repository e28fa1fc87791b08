// SPDX-License-Identifier: GPL-3.0-or-later
// How a tractor drives: the vehicle controller's settings made from the machine table's handling
// figures (which its showroom figures give, so that what the bars promise is what the player
// feels) on its weight, geared for the wheels it stands on.
#pragma once

#include "state/MachineTable.h"

#include <vector>

namespace hh {
class Rigidbody;
class VehicleController;
} // namespace hh

struct TractorHandling {
    float MassKg = 4500.0f;
    float EngineTorqueNm = 300.0f; // at the peak of the curve
    float TopSpeedKmh = 36.0f;
    float FinalDrive = 20.0f; // geared so that top gear runs out just past the top speed
    // First gear to top, one of them set for the steepest grade of the levels with the heaviest
    // load, so every tractor climbs it near its engine's best and the stronger climbs faster.
    std::vector<float> GearRatios;
    // A dearer tractor's gearbox changes quicker and keeps more of the drive while it does.
    float ShiftTime = 0.4f; // seconds
    float ShiftDrive = 0.6f;
    float BrakeForceN = 22000.0f;
    float RearGrip = 1.6f; // wheel friction slip, driven wheels
    float FrontGrip = 1.3f;
};

// `drivenWheelRadius`: the tractor's own rear wheels, which gear it as much as its gearbox does.
TractorHandling HandlingFor(const HandlingFigures& figures, float massKg,
                            float drivenWheelRadius = 0.8f);

// Sets the controller, the body's mass and the grip of every wheel below the body's object.
void ApplyHandling(const TractorHandling& handling, hh::VehicleController& vehicle,
                   hh::Rigidbody& body);
