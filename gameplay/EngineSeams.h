// The old name of the gates' animator, kept for scene code that still uses it; new code names
// hh::Animator directly.
#pragma once

#include "engine/tween/Animator.h"

namespace seam {
using Animator = hh::Animator;
} // namespace seam
