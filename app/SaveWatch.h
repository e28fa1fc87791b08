// SPDX-License-Identifier: GPL-3.0-or-later
// Tells the player when progress is not being saved, and tries again: each new problem of the
// store goes to the on-screen notice, and while changes wait after a failed save another save
// is tried every kRetrySeconds of real time (a save gives up quickly when another program holds
// the file, so the retry costs no frame).
#pragma once

#include "engine/core/Engine.h"

class SaveWatch : public hh::System {
public:
    static constexpr double kRetrySeconds = 5.0;

    void FrameEnd() override;

private:
    unsigned shown_ = 0;
    double nextRetry_ = 0.0;
};
