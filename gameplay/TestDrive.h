// SPDX-License-Identifier: GPL-3.0-or-later
// The "TestDrive" proving ground's own components: the hitch probe that couples the parked
// trailer, the trigger volume that shows whether the tractor is inside, and the engine starter.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/vehicle/VehicleController.h"

// Probes behind the tractor's tow point, as the game's hitch detector does, and couples the
// trailer whose eye it finds; settles the joint onto the tow point 1.5 s later.
class TestDriveCoupler : public hh::Component {
public:
    static constexpr double kSettleSeconds = 1.5;

    hh::Ref<hh::GameObject> Tractor;
    hh::Ref<hh::GameObject> Hitch; // the tow point, facing forward
    float ProbeLength = 0.1f;

    bool Coupled() const { return coupled_; }

    void Update() override;
    // Does nothing once coupled, or when the trailer has no joint or body.
    void Couple(hh::GameObject& trailer);

private:
    bool coupled_ = false;
};

// Shows whether the tractor (the body of the object named "Tractor") is inside the trigger
// volume by its colour.
class TestDriveVolume : public hh::Component {
public:
    static constexpr hh::Vec4 kInsideColor{0.2f, 0.9f, 0.3f, 0.35f};
    static constexpr hh::Vec4 kOutsideColor{0.9f, 0.8f, 0.2f, 0.25f};

    hh::MaterialPtr Look;
    int Inside = 0; // colliders of the tractor inside

    void OnTriggerEnter(hh::Collider& other) override;
    void OnTriggerExit(hh::Collider& other) override;
    void Update() override;
};

// Starts the engine once the scene runs, so the keyboard drives at once.
class TestDriveStarter : public hh::Component {
public:
    hh::Ref<hh::VehicleController> Vehicle;

    void Start() override {
        if (Vehicle)
            Vehicle->StartEngine();
    }
};
