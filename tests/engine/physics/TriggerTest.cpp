// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger volumes and collision enters: exactly one enter, one stay per fixed step of overlap and
// one exit, delivered to both sides, and to a body's object for its child colliders.
#include "PhysicsFixture.h"

using namespace hh;
using hh::test::ContactLog;
using hh::test::PhysicsTest;

namespace {

// Puts trigger volumes and solid colliders in the way of bodies and checks the callbacks that
// reach either side. ContactLog components record events as text in order of arrival, so tests can
// compare counts or the whole sequence after running fixed steps. Overlap events name the
// collider's own tag, while a child collider's events also reach the object that carries the body.
// The last tests turn to solid contacts and what a collision report holds.
class TriggerTest : public PhysicsTest {
protected:
    // A trigger box 2 m wide at the origin, tagged "Parking".
    GameObject* Volume() {
        GameObject* v = Box("Volume", Vec3(0, 0, 0), Vec3(2, 2, 2));
        v->Tag = "Parking";
        v->GetComponent<BoxCollider>()->IsTrigger = true;
        return v;
    }
    // Moves `o` along x through the volume, one fixed step per position, and counts the steps
    // at which its sphere (radius 0.25) overlaps the volume.
    int Sweep(GameObject* o, float from, float to, float stride) {
        int overlapping = 0;
        for (float x = from; x <= to; x += stride) {
            o->GetTransform().SetPosition(Vec3(x, 0, 0));
            Steps(1);
            // The sphere's centre stays on the x axis, so it overlaps while |x| is below the
            // volume's half width plus the radius, 1 + 0.25. This count is the number of stays
            // expected.
            overlapping += std::fabs(x) < 1.25f;
        }
        return overlapping;
    }
};

// Who carries the collider and how the body moves: the first two have it on the body's own object,
// the last on a child of a kinematic body.
enum class Mover { Kinematic, Dynamic, ChildOfBody };

struct SweepCase {
    const char* Name;
    Mover Kind;
};

class TriggerSweep : public TriggerTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(TriggerSweep, OneEnterOneStayPerStepOneExitOnBothSides) {
    GameObject* volume = Volume();
    auto* volumeLog = volume->AddComponent<ContactLog>();
    GameObject* mover = GameObject::Create("Mover");
    mover->Tag = "Player";
    // The object holding the collider; it is the mover itself except in the child case, where its
    // tag differs from the body's so the two can be told apart.
    GameObject* shape = mover;
    if (GetParam().Kind == Mover::ChildOfBody) {
        shape = GameObject::Create("Bumper", mover);
        shape->Tag = "Bumper";
    }
    shape->AddComponent<SphereCollider>()->Radius = 0.25f;
    Rigidbody* rb = Body(mover);
    // A dynamic mover would otherwise start to fall off the axis that Sweep's overlap count
    // assumes.
    rb->SetUseGravity(false);
    if (GetParam().Kind != Mover::Dynamic)
        rb->SetIsKinematic(true);
    auto* moverLog = mover->AddComponent<ContactLog>();
    // Without a child both names point at one log, so the loop at the end merely checks it twice.
    auto* shapeLog = shape == mover ? moverLog : shape->AddComponent<ContactLog>();

    // The sweep starts and ends well outside the volume, so both the enter and the exit fall
    // within the run. Positions from -1.15 to 1.15 alone give 24 overlapping steps.
    const int overlapping = Sweep(mover, -3.05f, 3.0f, 0.1f);
    Steps(3);
    ASSERT_GT(overlapping, 10);
    // The volume hears the tag of the collider's object: "Bumper" in the child case, not the
    // body's "Player".
    const std::string otherTag = shape->Tag;
    EXPECT_EQ(volumeLog->Count("Enter:" + otherTag), 1);
    EXPECT_EQ(volumeLog->Count("Stay:" + otherTag), overlapping);
    EXPECT_EQ(volumeLog->Count("Exit:" + otherTag), 1);
    EXPECT_EQ(volumeLog->Events.front(), "Enter:" + otherTag);
    EXPECT_EQ(volumeLog->Events.back(), "Exit:" + otherTag);
    for (ContactLog* log : {moverLog, shapeLog}) {
        EXPECT_EQ(log->Count("Enter:Parking"), 1);
        EXPECT_EQ(log->Count("Stay:Parking"), overlapping);
        EXPECT_EQ(log->Count("Exit:Parking"), 1);
        // Enter, the stays and exit account for the whole log. The first overlapping step brings
        // both an enter and a stay, and the step that brings the exit adds no stay.
        EXPECT_EQ(log->Events.size(), static_cast<size_t>(overlapping + 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerSweep,
                         ::testing::Values(SweepCase{"Kinematic", Mover::Kinematic},
                                           SweepCase{"Dynamic", Mover::Dynamic},
                                           SweepCase{"ChildOfBody", Mover::ChildOfBody}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TriggerTest, CompoundBodyCountsOnceAndStaysCountPerFixedStepAtAnyFrameRate) {
    GameObject* volume = Volume();
    auto* log = volume->AddComponent<ContactLog>();
    GameObject* rig = GameObject::Create("Rig");
    rig->Tag = "Player";
    for (float x : {-0.4f, 0.0f, 0.4f})
        Box("Part", Vec3(x, 0, 0), Vec3(0.3f, 0.3f, 0.3f), rig);
    // Kinematic, so the rig stays inside the volume for the whole run. The parts carry no tag of
    // their own, hence "Untagged" below although the rig is tagged "Player".
    Body(rig)->SetIsKinematic(true);
    // Frames of 0.05 s carry two or three fixed steps each.
    for (int i = 0; i < 20; ++i)
        engine.Step(0.05);
    EXPECT_EQ(log->Count("Enter:Untagged"), 1) << "three colliders of one body: one pair";
    // The rig overlaps from the very first step, so stays must equal the world's own step count,
    // however many steps a frame holds.
    EXPECT_EQ(log->Count("Stay:Untagged"), static_cast<int>(World().StepCount()));
    engine.SetTimeScale(0.0);
    engine.Advance(1.0);
    EXPECT_EQ(log->Count("Stay:Untagged"), static_cast<int>(World().StepCount()))
        << "no stays while the clock stands";
}

TEST_F(TriggerTest, DeactivatingInsideGivesExitAndReactivatingEntersAgain) {
    GameObject* volume = Volume();
    auto* log = volume->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", Vec3(0, 0, 0), 0.25f);
    ball->Tag = "Player";
    Body(ball)->SetIsKinematic(true);
    // Five steps inside give one enter and five stays; the five steps after switching the ball off
    // add a single exit and nothing more.
    Steps(5);
    ball->SetActive(false);
    Steps(5);
    EXPECT_EQ(log->Events,
              (std::vector<std::string>{"Enter:Player", "Stay:Player", "Stay:Player", "Stay:Player",
                                        "Stay:Player", "Stay:Player", "Exit:Player"}));
    log->Events.clear();
    ball->SetActive(true);
    Steps(1);
    EXPECT_EQ(log->Events, (std::vector<std::string>{"Enter:Player", "Stay:Player"}));
    // The volume itself switched off: the ball hears the exit.
    auto* ballLog = ball->AddComponent<ContactLog>();
    // The ball's log was added after its second enter, so the exit is the only event it can hold.
    volume->SetActive(false);
    Steps(2);
    EXPECT_EQ(ballLog->Events, (std::vector<std::string>{"Exit:Parking"}));
}

TEST_F(TriggerTest, StaticSceneryAndOtherTriggersDoNotReport) {
    GameObject* volume = Volume();
    auto* log = volume->AddComponent<ContactLog>();
    // Rock and the other volume both overlap the trigger, but neither has a Rigidbody, and without
    // one on either side no event is sent.
    Box("Rock", Vec3(0, 0, 0), Vec3(1, 1, 1));
    GameObject* other = Box("OtherVolume", Vec3(0.5f, 0, 0), Vec3(1, 1, 1));
    other->GetComponent<BoxCollider>()->IsTrigger = true;
    Steps(5);
    EXPECT_TRUE(log->Events.empty());
}

TEST_F(TriggerTest, TriggerPushesNothing) {
    GameObject* volume = Volume();
    volume->GetTransform().SetPosition(Vec3(0, 0.5f, 0));
    Rigidbody* ball = Body(Ball("Ball", Vec3(0, 3, 0)));
    // The volume spans y from -0.5 to 1.5. If it were solid, the ball with its radius of 0.5 would
    // come to rest at 2.
    Steps(60);
    EXPECT_LT(ball->Owner().GetTransform().Position().y, -3.0f) << "falls straight through";
}

TEST_F(TriggerTest, CollisionEnterReachesBothSidesOnce) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", Vec3(0, 2, 0));
    ball->Tag = "Cargo";
    Body(ball);
    auto* ballLog = ball->AddComponent<ContactLog>();
    // The ball lands and then lies on the ground for the remaining steps; that lasting contact
    // must not count as further enters. The ground has no body, yet its log is told too.
    Steps(100);
    EXPECT_EQ(ballLog->Events, (std::vector<std::string>{"Hit:Ground"}));
    EXPECT_EQ(groundLog->Events, (std::vector<std::string>{"Hit:Cargo"}));
    // Lifted off and dropped again: a second touch is a second enter.
    ball->GetTransform().SetPosition(Vec3(0, 2, 0));
    // The logs are not cleared, so the total of 2 is the first landing plus this one.
    Steps(100);
    EXPECT_EQ(ballLog->Count("Hit:Ground"), 2);
}

TEST_F(TriggerTest, CollisionReportsTheOtherSidesBodyPointAndNormal) {
    Ground();
    // Keeps the latest report for checking after the steps, and counts hits so a repeated enter is
    // noticed.
    struct Probe : Component {
        Collision Last;
        int Hits = 0;
        void OnCollisionEnter(const Collision& c) override {
            Last = c;
            ++Hits;
        }
    };
    GameObject* hurdle = Box("Hurdle", Vec3(0, 1, 0), Vec3(1, 2, 1));
    hurdle->Tag = "Hurdle";
    GameObject* car = GameObject::Create("Car");
    car->Tag = "Player";
    car->GetTransform().SetPosition(Vec3(-3, 0.6f, 0));
    Box("Nose", Vec3(-2.5f, 0.6f, 0), Vec3(0.5f, 0.5f, 0.5f), car);
    Rigidbody* rb = Body(car, 100.0f);
    // The probe sits on the object with the body, while the collider that touches is on its child,
    // Nose.
    auto* probe = car->AddComponent<Probe>();
    auto* hurdleProbe = hurdle->AddComponent<Probe>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(4, 0, 0));
    // Nose's front starts at -2.25 and the hurdle's face is at -0.5, so at 4 m/s the 1.75 m gap
    // takes about 0.44 s. With gravity off, Nose's underside stays at 0.35, clear of the ground.
    Steps(40);
    ASSERT_EQ(probe->Hits, 1);
    EXPECT_EQ(probe->Last.OtherTag(), "Hurdle");
    // The hurdle is scenery without a Rigidbody, so the car's report has no other body.
    EXPECT_EQ(probe->Last.OtherBody, nullptr);
    EXPECT_NEAR(probe->Last.Point.x, -0.5f, 0.05f);
    EXPECT_LT(probe->Last.Normal.x, -0.9f) << "points from the hurdle towards the car";
    ASSERT_EQ(hurdleProbe->Hits, 1);
    EXPECT_EQ(hurdleProbe->Last.OtherBody, rb);
    EXPECT_EQ(&hurdleProbe->Last.OtherObject(), car) << "the body's object, not the child's";
    // Seen from the hurdle, the car's approach along +x is positive, near its speed of 4.
    EXPECT_GT(hurdleProbe->Last.RelativeVelocity.x, 3.0f);
}

} // namespace
