// SPDX-License-Identifier: GPL-3.0-or-later
// A menu's decoration comes to rest after a quiet while and wakes on the first input, while the
// spinner of a wait, and what the scene configured to stand still, are left as they are.
#include "frontend/MenuRest.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "frontend/ActionManagerKVZ.h"

#include <gtest/gtest.h>

#include <functional>

using namespace hh;

namespace {

class Rest : public testing::Test {
protected:
    Rest() {
        Input::ReleaseAll();
        TweenSystem::Install(engine);
        pulse = Decorate("PlayButton", TweenActionType::SCALE);
        GameObject* loading = GameObject::Create("LoadingPanelKVZ");
        spinner = Decorate("Spinner", TweenActionType::ROTATE3602D, loading);
        GameObject* stand = GameObject::Create("Stand");
        GameObject* cam = GameObject::Create("RotatingCameraKVZ");
        cam->GetTransform().SetPosition({0.0f, 3.0f, -8.0f});
        cam->AddComponent<Camera>();
        orbit = cam->AddComponent<CameraRotationKVZ>();
        orbit->vehicleRoot = Ref<GameObject>(stand);
        rest = GameObject::Create("Menu")->AddComponent<MenuRest>();
        rest->KeepMoving.emplace_back(loading);
        rest->Orbit = orbit;
    }
    ~Rest() override { Input::ReleaseAll(); }
    GameObject* Decorate(const char* name, TweenActionType type, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->AddComponent<ActionManagerKVZ>()->actionType = type;
        return o;
    }
    void Run(double seconds) { engine.Advance(seconds, kDt); }
    // What each moving thing shows now, to compare across frames.
    struct Look {
        float Pulse;
        Quat Spinner;
        Vec3 Camera;
    };
    Look Now() const {
        return {pulse->GetTransform().LocalScale().x, spinner->GetTransform().LocalRotation(),
                orbit->GetTransform().Position()};
    }

    static constexpr double kDt = 1.0 / 60.0;
    Engine engine;
    GameObject* pulse = nullptr;
    GameObject* spinner = nullptr;
    CameraRotationKVZ* orbit = nullptr;
    MenuRest* rest = nullptr;
};

TEST_F(Rest, AQuietMenuEasesToAStillPictureButTheSpinnerTurnsOn) {
    Run(rest->RestAfterSeconds - 1.0);
    EXPECT_EQ(rest->Speed(), 1.0f) << "still in full motion before the quiet while is over";
    const Look early = Now();
    Run(0.3);
    EXPECT_NE(Now().Camera, early.Camera);
    Run(1.0 + rest->EaseSeconds + 0.1);
    ASSERT_TRUE(rest->AtRest());
    EXPECT_TRUE(orbit->IsCameraStop);
    const Look still = Now();
    Run(30.25); // not whole seconds: the spinner turns once a second
    const Look later = Now();
    EXPECT_EQ(later.Pulse, still.Pulse);
    EXPECT_EQ(later.Camera, still.Camera);
    EXPECT_NE(later.Spinner, still.Spinner) << "a wait's spinner must not look hung";
}

// Every kind of input wakes it: the very next frame moves again, and full speed is back soon.
TEST_F(Rest, AnyInputWakesItAtOnce) {
    const struct {
        const char* Name;
        std::function<void()> Act;
    } inputs[] = {
        {"key", [] { Input::SetKey(Key::Tab, true); }},
        {"pointer moved",
         [] {
             Input::SetMousePosition({300.0f, 200.0f});
         }},
        {"finger down",
         [] {
             Input::SetTouch(7, true, {640.0f, 360.0f});
         }},
        {"stick pushed", [] { Input::SetControllerAxis(ControllerAxis::LeftX, 0.8f); }},
        {"script's click", [] { Input::NoteActivity(); }},
    };
    for (const auto& input : inputs) {
        Run(rest->RestAfterSeconds + rest->EaseSeconds + 0.5);
        ASSERT_TRUE(rest->AtRest()) << input.Name;
        const Look still = Now();
        input.Act();
        Run(kDt);
        EXPECT_GT(rest->Speed(), 0.0f) << input.Name;
        EXPECT_FALSE(orbit->IsCameraStop) << input.Name;
        EXPECT_NE(Now().Pulse, still.Pulse) << input.Name;
        // The orbit may have taken its step of that frame before the input was seen.
        Run(kDt);
        EXPECT_NE(Now().Camera, still.Camera) << input.Name;
        Run(rest->WakeSeconds + 0.1);
        EXPECT_EQ(rest->Speed(), 1.0f) << input.Name;
        Input::ReleaseAll();
    }
}

// A stick at rest wanders a little: that is no input, and the menu still comes to rest.
TEST_F(Rest, AStickDriftingAtRestIsNoInput) {
    for (int i = 0; i < 60 * 25; ++i) {
        Input::SetControllerAxis(ControllerAxis::LeftX, (i % 2) ? 0.05f : -0.05f);
        engine.Step(kDt);
    }
    EXPECT_TRUE(rest->AtRest());
}

// An orbit the scene itself stopped stays stopped when the menu wakes.
TEST_F(Rest, AnOrbitStoppedByTheSceneStaysStopped) {
    orbit->IsCameraStop = true;
    Run(rest->RestAfterSeconds + rest->EaseSeconds + 0.5);
    Input::SetKey(Key::Return, true);
    Run(1.0);
    EXPECT_TRUE(orbit->IsCameraStop);
}

} // namespace
