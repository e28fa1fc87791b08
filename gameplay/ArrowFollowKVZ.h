// SPDX-License-Identifier: GPL-3.0-or-later
// City mode's guidance arrow: hovers above the tractor and points at the level's parking point,
// once it has been given its target.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ArrowFollowKVZ : public hh::Component {
public:
    static hh::Ref<ArrowFollowKVZ> Instance;

    hh::Ref<hh::GameObject> ArrowTarget;
    bool ArrowLookAtTarget = false; // the arrow moves and turns only while set
    float ArrowHeightFromPlayer = 2.25f;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    hh::Ref<hh::GameObject> PlayerTarget; // the active tractor
};
