// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tween/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hh;

namespace {

// An engine with tweens, stepped in frames of exactly representable length.
class TweenFixture : public testing::Test {
protected:
    // The Tweens calls in the tests name no engine, so the system has to be installed before a
    // test body starts its first tween. The engine member is already built when this body runs.
    TweenFixture() { TweenSystem::Install(engine); }
    // 0.125 is a power of two, so frame times add up without rounding and Run(0.5) ends exactly at
    // 0.5 s after four frames. Tests that compare positions exactly depend on this.
    void Run(double seconds, double dt = 0.125) { engine.Advance(seconds, dt); }
    static GameObject* Make(const char* name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent);
    }
    Engine engine;
};

TEST_F(TweenFixture, MoveLocalXSlidesAlongTheEaseAndCallsCompletionOnce) {
    GameObject* panel = Make("Panel");
    panel->GetTransform().SetLocalPosition({-4000.0f, 7.0f, 0.0f});
    int done = 0;
    Tweens::MoveLocalX(*panel, 0.0f, 1.0).SetEase(Ease::InQuad).OnComplete([&] { ++done; });
    Run(0.5);
    EXPECT_FLOAT_EQ(panel->GetTransform().LocalPosition().x, -3000.0f); // 0.25 of the way
    EXPECT_FLOAT_EQ(panel->GetTransform().LocalPosition().y, 7.0f);
    EXPECT_EQ(done, 0);
    // Runs to 2.5 s, well past the end at 1 s, so a completion that fired again on later frames
    // would show in the count.
    Run(2.0);
    EXPECT_FLOAT_EQ(panel->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, StartValueIsTakenWhenTheDelayEnds) {
    GameObject* o = Make("o");
    Tweens::MoveTo(*o, {10.0f, 0.0f, 0.0f}, 1.0).SetEase(Ease::Linear).SetDelay(0.5);
    Run(0.25);
    o->GetTransform().SetPosition({2.0f, 0.0f, 0.0f}); // moved by someone during the delay
    // The delay ends here, at 0.5 s, and the tween takes 2 as its start, not the 0 it was created
    // at.
    Run(0.25);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().x, 2.0f);
    // Half of the way from the new start: 2 + (10 - 2) * 0.5 = 6. A start taken at creation would
    // give 5.
    Run(0.5);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().x, 6.0f);
}

TEST_F(TweenFixture, YoyoRunsThereAndBackPerLoop) {
    GameObject* o = Make("o");
    int steps = 0, done = 0;
    // Each of the four loops is one leg of 1 s: up to 2, back to 1, up and back again. At 3.75 s
    // the fourth leg is three quarters down, at 1.25.
    Tweens::ScaleTo(*o, Vec3(2.0f), 1.0)
        .SetEase(Ease::Linear)
        .SetLoops(4, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++done; });
    struct Probe {
        double At;
        float Scale;
    };
    double now = 0.0;
    for (Probe p : {Probe{0.5, 1.5f}, Probe{1.0, 2.0f}, Probe{1.25, 1.75f}, Probe{2.0, 1.0f},
                    Probe{2.5, 1.5f}, Probe{3.75, 1.25f}}) {
        // Probe times count from the start, so only the difference to the last one is run; the
        // list must stay in rising order.
        Run(p.At - now);
        now = p.At;
        EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, p.Scale) << "at " << p.At;
    }
    Run(1.0);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f); // four legs end where they began
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenFixture, EndlessRestartLoopStartsOverAndNeverCompletes) {
    GameObject* o = Make("o");
    bool done = false;
    int steps = 0;
    Tween t = Tweens::RotateTurnsBy(*o, {0.0f, 0.0f, 1.0f}, 1.0)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { done = true; });
    Run(0.25);
    EXPECT_NEAR(o->GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f);
    // At 10.25 s ten turns are finished and the eleventh is a quarter done, which gives 90 degrees
    // again and ten step calls.
    Run(10.0);
    EXPECT_NEAR(o->GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(steps, 10);
    EXPECT_FALSE(done);
    EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenFixture, ALongFrameFinishesEveryLoopInOrder) {
    GameObject* o = Make("o");
    int steps = 0, done = 0;
    Tweens::MoveLocalX(*o, 1.0f, 0.1)
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] {
            // Checked inside the callback, because a count read after the frame could not tell
            // whether the last step call came before the completion.
            EXPECT_EQ(steps, 3);
            ++done;
        });
    // Step makes one single frame of 1 s, longer than all three loops together (0.3 s). Run would
    // cut the time into frames of 0.125 s.
    engine.Step(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 1.0f);
}

TEST_F(TweenFixture, TimerCompletionCanChainTheNextTimer) {
    GameObject* owner = Make("owner");
    std::vector<double> fired;
    // The lambda starts the next timer with itself, so it needs a named std::function to capture
    // by reference, and that variable must outlive the last timer.
    std::function<void()> again = [&] {
        fired.push_back(engine.GameTime());
        if (fired.size() < 3)
            Tweens::Timer(0.5, owner).OnComplete(again);
    };
    Tweens::Timer(0.5, owner).OnComplete(again);
    Run(5.0);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_DOUBLE_EQ(fired[0], 0.5);
    // A chained timer counts from the frame its maker ended in: no drift along the chain.
    EXPECT_DOUBLE_EQ(fired[1], 1.0);
    EXPECT_DOUBLE_EQ(fired[2], 1.5);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFixture, KillStopsWhereItStandsAndKillCompleteJumpsToTheEnd) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    int doneA = 0, doneB = 0;
    Tween ta =
        Tweens::MoveLocalX(*a, 10.0f, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++doneA; });
    Tween tb =
        Tweens::MoveLocalX(*b, 10.0f, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++doneB; });
    Run(0.5);
    // A plain kill leaves the object at 5, half way, and skips the completion call. With true the
    // object goes to 10 and the completion is called.
    ta.Kill();
    tb.Kill(true);
    tb.Kill(true); // a second kill does nothing
    Run(1.0);
    EXPECT_FLOAT_EQ(a->GetTransform().LocalPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(b->GetTransform().LocalPosition().x, 10.0f);
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(doneB, 1);
    EXPECT_FALSE(ta.IsActive());
}

// Parent, child and grandchild each with a tween; a sibling's tween must be left alone.
TEST_F(TweenFixture, PauseResumeAndKillReachAnObjectAndAllItsDescendants) {
    GameObject* root = Make("root");
    GameObject* child = Make("child", root);
    GameObject* grandchild = Make("grandchild", child);
    GameObject* sibling = Make("sibling");
    for (GameObject* o : {root, child, grandchild, sibling})
        Tweens::MoveLocalX(*o, 8.0f, 4.0).SetEase(Ease::Linear);
    bool timerDone = false;
    Tweens::Timer(1.0, grandchild).OnComplete([&] { timerDone = true; });

    // Stops one frame short of 1 s, so the grandchild's timer is still pending when the pause
    // comes.
    Run(1.0 - 0.125);
    // Three moves and the timer; the sibling lies outside the tree and is not counted.
    EXPECT_EQ(Tweens::PauseAll(*root), 4);
    // The paused objects stay at 8 * 0.875 / 4 = 1.75, while the sibling goes on to 1.875 s and
    // 3.75.
    Run(1.0);
    for (GameObject* o : {root, child, grandchild})
        EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 1.75f) << o->Name;
    EXPECT_FLOAT_EQ(sibling->GetTransform().LocalPosition().x, 3.75f);
    EXPECT_FALSE(timerDone);

    // Without descendants only the child's own move resumes, so the grandchild's move and timer
    // stay paused.
    EXPECT_EQ(Tweens::ResumeAll(*child, /*descendants=*/false), 1);
    Run(0.125);
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(grandchild->GetTransform().LocalPosition().x, 1.75f);

    Tweens::ResumeAll(*root);
    // This frame brings the grandchild's timer to its full second. It fires and is gone, which
    // leaves three moves for KillAll to count.
    Run(0.125);
    EXPECT_TRUE(timerDone);
    EXPECT_EQ(Tweens::KillAll(*root), 3);
    Run(1.0);
    EXPECT_FLOAT_EQ(root->GetTransform().LocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(grandchild->GetTransform().LocalPosition().x, 2.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 1); // the sibling's
}

// A speed slows an endless loop, 0 holds it where it stands, 1 carries on from that very place;
// an object outside the subtree keeps its pace.
TEST_F(TweenFixture, SpeedSlowsHoldsAndResumesATweenInPlace) {
    GameObject* root = Make("root");
    GameObject* child = Make("child", root);
    GameObject* other = Make("other");
    for (GameObject* o : {child, other})
        Tweens::MoveLocalX(*o, 8.0f, 4.0).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Run(1.0);
    // Only the child's tween is counted: the root has none of its own, and the other object is not
    // below it.
    EXPECT_EQ(Tweens::SetSpeedAll(*root, 0.5), 1);
    // One second at half speed adds 0.5 s to the first second, and 8 * 1.5 / 4 = 3.
    Run(1.0);
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().x, 3.0f) << "one and a half seconds in";
    Tweens::SetSpeedAll(*root, -2.0); // counts as held, never runs backwards
    Run(10.0);
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().x, 3.0f);
    Tweens::SetSpeedAll(*root, 1.0);
    // The held 10 s do not count, so the child is at 1.5 + 3 = 4.5 s: half a second into the way
    // back, 8 - 1 = 7. The other has run all 15 s, three legs of 4 s and 3 s of the fourth, 8 - 6
    // = 2.
    Run(3.0);
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().x, 7.0f) << "back from the end at 4.5 s";
    EXPECT_FLOAT_EQ(other->GetTransform().LocalPosition().x, 2.0f) << "15 s: on its way back";
}

TEST_F(TweenFixture, RealTimeTweensRunWhileTheGameIsStopped) {
    GameObject* popup = Make("popup");
    GameObject* wheel = Make("wheel");
    popup->GetTransform().SetLocalScale(Vec3(0.0f));
    Tweens::ScaleTo(*popup, Vec3(1.0f), 0.5).SetRealTime();
    Tweens::MoveLocalX(*wheel, 1.0f, 0.5);
    engine.SetTimeScale(0.0);
    Run(1.0);
    EXPECT_FLOAT_EQ(popup->GetTransform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(wheel->GetTransform().LocalPosition().x, 0.0f);
    engine.SetTimeScale(0.5);
    // Half a second at half speed is 0.25 s of game time, the middle of the wheel's move. No ease
    // was set, so the checks only ask for a place between the ends.
    Run(0.5);
    EXPECT_GT(wheel->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_LT(wheel->GetTransform().LocalPosition().x, 1.0f);
}

TEST_F(TweenFixture, ATweenWhoseTargetIsDestroyedEndsQuietly) {
    GameObject* o = Make("o");
    GameObject* keep = Make("keep");
    bool done = false;
    Tween t = Tweens::ScaleTo(*o, Vec3(3.0f), 1.0).OnComplete([&] { done = true; });
    Tweens::Timer(0.5, o).OnComplete([&] { done = true; });
    // A tween on another object, which must finish normally and not keep the active count above
    // zero.
    Tweens::MoveLocalX(*keep, 1.0f, 0.25);
    Run(0.25);
    GameObject::Destroy(o);
    // Long enough for both the scale and the timer to have completed if the object still existed.
    Run(2.0);
    EXPECT_FALSE(done);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(t.Target(), nullptr);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    t.Kill(true); // a handle to a finished tween is harmless
    EXPECT_FALSE(done);
}

TEST_F(TweenFixture, OwnerlessTimersEndWithTheirScene) {
    engine.RegisterScene("A", [] {});
    engine.RegisterScene("B", [] {});
    engine.LoadSceneNow("A");
    bool fired = false;
    Tweens::Timer(1.0).OnComplete([&] { fired = true; });
    engine.LoadScene("B");
    // Twice the timer's length, so if fired stays false it is the scene change that ended the
    // timer.
    Run(2.0);
    EXPECT_FALSE(fired);
}

TEST_F(TweenFixture, ShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
    // A fixed seed gives the same shake in every run, so a failure can be repeated.
    Random::Seed(7);
    GameObject* o = Make("o");
    const Vec3 start{100.0f, 50.0f, 0.0f};
    o->GetTransform().SetLocalPosition(start);
    Tweens::ShakePosition(*o, 1.0, {2.0f, 4.0f, 0.0f}, 10, 90.0f, /*snapping=*/true)
        .SetEase(Ease::Linear);
    float farthest = 0.0f;
    for (int i = 0; i < 16; ++i) {
        // Sixteen frames of 1/16 s add up to exactly the 1 s duration. The last pass therefore
        // lands on the end, where the position must equal the start.
        engine.Step(1.0 / 16.0);
        const Vec3 offset = o->GetTransform().LocalPosition() - start;
        EXPECT_LE(std::abs(offset.x), 2.0f);
        EXPECT_LE(std::abs(offset.y), 4.0f);
        EXPECT_EQ(offset.z, 0.0f);
        EXPECT_EQ(offset.x, std::round(offset.x)) << "snapping keeps whole units";
        farthest = std::max(farthest, glm::length(offset));
    }
    // Without this a shake that never moved the object would pass all the limits above.
    EXPECT_GT(farthest, 0.0f);
    EXPECT_EQ(o->GetTransform().LocalPosition(), start);
}

struct PunchCase {
    float Elasticity;
    float LowestBelowStart; // how far back past the start it may swing, in punch units
};
// TweenFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class PunchTween : public TweenFixture, public testing::WithParamInterface<PunchCase> {};

TEST_P(PunchTween, SwingsTowardThePunchAndSettlesAtTheStart) {
    GameObject* o = Make("o");
    Tweens::PunchPosition(*o, {20.0f, 0.0f, 0.0f}, 0.8, 10, GetParam().Elasticity)
        .SetEase(Ease::Linear);
    // Starting values far outside the range, so the first frame replaces both.
    float highest = -1e9f, lowest = 1e9f;
    for (int i = 0; i < 80; ++i) {
        // 80 frames of 0.01 s cover the 0.8 s duration. 0.01 has no exact binary form, hence the
        // small tolerance in the final check.
        engine.Step(0.01);
        const float x = o->GetTransform().LocalPosition().x;
        highest = std::max(highest, x);
        lowest = std::min(lowest, x);
    }
    EXPECT_GT(highest, 10.0f);
    EXPECT_LE(highest, 20.0f);
    // Elasticity 0.5 allows a swing back to -10, and 0 allows none beyond the rounding margin.
    EXPECT_GE(lowest, -20.0f * GetParam().LowestBelowStart - 1e-4f);
    if (GetParam().Elasticity > 0.0f) {
        EXPECT_LT(lowest, 0.0f);
    }
    EXPECT_NEAR(o->GetTransform().LocalPosition().x, 0.0f, 1e-5f);
}
INSTANTIATE_TEST_SUITE_P(Elasticity, PunchTween,
                         testing::Values(PunchCase{0.0f, 0.0f}, PunchCase{0.5f, 0.5f},
                                         PunchCase{1.0f, 1.0f}));

TEST_F(TweenFixture, ValueTweenFeedsItsSetterAndAZeroLengthTweenEndsAtOnce) {
    // Starts outside 0..1, so the later check cannot pass unless the setter was called.
    float fill = -1.0f;
    bool done = false;
    Tweens::Value(0.0f, 1.0f, 2.0, [&](float v) { fill = v; }).SetEase(Ease::Linear);
    // Endless loops of no length could never use up a frame's time, so such a tween has to
    // complete despite the -1.
    Tweens::ScaleTo(*Make("o"), Vec3(0.0f), 0.0).SetLoops(-1).OnComplete([&] { done = true; });
    Run(0.5);
    EXPECT_FLOAT_EQ(fill, 0.25f);
    EXPECT_TRUE(done);
}

} // namespace
