// WheelCollider: a plain description read by the raycast wheel set each step.
#include "engine/vehicle/WheelCollider.h"
