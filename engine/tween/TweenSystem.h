// SPDX-License-Identifier: GPL-3.0-or-later
// The engine system that owns and advances every tween once per frame, after the updates and
// routines, on game time or real time per tween.
#pragma once

#include "engine/core/Engine.h"

#include <memory>
#include <vector>

namespace hh {

namespace detail {
struct TweenData;
}
class Tween;

class TweenSystem : public System {
public:
    SystemStage Stage() const override { return SystemStage::Tweens; }
    // The engine's tween system, added if it has none yet. Call at set-up, outside a frame.
    static TweenSystem& Install(Engine& engine);
    // The current engine's tween system; asserts when it was never installed.
    static TweenSystem& Current();

    Tween Add(std::shared_ptr<detail::TweenData> data);

    void AfterUpdate() override;
    // Tweens with no owner belong to the scene that started them: their completion calls may
    // reach objects of that scene, so they end with it.
    void SceneUnloading() override;

    // Advances every tween by these frame times; AfterUpdate calls it with the engine's clock.
    void Advance(double gameDt, double realDt);

    int PauseAll(GameObject& object, bool descendants);
    int ResumeAll(GameObject& object, bool descendants);
    int SetSpeedAll(GameObject& object, double speed, bool descendants);
    int KillAll(GameObject& object, bool complete, bool descendants);
    int ActiveCount() const;

private:
    template <class F> int ForTweensOf(GameObject& object, bool descendants, F&& action);
    void Prune();

    std::vector<std::shared_ptr<detail::TweenData>> tweens_;
    std::vector<std::shared_ptr<detail::TweenData>> added_; // made while advancing
    bool advancing_ = false;
};

} // namespace hh
