// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ActionManagerKVZ.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace hh;

namespace {

// Puts ActionManagerKVZ on bare elements, steps an engine in fixed frames and judges each action
// by the transform it leaves behind. Decorate builds the element; a test then samples it at a
// known time or lets VisibilityChanges record when its scale x turns to or from zero. The
// constructor installs the tween system before a test creates its elements, so the frames that
// follow can drive their tweens. ActionTable and OutOfRange run the same set-up once per
// parameter. Tweens::ActiveCount tells an action that has ended from one that merely stands still.
class Actions : public testing::Test {
protected:
    Actions() {
        TweenSystem::Install(engine);
        Random::Seed(42);
    }
    ActionManagerKVZ* Decorate(TweenActionType type, Vec3 scale = Vec3(1.0f),
                               GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create("Element", parent);
        o->GetTransform().SetLocalScale(scale);
        auto* a = o->AddComponent<ActionManagerKVZ>();
        // Set only after AddComponent has returned, so these tests rely on the component reading
        // its type no earlier than that.
        a->actionType = type;
        return a;
    }
    // Runs `seconds` in frames of kDt and returns the times at which the element's visibility
    // (scale x not 0) changed.
    std::vector<double> VisibilityChanges(GameObject& o, double seconds) {
        std::vector<double> changes;
        // The starting state is only the reference for the first comparison: an element that stays
        // hidden or stays shown gives an empty list.
        bool visible = o.GetTransform().LocalScale().x != 0.0f;
        // Rounded rather than truncated: 2.05 / 0.01 may come out just under 205, and a bare cast
        // would then drop the last frame.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            engine.Step(kDt);
            const bool now = o.GetTransform().LocalScale().x != 0.0f;
            if (now != visible)
                changes.push_back(engine.GameTime());
            visible = now;
        }
        return changes;
    }
    static constexpr double kDt = 0.01;
    Engine engine;
};

TEST_F(Actions, BlinkEyeVanishesAfterATenthThenFlashesForATenthEveryTwoOrThreeSeconds) {
    ActionManagerKVZ* a = Decorate(TweenActionType::BLINKEYE);
    const std::vector<double> changes = VisibilityChanges(a->Owner(), 20.0);
    // Seven changes are the first vanishing plus three full pairs of appearing and vanishing. Even
    // with the longest wait a pair takes 3.1 s, so 20 s leaves ample room.
    ASSERT_GE(changes.size(), 7u);
    EXPECT_NEAR(changes[0], 0.1, 0.011);
    // Index 0 is the first vanishing, so odd entries are appearances and even ones vanishings. The
    // bound i + 1 skips a last appearance whose end falls after the run.
    for (size_t i = 1; i + 1 < changes.size(); i += 2) {
        const double hidden = changes[i] - changes[i - 1];
        const double shown = changes[i + 1] - changes[i];
        // Only the two whole waits pass, each within about one frame; a wait of 2.5 s would fail.
        EXPECT_TRUE(std::abs(hidden - 2.0) < 0.011 || std::abs(hidden - 3.0) < 0.011)
            << "hidden for " << hidden;
        EXPECT_NEAR(shown, 0.1, 0.011);
    }
}

TEST_F(Actions, BlinkShowsAndHidesEveryFifthOfASecond) {
    ActionManagerKVZ* a = Decorate(TweenActionType::BLINK, Vec3(0.0f));
    // The tenth change is due at 2.0 s and the eleventh at 2.2 s, so stopping at 2.05 s gives
    // exactly ten without depending on the last frame.
    const std::vector<double> changes = VisibilityChanges(a->Owner(), 2.05);
    ASSERT_EQ(changes.size(), 10u);
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i], 0.2 * static_cast<double>(i + 1), 1e-6) << i;
    // It started hidden, so the tenth change hid it again: shown at full scale in between.
    EXPECT_EQ(a->GetTransform().LocalScale().x, 0.0f);
    // Goes on from 2.05 s to 2.2 s, where the eleventh change shows the element again.
    engine.Advance(0.15, kDt);
    EXPECT_EQ(a->GetTransform().LocalScale(), Vec3(1.0f));
}

TEST_F(Actions, StoppingTheElementsTweensEndsTheBlinkingAndPauseHoldsIt) {
    ActionManagerKVZ* a = Decorate(TweenActionType::BLINK, Vec3(0.0f));
    GameObject* root = GameObject::Create("Menu");
    // The calls below are given the menu root, not the element, so they have to reach a child's
    // tweens.
    a->GetTransform().SetParent(&root->GetTransform());
    engine.Advance(0.25, kDt); // shown at 0.2
    ActionManagerKVZ::PauseAllInScene(root);
    // One second spans five blink intervals, so an empty list means the blinking is held and not
    // just between two changes.
    EXPECT_TRUE(VisibilityChanges(a->Owner(), 1.0).empty());
    ActionManagerKVZ::ResumeAllInScene(root);
    EXPECT_FALSE(VisibilityChanges(a->Owner(), 0.5).empty());
    ActionManagerKVZ::StopAllInScene(root);
    EXPECT_TRUE(VisibilityChanges(a->Owner(), 1.0).empty());
    // A paused tween would also leave the element still; a count of zero shows that stopping
    // removed it.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    ActionManagerKVZ::StopAllInScene(nullptr); // a missing object is no fault
}

// One sample of each looping action, checked against its table row at a known time.
struct ActionCase {
    // Also the test's name suffix through the lambda below, so it must be unique and hold only
    // characters that GoogleTest accepts in a name.
    const char* Name;
    TweenActionType Type;
    // Seconds from the first frame, rounded to whole frames of kDt: 1.25 s is 125 steps.
    double At;
    Vec3 Scale;
    Vec3 Euler; // local degrees
    bool Moves; // position leaves the start at some point
};
class ActionTable : public Actions, public testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTable, RunsItsTweenOnTheElement) {
    const ActionCase& c = GetParam();
    ActionManagerKVZ* a = Decorate(c.Type);
    // Starting away from the origin makes a tween that heads for absolute coordinates show up as
    // movement.
    a->GetTransform().SetLocalPosition({100.0f, 0.0f, 0.0f});
    bool moved = false;
    const int frames = static_cast<int>(std::lround(c.At / kDt));
    for (int i = 0; i < frames; ++i) {
        engine.Step(kDt);
        // Kept once set, because a shaking element is back at its start when its cycle ends and
        // the last frame alone would show no movement.
        moved = moved || glm::length(a->GetTransform().LocalPosition() - Vec3(100, 0, 0)) > 0.01f;
    }
    const Transform& t = a->GetTransform();
    EXPECT_NEAR(glm::length(t.LocalScale() - c.Scale), 0.0f, 1e-3f) << c.Name;
    const Quat expected = QuatFromEuler(c.Euler);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.99999 allows about half a
    // degree.
    EXPECT_GT(std::abs(glm::dot(t.LocalRotation(), expected)), 0.99999f) << c.Name;
    EXPECT_EQ(moved, c.Moves) << c.Name;
}
// Each row picks a time at which the pose is easy to state: a peak, a return, or a part of a turn
// such as 90 degrees about z at 1.25 s.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionTable,
    testing::Values(
        // Pulses to (1.1, 1.1, 0) in 0.5 s and back by 1 s.
        ActionCase{"ScaleAtPeak", TweenActionType::SCALE, 0.5, {1.1f, 1.1f, 0.0f}, {}, false},
        ActionCase{"ScaleBack", TweenActionType::SCALE, 1.0, {1.0f, 1.0f, 1.0f}, {}, false},
        ActionCase{"RotateAtPeak", TweenActionType::ROTATE, 0.6, Vec3(1.0f), {0, 0, -90}, false},
        ActionCase{"RotateBack", TweenActionType::ROTATE, 1.2, Vec3(1.0f), {0, 0, 0}, false},
        ActionCase{
            "Spin2DQuarter", TweenActionType::ROTATE3602D, 1.25, Vec3(1.0f), {0, 0, 90}, false},
        ActionCase{
            "Spin360Quarter", TweenActionType::ROTATE360, 3.75, Vec3(1.0f), {0, 90, 0}, false},
        ActionCase{
            "FlipHalf", TweenActionType::ROTATE360FLIPY, 0.4, Vec3(1.0f), {0, -180, 0}, false},
        ActionCase{"ShakeCycle", TweenActionType::SHAKE, 2.0, Vec3(1.0f), {}, true},
        ActionCase{"PunchCycle", TweenActionType::PUNCH, 1.6, Vec3(1.0f), {}, true}),
    [](const testing::TestParamInfo<ActionCase>& info) { return info.param.Name; });

TEST_F(Actions, TheFlipTurnsOnceAndEnds) {
    ActionManagerKVZ* a = Decorate(TweenActionType::ROTATE360FLIPY);
    engine.Advance(2.0, kDt);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // A full 360 degree turn can end at the negated identity quaternion, whose dot product with
    // the identity is -1; the absolute value accepts it.
    EXPECT_GT(std::abs(glm::dot(a->GetTransform().LocalRotation(), Quat(1, 0, 0, 0))), 0.99999f);
}

TEST_F(Actions, ShakeAndPunchReturnToTheStartAtTheEndOfEachCycle) {
    ActionManagerKVZ* shake = Decorate(TweenActionType::SHAKE);
    ActionManagerKVZ* punch = Decorate(TweenActionType::PUNCH);
    float farthest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        engine.Step(kDt);
        // Records that the shake moved at all; without it, an element that stood still would pass
        // the limits and the return check.
        farthest = std::max(farthest, std::abs(shake->GetTransform().LocalPosition().x));
        EXPECT_LE(std::abs(shake->GetTransform().LocalPosition().x), 2.0f);
        EXPECT_LE(std::abs(punch->GetTransform().LocalPosition().x), 20.0f);
    }
    EXPECT_GT(farthest, 0.0f);
    EXPECT_NEAR(glm::length(shake->GetTransform().LocalPosition()), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(punch->GetTransform().LocalPosition()), 0.0f, 1e-3f);
}

class OutOfRange : public Actions, public testing::WithParamInterface<int> {};

TEST_P(OutOfRange, AnUnknownActionTypeDoesNothing) {
    ActionManagerKVZ* a = Decorate(static_cast<TweenActionType>(GetParam()));
    engine.Advance(3.0, kDt);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(a->GetTransform().LocalScale(), Vec3(1.0f));
}
// Values meant to lie on both sides of the valid action types, so neither a negative nor a too
// large number may start a tween.
INSTANTIATE_TEST_SUITE_P(Values, OutOfRange, testing::Values(-1, 9, 100));

} // namespace
