// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/CameraRotationKVZ.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hh;

namespace {

// The showroom: a stand at the origin and the orbit camera 8 m behind it.
class Showroom : public testing::Test {
protected:
    Showroom() {
        // Input is shared by all tests in the process and outlives the engine, so it is cleared
        // here and again in the destructor; a button left held would turn the next test's idle
        // frames into a drag.
        Input::ReleaseAll();
        GameObject* stand = GameObject::Create("Stand");
        stand->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        GameObject* cam = GameObject::Create("RotatingCameraKVZ");
        cam->GetTransform().SetPosition({0.0f, 3.0f, -8.0f});
        camera = cam->AddComponent<Camera>();
        orbit = cam->AddComponent<CameraRotationKVZ>();
        orbit->vehicleRoot = Ref<GameObject>(stand);
    }
    ~Showroom() override { Input::ReleaseAll(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kDt);
    }
    // Held pointer that moves `pixelsPerFrame` to the right every frame.
    void Drag(int frames, float pixelsPerFrame) {
        // The button stays down when Drag returns, so a test that wants idle frames afterwards
        // must release it. The pointer position is kept too, and a second Drag goes on from there.
        Input::SetMouseButton(0, true);
        for (int i = 0; i < frames; ++i) {
            pointer_.x += pixelsPerFrame;
            Input::SetMousePosition(pointer_);
            engine.Step(kDt);
        }
    }
    Transform& Cam() { return orbit->GetTransform(); }

    static constexpr double kDt = 1.0 / 60.0;
    Engine engine;
    Camera* camera = nullptr;
    CameraRotationKVZ* orbit = nullptr;
    Vec2 pointer_{500.0f, 500.0f};
};

TEST_F(Showroom, AStoppedCameraKeepsPlaceDirectionAndZoom) {
    orbit->IsCameraStop = true;
    camera->FieldOfView = 70.0f;
    // Speed and zoom both start at values a running camera would change, so the checks below would
    // notice a single frame that was not stopped.
    orbit->x = 3.0f;
    const Vec3 position = Cam().Position();
    const Quat rotation = Cam().Rotation();
    Drag(30, 40.0f);
    Input::SetMouseButton(0, false);
    // Covers the released pointer as well, since held and idle frames are handled differently.
    Frames(30);
    EXPECT_EQ(Cam().Position(), position);
    EXPECT_EQ(Cam().Rotation(), rotation);
    EXPECT_EQ(camera->FieldOfView, 70.0f);
    EXPECT_EQ(orbit->x, 3.0f);
}

class IdleDrift : public Showroom, public testing::WithParamInterface<float> {};

TEST_P(IdleDrift, SettlesAtAHundredthOfTheSpeedAndZoomsOutToSixty) {
    orbit->x = GetParam();
    camera->FieldOfView = 50.0f;
    // Ten seconds of frames, enough for the easing to bring every starting value within the
    // tolerances.
    Frames(600);
    EXPECT_NEAR(orbit->x, 0.05f, 1e-4f);
    EXPECT_NEAR(camera->FieldOfView, 60.0f, 0.01f);
}
INSTANTIATE_TEST_SUITE_P(FromAnyStart, IdleDrift, testing::Values(-10.0f, 0.0f, 0.05f, 10.0f));

TEST_F(Showroom, OrbitsThePivotAtItsDistanceAndLooksAtIt) {
    const Vec3 pivot{0.0f, 1.0f, 0.0f};
    // The camera starts 2 m above the pivot and 8 m behind it, so this is the square root of 68,
    // about 8.25 m.
    const float distance = glm::length(Cam().Position() - pivot);
    Frames(120);
    EXPECT_NEAR(glm::length(Cam().Position() - pivot), distance, 1e-3f);
    EXPECT_NEAR(Cam().Position().y, 3.0f, 1e-3f); // about the world's up axis only
    EXPECT_GT(glm::dot(Cam().Forward(), glm::normalize(pivot - Cam().Position())), 0.9999f);
    // Each frame turns the camera by that frame's x degrees around the stand.
    const Vec3 flat{1.0f, 0.0f, 1.0f};
    const Vec3 before = (Cam().Position() - pivot) * flat;
    Frames(1);
    const Vec3 after = (Cam().Position() - pivot) * flat;
    // The y part of the cross product and the dot product share the same length factor, so atan2
    // gives the signed angle without normalising. Only its size is compared, as the direction of
    // the orbit is not at issue.
    const float turned =
        glm::degrees(std::atan2(glm::cross(before, after).y, glm::dot(before, after)));
    EXPECT_NEAR(std::abs(turned), orbit->x, 1e-3f);
}

TEST_F(Showroom, AFingerRestingSlowsTheOrbitToAHaltAndZoomsIn) {
    orbit->x = 0.05f;
    Drag(600, 0.0f);
    EXPECT_NEAR(orbit->x, 0.0f, 1e-4f);
    EXPECT_LT(camera->FieldOfView, 50.5f);
    // The zoom closes in on 50 from above; a smaller value would mean that it overshot.
    EXPECT_GE(camera->FieldOfView, 50.0f);
}

TEST_F(Showroom, HeldAtSeventyTheZoomIsLimitedToSixtyAtOnceThenEasesIn) {
    camera->FieldOfView = 70.0f;
    Drag(1, 0.0f);
    // The limit comes before the easing: 70 is cut to 60, then one frame takes off 10 / 60,
    // leaving about 59.83. Easing straight from 70 would give about 69.67.
    EXPECT_NEAR(camera->FieldOfView, 60.0f + (50.0f - 60.0f) * static_cast<float>(kDt), 1e-4f);
    Drag(1, 0.0f);
    // The second frame eases on from 59.83 to about 59.67.
    EXPECT_LT(camera->FieldOfView, 59.7f);
}

struct DragCase {
    // Ten pixels make one axis unit and one unit settles at 5 degrees a frame, so 5 pixels give
    // 0.5 and then 2.5 degrees.
    float PixelsPerFrame;
    float Settles; // degrees per frame
};
class Dragging : public Showroom, public testing::WithParamInterface<DragCase> {};

TEST_P(Dragging, FollowsTheHorizontalMovementLimitedToTenDegreesAFrame) {
    Drag(300, GetParam().PixelsPerFrame);
    EXPECT_NEAR(orbit->x, GetParam().Settles, 1e-3f);
}
INSTANTIATE_TEST_SUITE_P(Table, Dragging,
                         testing::Values(DragCase{5.0f, 2.5f},    // axis 0.5
                                         DragCase{-10.0f, -5.0f}, // axis -1
                                         DragCase{80.0f, 10.0f},  // axis 8, limited to 2
                                         DragCase{-80.0f, -10.0f}));

TEST_F(Showroom, WithoutAPivotOrACameraNothingBreaks) {
    orbit->vehicleRoot.Reset();
    const Vec3 position = Cam().Position();
    Frames(10);
    EXPECT_EQ(Cam().Position(), position);
    // The camera and the orbit script share this object, so neither pointer may be used from here
    // on.
    GameObject::Destroy(&camera->Owner());
    GameObject* lone = GameObject::Create("Lone");
    // This object has neither a Camera nor a pivot; the test passes if the frames simply run.
    lone->AddComponent<CameraRotationKVZ>();
    Frames(10);
}

} // namespace
