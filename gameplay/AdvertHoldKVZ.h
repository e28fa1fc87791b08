// SPDX-License-Identifier: GPL-3.0-or-later
// While a full-screen advert covers the driving scene, the game stands still as it would behind
// a phone's advert activity: the time scale goes to 0 and every held input is let go; when the
// advert closes, play resumes at the time scale it had, unless the level ended meanwhile (its end
// panel keeps the game stopped). Waits that run on real time (the ending's interstitial flow) are
// not touched.
#pragma once

#include "engine/core/Component.h"

class AdvertHoldKVZ : public hh::Component {
public:
    bool Holding() const { return holding_; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool holding_ = false;
    double resumeScale_ = 1.0;
    bool levelEnded_ = false;
};
