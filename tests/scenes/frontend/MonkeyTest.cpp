// SPDX-License-Identifier: GPL-3.0-or-later
// The monkey: taps at random whatever button a player could tap (on screen, live, on top) across
// every scene, at random intervals, for 30,000 frames, and checks at every frame what must always
// hold: one sliding page at most each way, coins never below zero, owned machines, and the clock
// at full speed except in a pause, at a level's end or in an advert. Seeded: a failure names the
// seed, the frame and the last taps, and replays the same.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/FootPauseKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "tests/scenes/frontend/Invariants.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace hh;

namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr int kFrames = 30000;

// The topmost element catching the pointer at a point, as UiSystem::Raycast finds it, but in a
// layout taken once: Raycast lays the whole interface out again at every call, which made the
// hit tests of every button at every tap most of this test's time.
GameObject* TopmostTarget(const std::vector<UiNode>& nodes, Vec2 window) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        for (const auto& c : it->Object->Components()) {
            const auto* g = dynamic_cast<const Graphic*>(c.get());
            if (g && g->RaycastTarget && g->IsActiveAndEnabled() && it->Contains(window))
                return it->Object;
        }
    }
    return nullptr;
}

struct Target {
    GameObject* Object;
    Vec2 Center; // in window pixels
};

// What a tap could hit now: live buttons whose centre is on screen and not covered.
std::vector<Target> Tappable() {
    std::vector<Target> out;
    UiSystem& ui = UiSystem::Current();
    const Vec2 screen = ui.ScreenSize();
    // A copy: the system's own list is rebuilt by any later layout call.
    const std::vector<UiNode> nodes = ui.Layout();
    for (const UiNode& node : nodes) {
        const Button* b = node.Object->GetComponent<Button>();
        if (!b || !b->AcceptsPointer())
            continue;
        const Vec2 c = node.ScreenCenter();
        if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y)
            continue;
        if (UiSystem::HandlerObject(TopmostTarget(nodes, c)) == node.Object)
            out.push_back({node.Object, c});
    }
    return out;
}

std::string TimeScaleViolation(const GameManager& gm) {
    if (Time::TimeScale() == 1.0)
        return {};
    if (const PlayUIKVZ* hud = PlayUIKVZ::Instance.Get()) {
        const GameObject* pause = hud->PausePanel.Get();
        if ((pause && pause->ActiveInHierarchy()) || gm.IsGameEnded)
            return {};
    }
    if (const FootPauseKVZ* foot = Engine::Current().FindObjectOfType<FootPauseKVZ>(false);
        foot && foot->IsPaused())
        return {};
    return "time scale " + std::to_string(Time::TimeScale()) + " outside a pause or an ending";
}

std::string Violation() {
    const GameManager* gm = GameManager::Instance();
    if (!gm)
        return {};
    if (const MainMenuKVZ* menu = MainMenuKVZ::Instance.Get()) {
        if (std::string v = test::MenuViolation(*menu, *gm); !v.empty())
            return v;
    } else if (std::string v = test::SelectionViolation(*gm, false);
               !v.empty() && PlayUIKVZ::Instance) {
        return v;
    }
    if (gm->Currency < 0)
        return "coins below zero";
    return TimeScaleViolation(*gm);
}

struct MonkeyCase {
    uint32_t Seed;
};

class Monkey : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(Monkey, RandomTapsKeepEveryRule) {
    test::GameHarness game;
    game.GetEngine().LoadSceneNow("LoadingKVZ");
    std::mt19937 rng(GetParam().Seed);
    std::deque<std::string> last; // the last taps, for the failure message
    std::map<std::string, int> scenes;
    int taps = 0;
    int wait = 0;
    bool held = false;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (held) {
            Input::SetMouseButton(0, false);
            held = false;
        } else if (--wait <= 0) {
            // Mostly quick taps, now and then a pause for the scene to move on; longer ones while
            // driving, so that a level runs to its countdown's end now and then.
            const bool driving = PlayUIKVZ::Instance.Get() != nullptr;
            wait = std::uniform_int_distribution<int>(0, 9)(rng) < (driving ? 6 : 9)
                       ? std::uniform_int_distribution<int>(1, 6)(rng)
                       : std::uniform_int_distribution<int>(10, driving ? 400 : 120)(rng);
            const std::vector<Target> live = Tappable();
            if (!live.empty()) {
                auto pick = [&] {
                    return live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng)];
                };
                Target target = pick();
                // Leaving a level is drawn at half the odds, so that levels get played.
                if (driving && target.Object->Name == "HomeButton")
                    target = pick();
                Input::SetMousePosition(target.Center);
                Input::SetMouseButton(0, true);
                held = true;
                ++taps;
                last.push_back(std::to_string(frame) + " " + target.Object->GetTransform().Path());
                if (last.size() > 12)
                    last.pop_front();
            }
        }
        game.Step(kFrame);
        ++scenes[game.GetEngine().ActiveSceneName()];
        if (const std::string v = Violation(); !v.empty()) {
            std::string trail;
            for (const std::string& t : last)
                trail += "\n  " + t;
            FAIL() << "seed " << GetParam().Seed << ", frame " << frame << ": " << v
                   << "\nlast taps:" << trail;
        }
    }
    // It went everywhere: the menu, the loading scene and the driving scene all had their turn.
    for (const char* scene : {"LoadingKVZ", "MainMenuKVZ", "GamePlayKVZ"})
        EXPECT_GT(scenes[scene], 0) << scene;
    EXPECT_GT(taps, kFrames / 40);
    RecordProperty("taps", taps);
    for (const auto& [scene, frames] : scenes)
        std::printf("monkey: %s %d frames\n", scene.c_str(), frames);
    std::printf("monkey: %d taps\n", taps);
    for (const auto& [scene, frames] : scenes)
        RecordProperty("frames_" + scene, frames);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey,
                         ::testing::Values(MonkeyCase{20261225u}, MonkeyCase{8u},
                                           MonkeyCase{40961u}),
                         [](const auto& info) { return std::to_string(info.param.Seed); });

} // namespace
