// Engine pieces the driving components name through `seam::`; all are real engine types now.
#pragma once

#include "engine/tween/Animator.h"

namespace seam {
using Animator = hh::Animator;
} // namespace seam
