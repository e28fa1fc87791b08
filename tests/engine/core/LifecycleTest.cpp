// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recorder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace hh;
using hh::test::Counter;
using hh::test::Journal;
using hh::test::Recorder;

namespace {

// Copies the journal without the entries that end in the suffix, keeping the order of the rest.
// "Update" therefore drops r.FixedUpdate and r.LateUpdate as well as r.Update, while "FixedUpdate"
// drops that callback alone.
Journal Without(const Journal& j, const std::string& suffix) {
    Journal out;
    for (const auto& e : j) {
        // The length test must come first: for a shorter entry the unsigned subtraction would wrap
        // and compare would throw. A non-zero compare means the ending differs, so the entry
        // stays.
        if (e.size() < suffix.size() || e.compare(e.size() - suffix.size(), suffix.size(), suffix))
            out.push_back(e);
    }
    return out;
}

} // namespace

TEST(Lifecycle, CallbacksRunInTheWrittenOrder) {
    Journal j; // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>(j, "r");
    EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable"})) << "awake at once outside a construction";
    // 0.02 s is exactly one fixed step, hence the single FixedUpdate in the list.
    engine.Step(0.02);
    EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update",
                          "r.LateUpdate"}));
    j.clear();
    GameObject::Destroy(o);
    EXPECT_TRUE(j.empty()) << "destruction waits for the end of the frame";
    // Even a frame of zero length runs Update and LateUpdate before the object goes, so the check
    // below filters them out.
    engine.Step(0.0);
    EXPECT_EQ(Without(j, "Update"), (Journal{"r.OnDisable", "r.OnDestroy"}));
}

TEST(Lifecycle, ConstructionDefersAwakeUntilFieldsAreSet) {
    Journal j; // outlives the engine, whose teardown still reports
    Engine engine;
    struct Configured : Component {
        int Value = 0;
        // -1 tells "not awake yet" apart from "awake with the default Value of 0".
        int SeenAtAwake = -1;
        void Awake() override { SeenAtAwake = Value; }
    };
    Configured* c = nullptr;
    {
        // Awake is held back until this scope closes. Without it, AddComponent would wake the
        // component before Value is set, and 0 would be seen.
        ConstructionScope scope;
        c = GameObject::Create("o")->AddComponent<Configured>();
        c->Value = 7;
        EXPECT_EQ(c->SeenAtAwake, -1);
    }
    EXPECT_EQ(c->SeenAtAwake, 7);
}

TEST(Lifecycle, InactiveObjectsAwakeWhenFirstActivated) {
    Journal j; // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    // Must precede AddComponent, which would otherwise wake the recorder at once.
    parent->SetActive(false);
    child->AddComponent<Recorder>(j, "c");
    engine.Step(0.02);
    EXPECT_TRUE(j.empty());
    // The child was never switched off itself; its parent's state is enough.
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    // Awake happens once in a component's life, while OnEnable and OnDisable follow every later
    // switch, here without a frame in between.
    EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST(Lifecycle, FiftyFixedStepsPerGameSecondAtAnyFrameRate) {
    // A frame at 30 fps holds one or two fixed steps of 0.02 s, while at 144 fps most frames hold
    // none; the total for a second is 50 either way.
    for (double fps : {30.0, 60.0, 144.0}) {
        Engine engine;
        Counter* c = GameObject::Create("o")->AddComponent<Counter>();
        // A step of zero length gets Start done without using up any of the measured second.
        engine.Step(0.0); // Start
        engine.Advance(1.0, 1.0 / fps);
        EXPECT_EQ(c->Fixed, 50) << fps << " fps";
        EXPECT_EQ(engine.FixedStepCount(), 50u);
    }
}

TEST(Lifecycle, TimeScaleZeroStopsFixedStepsButNotFrames) {
    Engine engine;
    Counter* c = GameObject::Create("o")->AddComponent<Counter>();
    engine.SetTimeScale(0.0);
    engine.Advance(1.0);
    EXPECT_EQ(c->Fixed, 0);
    EXPECT_GT(c->Updates, 50);
    EXPECT_DOUBLE_EQ(engine.GameTime(), 0.0);
    EXPECT_NEAR(engine.RealTime(), 1.0, 1e-9);
}

TEST(Lifecycle, DestroyedObjectsLeaveEmptyHandlesAndTakeChildrenAlong) {
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    Counter* comp = child->AddComponent<Counter>();
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Counter> compRef(comp);
    // Destroying the parent marks the child at once, though both objects and their handles last
    // until the frame ends.
    GameObject::Destroy(parent);
    EXPECT_TRUE(childRef) << "still there until the frame ends";
    EXPECT_TRUE(child->IsPendingDestroy());
    engine.Step(1.0 / 60);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(compRef.Get(), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
    Journal j; // outlives the engine, whose teardown still reports
    Engine engine;
    struct Spawner : Component {
        Journal* J = nullptr;
        bool Done = false;
        void Update() override {
            // Without this guard another object would be spawned on every frame and its entries
            // would mix into the journal.
            if (Done)
                return;
            Done = true;
            GameObject::Create("spawned")->AddComponent<Recorder>(*J, "s");
        }
    };
    GameObject::Create("spawner")->AddComponent<Spawner>()->J = &j;
    engine.Step(1.0 / 60);
    // Awake and OnEnable come at once, but the new object does not even get the LateUpdate of the
    // frame that made it.
    EXPECT_EQ(j, (Journal{"s.Awake", "s.OnEnable"}));
    engine.Step(1.0 / 60);
    // Two frames of 1/60 s add up to 0.033 s, so the second one contains a fixed step; the filter
    // keeps that pacing out of the comparison.
    EXPECT_EQ(Without(j, "FixedUpdate"),
              (Journal{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.LateUpdate"}));
}

TEST(Lifecycle, FindsByPathByNameAndChildName) {
    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("PlayPanel", canvas);
    GameObject* button = GameObject::Create("Pause", panel);
    EXPECT_EQ(GameObject::Find("Canvas/PlayPanel/Pause"), button);
    EXPECT_EQ(GameObject::Find("Pause"), button);
    // This path is relative to the canvas, so it leaves out the canvas's own name, unlike the full
    // path given to GameObject::Find.
    EXPECT_EQ(canvas->GetTransform().Find("PlayPanel/Pause"), &button->GetTransform());
    EXPECT_EQ(button->GetTransform().Path(), "Canvas/PlayPanel/Pause");
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("Pause"), nullptr) << "inactive objects are not found by default";
    EXPECT_EQ(GameObject::Find("Pause", true), button);
    EXPECT_EQ(canvas->GetTransform().Find("PlayPanel/Pause"), &button->GetTransform())
        << "a child lookup finds inactive children";
    EXPECT_EQ(GameObject::Find("Canvas/Nope"), nullptr);
}
