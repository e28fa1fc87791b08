// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's passes walk short lists of the components that have something to do, not every
// component: they must still go in creation order, start what a walk of all would have started
// in the same frame, and pick up what comes to life, starts ticking or is destroyed meanwhile.
#include "Recorder.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace hh;
using hh::test::Journal;
using hh::test::Recorder;

namespace {

Journal Only(const Journal& j, const std::string& suffix) {
    Journal out;
    for (const auto& e : j) {
        if (e.size() >= suffix.size() &&
            e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(e);
    }
    return out;
}

// Turns two other objects on in its Start.
struct Activator : Component {
    GameObject* A = nullptr;
    GameObject* B = nullptr;
    Journal* J = nullptr;
    void Start() override {
        J->push_back("activator.Start");
        A->SetActive(true);
        B->SetActive(true);
    }
};

// Does nothing per frame: the passes learn to leave it out.
struct Idle : Component {};

} // namespace

TEST(PassOrder, ObjectsActivatedLaterStillUpdateInCreationOrder) {
    Journal j;
    Engine engine;
    GameObject* first = GameObject::Create("first");
    first->SetActive(false);
    first->AddComponent<Recorder>(j, "a");
    for (int i = 0; i < 50; ++i)
        GameObject::Create("idle")->AddComponent<Idle>();
    GameObject::Create("second")->AddComponent<Recorder>(j, "b");
    engine.Step(1.0 / 60);
    first->SetActive(true); // made first, comes to life last
    engine.Step(1.0 / 60);
    j.clear();
    engine.Step(1.0 / 60);
    EXPECT_EQ(Only(j, ".Update"), (Journal{"a.Update", "b.Update"}));
    EXPECT_EQ(Only(j, ".LateUpdate"), (Journal{"a.LateUpdate", "b.LateUpdate"}));
}

TEST(PassOrder, AStartThatWakesLaterComponentsStartsThemTheSameFrame) {
    Journal j;
    Engine engine;
    GameObject* early = GameObject::Create("early");
    early->SetActive(false);
    early->AddComponent<Recorder>(j, "early");
    auto* activator = GameObject::Create("activator")->AddComponent<Activator>();
    GameObject* late = GameObject::Create("late");
    late->SetActive(false);
    late->AddComponent<Recorder>(j, "late");
    // One Start wakes both: the one later in creation order starts in this pass, the earlier
    // one (already passed) in the next frame's.
    activator->A = early;
    activator->B = late;
    activator->J = &j;
    engine.Step(1.0 / 60);
    EXPECT_EQ(Only(j, ".Start"), (Journal{"activator.Start", "late.Start"}));
    engine.Step(1.0 / 60);
    EXPECT_EQ(Only(j, ".Start"), (Journal{"activator.Start", "late.Start", "early.Start"}));
}

TEST(PassOrder, RoutinesAndCallsTickInCreationOrderAndStopWithTheirComponent) {
    Journal j;
    Engine engine;
    std::vector<Component*> made;
    for (const char* name : {"a", "b", "c"})
        made.push_back(GameObject::Create(name)->AddComponent<Idle>());
    engine.Step(1.0 / 60);
    // Started out of creation order, and the middle one's object made inactive at once.
    auto loop = [&j](std::string name) -> Routine {
        for (;;) {
            j.push_back(name + ".routine");
            co_await NextFrame();
        }
    };
    made[2]->StartRoutine(loop("c"));
    made[0]->StartRoutine(loop("a"));
    made[1]->Invoke("call", 0.0, [&j] { j.push_back("b.call"); });
    made[1]->StartRoutine(loop("b"));
    j.clear();
    engine.Step(1.0 / 60);
    EXPECT_EQ(j, (Journal{"b.call", "a.routine", "b.routine", "c.routine"}));
    j.clear();
    made[1]->Owner().SetActive(false); // its routine ends at once
    GameObject::Destroy(&made[0]->Owner());
    engine.Step(1.0 / 60);
    EXPECT_EQ(j, (Journal{"a.routine", "c.routine"})) << "a goes at the end of the frame";
    j.clear();
    engine.Step(1.0 / 60);
    EXPECT_EQ(j, (Journal{"c.routine"}));
    j.clear();
    made[1]->Owner().SetActive(true);
    made[1]->StartRoutine(loop("b"));
    engine.Step(1.0 / 60);
    EXPECT_EQ(j, (Journal{"b.routine", "b.routine", "c.routine"}))
        << "started again, in its place before c";
}
