// SPDX-License-Identifier: GPL-3.0-or-later
// Where a failed level was lost: when the level ends failed at a known spot, the marker (a
// beacon seen behind the end panel) is placed there and shown.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class FailSpotKVZ : public hh::Component {
public:
    hh::Ref<hh::GameObject> Marker;

    void Awake() override;
};
