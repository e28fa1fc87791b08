// SPDX-License-Identifier: GPL-3.0-or-later
// The ghost rig's looks: the recorded tractor's and trailer's own models from scenes/art, made
// see-through, with no body or collider, so the best run drives beside the player's untouched.
#pragma once

#include "gameplay/GhostRecorder.h"

namespace gameplay_scene {

// The scene's GhostDresser: tractor `tractor` under `tractorRoot` and trailer `trailer` under
// `trailerRoot` (catalog indices), their wheels in the order front left, front right, rear
// left, rear right, then the trailer's.
std::vector<GhostWheel> DressGhost(hh::GameObject& tractorRoot, int tractor,
                                   hh::GameObject& trailerRoot, int trailer);

} // namespace gameplay_scene
