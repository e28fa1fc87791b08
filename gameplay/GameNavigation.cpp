// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/GameNavigation.h"

#include "engine/core/Engine.h"
#include "engine/ui/FocusNavigator.h"
#include "gameplay/HudKeys.h"
#include "gameplay/PlayUIKVZ.h"

hh::FocusNavigator& InstallGameNavigation(hh::Engine& engine) {
    hh::FocusNavigator& nav = hh::FocusNavigator::Install(engine);
    // Pop-ups close before pages go back; a paused level resumes.
    nav.BackNames = {"CloseButton", "NoButton", "BackButton", "HideNotifications", "ResumeButton"};
    nav.PauseNames = {"PauseButton", "ResumeButton"};
    nav.DefaultNames = {"EnterButton", "StartEngineButton"};
    // The reward video is the player's own choice: Tab reaches it last.
    nav.TabLastNames = {"WatchAdButtonKVZ"};
    // In a running level the arrows walk and drive; in menus and on a stopped level's panels they
    // move the focus.
    nav.ArrowsNavigate = [] { return !PlayUIKVZ::Instance.Get() || hh::Time::TimeScale() == 0.0; };
    if (!engine.GetSystem<HudKeySystem>())
        engine.AddSystem<HudKeySystem>();
    return nav;
}
