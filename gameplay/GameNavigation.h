// SPDX-License-Identifier: GPL-3.0-or-later
// What the game's keyboard and controller focus means here: which buttons back out of a panel,
// which pause, which the controller's south button presses with nothing focused (getting in,
// starting the engine), and when the arrows are the UI's rather than the driver's.
#pragma once

namespace hh {
class Engine;
class FocusNavigator;
} // namespace hh

// Installs the navigator on `engine` (after the UI system) and sets it up for this game.
hh::FocusNavigator& InstallGameNavigation(hh::Engine& engine);
