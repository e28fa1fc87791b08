// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the child "Lock" of a button while the button cannot be pressed, so a locked level looks
// locked whatever made it so.
#pragma once

#include "engine/core/Component.h"

class LockedLook : public hh::Component {
public:
    void LateUpdate() override;
};
