// SPDX-License-Identifier: GPL-3.0-or-later
// The real game from its first scene, headless on the virtual clock, with the helpers the front
// end's scene tests share: reach the menu, press a button by its object's name, read an
// element's scale and position.
#pragma once

#include "frontend/MainMenuKVZ.h"
#include "state/GameManager.h"
#include "state/Settings.h"
#include "tests/support/GameHarness.h"

#include "engine/ui/UiScript.h"

#include <gtest/gtest.h>

#include <string>

namespace hh::test {

class MenuTest : public ::testing::Test {
protected:
    // Runs the loading scene into the menu, then past the stand's preparation. The player has
    // met the consent panel before (a first launch opens it: FirstLaunchOpen leaves it to open).
    void OpenMenu(bool consentAsked = true) {
        if (consentAsked)
            Settings::ConsentAsked.Set(1);
        game.Load("LoadingKVZ");
        ASSERT_TRUE(ReachScene("MainMenuKVZ", 20.0));
        game.Advance(0.2);
    }
    // A scene load asked for outside a frame happens at the end of the next one.
    bool ReachScene(const std::string& scene, double seconds) {
        if (game.GetEngine().SceneLoadPending())
            game.Step(0.01);
        return game.AdvanceUntil([&] { return game.GetEngine().ActiveSceneName() == scene; },
                                 seconds, 0.01);
    }
    // Lets the pages' slide end: a page takes taps only once it stands still on its place.
    void Settle() { game.Advance(Menu().InTime + 0.1); }
    // Presses `button` once the page it is on takes taps, and waits until `page` has come to rest
    // in its place: whatever a slide costs, the next step acts on pages standing still.
    void ClickInto(const std::string& button, const std::string& page) {
        ASSERT_TRUE(game.AdvanceUntil([&] { return !Menu().AnySliding(); }, 10.0))
            << "the pages never came to rest before " << button;
        Click(button);
        ASSERT_TRUE(game.AdvanceUntil(
            [&] { return Menu().TakesInput(&Object(page)) && !Menu().AnySliding(); }, 10.0))
            << button << " did not bring " << page << " to rest";
    }
    // From the main panel through the showroom onto the mode page.
    void GoToModePage() {
        for (const char* button :
             {"PlayButton", "PlayButtonOnTractorSelectionKVZ", "PlayButtonOnTrailerSelectionKVZ"}) {
            Click(button);
            Settle();
        }
    }
    MainMenuKVZ& Menu() {
        MainMenuKVZ* menu = MainMenuKVZ::Instance.Get();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    GameManager& Manager() { return *GameManager::Instance(); }
    GameObject& Object(const std::string& name) {
        GameObject* o = game.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Presses a button the way a script step does; fails the test if it cannot be pressed.
    void Click(const std::string& name) { ASSERT_EQ(ClickElement(Object(name)), "") << name; }
    float ScaleOf(const std::string& name) { return Object(name).GetTransform().LocalScale().x; }
    float XOf(const std::string& name) { return Object(name).GetTransform().LocalPosition().x; }
    bool Active(const std::string& name) { return Object(name).ActiveSelf(); }
    std::string TextOf(const std::string& name) {
        auto* text = Object(name).GetComponent<Text>();
        return text ? text->GetText() : "(no label)";
    }

    GameHarness game;
};

} // namespace hh::test
