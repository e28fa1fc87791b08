// SPDX-License-Identifier: GPL-3.0-or-later
// Advancing the tweens, and finding the tweens of an object and its descendants.
#include "engine/tween/TweenSystem.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TweenData.h"

#include <algorithm>

namespace hh {

// Keeps an engine's tweens in one list and moves them on by game or real time after each frame's
// updates. Ending a tween only sets its Finished flag; Prune later takes out flagged tweens and
// those whose target is gone, never while Advance is walking the list. Tweens made during that
// walk wait in added_, so pausing, killing and counting go through both lists. Install has to run
// outside a frame, before Current is used.
TweenSystem& TweenSystem::Install(Engine& engine) {
    if (TweenSystem* existing = engine.GetSystem<TweenSystem>())
        return *existing;
    HH_ASSERT(!engine.InFrame(), "TweenSystem::Install during a frame: install engine systems at "
                                 "set-up, before the first Step");
    return engine.AddSystem<TweenSystem>();
}

TweenSystem& TweenSystem::Current() {
    TweenSystem* s = Engine::Current().GetSystem<TweenSystem>();
    HH_ASSERT(s != nullptr, "no TweenSystem in this engine: call TweenSystem::Install(engine) at "
                            "set-up (InstallSystems does it for the game)");
    return *s;
}

Tween TweenSystem::Add(std::shared_ptr<detail::TweenData> data) {
    // Tweens made while the list is being walked join it after the walk; they first move on the
    // next frame.
    (advancing_ ? added_ : tweens_).push_back(data);
    return Tween(std::move(data));
}

void TweenSystem::AfterUpdate() {
    const Engine& engine = Engine::Current();
    Advance(engine.DeltaTime(), engine.UnscaledDeltaTime());
}

void TweenSystem::Advance(double gameDt, double realDt) {
    advancing_ = true;
    // Index loop: completion calls may add tweens (to added_) but never reorder this list.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        detail::TweenData& t = *tweens_[i];
        // In a frame of 0.02 seconds a tween at Speed 0.5 gets 0.01; at 0 it gets no time but
        // keeps its place in the list.
        t.Advance((t.RealTime ? realDt : gameDt) * t.Speed);
    }
    advancing_ = false;
    Prune();
    // Joined after Prune, so a tween killed while still waiting enters the list with its flag set
    // and leaves at the next Prune.
    tweens_.insert(tweens_.end(), std::make_move_iterator(added_.begin()),
                   std::make_move_iterator(added_.end()));
    added_.clear();
}

void TweenSystem::SceneUnloading() {
    for (auto* list : {&tweens_, &added_}) {
        for (auto& t : *list) {
            if (!t->HasTarget)
                t->Finished = true;
        }
    }
    // During an advance the flag is enough: erasing here would shift the list under the index
    // loop, and Advance prunes when it ends.
    if (!advancing_)
        Prune();
}

void TweenSystem::Prune() {
    std::erase_if(tweens_, [](const auto& t) { return t->Finished || t->TargetLost(); });
}

template <class F> int TweenSystem::ForTweensOf(GameObject& object, bool descendants, F&& action) {
    const Transform& root = object.GetTransform();
    int touched = 0;
    for (auto* list : {&tweens_, &added_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            // The copied pointer keeps the tween alive, and the index still works, if a completion
            // call grows the list and moves its storage.
            std::shared_ptr<detail::TweenData> t = (*list)[i]; // the action may add tweens
            if (t->Finished)
                continue;
            GameObject* owner = t->Owner();
            if (!owner)
                continue;
            if (owner == &object || (descendants && owner->GetTransform().IsChildOf(root))) {
                action(*t);
                ++touched;
            }
        }
    }
    return touched;
}

int TweenSystem::PauseAll(GameObject& object, bool descendants) {
    return ForTweensOf(object, descendants, [](detail::TweenData& t) { t.Paused = true; });
}

int TweenSystem::ResumeAll(GameObject& object, bool descendants) {
    return ForTweensOf(object, descendants, [](detail::TweenData& t) { t.Paused = false; });
}

int TweenSystem::SetSpeedAll(GameObject& object, double speed, bool descendants) {
    // A speed of -2 becomes 0, so time never runs backwards.
    const double s = std::max(speed, 0.0);
    return ForTweensOf(object, descendants, [s](detail::TweenData& t) { t.Speed = s; });
}

int TweenSystem::KillAll(GameObject& object, bool complete, bool descendants) {
    return ForTweensOf(object, descendants, [complete](detail::TweenData& t) {
        if (complete && !t.Finished)
            t.Complete();
        // Set with or without completion; the entry itself stays until Prune, as the list is still
        // being walked.
        t.Finished = true;
    });
}

int TweenSystem::ActiveCount() const {
    int n = 0;
    for (auto* list : {&tweens_, &added_}) {
        for (const auto& t : *list)
            n += (!t->Finished && !t->TargetLost()) ? 1 : 0;
    }
    return n;
}

} // namespace hh
