// SPDX-License-Identifier: GPL-3.0-or-later
// Rebinding the HUD's keys: what a new key does to the others, which keys are refused, what a
// damaged store falls back to, and the controls screen's wait for a key.
#include "gameplay/ControlsScreen.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/HudKeys.h"

#include <gtest/gtest.h>

using hh::Key;

namespace {

// Tests rebinding at two levels: directly through Rebind, BoundKey and ResetKeys, and through the
// controls screen with simulated key presses. Both name an action by its index in HudKeys, which
// IndexOf looks up from the English name; an unknown name records a failure and yields 0, so the
// test runs on with the first action. Bindings opens an in-memory store for each test and closes
// it afterwards, so no binding carries over.
size_t IndexOf(const char* action) {
    for (size_t i = 0; i < HudKeys().size(); ++i) {
        if (HudKeys()[i].Action.English() == action)
            return i;
    }
    ADD_FAILURE() << action;
    return 0;
}

class Bindings : public testing::Test {
protected:
    void SetUp() override { hh::Prefs::OpenInMemory(); }
    void TearDown() override { hh::Prefs::Close(); }
};

TEST_F(Bindings, ANewKeyIsTakenAndAKeyInUseIsSwappedNeverDoubled) {
    const size_t camera = IndexOf("Camera"), lights = IndexOf("Lights");
    EXPECT_EQ(BoundKey(camera), Key::C);
    // Rebind returns -1 when no other action had the key, and otherwise the index of the action
    // that lost it.
    EXPECT_EQ(Rebind(camera, Key::X), -1);
    EXPECT_EQ(BoundKey(camera), Key::X);
    // The camera holds X by now, so the swap hands X to the lights and not the camera's default C.
    EXPECT_EQ(Rebind(camera, Key::L), static_cast<int>(lights)) << "L was the lights'";
    EXPECT_EQ(BoundKey(camera), Key::L);
    EXPECT_EQ(BoundKey(lights), Key::X) << "the lights take the camera's old key";
    // Starting j after i compares each pair of actions once and never an action with itself.
    for (size_t i = 0; i < HudKeys().size(); ++i) {
        for (size_t j = i + 1; j < HudKeys().size(); ++j)
            EXPECT_NE(BoundKey(i), BoundKey(j))
                << HudKeys()[i].Action.English() << HudKeys()[j].Action.English();
    }
    ResetKeys();
    EXPECT_EQ(BoundKey(camera), Key::C);
    EXPECT_EQ(BoundKey(lights), Key::L);
}

TEST_F(Bindings, AStoredNameThatIsNoKeyOrAReservedOneFallsBackToTheDefault) {
    const size_t horn = IndexOf("Horn");
    for (const char* stored : {"", "NotAKey", "W", "Escape", "Return"}) {
        // Set writes to the store without going through Rebind, so the name is not checked until
        // BoundKey reads it.
        Settings::KeyHorn.Set(stored);
        EXPECT_EQ(BoundKey(horn), Key::H) << '"' << stored << '"';
    }
    // A usable name is honoured, which shows that BoundKey does read the store and does not simply
    // return the default.
    Settings::KeyHorn.Set("F5");
    EXPECT_EQ(BoundKey(horn), Key::F5);
}

TEST(ReservedKeys, WalkingDrivingAndNavigationKeysAreNotForTheHud) {
    for (Key k :
         {Key::W, Key::A, Key::S, Key::D, Key::Up, Key::Down, Key::Left, Key::Right, Key::Space,
          Key::Q, Key::E, Key::Tab, Key::Return, Key::Escape, Key::F11, Key::F12})
        EXPECT_FALSE(ReservedFor(k).Empty()) << hh::KeyName(k);
    // A default must not be reserved itself, since BoundKey falls back to it when the stored name
    // is refused.
    for (size_t i = 0; i < HudKeys().size(); ++i)
        EXPECT_TRUE(ReservedFor(DefaultKey(i)).Empty()) << HudKeys()[i].Action.English();
}

class ControlsScreenTest : public Bindings {
protected:
    void SetUp() override {
        // The store has to be open before the screen is built and opened, because the screen shows
        // the keys bound in it.
        Bindings::SetUp();
        hh::UiSystem::Install(engine);
        nav = &hh::FocusNavigator::Install(engine);
        nav->BackNames = {"CloseButton"};
        canvas = hh::ui::CreateCanvas("Canvas");
        screen = ControlsScreen::Build(canvas);
        screen->Open();
        engine.Step(1.0 / 60.0);
    }
    // One frame sees the key down and the next sees it up, so that pressing the same key again
    // counts as a new press.
    void Press(Key k) {
        hh::Input::SetKey(k, true);
        engine.Step(1.0 / 60.0);
        hh::Input::SetKey(k, false);
        engine.Step(1.0 / 60.0);
    }
    // A missing button gives a text that matches no key name, so the comparison fails with a
    // readable message instead of through a null pointer.
    std::string Shown(size_t i) {
        hh::GameObject* b = engine.Find("Canvas/ControlsPanel/ControlsBox/Rebind" +
                                        std::to_string(i) + "Button/Text");
        return b ? b->GetComponent<hh::Text>()->GetText() : "(none)";
    }

    hh::Engine engine;
    hh::FocusNavigator* nav = nullptr;
    hh::GameObject* canvas = nullptr;
    ControlsScreen* screen = nullptr;
};

TEST_F(ControlsScreenTest, PickAnActionThenPressItsNewKey) {
    const size_t camera = IndexOf("Camera");
    EXPECT_EQ(Shown(camera), "C");
    // StartRebind stands for picking the action's button; the frame after it lets the label change
    // to the prompt.
    screen->StartRebind(camera);
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(Shown(camera), "Press a key");
    EXPECT_TRUE(nav->Suspended) << "keys go to the screen, not the buttons";
    // A refused key does not end the wait. The message names what the key is used for, here the
    // throttle, and the next key is still taken.
    Press(Key::W);
    EXPECT_TRUE(screen->Capturing()) << "a driving key is refused";
    EXPECT_NE(screen->Message().find("Throttle"), std::string::npos) << screen->Message();
    // H belongs to the horn, so this goes through the same swap as Rebind: the camera gets H and
    // the horn the camera's C.
    Press(Key::H);
    EXPECT_FALSE(screen->Capturing());
    EXPECT_EQ(Shown(camera), "H");
    EXPECT_EQ(Shown(IndexOf("Horn")), "C") << "the horn had H: it takes C";
    EXPECT_NE(screen->Message().find("Horn"), std::string::npos) << screen->Message();
    EXPECT_EQ(Settings::KeyCamera.Get(), "H") << "kept in the store";
    // The navigator need not be back in the very frame that took the key; it has 0.1 seconds to
    // resume.
    engine.Advance(0.1);
    EXPECT_FALSE(nav->Suspended);
    EXPECT_TRUE(screen->Owner().ActiveSelf());
}

TEST_F(ControlsScreenTest, EscapeWhileWaitingKeepsTheKeyAndTheScreenOpen) {
    screen->StartRebind(IndexOf("Lights"));
    Press(Key::Escape);
    // The wait is over and the navigator active again by now, so the second Escape goes to the
    // screen's closing and not to the key capture.
    engine.Advance(0.1);
    EXPECT_FALSE(screen->Capturing());
    EXPECT_EQ(BoundKey(IndexOf("Lights")), Key::L);
    EXPECT_TRUE(screen->Owner().ActiveSelf()) << "the Escape that cancelled closed nothing";
    Press(Key::Escape);
    EXPECT_FALSE(screen->Owner().ActiveSelf()) << "a second Escape closes the screen";
}

TEST_F(ControlsScreenTest, ResetPutsEveryKeyBack) {
    Rebind(IndexOf("Camera"), Key::Z);
    Rebind(IndexOf("Cargo 1"), Key::F2);
    // No frame is stepped between the reset and reading the labels, so the reset itself has to
    // refresh them.
    screen->ResetToDefaults();
    for (size_t i = 0; i < HudKeys().size(); ++i)
        EXPECT_EQ(Shown(i), hh::KeyName(DefaultKey(i)));
}

// The screen opens over the settings page: its box hides what stands behind it.
TEST_F(ControlsScreenTest, TheBoxIsOpaque) {
    hh::GameObject* box = engine.Find("Canvas/ControlsPanel/ControlsBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetComponent<hh::Image>()->Color.a, 1.0f);
}

} // namespace
