// SPDX-License-Identifier: GPL-3.0-or-later
// The engine: owns every object, runs the frame (fixed steps, updates, routines, scheduled calls,
// engine systems), keeps time on a clock the caller advances, and loads scenes by name.
//
// The frame, Step(dt), runs in this order:
//   input        time advances (scaled by the time scale); systems' FrameStart: downloads, ad
//                events, pointer events and scripted input arrive before any game code runs
//   start        Start of components that came to life since the last frame
//   fixed steps  as many 0.02 s steps of game time as the frame holds (none at time scale 0, at
//                most MaxFixedStepsPerFrame): systems' StepStart, Start of what came to life
//                since, FixedUpdate, then systems' FixedStep, where physics steps and delivers the
//                step's contacts, then queued game events go out, then the routines and
//                scheduled calls of components on the step clock. A step that stops the clock
//                (an ending, a pause) is the frame's last.
//   game update  Update -> scheduled calls -> routines -> systems' AfterUpdate (navigation agents,
//                physics interpolation, queued game events, tweens, in that order)
//   late update  LateUpdate -> systems' AfterLateUpdate (the UI's draw list, then audio, which
//                reads the sources' fields after everything else has changed them)
//   end          destruction of what was destroyed this frame -> a requested scene load ->
//                systems' FrameEnd
//   render       the host draws the frame after Step returns
//
// Systems run in the order of their SystemStage, whenever they were added; within one stage,
// in the order added. One accumulator paces the fixed steps; physics reads it to blend poses.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// Where a system sits in the order every hook of the frame walks.
enum class SystemStage {
    Input,      // downloads, ad events, pointer input, scripted input and other drivers
    GameUpdate, // game-time work after Update: navigation agents
    Physics,    // the physics world: steps, contacts, interpolated poses
    Events,     // queued game events, delivered after the physics step as its contacts are
    Tweens,     // after physics, so a tween has the last word on what it moves
    Audio,      // after everything that changes a source's fields
    Render,     // drawing and what feeds it
};

// A subsystem of the engine (physics, tweens, audio, rendering support) hooked into the frame.
class System {
public:
    virtual ~System() = default;
    // Read once, when the system is added.
    virtual SystemStage Stage() const { return SystemStage::GameUpdate; }
    // Before any system's FrameStart: state kept only for drawing goes back (physics' blended
    // poses), so input and the handlers it calls see the world as the steps left it.
    virtual void FrameBegin() {}
    virtual void FrameStart(double /*unscaledDt*/) {}
    // At the start of each fixed step, before FixedUpdate: where a step's input is sampled.
    virtual void StepStart() {}
    virtual void FixedStep(double /*step*/) {}
    virtual void AfterUpdate() {}
    virtual void AfterLateUpdate() {}
    virtual void FrameEnd() {}
    // Before the objects of the scene being left are destroyed.
    virtual void SceneUnloading() {}
};

class Engine {
public:
    static constexpr double kFixedStep = 0.02;
    static constexpr uint32_t kPersistentScene = 0;

    Engine();  // becomes the current engine
    ~Engine(); // destroys every object (OnDestroy runs), then the systems
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // One frame lasting `dt` real seconds.
    void Step(double dt);
    // Frames of `dt` until `seconds` of real time have passed.
    void Advance(double seconds, double dt = 1.0 / 60.0);
    bool InFrame() const { return inFrame_; }
    // Inside a fixed step's FixedUpdate, FixedStep or step-clock ticks.
    bool InFixedStepUpdate() const { return inFixedStep_; }
    uint64_t FrameCount() const { return frame_; }
    int MaxFixedStepsPerFrame = 8;

    // Time. Game time follows the time scale; real time does not.
    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }
    double GameTime() const { return gameTime_; }
    double RealTime() const { return realTime_; }
    double DeltaTime() const { return inFixedStep_ ? kFixedStep : delta_; }
    double UnscaledDeltaTime() const { return unscaledDelta_; }
    double FixedTime() const { return fixedTime_; }
    // Game time gathered towards the next fixed step, as a fraction of one step (0..1).
    double FixedStepProgress() const;
    uint64_t FixedStepCount() const { return fixedSteps_; }
    // A run starts afresh on the steps: no time gathered towards a step from before it.
    void RestartStepPhase() { fixedAccumulator_ = 0.0; }

    // Scenes.
    void RegisterScene(std::string name, std::function<void()> builder);
    bool HasScene(std::string_view name) const;
    // Loads at the end of the current frame (or of the next frame, outside one).
    void LoadScene(std::string name);
    // Loads at once; for start-up and tests, refused during a frame.
    void LoadSceneNow(std::string name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    uint32_t ActiveSceneId() const { return activeSceneId_; }
    bool SceneLoadPending() const { return !pendingScene_.empty(); }

    // Objects. Roots of every loaded scene, persistent ones included, in creation order.
    std::vector<GameObject*> RootObjects() const;
    // The same into `out` (cleared first), for callers that run every frame and keep the list's
    // room between frames.
    void RootObjects(std::vector<GameObject*>& out) const;
    GameObject* Find(std::string_view pathOrName, bool includeInactive = false) const;
    std::vector<GameObject*> FindAll(std::string_view name, bool includeInactive = true) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->pendingDestroy_ || (!includeInactive && !o->ActiveInHierarchy()))
                continue;
            if (T* t = o->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    size_t ObjectCount() const { return objects_.size(); }

    // While a construction is open, components added are not awoken until it closes (a scene
    // builder fills their fields first). Nested constructions close with the outermost.
    void BeginConstruction() { ++constructing_; }
    void EndConstruction();
    bool Constructing() const { return constructing_ > 0; }

    // Systems, owned by the engine, run in stage order (see SystemStage). One added while the
    // frame walks the systems is reached by that walk when it lands after the current one.
    template <class T, class... Args> T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        InsertSystem(std::move(s));
        return ref;
    }
    // In the order their hooks run.
    std::vector<System*> Systems() const;
    template <class T> T* GetSystem() const {
        for (const auto& s : systems_) {
            if (T* t = dynamic_cast<T*>(s.get()))
                return t;
        }
        return nullptr;
    }

    InputState& GetInput() { return input_; }

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    friend class GameObject;
    friend class Component;

    GameObject* CreateObject(std::string name, GameObject* parent);
    void Register(Component* component);
    void QueueAwake(Component* component);
    void Awaken(Component* component);
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void ProcessDestroyQueue();
    void Compact();
    void DoLoadScene(const std::string& name);
    void RunStarts();
    template <class F> void ForEachLive(int callback, F&& call);
    void RunTicks();
    void RunStepTicks();
    void TakeNewlyStarted();
    static bool ByOrder(const Component* a, const Component* b);
    // Merges the entries of `from` made up to `last` into the ordered `into` (the rest stay).
    static void MergeInOrder(std::vector<Component*>& into, std::vector<Component*>& from,
                             uint64_t last);
    void InsertSystem(std::unique_ptr<System> system);
    template <class F> void ForEachSystem(F&& call);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_; // creation order
    // What the passes of a frame walk instead of every component, each in creation order as a
    // walk of every component goes: the started components that may do something in each
    // per-frame callback (FixedUpdate, Update, LateUpdate), the awoken ones waiting for Start,
    // and those with routines or scheduled calls. The `new` lists are merged in at a pass's
    // start, so what comes up during a pass waits for the next, as before.
    std::vector<Component*> callees_[3];
    std::vector<Component*> newlyStarted_;
    std::vector<Component*> awaitingStart_;
    std::vector<Component*> newlyAwoken_;
    std::vector<Component*> ticking_;
    std::vector<Component*> newTicking_;
    uint64_t nextOrder_ = 0;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    bool needsCompact_ = false;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<size_t*> systemWalks_; // the positions of the walks under way
    std::map<std::string, std::function<void()>, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    uint32_t activeSceneId_ = 1;
    uint32_t nextSceneId_ = 1;
    int constructing_ = 0;
    bool inFrame_ = false;
    bool inFixedStep_ = false;
    bool quitRequested_ = false;
    uint64_t frame_ = 0;
    uint64_t fixedSteps_ = 0;
    double timeScale_ = 1.0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double delta_ = 0.0;
    double unscaledDelta_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    InputState input_;
    Engine* previous_ = nullptr;
};

// RAII construction bracket for scene builders and prefabs made at run time.
class ConstructionScope {
public:
    ConstructionScope() { Engine::Current().BeginConstruction(); }
    ~ConstructionScope() { Engine::Current().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

// Static view of the current engine's clock.
class Time {
public:
    static double DeltaTime() { return Engine::Current().DeltaTime(); }
    static double UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
    static double GameTime() { return Engine::Current().GameTime(); }
    static double RealTime() { return Engine::Current().RealTime(); }
    static double TimeScale() { return Engine::Current().TimeScale(); }
    static void SetTimeScale(double s) { Engine::Current().SetTimeScale(s); }
    static double FixedDeltaTime() { return Engine::kFixedStep; }
    static uint64_t FrameCount() { return Engine::Current().FrameCount(); }
};

// Scene loading by name, as game code sees it.
class SceneManager {
public:
    static void LoadScene(std::string name) { Engine::Current().LoadScene(std::move(name)); }
    static const std::string& ActiveSceneName() { return Engine::Current().ActiveSceneName(); }
};

} // namespace hh
