// SPDX-License-Identifier: GPL-3.0-or-later
// The on-foot driver: keys walk and turn him at his speeds, he keeps to the ground he is given,
// and a look that was under way when he was switched off does not carry on when he comes back.
#include "gameplay/FootWalker.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hh;

namespace {

// Frames of 1/64 s: exactly representable, so a second is exactly 64 frames.
constexpr double kFrame = 1.0 / 64.0;

// Euler degrees as -180..180, however the engine wraps them.
float Signed(float degrees) {
    return std::remainder(degrees, 360.0f);
}

float Yaw(const Transform& t) {
    return glm::degrees(std::atan2(t.Forward().x, t.Forward().z));
}

class FootWalkerTest : public testing::Test {
protected:
    FootWalkerTest() {
        Input::ReleaseAll();
        driver_ = GameObject::Create("FirstPersonCharacter");
        head_ = GameObject::Create("FPCamera", driver_);
        walker_ = driver_->AddComponent<FootWalker>();
        walker_->Head = head_;
    }
    ~FootWalkerTest() override { Input::ReleaseAll(); }

    void Hold(Key key, double seconds) {
        Input::SetKey(key, true);
        engine_.Advance(seconds, kFrame);
        Input::SetKey(key, false);
        engine_.Step(kFrame);
    }

    Engine engine_;
    GameObject* driver_ = nullptr;
    GameObject* head_ = nullptr;
    FootWalker* walker_ = nullptr;
};

struct KeyCase {
    const char* Name;
    Key Pressed;
    float Forward; // metres along his first facing after one second
    float Turn;    // degrees turned in that second (positive to the right)
};

class FootWalkerKeys : public FootWalkerTest, public testing::WithParamInterface<KeyCase> {};

} // namespace

TEST_P(FootWalkerKeys, WalkAndTurnAtTheirSpeeds) {
    const KeyCase& c = GetParam();
    const Vec3 start = driver_->GetTransform().Position();
    const Vec3 facing = driver_->GetTransform().Forward();
    const float yaw = Yaw(driver_->GetTransform());
    Hold(c.Pressed, 1.0);
    const Vec3 moved = driver_->GetTransform().Position() - start;
    EXPECT_NEAR(glm::dot(moved, facing), c.Forward, 0.1f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f) << "no ground given: he keeps his height";
    EXPECT_NEAR(Yaw(driver_->GetTransform()) - yaw, c.Turn, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Keys, FootWalkerKeys,
                         testing::Values(KeyCase{"W", Key::W, 3.5f, 0.0f},
                                         KeyCase{"S", Key::S, -3.5f, 0.0f},
                                         KeyCase{"Up", Key::Up, 3.5f, 0.0f},
                                         KeyCase{"D", Key::D, 0.0f, 110.0f},
                                         KeyCase{"A", Key::A, 0.0f, -110.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Up a slope and down into a dip: every frame puts his feet on the ground under him, wherever
// he started.
TEST_F(FootWalkerTest, KeepsToTheGroundHeGiven) {
    walker_->GroundHeight = [](float x, float z) { return 0.5f * z + std::sin(x); };
    driver_->GetTransform().SetPosition({1.0f, 40.0f, 0.0f}); // dropped from high up
    engine_.Step(Engine::kFixedStep);                         // he walks on the steps
    EXPECT_NEAR(driver_->GetTransform().Position().y, std::sin(1.0f), 1e-4f);
    Hold(Key::W, 2.0);
    const Vec3 p = driver_->GetTransform().Position();
    EXPECT_NEAR(p.z, 7.0f, 0.2f) << "the slope does not slow him: he walks on the flat";
    EXPECT_NEAR(p.y, 0.5f * p.z + std::sin(p.x), 1e-4f);
}

// A drag looks round; switched off in the middle of it and back on while the same button is
// still held, he does not take up the old drag again: only a new press looks.
TEST_F(FootWalkerTest, ALookCutOffByDeactivationDoesNotResume) {
    Vec2 pointer(500.0f, 500.0f);
    Input::SetMousePosition(pointer);
    engine_.Step(kFrame);
    // The look is read with the frame and turns him at the next step, with his walking.
    auto drag = [&](Vec2 by) {
        pointer += by;
        Input::SetMousePosition(pointer);
        engine_.Step(kFrame);
        engine_.Step(Engine::kFixedStep);
    };
    Input::SetMouseButton(0, true);
    engine_.Step(kFrame); // the press itself is no look
    const float yaw = Yaw(driver_->GetTransform());
    drag({100.0f, -100.0f}); // 10 units right and 10 up, 2 degrees each
    EXPECT_NEAR(Yaw(driver_->GetTransform()) - yaw, 20.0f, 0.5f);
    EXPECT_NEAR(walker_->Pitch(), -20.0f, 0.5f) << "pushed up, he looks up";
    EXPECT_NEAR(Signed(head_->GetTransform().LocalEulerAngles().x), -20.0f, 0.5f);

    driver_->SetActive(false);
    engine_.Step(kFrame);
    driver_->SetActive(true);
    const float back = Yaw(driver_->GetTransform());
    drag({200.0f, 0.0f});
    EXPECT_NEAR(Yaw(driver_->GetTransform()), back, 1e-3f) << "the old drag looks no more";

    Input::SetMouseButton(0, false);
    engine_.Step(kFrame);
    Input::SetMouseButton(0, true);
    engine_.Step(kFrame);
    drag({-50.0f, 0.0f});
    EXPECT_NEAR(Yaw(driver_->GetTransform()) - back, -10.0f, 0.5f) << "a new press looks";
}

// The head never tips past the limit, however far the pointer goes.
TEST_F(FootWalkerTest, TheHeadTiltsNoFurtherThanMaxPitch) {
    Input::SetMousePosition({500.0f, 500.0f});
    engine_.Step(kFrame);
    Input::SetMouseButton(0, true);
    engine_.Step(kFrame);
    for (float dy : {-2000.0f, 4000.0f}) {
        Input::SetMousePosition({500.0f, 500.0f + dy});
        engine_.Step(kFrame);
        EXPECT_NEAR(std::abs(walker_->Pitch()), walker_->MaxPitch, 1e-3f) << dy;
        EXPECT_NEAR(Signed(head_->GetTransform().LocalEulerAngles().x), walker_->Pitch(), 0.1f);
    }
    EXPECT_GT(walker_->Pitch(), 0.0f) << "pulled down past the limit, he looks down";
}
