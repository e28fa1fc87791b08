// SPDX-License-Identifier: GPL-3.0-or-later
// The active tractor's game-side controller: its contact rules (hurdles and water fail the level,
// landslides bring out stones, gates open and the parking volume counts only with the trailer
// coupled), the engine start, its sounds' routing, and the chase-camera values of the body view.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/ChaseCamera.h"

class GamePlayKVZ : public hh::Component {
public:
    static hh::Ref<GamePlayKVZ> Instance;

    hh::Ref<hh::GameObject> DriverCamera; // carries a camera
    hh::Ref<hh::GameObject> TopCamera;    // carries a camera
    hh::Ref<hh::GameObject> Headlights;
    hh::Ref<hh::GameObject> Lights;
    hh::Ref<hh::GameObject> Rain;
    hh::Ref<hh::ChaseCamera> ChaseCamera;
    bool IsTrailerConnected = false;
    float CurrentTpsDistance = 0.0f;
    float CurrentTpsHeight = 0.0f;
    float BodyCameraTpsDistance = 0.0f;
    float BodyCameraTpsHeight = 0.0f;
    // Physics steps spent in the parking volume with the trailer coupled, over every visit.
    int ParkingStayTime = 0;
    int totalChildsOfEngineSound = 0;
    hh::Ref<hh::GameObject> engineSoundAudioSource;

    // Parking steps after which the next counted one completes the level.
    static constexpr int kParkingStepsBeforeComplete = 50;

    void StartEngine();
    // Far clipping of the cameras of DriverCamera and TopCamera = the stored view distance
    // (Settings::CameraFar).
    void SetCameraFar();
    void SetBodyCamera();
    void SetMainCamera();

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const hh::Collision& collision) override;
    void OnTriggerEnter(hh::Collider& other) override;
    void OnTriggerStay(hh::Collider& other) override;
    void OnTriggerExit(hh::Collider& other) override;
    void Describe(hh::StateList& out) const override;
};
