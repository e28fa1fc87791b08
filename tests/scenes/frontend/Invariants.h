// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold at every frame of the menu, whatever the player taps: one page in motion in and
// one out at most and none resting beside another, coins never below zero, and the machines the
// game would drive (stored, and in memory once the showroom is left) owned. Each check returns
// an empty string when it holds, else what broke.
#pragma once

#include "engine/core/GameObject.h"
#include "frontend/MainMenuKVZ.h"
#include "state/GameManager.h"
#include "state/Settings.h"

#include <string>

namespace hh::test {

inline std::string PagesViolation(const MainMenuKVZ& menu) {
    int moving = 0;
    int away = 0;
    int restingAway = 0;
    std::string names;
    for (GameObject* page : menu.SlidingPages()) {
        const float x = page->GetTransform().LocalPosition().x;
        const bool sliding = menu.IsSliding(page);
        moving += sliding ? 1 : 0;
        if (x != MainMenuKVZ::kOffScreenX) {
            ++away;
            names += " " + page->Name + (sliding ? "(sliding)" : "");
            if (!sliding) {
                ++restingAway;
                if (x != MainMenuKVZ::kOnScreenX)
                    return page->Name + " rests off its place at x " + std::to_string(x);
            }
        }
    }
    if (moving == 0 && away != 1)
        return std::to_string(away) + " pages on screen at rest:" + names;
    if (moving > 2)
        return std::to_string(moving) + " pages sliding at once:" + names;
    if (moving > 0 && restingAway > 0)
        return "a page rests on screen beside a slide:" + names;
    return {};
}

inline bool OwnedAt(const CatalogList<TractorItemKVZ>& list, int index) {
    const auto record = list.At(index);
    return record && !record->IsLocked;
}

// Nothing selected yet (the menu picks its stand 0.1 s in) is no locked selection.
inline bool NotLocked(const std::shared_ptr<TractorItemKVZ>& record) {
    return !record || !record->IsLocked;
}

// `browsing`: the showroom's pages are on screen, where a locked machine may be looked at.
inline std::string SelectionViolation(const GameManager& gm, bool browsing) {
    if (gm.Currency < 0 || Settings::Currency.Get() < 0)
        return "coins below zero: " + std::to_string(gm.Currency);
    if (!OwnedAt(gm.TractorsList, gm.SelectedTractprIndex) ||
        !OwnedAt(gm.TrailersList, gm.SelectedTrailerIndex))
        return "the stored selection names a locked machine";
    if (!OwnedAt(gm.TractorsList, Settings::SelectedTruck.Get()) ||
        !OwnedAt(gm.TrailersList, Settings::SelectedTrailer.Get()))
        return "the store names a locked machine";
    if (!browsing && (!NotLocked(gm.SelectedTractor) || !NotLocked(gm.SelectedTrailer)))
        return "a locked machine is selected outside the showroom: " +
               (gm.SelectedTractor ? gm.SelectedTractor->Name : std::string("none")) + ", " +
               (gm.SelectedTrailer ? gm.SelectedTrailer->Name : std::string("none"));
    return {};
}

inline bool ShowroomOnScreen(const MainMenuKVZ& menu) {
    for (const auto* page : {&menu.TractorSelectionPanelKVZ, &menu.TrailerSelectionPanelKVZ}) {
        if (const GameObject* p = page->Get();
            p && p->GetTransform().LocalPosition().x != MainMenuKVZ::kOffScreenX)
            return true;
    }
    return false;
}

inline std::string MenuViolation(const MainMenuKVZ& menu, const GameManager& gm) {
    if (std::string v = PagesViolation(menu); !v.empty())
        return v;
    return SelectionViolation(gm, ShowroomOnScreen(menu));
}

} // namespace hh::test
