// SPDX-License-Identifier: GPL-3.0-or-later
// The ghost of the best run in the real "GamePlayKVZ" scene, dressed as the machines that drove
// it: their own models from the art, see-through, with no body or collider, the front wheels
// steering and the wheels rolling as recorded; a file that does not name its machines shows the
// player's own, and the replay of the run just ended shows the player's.
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/GhostRecorder.h"
#include "gameplay/PlayUIKVZ.h"
#include "scenes/GamePlayScene.h"
#include "state/Settings.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

namespace {

class GhostLooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("hh-ghost-looks-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(hh::Prefs::Open(dir_));
    }
    void TearDown() override {
        hh::Prefs::OpenInMemory();
        std::filesystem::remove_all(dir_);
    }
    GhostRecorder* Play(int tractor, int trailer) {
        game.Load("LoadingKVZ");
        game.Step();
        EXPECT_TRUE(SelectLevelForPlay({LevelMode::Hill, 1}, tractor, trailer));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        return game.FindComponent<GhostRecorder>();
    }
    void StartAndDrive(float steer) {
        game.Find("TractorCanvas")->SetActive(true); // as Enter does
        ASSERT_TRUE(
            game.Find("TractorCanvas/StartEngineButton")->GetComponent<hh::Button>()->Press());
        auto* controller = GamePlayKVZ::Instance->Owner().GetComponent<hh::VehicleController>();
        controller->SetInputSource(nullptr);
        controller->SetInputs(0.6f, 0.0f, steer);
    }
    // Every mesh renderer under `o`.
    static std::vector<const hh::MeshRenderer*> Meshes(hh::GameObject& o) {
        std::vector<const hh::MeshRenderer*> out;
        std::function<void(hh::GameObject&)> walk = [&](hh::GameObject& g) {
            if (const auto* r = g.GetComponent<hh::MeshRenderer>())
                out.push_back(r);
            for (hh::Transform* c : g.GetTransform().Children())
                walk(c->Owner());
        };
        walk(o);
        return out;
    }
    // The model's meshes are named after it ("Tractor5Body"): which model the ghost wears.
    static bool Wears(hh::GameObject& root, const std::string& model) {
        for (const auto* r : Meshes(root)) {
            if (r->Mesh && r->Mesh->Name.rfind(model, 0) == 0)
                return true;
        }
        return false;
    }

    hh::test::GameHarness game;
    std::filesystem::path dir_;
};

TEST_F(GhostLooksTest, TheBestRunDrivesAgainAsItsOwnMachinesSeeThroughAndUntouchable) {
    GhostRecorder* recorder = Play(4, 2);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->DressedTractor(), -1) << "no best run yet: no ghost built";
    EXPECT_TRUE(recorder->GhostTractor->GetTransform().Children().empty());
    StartAndDrive(0.4f);
    game.Advance(3.0);
    PlayUIKVZ::Instance->LevelComplete();
    const auto stored = GhostRun::Load(dir_, "Level1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Tractor, 4);
    EXPECT_EQ(stored->Trailer, 2);

    // Again in the first tractor and trailer: the ghost is the run's fifth tractor and third
    // trailer, not the player's.
    recorder = Play(0, 0);
    ASSERT_TRUE(recorder->Best());
    game.Step(); // the dressing's old children go at the end of a frame
    EXPECT_EQ(recorder->DressedTractor(), 4);
    EXPECT_EQ(recorder->DressedTrailer(), 2);
    hh::GameObject& ghostTractor = *recorder->GhostTractor;
    hh::GameObject& ghostTrailer = *recorder->GhostTrailer;
    EXPECT_TRUE(Wears(ghostTractor, "Tractor5"));
    EXPECT_FALSE(Wears(ghostTractor, "Tractor1"));
    EXPECT_TRUE(Wears(ghostTrailer, "Trailer3"));
    for (hh::GameObject* root : {&ghostTractor, &ghostTrailer}) {
        EXPECT_EQ(root->GetComponentInChildren<hh::Collider>(true), nullptr);
        EXPECT_EQ(root->GetComponentInChildren<hh::Rigidbody>(true), nullptr);
        const auto meshes = Meshes(*root);
        EXPECT_GT(meshes.size(), 4u);
        for (const auto* r : meshes) {
            EXPECT_TRUE(r->Material->Transparent) << r->Owner().Name;
            EXPECT_LT(r->Material->Color.a, 0.5f) << r->Owner().Name;
            EXPECT_FALSE(r->CastShadows) << r->Owner().Name;
        }
    }
    ASSERT_EQ(recorder->Wheels().size(), 6u);

    StartAndDrive(0.0f);
    game.Advance(1.5);
    ASSERT_TRUE(ghostTractor.ActiveSelf());
    const auto frame = recorder->Best()->Sample(PlayUIKVZ::Instance->RunSeconds());
    ASSERT_TRUE(frame);
    EXPECT_GT(std::abs(frame->SteerDegrees), 5.0f) << "the best run turned";
    for (const GhostWheel& w : recorder->Wheels()) {
        const hh::Quat q = w.Visual->GetTransform().LocalRotation();
        const hh::Vec3 axle = q * hh::Vec3(1, 0, 0);
        const float steer = glm::degrees(std::atan2(-axle.z, axle.x));
        EXPECT_NEAR(steer, w.Steered ? frame->SteerDegrees : 0.0f, 1.0f) << w.Visual->Name;
        if (!w.Steered && !w.OnTrailer) { // the uncoupled trailer stood still
            const float turned = glm::angle(q);
            EXPECT_GT(std::min(turned, 6.2831853f - turned), 0.05f) << w.Visual->Name << " rolls";
        }
    }
    EXPECT_EQ(recorder->GhostTractor->GetComponentInChildren<hh::Collider>(true), nullptr);

    // The run just ended plays back in the player's own machines, seen as far as the player's
    // view distance reaches.
    PlayUIKVZ::Instance->LevelFail();
    Settings::CameraFar.Set(420);
    recorder->StartReplay();
    game.Step();
    ASSERT_TRUE(recorder->ReplayCamera);
    EXPECT_EQ(recorder->ReplayCamera->GetComponent<hh::Camera>()->FarClip, 420.0f);
    EXPECT_EQ(recorder->DressedTractor(), 0);
    EXPECT_EQ(recorder->DressedTrailer(), 0);
    EXPECT_TRUE(Wears(*recorder->GhostTractor, "Tractor1"));
    EXPECT_FALSE(Wears(*recorder->GhostTractor, "Tractor5"));
}

// A best run whose file does not say which machines drove it comes back as the player's own.
TEST_F(GhostLooksTest, ARunThatNamesNoMachinesShowsThePlayersOwn) {
    GhostRun run;
    run.Level = "Level1";
    run.TimeMs = 5000;
    run.Frames.resize(50);
    ASSERT_TRUE(run.Save(dir_));
    Settings::StoreBestTimeMs("Level1", run.TimeMs); // a ghost goes with its level's best time
    GhostRecorder* recorder = Play(3, 1);
    ASSERT_TRUE(recorder->Best());
    EXPECT_EQ(recorder->Best()->Tractor, -1);
    EXPECT_EQ(recorder->DressedTractor(), 3);
    EXPECT_EQ(recorder->DressedTrailer(), 1);
    EXPECT_TRUE(Wears(*recorder->GhostTractor, "Tractor4"));
}

} // namespace
