// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD's buttons by keyboard in a real level: each key does what a click on its button does,
// only while the button could be clicked, the horn sounds while its key is held, and every shown
// button carries its key.
#include "gameplay/HudKeys.h"
#include "engine/core/Input.h"
#include "engine/sound/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScript.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/HornKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using hh::Key;
using hh::test::GameHarness;

// Drives the HUD through simulated key presses in Parking level 1 and checks the result in the
// scene's own objects. SetUp leaves the player on foot with the level loaded. Tests then call
// GetIn to reach the tractor's buttons, send keys with Press and read the key label on a button
// with HintOn. Driving keys are tested after GetIn, because the start button is not there on foot.
class HudKeysTest : public testing::Test {
protected:
    // The level must be selected before its scene is loaded. A failed assertion here keeps the
    // test body from running, so the tests can use LevelHandlerKVZ::Instance without checking it.
    void SetUp() override {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({LevelMode::Parking, 1}));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        ASSERT_NE(LevelHandlerKVZ::Instance.Get(), nullptr);
    }
    // Steps once with the key down and once with it up, so two calls in a row are two separate
    // presses, not one long hold.
    void Press(Key k) {
        hh::Input::SetKey(k, true);
        game.Step();
        hh::Input::SetKey(k, false);
        game.Step();
    }
    void GetIn() {
        auto* foot =
            LevelHandlerKVZ::Instance->FirstPersonCharacter->GetComponent<FirstPersonKVZ>();
        foot->EnterButton->SetActive(true); // as the get-in zone would
        ASSERT_EQ(hh::ClickElement(*foot->EnterButton.Get()), "");
        game.Step();
    }
    // Gives the text of the button's KeyHint child. A missing button gives "(no CameraButton)",
    // for example, so a failure tells it apart from a button without a hint.
    std::string HintOn(const std::string& button) {
        hh::GameObject* b = game.Find(button, false);
        if (!b)
            return "(no " + button + ")";
        for (hh::Transform* c : b->GetTransform().Children()) {
            if (c->Owner().Name == "KeyHint")
                return c->Owner().GetComponent<hh::Text>()->GetText();
        }
        return "";
    }
    hh::VehicleController& Tractor() {
        return *GamePlayKVZ::Instance->Owner().GetComponent<hh::VehicleController>();
    }

    // GoogleTest builds a new fixture for each test, so each one starts with its own harness.
    GameHarness game;
};

TEST_F(HudKeysTest, EachKeyDoesWhatItsButtonDoesOnlyWhileItIsShown) {
    Press(Key::I);
    EXPECT_FALSE(Tractor().IsEngineRunning()) << "no start button on foot: the key does nothing";
    GetIn();
    game.Advance(0.3);
    EXPECT_EQ(HintOn("StartEngineButton"), "I");
    Press(Key::I);
    EXPECT_TRUE(Tractor().IsEngineRunning());
    game.Advance(0.3);

    PlayUIKVZ& hud = *PlayUIKVZ::Instance.Get();
    ASSERT_TRUE(hud.PlayPanel->ActiveInHierarchy());
    EXPECT_EQ(HintOn("CameraButton"), "C");
    EXPECT_EQ(HintOn("SteerModeButton"), "M");
    EXPECT_EQ(HintOn("HornButton"), "H");
    Press(Key::C);
    EXPECT_FALSE(hud.MainCameraOn());
    EXPECT_TRUE(hud.TopCameraOn());
    Press(Key::L);
    // The icon is the opposite of the state: HeadlightsOff shows while the lights are on.
    EXPECT_TRUE(hud.HeadlightsOff->ActiveInHierarchy()) << "lights on";
    Press(Key::L);
    EXPECT_TRUE(hud.HeadlightsOn->ActiveInHierarchy()) << "and off again";
    // Reads the starting mode instead of assuming it, so only the switch is checked.
    const bool wheel = hud.Arrow->ActiveInHierarchy();
    Press(Key::M);
    EXPECT_NE(hud.Arrow->ActiveInHierarchy(), wheel) << "steering mode switched";

    hh::AudioSource* horn = game.Find("HornButton")->GetComponent<hh::AudioSource>();
    ASSERT_NE(horn, nullptr);
    // Press would let go after one step, so the key is set directly to keep it down for half a
    // second.
    hh::Input::SetKey(Key::H, true);
    game.Advance(0.5);
    EXPECT_TRUE(horn->IsPlaying()) << "held";
    hh::Input::SetKey(Key::H, false);
    game.Advance(0.1);
    EXPECT_FALSE(horn->IsPlaying()) << "let go";

    // Paused, the HUD's keys are covered by the pause panel and do nothing.
    hud.OnPauseClick();
    game.Step();
    // The top camera has been on since the first C, so its staying on shows this press was
    // ignored.
    Press(Key::C);
    EXPECT_TRUE(hud.TopCameraOn());
}

TEST_F(HudKeysTest, AReboundKeyIsTheOneThatWorksAndTheOneShown) {
    Settings::KeyCamera.Set("X"); // as the controls screen of an earlier run left it
    GetIn();
    Press(Key::I);
    game.Advance(0.3);
    EXPECT_EQ(HintOn("CameraButton"), "X");
    PlayUIKVZ& hud = *PlayUIKVZ::Instance.Get();
    // The old key goes first, while the main camera is still on; after X the check would prove
    // nothing.
    Press(Key::C);
    EXPECT_TRUE(hud.MainCameraOn()) << "the old key does nothing";
    Press(Key::X);
    EXPECT_TRUE(hud.TopCameraOn());
}

TEST_F(HudKeysTest, ANumberPicksTheCargoOfTheShownRow) {
    GetIn();
    LevelHandlerKVZ& handler = *LevelHandlerKVZ::Instance.Get();
    handler.CargoSelectionPanel1->SetActive(true); // as reaching the loading point would
    game.Advance(0.3);
    EXPECT_EQ(HintOn("Cargo2Button"), "2");
    Press(Key::Num2);
    EXPECT_FALSE(handler.CargoSelectionPanel1->ActiveSelf()) << "a cargo was picked";
}

} // namespace
