// SPDX-License-Identifier: GPL-3.0-or-later
// A completed run's result: when the level ends completed, its stars and time are scored and
// kept as the level's best where they beat it, shown on the complete panel, and told on as a
// RunRecorded event (the ghost keeps a new best's run).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "state/LevelStars.h"

class RunResultKVZ : public hh::Component {
public:
    // On the complete panel: the stars earned, the run's time, and "New best" when it is one.
    hh::Ref<hh::Text> StarsText;
    hh::Ref<hh::Text> RunTimeText;
    hh::Ref<hh::GameObject> NewBestLabel;

    // The last completion's stars, time and best flag; zero before any completion.
    const LevelResult& LastResult() const { return lastResult_; }

    void Awake() override;
    void Describe(hh::StateList& out) const override;

private:
    void Record(double runSeconds);

    LevelResult lastResult_;
};
