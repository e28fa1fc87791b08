// SPDX-License-Identifier: GPL-3.0-or-later
// The machines as built: each tractor's tyres stand on the ground in the driving scene and turn
// with the rig, its triangles stay within a budget a level can afford, cargo sits on the bed,
// and the front axle rocks with its wheels.
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/WheelCollider.h"
#include "gameplay/GamePlayKVZ.h"
#include "scenes/GamePlayScene.h"
#include "scenes/VehicleModels.h"
#include "scenes/art/AxleBeam.h"
#include "scenes/art/TractorArt.h"
#include "scenes/art/TrailerArt.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using hh::GameObject;
using hh::Vec3;
using hh::test::GameHarness;

struct Extent {
    Vec3 Min{1e9f}, Max{-1e9f};
    size_t Triangles = 0;
};

// Bounds (in `root`'s parent frame) and triangles of every mesh under `root`, skipping subtrees
// whose name `skip` accepts.
Extent Measure(GameObject& root, const std::function<bool(const std::string&)>& skip = {}) {
    Extent e;
    const hh::Mat4 toFrame = root.GetTransform().Parent()
                                 ? root.GetTransform().Parent()->WorldToLocal()
                                 : hh::Mat4(1.0f);
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (skip && skip(o.Name))
            return;
        if (auto* r = o.GetComponent<hh::MeshRenderer>(); r && r->Mesh) {
            const hh::Mat4 m = toFrame * o.GetTransform().LocalToWorld();
            for (const auto& v : r->Mesh->Vertices) {
                const Vec3 p = Vec3(m * hh::Vec4(v.Position, 1.0f));
                e.Min = glm::min(e.Min, p);
                e.Max = glm::max(e.Max, p);
            }
            e.Triangles += r->Mesh->Indices.size() / 3;
        }
        for (hh::Transform* c : o.GetTransform().Children())
            walk(c->Owner());
    };
    walk(root);
    return e;
}

class TractorDesignTest : public ::testing::TestWithParam<int> {
protected:
    GameHarness game;
};

TEST_P(TractorDesignTest, StandsOnItsTyresWithinItsBudget) {
    const int index = GetParam();
    hh::ConstructionScope build;
    GameObject* rig = GameObject::Create("Rig");
    const art::TractorArt a = art::BuildTractorArt(index, rig);
    ASSERT_NE(a.Looks, nullptr);
    const Extent all = Measure(*a.Looks);
    // The tread touches the ground line; nothing hangs below it.
    EXPECT_NEAR(all.Min.y, art::kGroundY, 0.02f);
    // The body alone clears the ground by more than a hand's breadth.
    const Extent body = Measure(*a.Looks, [](const std::string& n) {
        return n.find("Wheel") != std::string::npos || n == "FrontAxle";
    });
    EXPECT_GT(body.Min.y, art::kGroundY + 0.25f);
    // A machine is a few thousand triangles: six of them, a trailer and the level must fit.
    EXPECT_LT(all.Triangles, 9000u);
    EXPECT_GT(all.Triangles, 1000u) << "more than a box on wheels";
    // Distinct wheels: every one is its own object, and the front pair has the axle's beam.
    std::set<GameObject*> wheels(a.Wheels.begin(), a.Wheels.end());
    EXPECT_EQ(wheels.size(), 4u);
    EXPECT_EQ(wheels.count(nullptr), 0u);
    ASSERT_NE(a.FrontAxle, nullptr);
    EXPECT_NE(a.FrontAxle->GetComponent<art::AxleBeam>(), nullptr);
}

TEST_P(TractorDesignTest, TyresTouchTheGroundInTheDrivingScene) {
    const int index = GetParam();
    game.Load("LoadingKVZ");
    game.Step();
    ASSERT_TRUE(SelectLevelForPlay({LevelMode::Hill, 1}, index, 0));
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    game.Step();
    GameObject& tractor = GamePlayKVZ::Instance->Owner();
    game.Advance(2.0); // settle on the suspension
    const art::TractorDesign& d = art::TractorDesignOf(index);
    int checked = 0;
    for (const char* name :
         {"WheelRearLeft", "WheelRearRight", "WheelFrontLeft", "WheelFrontRight"}) {
        hh::Transform* t = tractor.GetTransform().Find(name);
        ASSERT_NE(t, nullptr) << name;
        auto* wheel = t->Owner().GetComponent<hh::WheelCollider>();
        ASSERT_NE(wheel, nullptr) << name;
        GameObject* visual = wheel->Visual.Get();
        ASSERT_NE(visual, nullptr) << name << " has a tyre to turn";
        const bool rear = std::string(name).find("Rear") != std::string::npos;
        EXPECT_FLOAT_EQ(wheel->Radius, rear ? d.RearRadius : d.FrontRadius) << name;
        // From the tyre's centre straight down, the ground is one radius away.
        hh::RaycastHit hit;
        ASSERT_TRUE(hh::Physics::Raycast(visual->GetTransform().Position(), {0, -1, 0}, hit, 3.0f))
            << name;
        EXPECT_NEAR(hit.Distance, wheel->Radius, 0.12f) << name << " floats or sinks";
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

INSTANTIATE_TEST_SUITE_P(EveryTractor, TractorDesignTest,
                         ::testing::Range(0, art::kTractorDesigns));

TEST(MachineNames, EveryTractorAndTrailerHasItsOwnName) {
    std::set<std::string> names;
    for (int i = 0; i < vehicle_models::kTractorCount; ++i)
        names.insert(vehicle_models::TractorDisplayName(i));
    for (int i = 0; i < vehicle_models::kTrailerCount; ++i)
        names.insert(vehicle_models::TrailerDisplayName(i));
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_STREQ(vehicle_models::TractorDisplayName(-1), "");
    EXPECT_STREQ(vehicle_models::TrailerDisplayName(3), "");
}

class CargoArtTest : public ::testing::TestWithParam<int> {
protected:
    GameHarness game;
};

TEST_P(CargoArtTest, SitsOnTheBedOfEveryTrailer) {
    hh::ConstructionScope build;
    for (int t = 0; t < art::kTrailerDesigns; ++t) {
        GameObject* rig = GameObject::Create("Rig");
        ASSERT_NE(art::BuildTrailerArt(t, rig).Looks, nullptr);
        // The load's object as the driving scene places it, 0.45 m over the bed.
        GameObject* load = GameObject::Create("Load", rig);
        load->GetTransform().SetLocalPosition({0, art::kTrailerBedTop + 0.45f, -0.1f});
        GameObject* looks = art::BuildCargoArt(GetParam(), load, 0.45f);
        ASSERT_NE(looks, nullptr);
        Extent e = Measure(*looks);
        // Measure gives the load's frame; move it to the trailer's.
        e.Min += load->GetTransform().LocalPosition();
        e.Max += load->GetTransform().LocalPosition();
        EXPECT_NEAR(e.Min.y, art::kTrailerBedTop, 0.02f) << "resting on the bed, trailer " << t;
        EXPECT_GT(e.Min.x, -1.05f);
        EXPECT_LT(e.Max.x, 1.05f);
        EXPECT_GT(e.Min.z, -1.85f);
        EXPECT_LT(e.Max.z, 1.75f) << "clear of the front board";
        EXPECT_LT(e.Max.y, art::kTrailerBedTop + 1.4f);
    }
    EXPECT_EQ(art::BuildCargoArt(art::kCargoKinds, nullptr, 0.0f), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryCargo, CargoArtTest, ::testing::Range(0, art::kCargoKinds));

struct RockCase {
    const char* Name;
    float LeftDrop, RightDrop; // metres each wheel hangs below its rest
    float ExpectRoll;          // degrees
};

class AxleBeamTest : public ::testing::TestWithParam<RockCase> {
protected:
    GameHarness game;
};

TEST_P(AxleBeamTest, RollsToTheLineBetweenItsWheels) {
    const RockCase& c = GetParam();
    GameObject* left = nullptr;
    art::AxleBeam* beam;
    {
        hh::ConstructionScope build;
        GameObject* looks = GameObject::Create("Looks");
        looks->GetTransform().SetPosition({5, 1, -3});
        looks->GetTransform().SetEulerAngles({0, 90, 0}); // a turned tractor: roll is local
        left = GameObject::Create("L", looks);
        GameObject* right = GameObject::Create("R", looks);
        left->GetTransform().SetLocalPosition({-0.85f, -0.45f - c.LeftDrop, 1.45f});
        right->GetTransform().SetLocalPosition({0.85f, -0.45f - c.RightDrop, 1.45f});
        GameObject* axle = GameObject::Create("FrontAxle", looks);
        axle->GetTransform().SetLocalPosition({0, -0.45f, 1.45f});
        beam = axle->AddComponent<art::AxleBeam>();
        beam->LeftWheel = left;
        beam->RightWheel = right;
    }
    game.Step();
    EXPECT_NEAR(beam->RollDegrees(), c.ExpectRoll, 0.05f);
    const Vec3 mid = beam->GetTransform().LocalPosition();
    EXPECT_NEAR(mid.y, -0.45f - (c.LeftDrop + c.RightDrop) * 0.5f, 1e-4f);
    EXPECT_NEAR(mid.z, 1.45f, 1e-5f) << "stays on its axle line";
    // A wheel gone (its tractor torn down first): the beam keeps its pose, and nothing breaks.
    GameObject::Destroy(left);
    game.Step();
    game.Step();
    EXPECT_NEAR(beam->RollDegrees(), c.ExpectRoll, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Ground, AxleBeamTest,
    ::testing::Values(RockCase{"Level", 0.0f, 0.0f, 0.0f}, RockCase{"BothDown", 0.1f, 0.1f, 0.0f},
                      // Left wheel in a rut: the right end stands higher, a positive roll.
                      RockCase{"LeftInARut", 0.2f, 0.0f, 6.71f},
                      RockCase{"RightOnARock", 0.0f, -0.15f, 5.04f},
                      RockCase{"RightInARut", 0.0f, 0.2f, -6.71f},
                      // Past the pivot's stops the beam stays at them.
                      RockCase{"BeyondTheStops", 0.0f, 1.5f, -20.0f}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
