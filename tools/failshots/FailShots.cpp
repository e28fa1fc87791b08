// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the driving scene offscreen as each way of losing a level ends it (the hurdle, the
// water, the cargo, the edge of the field, the time) and writes one PNG of each into the folder
// given, so the end panels' reasons can be looked at without playing every ending by hand.
//
//   hh_fail_shots OUT_DIR [mode:level]
#include "app/LevelStart.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/WorldEdgeKVZ.h"
#include "scenes/Scenes.h"
#include "state/GameManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// False when the path finds no object or the object has no button; otherwise the button's own
// answer. Shoot stops on a false for the two start buttons and ends its ad loop on one.
bool Press(hh::Engine& engine, const std::string& path) {
    hh::GameObject* o = engine.Find(path, true);
    auto* b = o ? o->GetComponent<hh::Button>() : nullptr;
    if (!b)
        return false;
    o->SetActive(true);
    return b->Press();
}

// Builds an engine of its own with in-memory preferences on every call, so each ending starts from
// a freshly loaded scene. The result is true only once the PNG has been written.
bool Shoot(FailReason reason, const std::string& level, const std::string& out) {
    std::string error;
    hh::Prefs::OpenInMemory();
    hh::Engine engine;
    InstallSystems(engine, SetupOptions{false}); // with a window: the UI draws
    RegisterScenes(engine);
    // The first scene makes the game manager, so it gets a step before the choice is applied, and
    // the choice has to be in place before the driving scene loads.
    engine.LoadSceneNow("LoadingKVZ");
    engine.Step(1.0 / 60.0);
    auto choice = ParseLevelChoice(level, error);
    if (!choice || !ApplyLevelChoice(*choice, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    engine.LoadSceneNow("GamePlayKVZ");
    hh::Renderer& renderer = *engine.GetSystem<hh::Renderer>();
    auto draw = [&] {
        hh::UiSystem* ui = hh::UiSystem::TryCurrent();
        renderer.Render(kWidth, kHeight, ui ? &ui->DrawList() : nullptr);
    };
    // Steps n frames of 1/60 s but draws just the last three: frames(60) draws at i = 57, 58 and
    // 59, and frames(2) draws both.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            if (hh::UiSystem* ui = hh::UiSystem::TryCurrent())
                ui->SetScreenSize(hh::Vec2(kWidth, kHeight));
            engine.Step(1.0 / 60.0);
            if (i + 3 >= n) // only the last frames are looked at
                draw();
        }
    };
    frames(2);
    // The time ending is not forced later on. The 2, 60 and 120 frames stepped below come to about
    // 3 seconds, more than the 2 set here.
    if (reason == FailReason::Time) {
        if (GameManager* gm = GameManager::Instance(); gm && gm->CurrentLevel())
            gm->CurrentLevel()->TimeSeconds = 2;
    }
    // The comma expression runs two frames between the presses, and only if the first press
    // worked.
    if (!Press(engine, "FPCanvas/EnterButton") ||
        (frames(2), !Press(engine, "TractorCanvas/StartEngineButton"))) {
        std::fprintf(stderr, "could not get in and start the engine\n");
        return false;
    }
    frames(60);
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    PlayUIKVZ* hud = PlayUIKVZ::Instance.Get();
    if (!tractor || !hud)
        return false;
    const hh::Vec3 at = tractor->GetTransform().Position();
    switch (reason) {
    // Puts the tractor 5 units past the field's right limit and leaves it to the game to end the
    // level.
    case FailReason::Edge:
        if (auto* edge = tractor->Owner().GetComponent<WorldEdgeKVZ>())
            tractor->GetTransform().SetPosition(hh::Vec3(edge->Max.x + 5.0f, at.y, at.z));
        break;
    case FailReason::Time:
        break;
    // The hurdle, water and cargo endings are reported straight to the HUD, at a point 6 units
    // ahead of the tractor.
    default:
        hud->LevelFail(reason, at + tractor->GetTransform().Forward() * 6.0f);
        break;
    }
    frames(120);
    // The interstitial that follows every ending: closed as a player would.
    for (int i = 0; i < 10 && Press(engine, "AdCloseButton"); ++i)
        frames(30);
    frames(30);
    draw();
    const auto pixels = renderer.ReadPixels(kWidth, kHeight);
    const bool ok = hh::WritePng(out, kWidth, kHeight, pixels.data());
    renderer.ReleaseGpu();
    hh::Prefs::Close();
    // Prints the reason the HUD recorded, not the one asked for, so a level that ended some other
    // way shows up beside the file name.
    std::printf("%s: %s (%s)\n", out.c_str(), FailReasonName(hud->LastFailReason()),
                ok ? "written" : "not written");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: hh_fail_shots OUT_DIR [mode:level]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string level = argc > 2 ? argv[2] : "hill:1";
    // Has to come before the window opens, as SDL reads the variable when its video starts; the 1
    // replaces a value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    hh::Log::SetEcho(false);
    const auto config = hh::WindowConfig::HiddenOffscreen(kWidth, kHeight);
    std::string error;
    auto window = hh::Window::Open(config, &error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    hh::Platform::SetHeadless(true);
    // The &= below still calls Shoot after a failure, so one missing picture does not hold back
    // the rest, but the exit code is then 1.
    bool ok = true;
    for (FailReason r : {FailReason::Hurdle, FailReason::Water, FailReason::Cargo, FailReason::Edge,
                         FailReason::Time})
        ok &= Shoot(r, level, dir + "/fail_" + FailReasonName(r) + ".png");
    return ok ? 0 : 1;
}
