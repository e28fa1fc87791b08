// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring a completed run and showing it on the complete panel.
#include "gameplay/RunResultKVZ.h"

#include "engine/prefs/Prefs.h"
#include "gameplay/GameEvents.h"
#include "state/GameManager.h"
#include "state/LevelItemKVZ.h"

#include <cmath>

void RunResultKVZ::Awake() {
    GameEvents::Listen<LevelEnded>(*this, [this](const LevelEnded& e) {
        if (e.Completed)
            Record(e.RunSeconds);
    });
}

// The result goes to the store beside the unlock and the reward, and is saved with them.
void RunResultKVZ::Record(double runSeconds) {
    const GameManager* gm = GameManager::Instance();
    const auto level = gm ? gm->CurrentLevel() : nullptr;
    if (!level)
        return;
    lastResult_ = RecordCompletion(*level, std::llround(runSeconds * 1000.0));
    if (hh::Text* label = StarsText.Get())
        label->SetText(StarRow(lastResult_.Stars));
    if (hh::Text* label = RunTimeText.Get())
        label->SetText("Time " + FormatRunTime(lastResult_.TimeMs));
    hh::SetActive(NewBestLabel.Get(), lastResult_.IsNewBest);
    hh::Prefs::Save();
    GameEvents::Post(
        RunRecorded{level->Name, lastResult_.Stars, lastResult_.TimeMs, lastResult_.IsNewBest});
}

void RunResultKVZ::Describe(hh::StateList& out) const {
    out.push_back({"LastStars", lastResult_.Stars});
    out.push_back({"LastTimeMs", lastResult_.TimeMs});
    out.push_back({"LastIsNewBest", lastResult_.IsNewBest});
}
