// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/ActionManagerKVZ.h"

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"

using hh::Ease;
using hh::LoopType;
using hh::Tweens;
using hh::Vec3;

// Starts one animation on the owning element, picked by actionType. Most kinds are a single tween
// that is handed over once and loops by itself, whereas the two blinking kinds are chains in which
// a timer's completion toggles the scale and starts the next timer. The static functions at the
// end act on whatever object they are given, not on this component's own.
void ActionManagerKVZ::Start() {
    switch (actionType) {
    case TweenActionType::SCALE:
        TweenScaleAction();
        break;
    case TweenActionType::ROTATE:
        TweenRotateAction();
        break;
    case TweenActionType::BLINKEYE:
        TweenBlinkEyeAction(0.1f);
        break;
    case TweenActionType::ROTATE3602D:
        TweenRotate3602DAction();
        break;
    case TweenActionType::ROTATE360:
        TweenRotate360Action();
        break;
    case TweenActionType::ROTATE360FLIPY:
        TweenRotate360FlipYAction();
        break;
    case TweenActionType::SHAKE:
        TweenShakeAction();
        break;
    case TweenActionType::PUNCH:
        TweenPunchAction();
        break;
    case TweenActionType::BLINK:
        TweenBlinkAction(0.2f);
        break;
    }
}

void ActionManagerKVZ::TweenScaleAction() {
    // The z target 0 is part of the target scale: a flat element does not mind.
    Tweens::ScaleTo(Owner(), Vec3(1.1f, 1.1f, 0.0f), 0.5)
        .SetEase(Ease::InBounce)
        .SetLoops(-1, LoopType::Yoyo);
}

void ActionManagerKVZ::TweenRotateAction() {
    // The angle is in turns: -0.25 is 90 degrees about z, swung out in 0.6 s and back in another
    // 0.6 s.
    Tweens::RotateTurnsBy(Owner(), Vec3(0.0f, 0.0f, -0.25f), 0.6)
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo);
}

void ActionManagerKVZ::TweenRotate3602DAction() {
    // A whole turn ends in the pose it began with, so restarting shows no jump, and linear easing
    // keeps the speed even across the seam.
    Tweens::RotateTurnsBy(Owner(), Vec3(0.0f, 0.0f, 1.0f), 1.0)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
}

void ActionManagerKVZ::TweenRotate360Action() {
    // One turn in 15 s is 24 degrees per second.
    Tweens::RotateTurnsBy(Owner(), Vec3(0.0f, 1.0f, 0.0f), 15.0)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
}

void ActionManagerKVZ::TweenRotate360FlipYAction() {
    // No loops are set, so this is a single turn, in the opposite sense to the one above.
    Tweens::RotateTurnsBy(Owner(), Vec3(0.0f, -1.0f, 0.0f), 0.8).SetEase(Ease::Linear);
}

void ActionManagerKVZ::TweenShakeAction() {
    Tweens::ShakePosition(Owner(), 1.0, Vec3(2.0f))
        .SetEase(Ease::InCubic)
        .SetLoops(-1, LoopType::Yoyo);
}

void ActionManagerKVZ::TweenPunchAction() {
    Tweens::PunchPosition(Owner(), Vec3(20.0f, 0.0f, 0.0f), 0.8)
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo);
}

// The completion calls hold this component weakly: if it is removed from a live element, the
// pending timer ends without reaching it.
void ActionManagerKVZ::TweenBlinkEyeAction(float time) {
    // Each call makes one timer that fires once; the blinking goes on only because BlinkEye calls
    // back here. Nothing cancels a pending timer, so calling either function again by hand adds a
    // second chain beside the first.
    Tweens::Timer(time, &Owner()).OnComplete([self = hh::Ref<ActionManagerKVZ>(this)] {
        if (self)
            self->BlinkEye();
    });
}

void ActionManagerKVZ::TweenBlinkAction(float time) {
    Tweens::Timer(time, &Owner()).OnComplete([self = hh::Ref<ActionManagerKVZ>(this)] {
        if (self)
            self->Blink();
    });
}

// The element's scale is the same whether or not it has a rect transform: a rect transform's
// scale is its object's local scale.
void ActionManagerKVZ::BlinkEye() {
    hh::Transform& t = GetTransform();
    float next = 0.1f;
    // Comparing with exactly zero works because hiding writes an exact zero. The state lives in
    // the scale itself, and showing sets 1 on all axes, whatever scale the element had before.
    if (t.LocalScale().x == 0.0f) {
        t.SetLocalScale(Vec3(1.0f));
    } else {
        t.SetLocalScale(Vec3(0.0f));
        // The delay is how long the new state lasts: 0.1 s if just shown, this longer one if just
        // hidden. From Start, a visible element hides after 0.1 s, returns 2 or 3 s later and
        // hides again 0.1 s after that.
        next = static_cast<float>(hh::Random::Range(2, 4)); // 2 or 3
    }
    TweenBlinkEyeAction(next);
}

void ActionManagerKVZ::Blink() {
    hh::Transform& t = GetTransform();
    // Both states last equally long, so unlike BlinkEye no delay has to be chosen.
    t.SetLocalScale(t.LocalScale().x == 0.0f ? Vec3(1.0f) : Vec3(0.0f));
    TweenBlinkAction(0.2f);
}

void ActionManagerKVZ::PauseAllInScene(hh::GameObject* object) {
    if (object)
        Tweens::PauseAll(*object, true);
}

void ActionManagerKVZ::ResumeAllInScene(hh::GameObject* object) {
    if (object)
        Tweens::ResumeAll(*object, true);
}

void ActionManagerKVZ::StopAllInScene(hh::GameObject* object) {
    // Nothing here puts the scale back, so an element stopped while blinked out stays at zero
    // scale.
    if (object)
        Tweens::KillAll(*object, false, true);
}

void ActionManagerKVZ::Describe(hh::StateList& out) const {
    // Written as the enumerator's number, BLINK as 8 for example, so renumbering the enumeration
    // changes what is reported.
    out.push_back({"actionType", static_cast<int>(actionType)});
}
