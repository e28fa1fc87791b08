// SPDX-License-Identifier: GPL-3.0-or-later
// The attention shake: one 1.5 s cycle along x that builds up (in-cubic) and dies away, restarted
// for ever. The tween holds the object weakly, so it ends with the object.
#include "gameplay/ObjectShakeKVZ.h"

#include "engine/core/GameObject.h"

void ObjectShakeKVZ::Awake() {
    shake_ = hh::Tweens::ShakePosition(Owner(), kCycleSeconds, hh::Vec3(20.0f, 0.0f, 0.0f),
                                       /*vibrato=*/10, /*randomness=*/0.0f, /*snapping=*/false,
                                       /*fadeOut=*/true)
                 .SetEase(hh::Ease::InCubic)
                 .SetLoops(-1, hh::LoopType::Restart);
}
