// SPDX-License-Identifier: GPL-3.0-or-later
// The way to the bay in the real "GamePlayKVZ" scene, in every mode and weather: the beacon
// over the bay (drawn nearer along the same line of sight where the view distance or fog would
// hide it), the marker with the bay's distance, at the view's edge when the bay is out of view,
// and the route and parking point over the minimap wherever there is one.
#include "gameplay/ParkingGuidance.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "gameplay/GamePlayKVZ.h"
#include "scenes/GamePlayScene.h"
#include "scenes/levels/LevelData.h"
#include "state/Settings.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

struct GuideCase {
    const char* Name;
    LevelMode Mode;
    int Level;
    int ViewDistance; // the stored setting
    bool Minimap;
};
void PrintTo(const GuideCase& c, std::ostream* os) {
    *os << c.Name;
}

class ParkingGuidanceTest : public ::testing::TestWithParam<GuideCase> {
protected:
    void Drive() {
        const GuideCase& c = GetParam();
        game.Load("LoadingKVZ");
        game.Step();
        Settings::CameraFar.Set(c.ViewDistance);
        ASSERT_TRUE(SelectLevelForPlay({c.Mode, c.Level}, 0, 0));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        game.Find("TractorCanvas")->SetActive(true); // as Enter does
        ASSERT_TRUE(
            game.Find("TractorCanvas/StartEngineButton")->GetComponent<hh::Button>()->Press());
        for (int i = 0; i < 3; ++i)
            game.Step();
        level = PlayedLevel(c.Mode, c.Level);
        ASSERT_TRUE(level);
    }
    hh::test::GameHarness game;
    const LevelData* level = nullptr;
};

TEST_P(ParkingGuidanceTest, TheBeaconMarkerAndMapShowTheWayToTheBay) {
    Drive();
    const GuideCase& c = GetParam();
    const hh::Vec3 tractor = GamePlayKVZ::Instance->GetTransform().Position();
    const hh::Vec2 bay{level->Parking.Center.X, level->Parking.Center.Z};

    // The beacon: on the bay, and never drawn where the far plane or the fog would hide it.
    auto* beacon = game.FindComponent<ParkingBeacon>(false);
    ASSERT_TRUE(beacon);
    const hh::Vec3 home = beacon->GetTransform().Position();
    EXPECT_NEAR(home.x, bay.x, 0.01f);
    EXPECT_NEAR(home.z, bay.y, 0.01f);
    hh::Camera* view = ViewCamera();
    ASSERT_TRUE(view);
    const hh::Vec3 eye = view->GetTransform().Position();
    EXPECT_NEAR(beacon->TrueDistance(), glm::length(home - eye), 0.5f);
    EXPECT_LE(beacon->DrawnDistance(), view->FarPlane() * 0.8f + 0.01f);
    const hh::Vec3 drawn = beacon->Column->GetTransform().Position();
    EXPECT_GT(glm::dot(glm::normalize(drawn - eye), glm::normalize(home - eye)), 0.9999f)
        << "the same line of sight";
    if (beacon->TrueDistance() > beacon->DrawnDistance() + 0.1f) {
        EXPECT_NEAR(beacon->Column->GetTransform().LocalScale().x,
                    beacon->DrawnDistance() / beacon->TrueDistance(), 1e-3f)
            << "the same size to the eye";
    }

    // The marker: the bay's distance from the tractor, in whole metres.
    auto* marker = game.FindComponent<BayEdgeMarker>(false);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->Showing());
    const int metres =
        static_cast<int>(std::lround(glm::length(bay - hh::Vec2(tractor.x, tractor.z))));
    EXPECT_NEAR(marker->DistanceMetres(), metres, 1);
    EXPECT_EQ(marker->DistanceText->GetText(), std::to_string(marker->DistanceMetres()) + " m");

    // The map: the whole route, ending at the parking point.
    auto* route = game.FindComponent<MinimapRoute>();
    auto* target = game.FindComponent<MinimapTarget>();
    ASSERT_TRUE(route && target);
    EXPECT_EQ(route->Showing(), c.Minimap);
    EXPECT_EQ(target->Showing(), c.Minimap);
    if (c.Minimap) {
        ASSERT_EQ(route->Points().size(), level->Route.size());
        const hh::Vec2 end = MinimapPoint({level->Route.back().X, level->Route.back().Z},
                                          {tractor.x, tractor.z}, route->HalfSpanMetres());
        EXPECT_LT(glm::length(route->Points().back() - end), 0.01f);
        const hh::Vec2 there = MinimapPoint(bay, {tractor.x, tractor.z}, route->HalfSpanMetres());
        if (std::max(std::fabs(there.x), std::fabs(there.y)) <= 0.9f)
            EXPECT_LT(glm::length(target->Point() - there), 1e-3f);
        else
            EXPECT_TRUE(target->OnRim()) << "beyond the map: kept on its rim";
        EXPECT_LE(std::max(std::fabs(target->Point().x), std::fabs(target->Point().y)), 0.9001f);
    }

    // A bay behind the view: the marker goes to the bottom edge; ahead of it, it stands over it.
    hh::GameObject* probe = hh::GameObject::Create("ProbeBay");
    marker->Bay = probe;
    const hh::Vec3 forward = view->GetTransform().Forward();
    probe->GetTransform().SetPosition(eye - forward * 60.0f);
    game.Step();
    EXPECT_TRUE(marker->AtEdge());
    EXPECT_LT(marker->Point().y, 0.0f);
    probe->GetTransform().SetPosition(eye + forward * 80.0f - hh::Vec3(0, marker->AboveBay, 0));
    game.Step();
    EXPECT_FALSE(marker->AtEdge());
    EXPECT_LT(glm::length(marker->Point()), 20.0f) << "straight ahead: the middle of the view";
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, ParkingGuidanceTest,
    ::testing::Values(GuideCase{"HillNightShortView", LevelMode::Hill, 4, 50, true},
                      GuideCase{"OffroadGreen", LevelMode::Offroad, 1, 300, true},
                      GuideCase{"CityRain", LevelMode::City, 2, 150, true},
                      GuideCase{"BumpySnow", LevelMode::Bumpy, 2, 1000, true},
                      GuideCase{"ParkingRain", LevelMode::Parking, 4, 50, false}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
