// SPDX-License-Identifier: GPL-3.0-or-later
// A panel that takes the place of the driving HUD (the cargo choice, the cargo loading, the pause,
// an advert) holds the rig where it stands on the real levels' grades, coupled or not, in drive
// or in reverse; nothing the player holds meanwhile acts on the tractor, and the moment the HUD is
// back the brakes let go.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/CargoHoldKVZ.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hh::Input;
using hh::Key;
using hh::test::GameHarness;
constexpr double kHoldStep = hh::Engine::kFixedStep;

enum class Panel { CargoChoice, CargoLoading, Pause };

struct HoldCase {
    const char* Name;
    int HillLevel; // 8 starts the tractor uphill of its trailer, 6 downhill
    int Tractor;   // 0 has the weakest brakes, 5 the strongest
    bool Coupled;
    hh::GearDirection Gear;
    Panel Shown;
};

class PanelHoldTest : public ::testing::TestWithParam<HoldCase> {
protected:
    void TearDown() override { Input::ReleaseAll(); }

    void Play(int level, int tractor) {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({LevelMode::Hill, level}, tractor, 0));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        game.Find("TractorCanvas")->SetActive(true); // as getting in does
        Press("TractorCanvas/StartEngineButton");
        game.Advance(1.0, kHoldStep); // settled on the grade, the handbrake off
    }
    void Press(const std::string& path) {
        hh::GameObject* o = game.Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->GetComponent<hh::Button>()->Press()) << path;
    }
    // Backs onto the hitch with S as a player does, and lets go once it couples.
    void Couple() {
        Input::SetKey(Key::S, true);
        ASSERT_TRUE(
            game.AdvanceUntil([&] { return Tractor().IsTrailerConnected; }, 20.0, kHoldStep));
        Input::SetKey(Key::S, false);
    }
    GamePlayKVZ& Tractor() { return *GamePlayKVZ::Instance; }
    PlayUIKVZ& Hud() { return *PlayUIKVZ::Instance; }
    LevelHandlerKVZ& H() { return *LevelHandlerKVZ::Instance; }
    hh::VehicleController& Vehicle() {
        return *Tractor().Owner().GetComponent<hh::VehicleController>();
    }
    hh::Vec3 TractorAt() { return Tractor().GetTransform().Position(); }
    hh::GameObject& TrailerObject() {
        return *H().Trailers[static_cast<size_t>(H().SelectedTrailer)].Get();
    }
    hh::Vec3 TrailerAt() { return TrailerObject().GetTransform().Position(); }

    GameHarness game;
};

TEST_P(PanelHoldTest, TheRigStandsWhileThePanelIsUpAndDrivesOnceTheHudIsBack) {
    const HoldCase& c = GetParam();
    Play(c.HillLevel, c.Tractor);
    if (c.Coupled)
        Couple();
    if (c.Coupled && c.Shown == Panel::Pause) { // loaded and driving on
        ASSERT_TRUE(game.AdvanceUntil([&] { return H().CargoSelectionPanelBase->ActiveSelf(); },
                                      5.0, kHoldStep));
        H().SelectCargo(0);
        ASSERT_TRUE(
            game.AdvanceUntil([&] { return Hud().PlayPanel->ActiveSelf(); }, 30.0, kHoldStep));
    }
    Vehicle().ShiftTo(c.Gear);
    switch (c.Shown) {
    case Panel::CargoChoice:
        ASSERT_TRUE(game.AdvanceUntil([&] { return H().CargoSelectionPanelBase->ActiveSelf(); },
                                      5.0, kHoldStep));
        break;
    case Panel::CargoLoading:
        ASSERT_TRUE(game.AdvanceUntil([&] { return H().CargoSelectionPanelBase->ActiveSelf(); },
                                      5.0, kHoldStep));
        H().SelectCargo(0);
        break;
    case Panel::Pause:
        Press("TractorCanvas/PlayPanel/PauseButton");
        break;
    }
    const hh::Vec3 panelUp = TractorAt();
    if (c.Shown != Panel::Pause) {
        // Still rolling down the grade as the panel comes up, as after backing hard onto the
        // hitch: the rig is brought to a stop.
        hh::Vec3 downhill = TrailerAt() - TractorAt();
        if (downhill.y > 0.0f)
            downhill = -downhill;
        const hh::Vec3 rolling = glm::normalize(downhill) * 1.5f;
        for (hh::GameObject* o : {&Tractor().Owner(), &TrailerObject()})
            o->GetComponent<hh::Rigidbody>()->SetVelocity(rolling);
    }
    game.Advance(2.0, kHoldStep);
    const hh::Vec3 tractor = TractorAt(), trailer = TrailerAt();
    // The player leans on the keys meanwhile: the gas, a shift, the steering.
    for (Key k : {Key::W, Key::S, Key::A, Key::Q}) {
        Input::SetKey(k, true);
        game.Advance(0.4, kHoldStep);
        Input::SetKey(k, false);
        game.Advance(0.2, kHoldStep);
    }
    game.Advance(0.5, kHoldStep);
    EXPECT_LT(glm::length(TractorAt() - panelUp), 2.0f) << "brought to a stop at once";
    // On its brakes a rig on a 12 % grade creeps a centimetre or two a second, no more.
    EXPECT_LT(glm::length(TractorAt() - tractor), 0.1f) << "the tractor stood";
    EXPECT_LT(glm::length(TrailerAt() - trailer), 0.1f) << "the trailer stood";
    EXPECT_EQ(Vehicle().Direction(), c.Gear) << "no shift went through";

    // The HUD comes back: nothing is braking for the player, and the gas drives off.
    switch (c.Shown) {
    case Panel::CargoChoice:
        H().SelectCargo(0);
        [[fallthrough]];
    case Panel::CargoLoading:
        ASSERT_TRUE(
            game.AdvanceUntil([&] { return Hud().PlayPanel->ActiveSelf(); }, 30.0, kHoldStep));
        break;
    case Panel::Pause:
        Press("TractorCanvas/PausePanel/ResumeButton");
        break;
    }
    if (c.Coupled) {
        // Slowed with care: the load stays strapped on.
        const auto* load = game.FindComponent<CargoHoldKVZ>(false);
        ASSERT_NE(load, nullptr);
        EXPECT_TRUE(load->IsHeld());
        EXPECT_LT(load->PeakAlongBedG(), 0.5f);
    }
    Input::SetKey(Key::Space, true); // held still while the HUD settles in
    game.Advance(0.5, kHoldStep);
    Input::SetKey(Key::Space, false);
    game.Step(kHoldStep);
    EXPECT_EQ(Vehicle().BrakeInput(), 0.0f) << "the brakes let go with the HUD";
    const hh::Vec3 before = TractorAt();
    const Key gas = c.Gear == hh::GearDirection::Reverse ? Key::S : Key::W;
    Input::SetKey(gas, true);
    game.Advance(3.0, kHoldStep);
    EXPECT_GT(glm::length(TractorAt() - before), 1.0f) << "the gas drives the rig away";
}

INSTANTIATE_TEST_SUITE_P(
    Grades, PanelHoldTest,
    testing::Values(
        HoldCase{"CoupledInReverseNoseUphill", 8, 0, true, hh::GearDirection::Reverse,
                 Panel::CargoChoice},
        HoldCase{"CoupledInReverseNoseDownhill", 6, 0, true, hh::GearDirection::Reverse,
                 Panel::CargoChoice},
        HoldCase{"CoupledInDriveNoseUphill", 8, 0, true, hh::GearDirection::Drive,
                 Panel::CargoChoice},
        HoldCase{"CoupledInDriveNoseDownhill", 6, 0, true, hh::GearDirection::Drive,
                 Panel::CargoChoice},
        HoldCase{"CoupledWhileTheCargoLoads", 8, 0, true, hh::GearDirection::Reverse,
                 Panel::CargoLoading},
        HoldCase{"StrongBrakesWhileTheCargoLoads", 6, 5, true, hh::GearDirection::Reverse,
                 Panel::CargoLoading},
        HoldCase{"CoupledPaused", 8, 0, true, hh::GearDirection::Reverse, Panel::Pause},
        HoldCase{"UncoupledPausedInReverse", 8, 0, false, hh::GearDirection::Reverse, Panel::Pause},
        HoldCase{"UncoupledPausedInDrive", 6, 0, false, hh::GearDirection::Drive, Panel::Pause}),
    [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.Name); });

} // namespace
