// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Engine.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace hh {
namespace {
// Drives the game by the frame: Step advances the clocks, starts components, runs fixed steps and
// per-frame callbacks, then destroys what was queued and loads a requested scene. Objects and
// their components are owned through objects_, while the passes walk lists of raw component
// pointers sorted by creation order. New entries gather in side lists and are merged in between
// walks. Destruction has two stages: callbacks run and flags are set first, then Compact unlinks
// the pointers and frees the memory, so it must not run while a pass is walking a list. Systems
// are called by stage around all of this.
Engine* g_current = nullptr;
} // namespace

// previous_ takes the old value before the body overwrites it, so engines nest like a stack. They
// have to be destroyed in the reverse order of their creation for g_current to end up right.
Engine::Engine() : previous_(g_current) {
    g_current = this;
}

Engine::~Engine() {
    // Every object goes through its OnDestroy while the systems still exist.
    std::vector<GameObject*> roots = RootObjects();
    // g_current still names this engine here, so an OnDestroy that asks for Engine::Current() gets
    // the one being torn down.
    for (GameObject* root : roots)
        DestroyObjectNow(root);
    Compact();
    objects_.clear();
    // Popping from the back destroys the systems in the reverse of the order their hooks run.
    while (!systems_.empty())
        systems_.pop_back();
    g_current = previous_;
}

Engine& Engine::Current() {
    HH_ASSERT(g_current != nullptr, "no engine exists: create an hh::Engine first");
    return *g_current;
}

Engine* Engine::TryCurrent() {
    return g_current;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    // A child joins its parent's scene, which need not be the active one; only a parentless object
    // takes the active scene's id.
    const uint32_t scene = parent ? parent->sceneId_ : activeSceneId_;
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), scene)));
    GameObject* o = objects_.back().get();
    if (parent) {
        o->transform_.SetParent(&parent->transform_, false);
    }
    return o;
}

void Engine::Register(Component* component) {
    // Pre-increment gives the first component 1, and no number is handed out twice. Every ordered
    // list relies on these being distinct.
    component->order_ = ++nextOrder_;
    components_.push_back(component);
}

void Engine::QueueAwake(Component* component) {
    pendingAwake_.emplace_back(component);
}

void Engine::Awaken(Component* c) {
    if (c->awoken_ || c->destroyed_)
        return;
    // Set before Awake runs, so a callback that leads back here for the same component returns at
    // the guard instead of awakening it twice.
    c->awoken_ = true;
    // Queued for Start even if OnEnable is skipped below; RunStarts keeps it waiting until it is
    // enabled and active.
    newlyAwoken_.push_back(c);
    c->Awake();
    // Awake may have deactivated the object or destroyed it.
    if (c->enabled_ && !c->destroyed_ && !c->owner_->pendingDestroy_ &&
        c->owner_->ActiveInHierarchy())
        c->OnEnable();
}

void Engine::EndConstruction() {
    HH_ASSERT(constructing_ > 0, "EndConstruction without BeginConstruction");
    if (--constructing_ > 0)
        return;
    // Awakening may add components (queued again at the end); index-based on purpose.
    for (size_t i = 0; i < pendingAwake_.size(); ++i) {
        // The queue holds Refs because an earlier Awake may have destroyed a later entry. An Awake
        // may also open and close a construction of its own: that inner call walks the queue from
        // the start, passes over those already awoken, and clears it, after which this loop ends
        // at its size check.
        Component* c = pendingAwake_[i].Get();
        if (c && !c->awoken_ && c->owner_->ActiveInHierarchy() && !c->owner_->pendingDestroy_)
            Awaken(c);
    }
    // Components skipped for being on an inactive object leave the queue too, so this function
    // will not awaken them later.
    pendingAwake_.clear();
}

void Engine::QueueDestroy(GameObject* object) {
    if (object->pendingDestroy_)
        return;
    // The whole subtree is flagged at once, so the passes skip it for the rest of the frame
    // although its OnDestroy calls come later. Only the top object is queued, as DestroyObjectNow
    // goes down to the children itself.
    std::vector<Transform*> stack{&object->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->Owner().pendingDestroy_ = true;
        for (Transform* c : t->Children())
            stack.push_back(c);
    }
    destroyObjects_.emplace_back(object);
}

void Engine::QueueDestroy(Component* component) {
    destroyComponents_.emplace_back(component);
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_)
        return;
    // Set before the callbacks, so an OnDisable or OnDestroy that destroys the same component
    // again has no further effect.
    c->destroyed_ = true;
    // A component that never awoke gets neither callback; one that awoke but is disabled or
    // inactive gets OnDestroy alone.
    if (c->awoken_) {
        if (c->enabled_ && c->owner_->ActiveInHierarchy())
            c->OnDisable();
        c->OnDestroy();
    }
    // Comes after OnDestroy so that routines and calls started there are ended as well. The memory
    // stays valid until Compact.
    c->StopAllRoutines();
    c->CancelAllInvokes();
    needsCompact_ = true;
}

void Engine::DestroyObjectNow(GameObject* o) {
    if (o->dead_)
        return;
    o->pendingDestroy_ = true;
    // An object can be reached twice, once through its parent and once through its own queue
    // entry; this flag makes the second visit return.
    o->dead_ = true;
    // A copy, because each child detaches itself from this transform at the end of its own
    // destruction and so changes the list being walked. Children go first, so their OnDestroy runs
    // before the parent's.
    const std::vector<Transform*> children = o->transform_.Children();
    for (Transform* child : children)
        DestroyObjectNow(&child->Owner());
    for (auto& c : o->components_)
        DestroyComponentNow(c.get());
    o->transform_.DetachFromParent();
    needsCompact_ = true;
}

void Engine::ProcessDestroyQueue() {
    // Destroying may queue more destruction (an OnDestroy destroying something else).
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Ref<Component>> comps;
        // Swapping the queue out lets callbacks queue more without disturbing this walk; the outer
        // loop picks the additions up in its next round.
        comps.swap(destroyComponents_);
        for (auto& r : comps) {
            if (Component* c = r.Get())
                DestroyComponentNow(c);
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyObjects_);
        for (auto& r : objs) {
            if (GameObject* o = r.Get())
                DestroyObjectNow(o);
        }
    }
    Compact();
}

void Engine::Compact() {
    if (!needsCompact_)
        return;
    needsCompact_ = false;
    // The lists of the passes point at components about to be freed.
    auto dropDestroyed = [](std::vector<Component*>& list) {
        list.erase(
            std::remove_if(list.begin(), list.end(), [](Component* c) { return c->destroyed_; }),
            list.end());
    };
    for (auto& list : callees_)
        dropDestroyed(list);
    // pendingAwake_ and the destroy queues are not swept here, since they hold Refs instead of raw
    // pointers.
    for (auto* list : {&newlyStarted_, &awaitingStart_, &newlyAwoken_, &ticking_, &newTicking_})
        dropDestroyed(*list);
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](Component* c) { return c->destroyed_; }),
                      components_.end());
    for (auto& o : objects_) {
        // Covers single components removed from living objects as well as those of dead objects,
        // whose components were all marked by DestroyObjectNow.
        auto& comps = o->components_;
        comps.erase(
            std::remove_if(comps.begin(), comps.end(),
                           [](const std::unique_ptr<Component>& c) { return c->destroyed_; }),
            comps.end());
    }
    // Objects are freed last: their components were unlinked above.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->dead_; }),
                   objects_.end());
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> roots;
    RootObjects(roots);
    return roots;
}

void Engine::RootObjects(std::vector<GameObject*>& out) const {
    out.clear();
    // objects_ is in creation order, and Compact's remove_if preserves it, so the roots come out
    // in that order too.
    for (const auto& o : objects_) {
        if (!o->pendingDestroy_ && o->transform_.Parent() == nullptr)
            out.push_back(o.get());
    }
}

namespace {
// Depth-first, parent before children: the first match in that order wins. With includeInactive
// false, an inactive object ends the search of its whole branch.
GameObject* FindByName(GameObject& o, std::string_view name, bool includeInactive) {
    if (!includeInactive && !o.ActiveInHierarchy())
        return nullptr;
    if (o.Name == name)
        return &o;
    for (Transform* c : o.GetTransform().Children()) {
        if (GameObject* found = FindByName(c->Owner(), name, includeInactive))
            return found;
    }
    return nullptr;
}

// Same walk as FindByName, but it goes on below a match, so nested objects of the same name are
// all collected.
void CollectByName(GameObject& o, std::string_view name, bool includeInactive,
                   std::vector<GameObject*>& out) {
    if (!includeInactive && !o.ActiveInHierarchy())
        return;
    if (o.Name == name)
        out.push_back(&o);
    for (Transform* c : o.GetTransform().Children())
        CollectByName(c->Owner(), name, includeInactive, out);
}
} // namespace

GameObject* Engine::Find(std::string_view pathOrName, bool includeInactive) const {
    if (pathOrName.empty())
        return nullptr;
    // A slash makes it a path whose first part must name a root: "Menu/Panel/Play" looks for roots
    // called "Menu" and asks each one's transform for "Panel/Play". Without a slash the name may
    // match at any depth.
    const size_t slash = pathOrName.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = pathOrName.substr(0, slash);
        for (GameObject* root : RootObjects()) {
            if (root->Name != rootName)
                continue;
            // Roots may share a name, so a miss under one moves on to the next.
            Transform* t = root->GetTransform().Find(pathOrName.substr(slash + 1));
            if (t && (includeInactive || t->Owner().ActiveInHierarchy()))
                return &t->Owner();
        }
        return nullptr;
    }
    for (GameObject* root : RootObjects()) {
        if (GameObject* found = FindByName(*root, pathOrName, includeInactive))
            return found;
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindAll(std::string_view name, bool includeInactive) const {
    std::vector<GameObject*> out;
    for (GameObject* root : RootObjects())
        CollectByName(*root, name, includeInactive, out);
    return out;
}

void Engine::RegisterScene(std::string name, std::function<void()> builder) {
    // Registering a name again replaces its builder.
    scenes_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
    return scenes_.find(name) != scenes_.end();
}

void Engine::LoadScene(std::string name) {
    if (!HasScene(name)) {
        Log::Error("scene '" + name + "' is not registered");
        return;
    }
    // One slot only: a later request in the same frame replaces an earlier one, while an
    // unregistered name leaves the earlier one standing.
    pendingScene_ = std::move(name);
}

void Engine::LoadSceneNow(std::string name) {
    HH_ASSERT(!inFrame_, "LoadSceneNow during a frame: use LoadScene, which loads at its end");
    if (!HasScene(name)) {
        Log::Error("scene '" + name + "' is not registered");
        return;
    }
    DoLoadScene(name);
    // Building may have queued destruction, and no end of frame follows here to carry it out.
    ProcessDestroyQueue();
}

void Engine::InsertSystem(std::unique_ptr<System> system) {
    const SystemStage stage = system->Stage();
    // upper_bound lands after systems of an equal stage, which keeps them in the order added. With
    // stages Input, Physics, Audio, a second Physics system goes to index 2.
    const auto at = std::upper_bound(
        systems_.begin(), systems_.end(), stage,
        [](SystemStage s, const std::unique_ptr<System>& other) { return s < other->Stage(); });
    const size_t index = static_cast<size_t>(at - systems_.begin());
    systems_.insert(at, std::move(system));
    // A walk already past the new place keeps its own place; one before it reaches the new one.
    for (size_t* walk : systemWalks_) {
        // With a walk at index 1, an insertion at 1 or before shifts the running system to 2, so
        // the walk moves along and does not call it twice. An insertion at 2 leaves the walk alone
        // and is reached next.
        if (index <= *walk)
            ++*walk;
    }
}

std::vector<System*> Engine::Systems() const {
    std::vector<System*> out;
    out.reserve(systems_.size());
    for (const auto& s : systems_)
        out.push_back(s.get());
    return out;
}

template <class F> void Engine::ForEachSystem(F&& call) {
    // By index: a system may add another while it runs (a button it presses can start the
    // ads system), which would move the vector under a range-for.
    size_t i = 0;
    // Registers the address of the local index so InsertSystem can adjust it. Walks can nest,
    // hence a stack of them.
    systemWalks_.push_back(&i);
    for (; i < systems_.size(); ++i)
        call(*systems_[i]);
    systemWalks_.pop_back();
}

double Engine::FixedStepProgress() const {
    // The accumulator can dip just below zero, as Step accepts a step up to 1e-9 early, and can
    // exceed one step during a backlog; the clamp hides both.
    return std::clamp(fixedAccumulator_ / kFixedStep, 0.0, 1.0);
}

void Engine::DoLoadScene(const std::string& name) {
    ForEachSystem([](System& s) { s.SceneUnloading(); });
    for (GameObject* root : RootObjects()) {
        if (!root->IsPersistent())
            DestroyObjectNow(root);
    }
    // Frees the old scene before the builder runs, so the two scenes' objects are not held side by
    // side.
    Compact();
    activeScene_ = name;
    // Set before the builder, so the roots it creates carry the new id. Ids count up from 1, which
    // leaves 0 to kPersistentScene.
    activeSceneId_ = ++nextSceneId_;
    // Copy: a builder may register scenes.
    const std::function<void()> builder = scenes_.at(name);
    // The closing call awakens the components only after the builder has finished, so an Awake can
    // find objects built after its own.
    BeginConstruction();
    builder();
    EndConstruction();
}

template <class F> void Engine::ForEachLive(int callback, F&& call) {
    TakeNewlyStarted();
    // Callback 0, 1 or 2 gives bit 1, 2 or 4, matching kNoFixedUpdate, kNoUpdate and
    // kNoLateUpdate; the two numberings must stay in step.
    const uint8_t unused = static_cast<uint8_t>(1u << callback);
    std::vector<Component*>& callees = callees_[callback];
    // Components created during the pass wait for the next frame (they have not started).
    const size_t count = callees.size();
    bool found = false;
    for (size_t i = 0; i < count; ++i) {
        Component* c = callees[i];
        // Disabled or inactive components are passed over but keep their place, so they resume in
        // order once active again.
        if (c->destroyed_ || !c->enabled_ || c->owner_->pendingDestroy_ ||
            !c->owner_->ActiveInHierarchy())
            continue;
        call(c);
        // Read after the call, because the base callback sets the bit while running. An override
        // that calls the base sets it too and is dropped from the list.
        found = found || (c->unused_ & unused);
    }
    if (found)
        callees.erase(std::remove_if(callees.begin(), callees.end(),
                                     [unused](Component* c) { return c->unused_ & unused; }),
                      callees.end());
}

void Engine::TakeNewlyStarted() {
    if (newlyStarted_.empty())
        return;
    // Several RunStarts may have added to this list since the last merge, so it is not sorted as a
    // whole, and std::merge needs sorted input.
    std::sort(newlyStarted_.begin(), newlyStarted_.end(), ByOrder);
    for (int k = 0; k < 3; ++k) {
        std::vector<Component*> fresh;
        for (Component* c : newlyStarted_) {
            if (!c->destroyed_ && !(c->unused_ & (1u << k)))
                fresh.push_back(c);
        }
        std::vector<Component*> merged;
        merged.reserve(callees_[k].size() + fresh.size());
        std::merge(callees_[k].begin(), callees_[k].end(), fresh.begin(), fresh.end(),
                   std::back_inserter(merged), ByOrder);
        callees_[k].swap(merged);
    }
    newlyStarted_.clear();
}

void Engine::RunStarts() {
    // Those made during the pass wait for the next frame; those awoken during it by an earlier
    // Start start in it when they come later in creation order, as a walk of all would have it.
    const uint64_t last = nextOrder_;
    // awaitingStart_ carries over those not yet able to start; newlyAwoken_ adds those awoken
    // since the last pass.
    MergeInOrder(awaitingStart_, newlyAwoken_, last);
    std::vector<Component*> walk;
    walk.swap(awaitingStart_);
    for (size_t i = 0; i < walk.size(); ++i) {
        Component* c = walk[i];
        if (c->started_ || !c->awoken_ || c->destroyed_ || !c->enabled_ ||
            c->owner_->pendingDestroy_ || !c->owner_->ActiveInHierarchy())
            continue;
        // Marked and listed before the call, so HasStarted() is already true inside Start.
        c->started_ = true;
        newlyStarted_.push_back(c);
        c->Start();
        if (newlyAwoken_.empty())
            continue;
        std::vector<Component*> later, kept;
        // Say component 5 is starting, last is 10, and its Start awakens 3, 8 and 11. 8 joins the
        // rest of this walk; 3 has been passed and 11 was made during the pass, so both wait for
        // the next RunStarts, which can fall in a fixed step of this same frame.
        for (Component* n : newlyAwoken_)
            (n->order_ > c->order_ && n->order_ <= last ? later : kept).push_back(n);
        newlyAwoken_.swap(kept);
        std::sort(later.begin(), later.end(), ByOrder);
        std::vector<Component*> rest(walk.begin() + static_cast<std::ptrdiff_t>(i) + 1, walk.end());
        walk.resize(i + 1);
        std::merge(rest.begin(), rest.end(), later.begin(), later.end(), std::back_inserter(walk),
                   ByOrder);
    }
    // Still waiting: disabled, on an inactive object, or awoken too late for this pass.
    for (Component* c : walk) {
        if (!c->started_ && !c->destroyed_)
            awaitingStart_.push_back(c);
    }
    MergeInOrder(awaitingStart_, newlyAwoken_, last);
}

void Engine::RunTicks() {
    // One walk's worth of components for both passes, as each goes in creation order: calls
    // first, then routines. What either starts waits for a later frame (its own frame check).
    const uint64_t last = nextOrder_;
    MergeInOrder(ticking_, newTicking_, last);
    const size_t count = ticking_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ticking_[i];
        if (!c->destroyed_)
            c->TickScheduled();
    }
    // Picks up components whose first routine was started by a scheduled call just now, so they
    // are visited below. Those created since `last` was taken stay in newTicking_.
    MergeInOrder(ticking_, newTicking_, last);
    for (size_t i = 0; i < ticking_.size(); ++i) {
        Component* c = ticking_[i];
        if (!c->destroyed_)
            c->TickRoutines();
    }
    ticking_.erase(std::remove_if(ticking_.begin(), ticking_.end(),
                                  [](Component* c) {
                                      if (!c->routines_.empty() || !c->scheduled_.empty())
                                          return false;
                                      // The flag must match membership of the list, so it is
                                      // cleared as the component leaves it.
                                      c->ticking_ = false;
                                      return true;
                                  }),
                   ticking_.end());
}

void Engine::RunStepTicks() {
    const uint64_t last = nextOrder_;
    MergeInOrder(ticking_, newTicking_, last);
    const size_t count = ticking_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ticking_[i];
        if (!c->destroyed_ && c->stepClock_)
            c->TickScheduled(true);
    }
    // Unlike RunTicks, nothing is merged between the two passes, and idle components are left for
    // RunTicks to remove.
    for (size_t i = 0; i < count && i < ticking_.size(); ++i) {
        Component* c = ticking_[i];
        if (!c->destroyed_ && c->stepClock_)
            c->TickRoutines(true);
    }
}

bool Engine::ByOrder(const Component* a, const Component* b) {
    return a->order_ < b->order_;
}

void Engine::MergeInOrder(std::vector<Component*>& into, std::vector<Component*>& from,
                          uint64_t last) {
    if (from.empty())
        return;
    // `into` must already be sorted. With `into` 3, 8, `from` 12, 7, 9 and last 10, `into` becomes
    // 3, 7, 8, 9 and `from` keeps 12.
    std::vector<Component*> take, keep;
    for (Component* c : from)
        (c->order_ <= last ? take : keep).push_back(c);
    from.swap(keep);
    if (take.empty())
        return;
    std::sort(take.begin(), take.end(), ByOrder);
    std::vector<Component*> merged;
    merged.reserve(into.size() + take.size());
    std::merge(into.begin(), into.end(), take.begin(), take.end(), std::back_inserter(merged),
               ByOrder);
    into.swap(merged);
}

void Engine::Step(double dt) {
    HH_ASSERT(!inFrame_, "Engine::Step called from inside a frame");
    if (dt < 0.0)
        dt = 0.0;
    inFrame_ = true;
    ++frame_;
    unscaledDelta_ = dt;
    // Fixed for the whole frame here, so a time scale changed later in the frame affects the next
    // frame's delta.
    delta_ = dt * timeScale_;
    realTime_ += dt;
    gameTime_ += delta_;
    input_.BeginFrame();
    // A separate walk, so every system's FrameBegin is done before the first FrameStart.
    ForEachSystem([](System& s) { s.FrameBegin(); });
    ForEachSystem([dt](System& s) { s.FrameStart(dt); });

    RunStarts();

    fixedAccumulator_ += delta_;
    int steps = 0;
    // At 60 frames a second and time scale 1, the first frame gathers 0.0167 s and runs no step,
    // then the next five run one each. The 1e-9 lets the sixth, which arrives at about 0.02, count
    // despite rounding.
    while (fixedAccumulator_ + 1e-9 >= kFixedStep && steps < MaxFixedStepsPerFrame) {
        // A step that stopped the clock is the last: what it ended stays as it ended, at every
        // frame rate.
        if (timeScale_ == 0.0) {
            fixedAccumulator_ = 0.0;
            break;
        }
        fixedAccumulator_ -= kFixedStep;
        ForEachSystem([](System& s) { s.StepStart(); });
        // What came to life since (in the step before, or at this step's start) starts before
        // this step: at the same step of a run whatever the frame rate.
        RunStarts();
        inFixedStep_ = true;
        fixedTime_ += kFixedStep;
        ++fixedSteps_;
        ++steps;
        ForEachLive(0, [](Component* c) { c->FixedUpdate(); });
        ForEachSystem([](System& s) { s.FixedStep(kFixedStep); });
        RunStepTicks();
        inFixedStep_ = false;
    }
    // A long frame drops the backlog instead of spiralling.
    if (steps == MaxFixedStepsPerFrame && fixedAccumulator_ > kFixedStep)
        fixedAccumulator_ = 0.0;

    ForEachLive(1, [](Component* c) { c->Update(); });
    RunTicks();
    ForEachSystem([](System& s) { s.AfterUpdate(); });
    ForEachLive(2, [](Component* c) { c->LateUpdate(); });
    ForEachSystem([](System& s) { s.AfterLateUpdate(); });

    ProcessDestroyQueue();
    if (!pendingScene_.empty()) {
        const std::string name = std::move(pendingScene_);
        // A moved-from string has no guaranteed content, and SceneLoadPending tests for empty.
        // Clearing before the load also preserves a request made by the new scene, which is
        // handled at the end of the next frame.
        pendingScene_.clear();
        DoLoadScene(name);
        ProcessDestroyQueue();
    }
    ForEachSystem([](System& s) { s.FrameEnd(); });
    input_.EndFrame();
    inFrame_ = false;
}

void Engine::Advance(double seconds, double dt) {
    // The tolerance keeps rounding from adding a frame: 1 second at 1/60 takes 60 steps. Frames
    // are whole, so the clock may pass the end by part of one. Needs a positive dt, since only
    // that moves realTime_ forward.
    const double end = realTime_ + seconds - 1e-9;
    while (realTime_ < end)
        Step(dt);
}

} // namespace hh
