// SPDX-License-Identifier: GPL-3.0-or-later
// The once-per-run manager: the first to come to life is registered and outlives scene loads; a
// copy from a reloaded scene is gone at its creation without running the manager's own start-up
// or touching the registered one at its teardown; a manager destroyed makes way for the next.
#include "engine/core/PersistentSingleton.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hh;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Records its own start-ups and teardowns, with whether it was the registered one.
class Manager : public PersistentSingleton<Manager> {
public:
    static inline std::vector<std::string> Events;
    int Id = 0;

    void AwakeRegistered() override { Events.push_back("start " + std::to_string(Id)); }
    void OnDestroy() override {
        Events.push_back((IsRegistered() ? "end " : "copy gone ") + std::to_string(Id));
    }
};

class PersistentSingletonTest : public testing::Test {
protected:
    PersistentSingletonTest() {
        Log::SetEcho(false);
        Manager::Events.clear();
        engine_.RegisterScene("First", [this] {
            GameObject* o = GameObject::Create("Manager");
            o->AddComponent<Manager>()->Id = ++built_;
        });
        engine_.RegisterScene("Other", [] { GameObject::Create("Level"); });
    }
    void Load(const std::string& scene) {
        engine_.LoadSceneNow(scene);
        engine_.Step(kFrame);
    }
    int Live() const {
        int n = 0;
        for (GameObject* o : engine_.FindAll("Manager"))
            n += !o->IsPendingDestroy();
        return n;
    }

    Engine engine_;
    int built_ = 0;
};

} // namespace

TEST_F(PersistentSingletonTest, TheFirstOutlivesEveryLoadAndLaterCopiesGoAtCreation) {
    Load("First");
    Manager* first = Manager::Registered();
    ASSERT_NE(first, nullptr);
    for (const char* scene : {"Other", "First", "First", "Other"}) {
        Load(scene);
        EXPECT_EQ(Manager::Registered(), first) << scene;
        EXPECT_EQ(Live(), 1) << scene;
    }
    EXPECT_EQ(built_, 3);
    // Scene builds wake their components once the fields are set, so each knows its id.
    EXPECT_EQ(Manager::Events, (std::vector<std::string>{"start 1", "copy gone 2", "copy gone 3"}));
}

TEST_F(PersistentSingletonTest, ADestroyedManagerMakesWayForTheNext) {
    Load("First");
    GameObject::Destroy(&Manager::Registered()->Owner());
    engine_.Step(kFrame);
    EXPECT_EQ(Manager::Registered(), nullptr);
    Load("First");
    ASSERT_NE(Manager::Registered(), nullptr);
    EXPECT_EQ(Manager::Registered()->Id, 2);
    EXPECT_EQ(Manager::Events, (std::vector<std::string>{"start 1", "end 1", "start 2"}));
}

// A manager placed in a scene but not yet awake (its object inactive) is found and kept only
// when the caller asks for inactive ones too; made on demand, it is made once.
TEST_F(PersistentSingletonTest, FoundOrCreatedOnDemandAndThenKept) {
    engine_.RegisterScene("Dormant", [] {
        GameObject* o = GameObject::Create("Manager");
        o->SetActive(false);
        o->AddComponent<Manager>()->Id = 7;
    });
    Load("Dormant");
    EXPECT_EQ(Manager::RegisteredOrFound(), nullptr);
    Manager* found = Manager::RegisteredOrFound(true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Id, 7);
    Load("Other");
    EXPECT_EQ(Manager::Registered(), found) << "kept across the load";
    found->Owner().SetActive(true);
    EXPECT_EQ(Manager::Events, (std::vector<std::string>{"start 7"})) << "woken as the one";

    GameObject::Destroy(&found->Owner());
    engine_.Step(kFrame);
    Manager* made = Manager::RegisteredOrCreated("Manager");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Manager::RegisteredOrCreated("Manager"), made);
    EXPECT_EQ(Live(), 1);
    Load("Other");
    EXPECT_EQ(Manager::Registered(), made);
}
