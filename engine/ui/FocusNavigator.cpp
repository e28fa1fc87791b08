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

bool Within(const GameObject* o, const GameObject* root) {
    for (; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Owner() : nullptr) {
        if (o == root)
            return true;
    }
    return false;
}

std::vector<FocusHome*>& EnabledHomes() {
    static std::vector<FocusHome*> homes;
    return homes;
}

} // namespace

void FocusHome::OnEnable() {
    if (!counted_)
        EnabledHomes().push_back(this);
    counted_ = true;
}

void FocusHome::OnDisable() {
    if (counted_)
        std::erase(EnabledHomes(), this);
    counted_ = false;
}

FocusHome::~FocusHome() {
    OnDisable();
}

int FocusHome::LiveCount() {
    return static_cast<int>(EnabledHomes().size());
}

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
    if (!TabLastNames.empty()) {
        std::stable_partition(out.begin(), out.end(), [this](GameObject* o) {
            for (const std::string& name : TabLastNames) {
                if (EndsWith(o->Name, name))
                    return false;
            }
            return true;
        });
    }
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

void FocusNavigator::KeepFocus() {
    if (FocusHome::LiveCount() == 0 && !Focused() && covered_.empty())
        return;
    UiSystem* ui = UiSystem::TryCurrent();
    if (!ui)
        return;
    // Asked every frame: one layout, and a hit test only for the few buttons in question (the
    // focus, each open page's main action), not for every button as Tab's order needs.
    const std::vector<UiNode>& nodes = ui->Layout();
    const Vec2 screen = ui->ScreenSize();
    const auto nodeOf = [&nodes](const GameObject* o) -> const UiNode* {
        for (const UiNode& n : nodes) {
            if (n.Object == o)
                return &n;
        }
        return nullptr;
    };
    const auto topAt = [&nodes](Vec2 p) -> GameObject* {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            for (const auto& c : it->Object->Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (g && g->RaycastTarget && g->IsActiveAndEnabled() && it->Contains(p))
                    return it->Object;
            }
        }
        return nullptr;
    };
    // On screen and of some size: reachable unless something is over it.
    const auto shown = [&](GameObject* o) -> const UiNode* {
        if (!o || !o->ActiveInHierarchy() || !SelectableOn(*o))
            return nullptr;
        const UiNode* node = nodeOf(o);
        if (!node || node->Size.x <= 0.0f || node->Size.y <= 0.0f)
            return nullptr;
        const Vec2 c = node->ScreenCenter();
        const bool on = c.x >= 0.0f && c.y >= 0.0f && c.x <= screen.x && c.y <= screen.y;
        return on ? node : nullptr;
    };
    const auto reachable = [&](GameObject* o) {
        const UiNode* node = shown(o);
        return node && UiSystem::HandlerObject(topAt(node->ScreenCenter())) == o;
    };
    // Pages and pop-ups standing open on the screen, bottom-most first (drawing order). A page
    // still sliding in (partly off the screen) or a pop-up shrunk to nothing is not open.
    std::vector<std::pair<GameObject*, FocusHome*>> open;
    const std::vector<FocusHome*>& enabled = EnabledHomes();
    for (const UiNode& node : nodes) {
        const auto found = std::find_if(enabled.begin(), enabled.end(), [&node](FocusHome* h) {
            return &h->Owner() == node.Object;
        });
        if (found == enabled.end())
            continue;
        FocusHome* home = *found;
        const std::vector<Vec2> corners = node.ScreenCorners();
        bool inside = true;
        Vec2 lo(1e9f), hi(-1e9f);
        for (const Vec2& c : corners) {
            inside = inside && c.x >= -1.0f && c.y >= -1.0f && c.x <= screen.x + 1.0f &&
                     c.y <= screen.y + 1.0f;
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        if (inside && hi.x - lo.x >= 1.0f && hi.y - lo.y >= 1.0f)
            open.emplace_back(node.Object, home);
    }
    // A page's main action, or its first choice: the first button inside in reading order, a
    // back or close one only when there is nothing else. Nothing while its main action is not up.
    std::vector<GameObject*> targets; // Tab's order, made only when a first choice is wanted
    bool targetsMade = false;
    const auto pickOf = [&](GameObject* page, FocusHome* home) -> GameObject* {
        if (GameObject* main = home->Main ? home->Main() : nullptr)
            return reachable(main) ? main : nullptr;
        if (!targetsMade) {
            targets = Targets();
            targetsMade = true;
        }
        GameObject* pick = nullptr;
        for (GameObject* t : targets) {
            if (!Within(t, page))
                continue;
            const bool back =
                std::any_of(BackNames.begin(), BackNames.end(),
                            [t](const std::string& n) { return EndsWith(t->Name, n); });
            if (!back)
                return t;
            if (!pick)
                pick = t;
        }
        return pick;
    };
    std::erase_if(covered_, [&shown](const Ref<GameObject>& c) { return !shown(c.Get()); });
    GameObject* current = Focused();
    const bool currentReachable = current && reachable(current);
    // A focus put out of reach by something over it (not a page sliding away) comes back later.
    const auto setAside = [&] {
        if (!current || !shown(current))
            return;
        if (std::none_of(covered_.begin(), covered_.end(),
                         [&](const Ref<GameObject>& r) { return r.Get() == current; }))
            covered_.emplace_back(current);
    };
    // A page or pop-up that opened since the last frame takes the focus to its main action; the
    // top-most one when several did. One whose main action is not up yet opens once it is.
    GameObject* opened = nullptr;
    std::vector<Ref<GameObject>> nowOpen;
    for (const auto& [page, home] : open) {
        const bool wasOpen =
            std::any_of(openHomes_.begin(), openHomes_.end(),
                        [page = page](const Ref<GameObject>& r) { return r.Get() == page; });
        if (wasOpen) {
            nowOpen.emplace_back(page);
            continue;
        }
        // One that picks its main action waits for it; one that takes its first choice is open
        // once it stands on the screen, whatever is over it.
        GameObject* pick = pickOf(page, home);
        if (pick || !home->Main)
            nowOpen.emplace_back(page);
        if (pick)
            opened = pick;
    }
    openHomes_ = std::move(nowOpen);
    if (opened && opened != current) {
        setAside();
        SetFocus(opened);
        return;
    }
    if (currentReachable)
        return;
    setAside();
    focus_.Reset();
    // Back where it was before a pop-up or an advert covered it, else the top page's main action.
    for (auto it = covered_.rbegin(); it != covered_.rend(); ++it) {
        if (reachable(it->Get())) {
            SetFocus(it->Get());
            covered_.erase(std::prev(it.base()), covered_.end());
            return;
        }
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (GameObject* pick = pickOf(it->first, it->second)) {
            SetFocus(pick);
            return;
        }
    }
}

void FocusNavigator::AfterUpdate() {
    DropLostFocus();
    const std::vector<NavCommand> commands = Pending(); // read even when held: edges stay true
    // Kept a few times a second, and before any key acts: a key never meets a focus left behind.
    bool moved = false;
    if (!commands.empty() || ++framesSinceKept_ >= kKeepEveryFrames) {
        GameObject* before = Focused();
        KeepFocus();
        moved = Focused() != before;
        framesSinceKept_ = 0;
    }
    for (NavCommand c : Suspended ? std::vector<NavCommand>{} : commands) {
        // Enter meant for a button that has just gone presses nothing rather than what took
        // the focus over.
        if (moved && c == NavCommand::Press)
            continue;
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
