// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a completed run's result on the complete panel.
#include "gameplay/RunResultKVZ.h"

#include "gameplay/GameEvents.h"

// Listens for the level's end from Awake on and, for a completed one only, keeps a copy of the
// result and writes it to the labels; Describe reports from that same copy.
void RunResultKVZ::Awake() {
    GameEvents::Listen<LevelEnded>(*this, [this](const LevelEnded& e) {
        if (e.Completed)
            Show(e.Result);
    });
}

void RunResultKVZ::Show(const LevelResult& result) {
    // Stored before the labels are touched, so LastResult and Describe have it even with no text
    // set.
    lastResult_ = result;
    if (hh::Text* label = StarsText.Get())
        label->SetText(StarRow(result.Stars));
    if (hh::Text* label = RunTimeText.Get())
        // TRANSLATORS: {0} is the run's time, as 1:23.4.
        label->SetText(hh::Tr("level end", "Time {0}").Arg(FormatRunTime(result.TimeMs)));
    // Set both ways, so a label shown for an earlier best goes away again.
    hh::SetActive(NewBestLabel.Get(), result.IsNewBest);
}

void RunResultKVZ::Describe(hh::StateList& out) const {
    out.push_back({"LastStars", lastResult_.Stars});
    out.push_back({"LastTimeMs", lastResult_.TimeMs});
    out.push_back({"LastIsNewBest", lastResult_.IsNewBest});
}
