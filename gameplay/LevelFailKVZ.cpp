// SPDX-License-Identifier: GPL-3.0-or-later
// Cargo touching this surface fails the level after a short, real-time delay.
#include "gameplay/LevelFailKVZ.h"

#include "engine/physics/PhysicsTypes.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/RunInput.h"
#include "state/GameTags.h"

void LevelFailKVZ::OnCollisionEnter(const hh::Collision& collision) {
    if (IsAdShow || collision.OtherTag() != tags::Cargo)
        return;
    hh::SetActive(PlayPanel, false);
    if (PlayUIKVZ* hud = Temp.Get())
        hud->StopRoutine("TimeStart");
    touchedAt_ = collision.Point;
    StartRoutine("Wait", Wait());
    IsAdShow = true;
}

hh::Routine LevelFailKVZ::Wait() {
    co_await hh::WaitForRealSeconds(kFailDelaySeconds);
    // The delay runs on real time, so its end is the run's to record: a replay fails at the
    // same step.
    if (RunInput* run = RunInput::Current(); run && !run->Pass(RunAction::CargoFail))
        co_return;
    Fail();
}

void LevelFailKVZ::Fail() {
    // The HUD of the scene as it is then; an ending reached meanwhile makes this call do nothing.
    if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get())
        hud->LevelFail(FailReason::Cargo, touchedAt_);
}

void LevelFailKVZ::Describe(hh::StateList& out) const {
    out.push_back({"IsAdShow", IsAdShow});
}
