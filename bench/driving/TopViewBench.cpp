// SPDX-License-Identifier: GPL-3.0-or-later
// What the Parking levels' top view of the rig costs a frame, drawn offscreen at 1280x720 while
// the rig backs up coupled: without it, as the HUD's 2-D inset the game ships, and as the other
// way of making it, a second camera drawing the scene from above into the same corner.
#include "app/LevelStart.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/MinimapFollow.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/TopViewInset.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

enum Variant { kNone, kInset, kSecondCamera };
const char* kNames[] = {"no top view", "2-D inset", "second camera"};

void BM_BackingUpInParking(benchmark::State& state) {
    const auto variant = static_cast<Variant>(state.range(0));
    state.SetLabel(kNames[variant]);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    hh::Log::SetEcho(false);
    const auto config = hh::WindowConfig::HiddenOffscreen(1280, 720);
    std::string error;
    auto window = hh::Window::Open(config, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    hh::Platform::SetHeadless(true);
    hh::Prefs::OpenInMemory();
    hh::Engine engine;
    InstallSystems(engine, SetupOptions{true});
    RegisterScenes(engine);
    engine.LoadSceneNow("LoadingKVZ");
    engine.Step(1.0 / 60.0);
    auto choice = ParseLevelChoice("parking:1", error);
    if (!choice || !ApplyLevelChoice(*choice, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.LoadSceneNow("GamePlayKVZ");
    hh::Renderer& renderer = *engine.GetSystem<hh::Renderer>();
    hh::UiSystem* ui = hh::UiSystem::TryCurrent();
    ui->SetScreenSize(hh::Vec2(1280, 720));
    ui->BuildEachFrame = true; // a headless engine builds no HUD: this one is drawn
    const double dt = 1.0 / 60.0;
    engine.Step(dt);

    // In the tractor, engine on, the trailer coupled and settled, the play panel up.
    engine.Find("TractorCanvas", true)->SetActive(true);
    engine.Find("TractorCanvas/StartEngineButton", true)->GetComponent<hh::Button>()->Press();
    auto* controller = GamePlayKVZ::Instance->Owner().GetComponent<hh::VehicleController>();
    controller->SetInputSource(nullptr);
    controller->ShiftTo(hh::GearDirection::Reverse);
    engine.FindObjectOfType<TrailerAttachPointKVZ>(false)->AttachTrailer();
    for (int i = 0; i < 150; ++i)
        engine.Step(dt);
    LevelHandlerKVZ& handler = *LevelHandlerKVZ::Instance;
    for (auto* panel : {&handler.CargoSelectionPanelBase, &handler.CargoSelectionPanel1,
                        &handler.CargoSelectionPanel2, &handler.CargoSelectionPanel3})
        if (hh::GameObject* o = panel->Get())
            o->SetActive(false);
    PlayUIKVZ::Instance->PlayPanel->SetActive(true);
    controller->ShiftTo(hh::GearDirection::Reverse);
    controller->SetInputs(0.25f, 0.0f, 0.0f);

    auto* inset = engine.FindObjectOfType<TopViewInset>(false);
    inset->SetEnabled(variant == kInset);
    if (variant == kSecondCamera) {
        // As the minimaps of the other modes are made: a camera looking down, drawn over the HUD
        // element's rectangle.
        hh::GameObject* top = hh::GameObject::Create("TopViewCamera");
        top->GetTransform().SetEulerAngles({90, 0, 0});
        auto* camera = top->AddComponent<hh::Camera>();
        camera->Depth = 2;
        camera->FarClip = 260.0f;
        auto* follow = top->AddComponent<MinimapFollow>();
        follow->Screen = &inset->Owner();
        follow->Height = 40.0f; // the inset's span
    }
    auto frame = [&] {
        engine.Step(dt);
        renderer.Render(1280, 720, &ui->DrawList());
        benchmark::DoNotOptimize(renderer.ReadPixels(1, 1)); // waits for the frame
    };
    for (int i = 0; i < 10; ++i)
        frame();
    if (variant == kInset && !inset->Showing())
        state.SkipWithError("the inset is not showing");
    for (auto _ : state)
        frame();
    state.counters["draws"] = renderer.Stats().DrawCalls;
    state.counters["triangles"] = renderer.Stats().Triangles;
    renderer.ReleaseGpu();
}

BENCHMARK(BM_BackingUpInParking)
    ->DenseRange(kNone, kSecondCamera)
    ->Iterations(240)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime() // llvmpipe draws on threads of its own: count their work too
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
