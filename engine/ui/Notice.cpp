// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Notice.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiBuilder.h"

namespace hh {

// Keeps one message on screen across scenes. The first Show builds the canvas, panel and label and
// stores the notice in this shared reference; while that notice lives, later calls reuse it,
// swapping the text, revealing the panel and setting a new deadline. Update hides the panel once
// real time reaches that deadline.
Ref<Notice> Notice::instance_;

Notice* Notice::Show(Phrase text, double seconds) {
    Engine* engine = Engine::TryCurrent();
    if (!engine)
        return nullptr;
    Notice* notice = instance_.Get();
    if (!notice) {
        ConstructionScope build;
        GameObject* root = ui::CreateCanvas("Notice", kSortOrder);
        GameObject::DontDestroyOnLoad(root);
        notice = root->AddComponent<Notice>();
        Image* panel = ui::CreateImage("NoticePanel", root, Vec2(0.5f, 1.0f), Vec2(1500.0f, 96.0f),
                                       Vec2(0.0f, -70.0f), Vec4(0.12f, 0.05f, 0.05f, 0.88f));
        panel->RaycastTarget = false;
        Text* label = ui::CreateLabel("NoticeText", &panel->Owner(), "", 36.0f, Vec2(0.5f),
                                      Vec2(1440.0f, 90.0f));
        label->Color = Vec4(1.0f, 0.93f, 0.8f, 1.0f);
        notice->panel_ = &panel->Owner();
        notice->label_ = label;
        instance_ = notice;
    }
    if (Text* label = notice->label_.Get())
        label->SetText(std::move(text));
    if (GameObject* panel = notice->panel_.Get())
        panel->SetActive(true);
    // A new call replaces the deadline instead of adding to it: a 6 second notice posted at time
    // 100 would hide at 106, but another posted at 103 moves that to 109.
    notice->hideAt_ = engine->RealTime() + seconds;
    return notice;
}

std::string Notice::Message() const {
    const Text* label = label_.Get();
    return Visible() && label ? label->GetText() : std::string();
}

bool Notice::Visible() const {
    const GameObject* panel = panel_.Get();
    return panel && panel->ActiveSelf();
}

void Notice::Update() {
    GameObject* panel = panel_.Get();
    // Hides the panel and not the root that carries this component, so the next Show has just the
    // panel to switch on again.
    if (panel && panel->ActiveSelf() && Engine::Current().RealTime() >= hideAt_)
        panel->SetActive(false);
}

void Notice::Describe(StateList& out) const {
    out.push_back({"Message", Message()});
}

} // namespace hh
