// SPDX-License-Identifier: GPL-3.0-or-later
// The tractor's contact rules, engine start and body-view camera values.
#include "gameplay/GamePlayKVZ.h"

#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/sound/AudioSource.h"
#include "engine/tween/Animator.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/PlayUIKVZ.h"
#include "state/GameManager.h"
#include "state/GameTags.h"
#include "state/Settings.h"

// Turns physics contacts of the tractor into level events: hurdles and water end at the HUD's
// LevelFail, and enough steps in the parking volume end at LevelComplete. Gate opening and parking
// both hinge on IsTrailerConnected, which this code reads but does not set. Start silences the
// engine sounds that StartEngine later switches on. SetBodyCamera and SetMainCamera work as a
// pair, the first saving the chase values that the second puts back.
hh::Ref<GamePlayKVZ> GamePlayKVZ::Instance;

namespace {

// An empty reference, or an object without a camera, is passed over, so a rig may lack either
// view.
void SetFar(const hh::Ref<hh::GameObject>& object, float far) {
    if (hh::GameObject* o = object.Get()) {
        if (hh::Camera* camera = o->GetComponent<hh::Camera>())
            camera->FarClip = far;
    }
}

} // namespace

void GamePlayKVZ::Awake() {
    Instance = this;
    SetCameraFar();
}

void GamePlayKVZ::Start() {
    if (auto* vehicle = Owner().GetComponent<hh::VehicleController>())
        vehicle->SetSemiAutomaticGear(true);

    // The tractor's own sounds go through the engine group inside the effects group, so the
    // effects volume (and its mute on pause and level end) and the engine volume apply to them;
    // silent until the engine starts.
    if (hh::Transform* sounds = Owner().GetTransform().Find("All Audio Sources")) {
        engineSoundAudioSource = &sounds->Owner();
        totalChildsOfEngineSound = sounds->ChildCount();
        SoundManager* manager = SoundManager::instance();
        for (int i = 0; i < totalChildsOfEngineSound; ++i) {
            auto* source = sounds->GetChild(i)->Owner().GetComponent<hh::AudioSource>();
            if (source && manager)
                source->OutputGroup =
                    manager->engineSound.Valid() ? manager->engineSound : manager->gameSound;
        }
        sounds->Owner().SetActive(false);
    }

    // Traffic steers around the tractor only in City mode.
    if (auto* obstacle = Owner().GetComponent<hh::NavMeshObstacle>()) {
        const GameManager* gm = GameManager::Instance();
        obstacle->SetEnabled(gm && gm->IsCityMode());
    }
}

void GamePlayKVZ::OnCollisionEnter(const hh::Collision& collision) {
    if (collision.OtherTag() != tags::Hurdle)
        return;
    PlayUIKVZ* hud = PlayUIKVZ::Instance.Get();
    if (!hud)
        return;
    SetActive(hud->PlayPanel, false);
    hud->StopRoutine("TimeStart");
    hud->LevelFail(FailReason::Hurdle, GetTransform().Position());
}

void GamePlayKVZ::OnTriggerEnter(hh::Collider& other) {
    const std::string& tag = other.Tag();
    if (tag == tags::LandSliding) {
        if (hh::GameObject* things = hh::GameObject::Find("LandSlidingThings", true)) {
            if (hh::Transform* stones = things->GetTransform().Find("Stones"))
                stones->Owner().SetActive(true);
        }
        return;
    }
    if (tag == tags::Water) {
        if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get())
            hud->LevelFail(FailReason::Water, GetTransform().Position());
    }
}

void GamePlayKVZ::OnTriggerStay(hh::Collider& other) {
    const std::string& tag = other.Tag();
    if (tag == tags::Gate) {
        if (IsTrailerConnected) {
            if (auto* gate = other.Owner().GetComponent<hh::Animator>())
                gate->SetBool("GateOpen", true);
        }
        return;
    }
    if (tag == tags::Parking && IsTrailerConnected) {
        if (ParkingStayTime > kParkingStepsBeforeComplete) {
            if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get())
                hud->LevelComplete();
        }
        ++ParkingStayTime;
    }
}

void GamePlayKVZ::OnTriggerExit(hh::Collider& other) {
    if (other.Tag() != tags::Gate)
        return;
    if (auto* gate = other.Owner().GetComponent<hh::Animator>())
        gate->SetBool("GateOpen", false);
}

void GamePlayKVZ::StartEngine() {
    if (auto* vehicle = Owner().GetComponent<hh::VehicleController>())
        vehicle->StartEngine();
    SetActive(engineSoundAudioSource, true);
    PlayUIKVZ* hud = PlayUIKVZ::Instance.Get();
    if (hud) {
        SetActive(hud->PlayPanel, true);
        hud->AttachTruckInstruction();
    }
    SetActive(Lights, true);
    const GameManager* gm = GameManager::Instance();
    // A missing GameManager counts as not parking, so the minimap is shown then too.
    if (hud && !(gm && gm->IsParkingMode())) {
        SetActive(hud->MinimapBG, true);
        SetActive(hud->MinimapObj, true);
    }
}

// The setting is read at the moment of the call, so a changed view distance reaches the cameras
// only when this runs again.
void GamePlayKVZ::SetCameraFar() {
    const float far = static_cast<float>(Settings::CameraFar.GetInRange());
    SetFar(DriverCamera, far);
    SetFar(TopCamera, far);
}

void GamePlayKVZ::SetBodyCamera() {
    if (hh::ChaseCamera* chase = ChaseCamera.Get()) {
        // The current values must be saved before they are overwritten. A second call without
        // SetMainCamera in between would save the body values as the ones to return to.
        CurrentTpsDistance = chase->FollowDistance;
        CurrentTpsHeight = chase->FollowHeight;
        chase->FollowDistance = BodyCameraTpsDistance;
        chase->FollowHeight = BodyCameraTpsHeight;
    }
    if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get())
        hud->SetCameraValues();
}

// Relies on the values SetBodyCamera saved; until something fills them, both are 0.
void GamePlayKVZ::SetMainCamera() {
    if (hh::ChaseCamera* chase = ChaseCamera.Get()) {
        chase->FollowDistance = CurrentTpsDistance;
        chase->FollowHeight = CurrentTpsHeight;
    }
}

void GamePlayKVZ::Describe(hh::StateList& out) const {
    out.push_back({"IsTrailerConnected", IsTrailerConnected});
    out.push_back({"ParkingStayTime", ParkingStayTime});
}
