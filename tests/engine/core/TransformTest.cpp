// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {
// The tolerance applies to each axis by itself, not to the distance between the points, so a
// failure shows which axis is off.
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
    // Without a second argument the world placement stays, so the local values have to be worked
    // out anew. The trailer sits at (0, 0, -5) from a tractor yawed by 90 degrees, which makes its
    // local position (5, 0, 0) and its local yaw -45.
    trailer.SetParent(&tractor);
    ExpectNear(trailer.Position(), {10, 0, 0});
    ExpectNear(trailer.Forward(), QuatFromEuler({0, 45, 0}) * kForward);
    // The step runs along the world axes. Along the tractor's own axes, with its yaw of 90, the
    // same step would move both objects in x instead of z.
    tractor.Translate({0, 0, 3});
    ExpectNear(trailer.Position(), {10, 0, 3}); // the child moves with its parent
    Transform& kept = GameObject::Create("Kept")->GetTransform();
    kept.SetLocalPosition({1, 0, 0});
    // Passing false keeps the local numbers and lets the world placement jump: local (1, 0, 0)
    // under the tractor, now at (10, 0, 8), lands at world (10, 0, 7).
    kept.SetParent(&tractor, false);
    ExpectNear(kept.LocalPosition(), {1, 0, 0});
}

TEST(Transforms, YawTurnsForwardTowardsRight) {
    Engine engine;
    Transform& t = GameObject::Create("t")->GetTransform();
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), kRight);
    // This tolerance is in degrees, so it can be wider than the default used for the unit vector
    // above.
    ExpectNear(t.EulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST(Transforms, LookAtPointsForwardAtTheTarget) {
    Engine engine;
    Transform& arrow = GameObject::Create("Arrow")->GetTransform();
    arrow.SetPosition({0, 2, 0});
    // The target is at the arrow's own height, so the direction (10, 0, 10) is level and the up
    // vector has to stay exactly upright. A higher target would tilt it.
    arrow.LookAt({10, 2, 10});
    ExpectNear(arrow.Forward(), glm::normalize(Vec3(1, 0, 1)));
    ExpectNear(arrow.Up(), kUp);
}

TEST(Transforms, RotateAroundOrbitsAndTurnsWithTheOrbit) {
    Engine engine;
    Transform& cam = GameObject::Create("Camera")->GetTransform();
    cam.SetPosition({0, 1, -5});
    cam.LookAt({0, 1, 0});
    // The offset from the pivot is (0, 1, -5). A quarter turn about the up axis takes -z to -x and
    // leaves the height alone, giving (-5, 1, 0). The facing turns by the same angle, from +z to
    // +x, so the camera still looks at the axis.
    cam.RotateAround({0, 0, 0}, kUp, 90);
    ExpectNear(cam.Position(), {-5, 1, 0});
    ExpectNear(cam.Forward(), kRight, 1e-3f);
}

// World views are kept between reads: every change anywhere up the chain (a grandparent
// moved, turned or scaled, a parent swapped or dropped) must show in the next read of a view
// read before it, exactly as a transform read for the first time shows it.
struct ChainChange {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* Name;
    // A plain function pointer, so the lambdas below cannot capture anything. They reach the
    // objects through the arguments alone, which lets one change run on either chain.
    void (*Apply)(Transform& root, Transform& middle, Transform& leaf, Transform& other);
};

class TransformChainTest : public ::testing::TestWithParam<ChainChange> {};

TEST_P(TransformChainTest, ViewsReadBeforeAChangeFollowIt) {
    Engine engine;
    // Sets the caller's pointers through references and gives both chains the same numbers. Only
    // the name prefix differs, so any difference found at the end comes from the reads made in
    // between.
    auto build = [](const char* prefix, Transform*& root, Transform*& middle, Transform*& leaf) {
        root = &GameObject::Create(std::string(prefix) + "Root")->GetTransform();
        middle =
            &GameObject::Create(std::string(prefix) + "Middle", &root->Owner())->GetTransform();
        leaf = &GameObject::Create(std::string(prefix) + "Leaf", &middle->Owner())->GetTransform();
        root->SetLocalPosition({5, 1, -2});
        root->SetLocalEulerAngles({0, 30, 0});
        middle->SetLocalPosition({0, 2, 3});
        middle->SetLocalScale({2, 2, 2});
        leaf->SetLocalPosition({1, 0, 0});
        leaf->SetLocalEulerAngles({10, 0, 0});
    };
    Transform *root, *middle, *leaf, *twinRoot, *twinMiddle, *twinLeaf;
    build("", root, middle, leaf);
    build("Twin", twinRoot, twinMiddle, twinLeaf);
    // A possible new parent outside the chain. Each chain gets its own with equal values, so
    // moving a middle under it has the same effect on both.
    Transform& other = GameObject::Create("Other")->GetTransform();
    other.SetLocalPosition({-4, 0, 7});
    other.SetLocalEulerAngles({0, -60, 0});
    Transform& twinOther = GameObject::Create("TwinOther")->GetTransform();
    twinOther.SetLocalPosition({-4, 0, 7});
    twinOther.SetLocalEulerAngles({0, -60, 0});

    // Read every view of the first chain, then change it and its twin the same way; only the
    // twin is read for the first time afterwards.
    (void)leaf->LocalToWorld();
    (void)leaf->Rotation();
    (void)leaf->LossyScale();
    (void)leaf->Position();
    GetParam().Apply(*root, *middle, *leaf, other);
    GetParam().Apply(*twinRoot, *twinMiddle, *twinLeaf, twinOther);

    // Exact equality is meant here. Both chains go through the same arithmetic on the same
    // numbers, so there is no rounding difference to allow for, and even a slightly stale view
    // shows up.
    EXPECT_EQ(leaf->LocalToWorld(), twinLeaf->LocalToWorld());
    EXPECT_EQ(leaf->Position(), twinLeaf->Position());
    EXPECT_EQ(leaf->Rotation(), twinLeaf->Rotation());
    EXPECT_EQ(leaf->LossyScale(), twinLeaf->LossyScale());
    EXPECT_EQ(middle->Position(), twinMiddle->Position());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TransformChainTest,
    ::testing::Values(
        ChainChange{"RootMoved",
                    [](Transform& r, Transform&, Transform&, Transform&) {
                        r.SetLocalPosition({-3, 0, 9});
                    }},
        ChainChange{"RootTurnedInTheWorld",
                    [](Transform& r, Transform&, Transform&, Transform&) {
                        r.SetEulerAngles({0, 120, 5});
                    }},
        ChainChange{"MiddleScaled",
                    [](Transform&, Transform& m, Transform&, Transform&) {
                        // The scale in x drops from 2 to 1, so the leaf at local x = 1 comes
                        // closer to the middle although its own local values never change.
                        m.SetLocalScale({1, 3, 0.5f});
                    }},
        ChainChange{"MiddlePlacedInTheWorld",
                    [](Transform&, Transform& m, Transform&, Transform&) {
                        // A world position has to be turned into a local one through the root's
                        // offset and yaw, and the leaf must follow the result.
                        m.SetPosition({7, 7, 7});
                    }},
        ChainChange{"MiddleOrbited",
                    [](Transform&, Transform& m, Transform&, Transform&) {
                        m.RotateAround({0, 0, 0}, {0, 1, 0}, 45.0f);
                    }},
        ChainChange{"MiddleMovedUnderAnotherParent",
                    [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o); }},
        ChainChange{"MiddleMovedKeepingItsLocals", [](Transform&, Transform& m, Transform&,
                                                      Transform& o) { m.SetParent(&o, false); }},
        ChainChange{"MiddleMadeARoot", [](Transform&, Transform& m, Transform&,
                                          Transform&) { m.SetParent(nullptr, false); }},
        ChainChange{"LeafTurned",
                    [](Transform&, Transform&, Transform& l, Transform&) {
                        // Here no ancestor changes: the leaf has to drop the views it kept of
                        // itself.
                        l.Rotate({0, 0, 25});
                    }},
        ChainChange{"RootChangedTwiceAfterTheLeafWasReadBetween",
                    [](Transform& r, Transform&, Transform& l, Transform&) {
                        // The read between the two changes brings the leaf's view up to date
                        // again, so the second change must invalidate it once more. Marking only
                        // the first change after a build would pass the other cases and fail here.
                        r.SetLocalPosition({1, 1, 1});
                        (void)l.Position();
                        r.SetLocalScale({0.5f, 0.5f, 0.5f});
                    }}),
    [](const ::testing::TestParamInfo<ChainChange>& info) { return info.param.Name; });
