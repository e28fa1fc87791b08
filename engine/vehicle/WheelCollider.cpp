// SPDX-License-Identifier: GPL-3.0-or-later
// WheelCollider: a plain description read by the raycast wheel set each step.
#include "engine/vehicle/WheelCollider.h"
