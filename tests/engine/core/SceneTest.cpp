// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

// A persistent singleton in the shape the game's managers take.
class Manager : public Component {
public:
    // A handle rather than a plain pointer, so it reads as empty once the registered manager is
    // destroyed.
    static Ref<Manager> Instance;
    static int Starts;
    int Value = 0;
    void Awake() override {
        // A second manager finds the first one registered, destroys its own object and returns
        // before it can replace Instance or make itself persistent.
        if (Instance && Instance.Get() != this) {
            GameObject::Destroy(&Owner());
            return;
        }
        Instance = this;
        GameObject::DontDestroyOnLoad(&Owner());
    }
    void Start() override { ++Starts; }
};
Ref<Manager> Manager::Instance;
int Manager::Starts = 0;

class Busy : public Component {
public:
    static int Ticks;
    static int Calls;
    // Ticks at once and then every 0.1 s of game time, until something outside ends it.
    Routine Loop() {
        for (;;) {
            ++Ticks;
            co_await WaitForSeconds(0.1);
        }
    }
    void Start() override {
        StartRoutine("loop", Loop());
        Invoke("later", 5.0, [] { ++Calls; });
    }
};
int Busy::Ticks = 0;
int Busy::Calls = 0;

class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Statics outlive each test's engine, so they are put back here, before any scene is
        // built.
        Manager::Instance.Reset();
        Manager::Starts = 0;
        Busy::Ticks = Busy::Calls = 0;
        // Runs anew at each load, so loading "First" twice makes a second manager.
        engine.RegisterScene("First", [] {
            GameObject::Create("GameManager")->AddComponent<Manager>();
            GameObject::Create("Worker")->AddComponent<Busy>();
        });
        engine.RegisterScene("Second", [] { GameObject::Create("Other"); });
    }
    Engine engine;
};

} // namespace

TEST_F(ScenesTest, LoadsAtTheEndOfTheFrame) {
    engine.LoadSceneNow("First");
    EXPECT_EQ(engine.ActiveSceneName(), "First");
    engine.LoadScene("Second");
    // LoadScene only asks for the change: the old scene and its objects stay until the frame ends,
    // whereas LoadSceneNow above took effect at once.
    EXPECT_EQ(engine.ActiveSceneName(), "First");
    EXPECT_NE(GameObject::Find("Worker"), nullptr);
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.ActiveSceneName(), "Second");
    EXPECT_EQ(GameObject::Find("Worker"), nullptr);
    EXPECT_NE(GameObject::Find("Other"), nullptr);
    EXPECT_NE(GameObject::Find("GameManager"), nullptr) << "persistent objects survive";
}

TEST_F(ScenesTest, RoutinesAndScheduledCallsEndWithTheirScene) {
    engine.LoadSceneNow("First");
    engine.Advance(0.5);
    ASSERT_GT(Busy::Ticks, 0);
    engine.LoadScene("Second");
    engine.Step(1.0 / 60);
    const int ticks = Busy::Ticks;
    // Long enough for the call due after 5 s and for about a hundred more ticks, had either
    // survived the load.
    engine.Advance(10.0);
    EXPECT_EQ(Busy::Ticks, ticks);
    EXPECT_EQ(Busy::Calls, 0);
}

TEST_F(ScenesTest, PersistentSingletonCopyDestroysItselfBeforeStarting) {
    engine.LoadSceneNow("First");
    engine.Step(1.0 / 60);
    Manager* first = Manager::Instance.Get();
    // Marks the original; a newly built manager would hold 0.
    first->Value = 42;
    engine.LoadScene("First");
    engine.Step(1.0 / 60);
    // The copy is built at the end of the previous frame, so this is the frame in which it would
    // start if it had stayed.
    engine.Step(1.0 / 60);
    EXPECT_EQ(Manager::Instance.Get(), first);
    EXPECT_EQ(first->Value, 42);
    EXPECT_EQ(Manager::Starts, 1) << "the copy never started";
    EXPECT_EQ(engine.FindAll("GameManager").size(), 1u);
}

TEST_F(ScenesTest, UnknownSceneIsRefusedWithALogLine) {
    engine.LoadSceneNow("First");
    engine.LoadScene("Nowhere");
    engine.Step(1.0 / 60);
    // A refused load leaves the current scene in place.
    EXPECT_EQ(engine.ActiveSceneName(), "First");
    EXPECT_TRUE(Log::Contains("Error: scene 'Nowhere' is not registered"));
}
