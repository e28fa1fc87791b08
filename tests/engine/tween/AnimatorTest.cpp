// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tween/Animator.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace hh;

// Drives one bool-controlled rotation on a child object forward, through stopped game time and
// back, reading both its progress and the child's angles.
TEST(Animator, BoolParameterSwingsItsTargetAndBack) {
    Engine engine;
    GameObject* gate = GameObject::Create("Gate");
    GameObject* bar = GameObject::Create("Bar", gate);
    Animator* animator = gate->AddComponent<Animator>();
    Animator::BoolMotion open;
    open.Parameter = "GateOpen";
    open.Target = bar;
    open.OnLocalEuler = {0, 0, 80};
    open.Duration = 1.0;
    animator->Motions.push_back(open);
    EXPECT_FALSE(animator->GetBool("GateOpen")) << "never set reads false";

    animator->SetBool("GateOpen", true);
    engine.Advance(0.5);
    EXPECT_GT(animator->Progress(0), 0.4f);
    EXPECT_LT(animator->Progress(0), 0.6f);
    // 1.1 s in all, past the 1.0 s duration, so progress must stop at 1.
    engine.Advance(0.6);
    EXPECT_FLOAT_EQ(animator->Progress(0), 1.0f);
    EXPECT_NEAR(bar->GetTransform().LocalEulerAngles().z, 80.0f, 0.01f);

    animator->SetBool("GateOpen", false);
    engine.SetTimeScale(0.0);
    engine.Advance(2.0);
    EXPECT_FLOAT_EQ(animator->Progress(0), 1.0f) << "motions run on game time";
    engine.SetTimeScale(1.0);
    engine.Advance(1.1);
    EXPECT_FLOAT_EQ(animator->Progress(0), 0.0f);
    // A w of 1 means no rotation, and avoids Euler angles, where a tiny error may read as nearly
    // 360.
    EXPECT_NEAR(bar->GetTransform().LocalRotation().w, 1.0f, 1e-4f);
}
