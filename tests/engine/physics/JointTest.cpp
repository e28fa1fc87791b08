// SPDX-License-Identifier: GPL-3.0-or-later
// The configurable joint: locked axes hold, free ones swing, the anchor switch decides whether
// the bodies stay where they are or are pulled to the given anchor, and the joint follows its
// bodies' presence.
#include "PhysicsFixture.h"

#include "engine/physics/ConfigurableJoint.h"

using namespace hh;
using hh::test::PhysicsTest;

namespace {

class JointTest : public PhysicsTest {
protected:
    // A heavy fixed post and a bob hanging 2 m to its side, joined at the post.
    void Pendulum() {
        post = Body(Box("Post", Vec3(0, 5, 0), Vec3(0.2f, 0.2f, 0.2f)), 1000.0f);
        post->SetConstraints(RigidbodyConstraints::FreezeAll);
        bob = Body(Ball("Bob", Vec3(2, 5, 0), 0.2f), 1.0f);
        joint = bob->Owner().AddComponent<ConfigurableJoint>();
        joint->ConnectedBody = post;
        joint->Anchor = Vec3(-2, 0, 0);
    }
    float Gap() const {
        return glm::length(bob->Owner().GetTransform().Position() -
                           post->Owner().GetTransform().Position());
    }
    Rigidbody* post = nullptr;
    Rigidbody* bob = nullptr;
    ConfigurableJoint* joint = nullptr;
};

TEST_F(JointTest, LockedLinearAxesHoldTheDistanceWhileFreeAnglesSwing) {
    Pendulum();
    float lowest = 5.0f;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        ASSERT_NEAR(Gap(), 2.0f, 0.02f) << "step " << i;
        lowest = std::min(lowest, bob->Owner().GetTransform().Position().y);
    }
    EXPECT_TRUE(joint->IsBuilt());
    EXPECT_LT(lowest, 3.2f) << "it swung down";
    EXPECT_NEAR(joint->ConnectedAnchor.x, 0.0f, 1e-3f) << "worked out from the placement";
}

TEST_F(JointTest, LockedAnglesKeepTheBobLevelAsABeam) {
    Pendulum();
    joint->AngularXMotion = JointMotion::Locked;
    joint->AngularYMotion = JointMotion::Locked;
    joint->AngularZMotion = JointMotion::Locked;
    Steps(100);
    EXPECT_NEAR(bob->Owner().GetTransform().Position().y, 5.0f, 0.05f);
}

TEST_F(JointTest, TurningTheAutomaticAnchorOffPullsToTheGivenAnchor) {
    Pendulum();
    joint->AngularZMotion = JointMotion::Locked;
    joint->AngularXMotion = JointMotion::Locked;
    joint->AngularYMotion = JointMotion::Locked;
    post->Owner().GetTransform().SetPosition(Vec3(0, 5, 0));
    bob->SetUseGravity(false);
    Steps(10);
    EXPECT_NEAR(Gap(), 2.0f, 0.02f) << "automatic anchor: nothing jumps";
    joint->AutoConfigureConnectedAnchor = false;
    joint->ConnectedAnchor = Vec3(1, 0, 0); // the bob's anchor goes 1 m right of the post
    Steps(100);
    EXPECT_NEAR(bob->Owner().GetTransform().Position().x, 3.0f, 0.05f);
    EXPECT_NEAR(joint->ConnectedAnchor.x, 1.0f, 1e-6f) << "kept as given";
}

TEST_F(JointTest, FollowsItsBodiesPresence) {
    Pendulum();
    Steps(1);
    ASSERT_TRUE(joint->IsBuilt());
    post->Owner().SetActive(false);
    Steps(1);
    EXPECT_FALSE(joint->IsBuilt());
    post->Owner().SetActive(true);
    Steps(1);
    EXPECT_TRUE(joint->IsBuilt());
    GameObject::Destroy(&post->Owner());
    Steps(3);
    EXPECT_FALSE(joint->ConnectedBody);
    EXPECT_TRUE(joint->IsBuilt()) << "an emptied connected body joins the world";
    joint->SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(joint->IsBuilt());
}

} // namespace

namespace {

class JointDriveTest : public JointTest, public ::testing::WithParamInterface<float> {};

// A free vertical axis held up only by its drive: it settles where the spring carries the weight.
// (The solver softens springs stiffer than about mass / (16 step^2); these are not.)
TEST_P(JointDriveTest, DriveSpringCarriesTheLoadByItsRate) {
    const float spring = GetParam();
    const float mass = 50.0f;
    Pendulum();
    bob->SetMass(mass);
    joint->Anchor = Vec3(0);
    joint->YMotion = JointMotion::Free;
    joint->YDrive = {spring, 2.0f * std::sqrt(spring * mass)}; // critically damped
    Steps(250);
    const float sag = 5.0f - bob->Owner().GetTransform().Position().y;
    const float expected = mass * 9.81f / spring;
    EXPECT_NEAR(sag, expected, 0.1f * expected) << "spring " << spring;
    EXPECT_NEAR(bob->Owner().GetTransform().Position().x, 2.0f, 0.01f) << "x stays locked";
}

INSTANTIATE_TEST_SUITE_P(Springs, JointDriveTest, ::testing::Values(500.0f, 2000.0f, 5000.0f));

} // namespace
