// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/FocusNavigator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace hh {
namespace {

Selectable* SelectableOn(GameObject& o) {
    for (const auto& c : o.Components()) {
        auto* s = dynamic_cast<Selectable*>(c.get());
        if (s && s->AcceptsPointer() && (dynamic_cast<Button*>(s) || dynamic_cast<Slider*>(s)))
            return s;
    }
    return nullptr;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The controller buttons the navigator listens to, with what each one does.
constexpr struct {
    ControllerButton Button;
    NavCommand Command;
} kPad[] = {{ControllerButton::DPadUp, NavCommand::Up},
            {ControllerButton::DPadDown, NavCommand::Down},
            {ControllerButton::DPadLeft, NavCommand::Left},
            {ControllerButton::DPadRight, NavCommand::Right},
            {ControllerButton::A, NavCommand::Press},
            {ControllerButton::B, NavCommand::Back},
            {ControllerButton::Start, NavCommand::Pause}};

} // namespace

FocusNavigator& FocusNavigator::Install(Engine& engine) {
    if (FocusNavigator* n = engine.GetSystem<FocusNavigator>())
        return *n;
    return engine.AddSystem<FocusNavigator>();
}

FocusNavigator* FocusNavigator::TryCurrent() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<FocusNavigator>() : nullptr;
}

std::vector<GameObject*> FocusNavigator::Targets() {
    std::vector<GameObject*> out;
    UiSystem* ui = UiSystem::TryCurrent();
    if (!ui)
        return out;
    const Vec2 screen = ui->ScreenSize();
    struct Placed {
        GameObject* Object;
        Vec2 Center;
    };
    std::vector<Placed> placed;
    // One layout for the whole search (each raycast of the UI system would lay out again).
    const std::vector<UiNode> nodes = ui->Layout();
    auto topAt = [&nodes](Vec2 p) -> GameObject* {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            for (const auto& c : it->Object->Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (g && g->RaycastTarget && g->IsActiveAndEnabled() && it->Contains(p))
                    return it->Object;
            }
        }
        return nullptr;
    };
    for (const UiNode& node : nodes) {
        if (!SelectableOn(*node.Object) || node.Size.x <= 0.0f || node.Size.y <= 0.0f)
            continue;
        const Vec2 c = node.ScreenCenter();
        if (c.x < 0.0f || c.y < 0.0f || c.x > screen.x || c.y > screen.y)
            continue;
        // Reachable only where a pointer would press it: nothing drawn over its centre.
        if (UiSystem::HandlerObject(topAt(c)) != node.Object)
            continue;
        placed.push_back({node.Object, c});
    }
    // Reading order: rows top to bottom (centres within a few pixels share a row), then left to
    // right.
    const float row = std::max(8.0f, screen.y * 0.02f);
    std::stable_sort(placed.begin(), placed.end(), [row](const Placed& a, const Placed& b) {
        if (std::abs(a.Center.y - b.Center.y) > row)
            return a.Center.y < b.Center.y;
        return a.Center.x < b.Center.x;
    });
    for (const Placed& p : placed)
        out.push_back(p.Object);
    return out;
}

GameObject* FocusNavigator::FindReachable(const std::vector<std::string>& names) {
    const std::vector<GameObject*> targets = Targets();
    for (const std::string& name : names) {
        // The top-most first: a pop-up's button before the page's beneath it.
        for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
            if (EndsWith((*it)->Name, name))
                return *it;
        }
    }
    return nullptr;
}

bool FocusNavigator::Press(GameObject& target) {
    if (Button* b = target.GetComponent<Button>())
        return b->Press();
    return false;
}

bool FocusNavigator::Adjust(GameObject& target, float by) {
    Slider* s = target.GetComponent<Slider>();
    if (!s || !s->AcceptsPointer())
        return false;
    const float range = s->MaxValue - s->MinValue;
    const float step = s->WholeNumbers ? 1.0f : range * 0.1f;
    s->SetValue(s->Value() + by * step);
    return true;
}

bool FocusNavigator::Step(int by) {
    const std::vector<GameObject*> targets = Targets();
    if (targets.empty())
        return false;
    auto it = std::find(targets.begin(), targets.end(), Focused());
    if (it == targets.end()) {
        SetFocus(by > 0 ? targets.front() : targets.back());
        return true;
    }
    const auto n = static_cast<long>(targets.size());
    const long i = ((it - targets.begin()) + by % n + n) % n;
    SetFocus(targets[static_cast<size_t>(i)]);
    return true;
}

bool FocusNavigator::Move(Vec2 direction) {
    UiSystem* ui = UiSystem::TryCurrent();
    const std::vector<GameObject*> targets = Targets();
    if (!ui || targets.empty())
        return false;
    GameObject* current = Focused();
    if (std::find(targets.begin(), targets.end(), current) == targets.end()) {
        SetFocus(targets.front());
        return true;
    }
    // A focused slider takes left and right as its own.
    if (direction.y == 0.0f && Adjust(*current, direction.x))
        return true;
    const std::vector<UiNode> nodes = ui->Layout();
    auto centre = [&nodes](GameObject* o) {
        for (const UiNode& n : nodes) {
            if (n.Object == o)
                return n.ScreenCenter();
        }
        return Vec2(0.0f);
    };
    const Vec2 from = centre(current);
    // Within 60 degrees either side of the direction, the straightest nearest wins; with none
    // there, the nearest anywhere that way (the lone button of a last row).
    GameObject* best = nullptr;
    float bestScore = 0.0f;
    bool bestInCone = false;
    for (GameObject* t : targets) {
        if (t == current)
            continue;
        const Vec2 d = centre(t) - from;
        const float along = glm::dot(d, direction);
        const float across = std::abs(direction.x * d.y - direction.y * d.x);
        if (along <= 0.0f)
            continue;
        const bool inCone = across <= along * 1.75f;
        const float score = along + across * 2.0f;
        if (!best || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = t;
            bestScore = score;
            bestInCone = inCone;
        }
    }
    if (best)
        SetFocus(best);
    return best != nullptr;
}

bool FocusNavigator::Apply(NavCommand command) {
    switch (command) {
    case NavCommand::Next:
        return Step(1);
    case NavCommand::Previous:
        return Step(-1);
    case NavCommand::Up:
        return Move({0.0f, -1.0f});
    case NavCommand::Down:
        return Move({0.0f, 1.0f});
    case NavCommand::Left:
        return Move({-1.0f, 0.0f});
    case NavCommand::Right:
        return Move({1.0f, 0.0f});
    case NavCommand::Press: {
        const std::vector<GameObject*> targets = Targets();
        if (GameObject* f = Focused();
            f && std::find(targets.begin(), targets.end(), f) != targets.end())
            return Press(*f);
        return false;
    }
    case NavCommand::Back:
        if (GameObject* b = FindReachable(BackNames))
            return Press(*b);
        return false;
    case NavCommand::Pause:
        if (GameObject* p = FindReachable(PauseNames))
            return Press(*p);
        return false;
    case NavCommand::None:
        break;
    }
    return false;
}

std::vector<NavCommand> FocusNavigator::Pending() {
    std::vector<NavCommand> out;
    const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    if (Input::GetKeyDown(Key::Tab))
        out.push_back(shift ? NavCommand::Previous : NavCommand::Next);
    if (!ArrowsNavigate || ArrowsNavigate()) {
        constexpr std::pair<Key, NavCommand> arrows[] = {{Key::Up, NavCommand::Up},
                                                         {Key::Down, NavCommand::Down},
                                                         {Key::Left, NavCommand::Left},
                                                         {Key::Right, NavCommand::Right}};
        for (const auto& [key, command] : arrows) {
            if (Input::GetKeyDown(key))
                out.push_back(command);
        }
    }
    // Alt+Enter belongs to the window (fullscreen).
    if (Input::GetKeyDown(Key::Return) && !Input::GetKey(Key::LeftAlt) &&
        !Input::GetKey(Key::RightAlt))
        out.push_back(NavCommand::Press);
    if (Input::GetKeyDown(Key::Escape))
        out.push_back(NavCommand::Back);
    if (!Input::HasController()) {
        padHeld_.clear();
        return out;
    }
    // Controller buttons are held states: a press is the frame one goes down.
    padHeld_.resize(std::size(kPad), false);
    for (size_t i = 0; i < std::size(kPad); ++i) {
        const bool held = Input::GetControllerButton(kPad[i].Button);
        if (held && !padHeld_[i]) {
            NavCommand c = kPad[i].Command;
            // South with nothing shown focused: the screen's default button (the get-in one).
            if (c == NavCommand::Press && !Focused()) {
                if (GameObject* d = FindReachable(DefaultNames))
                    Press(*d);
                c = NavCommand::None;
            }
            out.push_back(c);
        }
        padHeld_[i] = held;
    }
    return out;
}

void FocusNavigator::AfterUpdate() {
    DropLostFocus();
    const std::vector<NavCommand> commands = Pending(); // read even when held: edges stay true
    for (NavCommand c : Suspended ? std::vector<NavCommand>{} : commands) {
        // East backs out of a panel; with none to back out of, it pauses a running level, as
        // Escape does.
        if (!Apply(c) && c == NavCommand::Back)
            Apply(NavCommand::Pause);
    }
    DropLostFocus();
    if (UiSystem* ui = UiSystem::TryCurrent()) {
        ui->FocusRing = focus_;
        ui->FocusRingColor = RingColor;
    }
}

void FocusNavigator::DropLostFocus() {
    // A focus that went away (its panel closed) is dropped, so it shows no ring and takes no
    // Enter.
    GameObject* f = Focused();
    if (f && (!f->ActiveInHierarchy() || !SelectableOn(*f)))
        focus_.Reset();
}

} // namespace hh
