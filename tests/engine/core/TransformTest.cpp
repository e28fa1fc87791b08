#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Transforms, ParentingKeepsWorldPlacementWhenAsked) {
    Engine engine;
    Transform& tractor = GameObject::Create("Tractor")->GetTransform();
    Transform& trailer = GameObject::Create("Trailer")->GetTransform();
    tractor.SetPosition({10, 0, 5});
    tractor.SetEulerAngles({0, 90, 0});
    trailer.SetPosition({10, 0, 0});
    trailer.SetEulerAngles({0, 45, 0});
    trailer.SetParent(&tractor);
    ExpectNear(trailer.Position(), {10, 0, 0});
    ExpectNear(trailer.Forward(), QuatFromEuler({0, 45, 0}) * kForward);
    tractor.Translate({0, 0, 3});
    ExpectNear(trailer.Position(), {10, 0, 3}); // the child moves with its parent
    Transform& kept = GameObject::Create("Kept")->GetTransform();
    kept.SetLocalPosition({1, 0, 0});
    kept.SetParent(&tractor, false);
    ExpectNear(kept.LocalPosition(), {1, 0, 0});
}

TEST(Transforms, YawTurnsForwardTowardsRight) {
    Engine engine;
    Transform& t = GameObject::Create("t")->GetTransform();
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), kRight);
    ExpectNear(t.EulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST(Transforms, LookAtPointsForwardAtTheTarget) {
    Engine engine;
    Transform& arrow = GameObject::Create("Arrow")->GetTransform();
    arrow.SetPosition({0, 2, 0});
    arrow.LookAt({10, 2, 10});
    ExpectNear(arrow.Forward(), glm::normalize(Vec3(1, 0, 1)));
    ExpectNear(arrow.Up(), kUp);
}

TEST(Transforms, RotateAroundOrbitsAndTurnsWithTheOrbit) {
    Engine engine;
    Transform& cam = GameObject::Create("Camera")->GetTransform();
    cam.SetPosition({0, 1, -5});
    cam.LookAt({0, 1, 0});
    cam.RotateAround({0, 0, 0}, kUp, 90);
    ExpectNear(cam.Position(), {-5, 1, 0});
    ExpectNear(cam.Forward(), kRight, 1e-3f);
}
