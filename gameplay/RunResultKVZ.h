// SPDX-License-Identifier: GPL-3.0-or-later
// The complete panel's result: when the level ends completed, the run's stars, its time and
// "New best" when it is one, as the level's end told them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "state/LevelStars.h"

class RunResultKVZ : public hh::Component {
public:
    hh::Ref<hh::Text> StarsText;
    hh::Ref<hh::Text> RunTimeText;
    hh::Ref<hh::GameObject> NewBestLabel;

    // The last completion's stars, time and best flag; zero before any completion.
    const LevelResult& LastResult() const { return lastResult_; }

    void Awake() override;
    void Describe(hh::StateList& out) const override;

private:
    void Show(const LevelResult& result);

    LevelResult lastResult_;
};
