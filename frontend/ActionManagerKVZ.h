// SPDX-License-Identifier: GPL-3.0-or-later
// A decoration for any menu element: when it starts it runs one endless (or one-off) animation
// chosen by actionType: pulsing, rocking, spinning, shaking, punching or blinking.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

enum class TweenActionType {
    SCALE = 0,
    ROTATE = 1,
    BLINKEYE = 2,
    ROTATE3602D = 3,
    ROTATE360 = 4,
    ROTATE360FLIPY = 5,
    SHAKE = 6,
    PUNCH = 7,
    BLINK = 8,
};

class ActionManagerKVZ : public hh::Component {
public:
    // A value outside the enumeration does nothing.
    TweenActionType actionType = TweenActionType::SCALE;

    void Start() override;

    void TweenScaleAction();
    void TweenRotateAction();
    void TweenShakeAction();
    void TweenPunchAction();
    void TweenRotate360Action();
    void TweenRotate3602DAction();
    void TweenRotate360FlipYAction();
    // Timers that belong to the element's tweens: pausing or stopping those pauses or ends the
    // blinking too.
    void TweenBlinkEyeAction(float time);
    void TweenBlinkAction(float time);
    // Shown for 0.1 s every 2 or 3 s.
    void BlinkEye();
    // Shown 0.2 s, hidden 0.2 s, alternately.
    void Blink();

    // Every tween on the object and all its descendants; a missing object is ignored.
    static void PauseAllInScene(hh::GameObject* object);
    static void ResumeAllInScene(hh::GameObject* object);
    static void StopAllInScene(hh::GameObject* object);

    void Describe(hh::StateList& out) const override;
};
