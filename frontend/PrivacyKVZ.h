// SPDX-License-Identifier: GPL-3.0-or-later
// The privacy and ad-consent panel: records the player's choice under "Gdpr", closes the panel,
// opens the privacy policy page.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "state/Settings.h"

#include <string>

class PrivacyKVZ : public hh::Component {
public:
    // The panel's root; closing sets its scale to zero (the menu grows it again to open it).
    hh::Ref<hh::GameObject> PrivacyAndGdprPanelObj;

    static constexpr const char* kShowRelevant = Settings::kGdprShowRelevant;
    static constexpr const char* kShowIrrelevant = Settings::kGdprShowIrrelevant;

    void ClosePrivacyPanel();
    // "ShowRelevant" exactly allows personalised ads; any other text declines them.
    void RelevantOrIrrelevantAds(const std::string& relevantorirrelevant);
    void OpenPrivacyPolicy();
};
