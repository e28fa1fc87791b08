// SPDX-License-Identifier: GPL-3.0-or-later
// A short message over every scene (a save that failed, a store that could not be opened): one
// persistent canvas drawn above all others, shown for a few seconds of real time, so it runs on
// through pauses and scene loads. It catches no pointer, so the buttons under it still work.
// Any code may post to it; no scene builder makes room for it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <string>

namespace hh {

class Notice : public Component {
public:
    static constexpr double kDefaultSeconds = 6.0;
    static constexpr int kSortOrder = 10000;

    // Shows `text` for `seconds` of real time, replacing what was shown. Makes the notice object
    // on first use; needs a current engine (returns null without one).
    static Notice* Show(Phrase text, double seconds = kDefaultSeconds);
    // The live notice, or null before the first Show.
    static Notice* Instance() { return instance_.Get(); }

    // The text on screen, "" while hidden.
    std::string Message() const;
    bool Visible() const;

    void Update() override;
    void Describe(StateList& out) const override;

private:
    Ref<GameObject> panel_;
    Ref<Text> label_;
    double hideAt_ = 0.0;
    static Ref<Notice> instance_;
};

} // namespace hh
