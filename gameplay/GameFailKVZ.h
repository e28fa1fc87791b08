// SPDX-License-Identifier: GPL-3.0-or-later
// A body other than the tractor whose collision with a hurdle fails the level.
#pragma once

#include "engine/core/Component.h"

class GameFailKVZ : public hh::Component {
public:
    void OnCollisionEnter(const hh::Collision& collision) override;
};
