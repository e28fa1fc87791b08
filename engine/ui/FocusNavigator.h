// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard and controller focus over the UI's buttons and sliders: Tab / Shift+Tab step through
// them in reading order, the d-pad (and the arrows, while the game lends them) moves to the
// nearest one in that direction, Enter or the controller's south button presses the focused one,
// and Escape or east goes back. The focused element gets a ring drawn round it. Only what a
// pointer could press counts: a button hidden under a pop-up is skipped.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class GameObject;

enum class NavCommand { None, Next, Previous, Up, Down, Left, Right, Press, Back, Pause };

// On a page's or pop-up's root: where the focus goes when it opens, its main action. `Main`
// picks the button (say, the level last played); when it is empty or picks nothing reachable,
// the first reachable button inside the page in reading order.
class FocusHome : public Component {
public:
    ~FocusHome() override;
    std::function<GameObject*()> Main;
    void OnEnable() override;
    void OnDisable() override;
    // Homes on active objects: with none, the navigator has nothing to keep.
    static int LiveCount();

private:
    bool counted_ = false;
};

class FocusNavigator : public System {
public:
    // After the UI system in the same stage: the layout it routes pointers on is the one we read.
    SystemStage Stage() const override { return SystemStage::Input; }
    static FocusNavigator& Install(Engine& engine);
    static FocusNavigator* TryCurrent();

    // Whether the arrow keys move the focus; empty: always. The game keeps them for driving.
    std::function<bool()> ArrowsNavigate;
    // Back (Escape, east) and pause (start) press the first reachable button whose name ends with
    // one of these, in this order.
    std::vector<std::string> BackNames;
    std::vector<std::string> PauseNames;
    // South with nothing focused presses the first reachable one of these (the get-in button).
    std::vector<std::string> DefaultNames;
    // Buttons whose names end with one of these come last in Tab's order (one that starts an
    // advert is no first stop).
    std::vector<std::string> TabLastNames;
    Vec4 RingColor{1.0f, 0.85f, 0.1f, 1.0f};
    // While set, keys and controller buttons move and press nothing (a screen waiting for a key to
    // bind); the ring stays.
    bool Suspended = false;

    // What Tab, the arrows and the d-pad can reach now, in reading order.
    std::vector<GameObject*> Targets();
    GameObject* Focused() const { return focus_.Get(); }
    void SetFocus(GameObject* object) { focus_ = Ref<GameObject>(object); }
    // Carries out one command as if its key were pressed; true when it did something.
    bool Apply(NavCommand command);
    // The first reachable target whose name ends with one of `names`, or nullptr.
    GameObject* FindReachable(const std::vector<std::string>& names);

    // After the frame's updates, so keys set by anything that runs before them (the window's
    // events, a script step) are seen as pressed this frame.
    void AfterUpdate() override;

private:
    bool Move(Vec2 direction);
    bool Step(int by);
    bool Press(GameObject& target);
    bool Adjust(GameObject& target, float by);
    std::vector<NavCommand> Pending();
    void DropLostFocus();
    // The focus is kept where it can act: a page or pop-up opening takes it to its main action,
    // a focused button that is hidden or covered gives it up, and one covered by a pop-up or an
    // advert gets it back once uncovered.
    void KeepFocus();

    Ref<GameObject> focus_;
    std::vector<Ref<GameObject>> covered_; // focus taken away by something opened over it
    std::vector<Ref<GameObject>> openHomes_;
    static constexpr int kKeepEveryFrames = 6;
    int framesSinceKept_ = kKeepEveryFrames;
    std::vector<bool> padHeld_;
    float stickX_ = 0.0f, stickY_ = 0.0f;
};

} // namespace hh
