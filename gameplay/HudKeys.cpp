#include "gameplay/HudKeys.h"

#include "engine/core/GameObject.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

using hh::Key;

const std::vector<HudKey>& HudKeys() {
    static const std::vector<HudKey> keys{
        {"Start engine", Key::I, {"StartEngineButton"}},
        {"Camera", Key::C, {"CameraButton"}},
        {"Lights", Key::L, {"HeadlightsOn", "HeadlightsOff"}},
        {"Steering mode", Key::M, {"SteerModeButton"}},
        {"Horn", Key::H, {"HornButton"}, true},
        {"Cargo 1", Key::Num1, {"Cargo1Button"}},
        {"Cargo 2", Key::Num2, {"Cargo2Button"}},
        {"Cargo 3", Key::Num3, {"Cargo3Button"}},
    };
    return keys;
}

namespace {

constexpr int kHintEveryFrames = 10;

hh::Key KeyFor(const HudKeySystem& s, size_t i) {
    return s.KeyOf ? s.KeyOf(i) : HudKeys()[i].Key;
}

hh::PointerEvent KeyPress(hh::GameObject& target) {
    hh::PointerEvent e;
    e.PointerId = HudKeySystem::kKeyPointer;
    if (hh::UiSystem* ui = hh::UiSystem::TryCurrent()) {
        if (auto node = ui->NodeOf(target))
            e.Position = node->ScreenCenter();
    }
    return e;
}

} // namespace

void HudKeySystem::AfterUpdate() {
    hh::FocusNavigator* nav = hh::FocusNavigator::TryCurrent();
    const std::vector<HudKey>& keys = HudKeys();
    held_.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key key = KeyFor(*this, i);
        if (keys[i].Hold) {
            hh::GameObject* holding = held_[i].Get();
            if (holding && !hh::Input::GetKey(key)) {
                const hh::PointerEvent e = KeyPress(*holding);
                for (hh::PointerHandler* h : hh::UiSystem::HandlersOn(*holding))
                    h->OnPointerUp(e);
                held_[i].Reset();
            }
        }
        if (!hh::Input::GetKeyDown(key) || !nav)
            continue;
        hh::GameObject* target = nav->FindReachable(keys[i].Buttons);
        if (!target)
            continue;
        const hh::PointerEvent e = KeyPress(*target);
        for (hh::PointerHandler* h : hh::UiSystem::HandlersOn(*target)) {
            if (!h->AcceptsPointer())
                continue;
            h->OnPointerDown(e);
            if (!keys[i].Hold) {
                h->OnPointerUp(e);
                h->OnPointerClick(e);
            }
        }
        if (keys[i].Hold)
            held_[i] = hh::Ref<hh::GameObject>(target);
    }
    if (--framesToHints_ <= 0) {
        framesToHints_ = kHintEveryFrames;
        ShowHints();
    }
}

// Each shown HUD button carries its key in its top-right corner, kept up to date with rebinding.
void HudKeySystem::ShowHints() {
    hh::UiSystem* ui = hh::UiSystem::TryCurrent();
    if (!ui)
        return;
    const std::vector<HudKey>& keys = HudKeys();
    std::vector<hh::GameObject*> found;
    std::vector<size_t> which;
    for (const hh::UiNode& node : ui->Layout()) {
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto& names = keys[i].Buttons;
            if (std::find(names.begin(), names.end(), node.Object->Name) != names.end()) {
                found.push_back(node.Object);
                which.push_back(i);
            }
        }
    }
    // Labels are added after the walk: the layout's list must not grow under it.
    for (size_t k = 0; k < found.size(); ++k) {
        hh::GameObject* button = found[k];
        const std::string text(hh::KeyName(KeyFor(*this, which[k])));
        hh::Text* hint = nullptr;
        for (hh::Transform* child : button->GetTransform().Children()) {
            if (child->Owner().Name == "KeyHint")
                hint = child->Owner().GetComponent<hh::Text>();
        }
        if (!hint) {
            hint = hh::ui::CreateLabel("KeyHint", button, text, 22.0f, {1.0f, 1.0f}, {60, 30},
                                       {-30, -15});
            hint->Color = hh::Vec4(1.0f, 1.0f, 1.0f, 0.85f);
        }
        if (hint->GetText() != text)
            hint->SetText(text);
    }
}
