// SPDX-License-Identifier: GPL-3.0-or-later
// A hurdle hitting this body fails the level.
#include "gameplay/GameFailKVZ.h"

#include "engine/physics/PhysicsTypes.h"
#include "gameplay/PlayUIKVZ.h"
#include "state/GameTags.h"

void GameFailKVZ::OnCollisionEnter(const hh::Collision& collision) {
    if (collision.OtherTag() != tags::Hurdle)
        return;
    if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get()) {
        hud->StopRoutine("TimeStart");
        hud->LevelFail(FailReason::Hurdle, collision.Point);
    }
}
