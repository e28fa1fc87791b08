// SPDX-License-Identifier: GPL-3.0-or-later
// The consent buttons and the privacy policy link.
#include "frontend/PrivacyKVZ.h"

#include "audio/SoundManager.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "state/GameLinks.h"

namespace {
void Click() {
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonClickSound();
}
} // namespace

void PrivacyKVZ::ClosePrivacyPanel() {
    if (hh::GameObject* panel = PrivacyAndGdprPanelObj.Get()) {
        // Its opening tween stops too: left running it would grow the panel back.
        hh::Tweens::KillAll(*panel, false, false);
        panel->GetTransform().SetLocalScale(hh::Vec3(0.0f));
    }
    // Met once, by a choice or the close button: later launches do not open it by themselves.
    Settings::ConsentAsked.Set(1);
    Click();
}

void PrivacyKVZ::RelevantOrIrrelevantAds(const std::string& relevantorirrelevant) {
    Click();
    // Not saved here: the store persists it by its own rules, and the next ad request reads it.
    Settings::Gdpr.Set(relevantorirrelevant == kShowRelevant ? kShowRelevant : kShowIrrelevant);
    ClosePrivacyPanel();
}

void PrivacyKVZ::OpenPrivacyPolicy() {
    hh::Platform::OpenURL(GameLinks::Current().PrivacyPolicyUrl);
    Click();
}
