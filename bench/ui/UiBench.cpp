// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of the UI and tweens per frame: the draw list of a menu-sized tree, a pointer raycast
// through it, advancing a thousand tweens, and one keyboard focus move (what a Tab or d-pad press
// costs: every reachable button found and ordered).
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace hh;

namespace {

// 10 panels, each with 10 labelled buttons and 9 images: 300 elements, 100 of them labels.
void BuildMenu() {
    GameObject* canvas = ui::CreateCanvas("Canvas");
    for (int p = 0; p < 10; ++p) {
        GameObject* panel = ui::CreatePanel("Panel" + std::to_string(p), canvas);
        for (int b = 0; b < 10; ++b) {
            ui::CreateButton("Button" + std::to_string(b), panel, "Level " + std::to_string(b + 1),
                             {0.1f * b + 0.05f, 0.5f}, {160.0f, 80.0f});
        }
        for (int i = 0; i < 9; ++i) {
            Image* img = ui::CreateImage("Image" + std::to_string(i), panel,
                                         {0.1f * i + 0.1f, 0.2f}, {60.0f, 60.0f});
            img->Type = ImageType::Filled;
            img->SetFillAmount(0.1f * i);
        }
    }
}

void BM_BuildDrawListMenu(benchmark::State& state) {
    Engine engine;
    UiSystem& ui = UiSystem::Install(engine);
    BuildMenu();
    ui.BuildDrawList(); // bakes the glyph atlas once, as the first frame would
    for (auto _ : state) {
        const UiDrawList& list = ui.BuildDrawList();
        benchmark::DoNotOptimize(list.Vertices.data());
    }
    state.counters["elements"] = static_cast<double>(ui.Layout().size());
    state.counters["quads"] = static_cast<double>(ui.DrawList().Vertices.size() / 4);
}
BENCHMARK(BM_BuildDrawListMenu)->Unit(benchmark::kMicrosecond);

void BM_RaycastMenu(benchmark::State& state) {
    Engine engine;
    UiSystem& ui = UiSystem::Install(engine);
    BuildMenu();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.Raycast({100.0f, 540.0f}));
}
BENCHMARK(BM_RaycastMenu)->Unit(benchmark::kMicrosecond);

void BM_AdvanceTweens(benchmark::State& state) {
    Engine engine;
    TweenSystem& tweens = TweenSystem::Install(engine);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("o" + std::to_string(i));
        switch (i % 4) {
        case 0:
            Tweens::MoveLocalX(*o, 100.0f, 1.0).SetLoops(-1, LoopType::Yoyo);
            break;
        case 1:
            Tweens::ScaleTo(*o, Vec3(1.1f), 0.5)
                .SetEase(Ease::InBounce)
                .SetLoops(-1, LoopType::Yoyo);
            break;
        case 2:
            Tweens::RotateTurnsBy(*o, {0, 0, 1}, 1.0).SetEase(Ease::Linear).SetLoops(-1);
            break;
        default:
            Tweens::ShakePosition(*o, 1.0, Vec3(2.0f)).SetLoops(-1, LoopType::Yoyo);
            break;
        }
    }
    for (auto _ : state)
        tweens.Advance(1.0 / 60.0, 1.0 / 60.0);
    state.counters["tweens"] = tweens.ActiveCount();
}
BENCHMARK(BM_AdvanceTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One focus step over the menu tree: the last panel covers the others, so only its ten buttons
// are reachable and the other ninety are tested and skipped.
void BM_FocusStepMenu(benchmark::State& state) {
    Engine engine;
    UiSystem::Install(engine);
    FocusNavigator& nav = FocusNavigator::Install(engine);
    BuildMenu();
    for (auto _ : state) {
        nav.Apply(NavCommand::Next);
        benchmark::DoNotOptimize(nav.Focused());
    }
}
BENCHMARK(BM_FocusStepMenu)->Unit(benchmark::kMicrosecond);

// One d-pad move over the same tree: the reachable ones found, then the nearest that way.
void BM_FocusMoveMenu(benchmark::State& state) {
    Engine engine;
    UiSystem::Install(engine);
    FocusNavigator& nav = FocusNavigator::Install(engine);
    BuildMenu();
    nav.Apply(NavCommand::Next);
    bool right = true;
    for (auto _ : state) {
        // Along the row and back, so every move finds a button.
        if (!nav.Apply(right ? NavCommand::Right : NavCommand::Left))
            right = !right;
        benchmark::DoNotOptimize(nav.Focused());
    }
}
BENCHMARK(BM_FocusMoveMenu)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
