// SPDX-License-Identifier: GPL-3.0-or-later
// The null-safe SetActive: shows and hides through a handle or a pointer, and does nothing for
// an empty field or an object already destroyed.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace hh;

TEST(SetActive, SwitchesALiveObjectAndSkipsAMissingOne) {
    Engine engine;
    GameObject* panel = GameObject::Create("Panel");
    const Ref<GameObject> held = panel;
    SetActive(held, false);
    EXPECT_FALSE(panel->ActiveSelf());
    SetActive(panel, true);
    EXPECT_TRUE(panel->ActiveSelf());

    SetActive(Ref<GameObject>(), true); // a field the scene left empty
    SetActive(static_cast<GameObject*>(nullptr), false);

    GameObject::Destroy(panel);
    engine.Step(1.0 / 60.0);
    ASSERT_FALSE(held);
    SetActive(held, true); // gone: nothing to touch
    EXPECT_FALSE(held);
}
