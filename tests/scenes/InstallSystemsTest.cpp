// SPDX-License-Identifier: GPL-3.0-or-later
// The systems a run installs: each once, in the written stage order, physics among them from the
// start (not added later by the first collider, which put it after the renderer).
#include "engine/adsdk/AdsSystem.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/net/HttpSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/sound/AudioSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameEvents.h"
#include "gameplay/HudKeys.h"
#include "gameplay/RunInput.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tries one concrete type after another with dynamic_cast and returns at the first match. A type
// with no test here comes back as "other", a name kRunOrder doesn't hold, so a newly installed
// system fails both tests until it is named here and given its place there.
std::string NameOf(hh::System* s) {
    if (dynamic_cast<hh::HttpSystem*>(s))
        return "http";
    if (dynamic_cast<hh::AdsSystem*>(s))
        return "ads";
    if (dynamic_cast<hh::UiSystem*>(s))
        return "ui";
    if (dynamic_cast<hh::FocusNavigator*>(s))
        return "focus";
    if (dynamic_cast<HudKeySystem*>(s))
        return "hudkeys";
    if (dynamic_cast<RunInput*>(s))
        return "run";
    if (dynamic_cast<hh::NavMeshSystem*>(s))
        return "nav";
    if (dynamic_cast<hh::PhysicsWorld*>(s))
        return "physics";
    if (dynamic_cast<hh::TweenSystem*>(s))
        return "tweens";
    if (dynamic_cast<hh::AudioSystem*>(s))
        return "audio";
    if (dynamic_cast<hh::Renderer*>(s))
        return "renderer";
    if (dynamic_cast<GameEvents*>(s))
        return "events";
    return "other";
}

// Keeps the order Systems() gives, repeats included, so a system installed twice shows up twice.
std::vector<std::string> Names(const hh::Engine& engine) {
    std::vector<std::string> out;
    for (hh::System* s : engine.Systems())
        out.push_back(NameOf(s));
    return out;
}

// Compared as a whole list: a missing, extra, repeated or moved system fails.
const std::vector<std::string> kRunOrder{"http",    "ads",    "ui",    "focus",
                                         "hudkeys", "run",    "nav",   "physics",
                                         "events",  "tweens", "audio", "renderer"};

TEST(InstallSystems, EverySystemOnceInStageOrder) {
    hh::test::GameHarness game;
    EXPECT_EQ(Names(game.GetEngine()), kRunOrder);
    // Checks the stages themselves, whatever kRunOrder says. Neighbours may share a stage, but
    // none may come before its predecessor's.
    hh::SystemStage last = hh::SystemStage::Input;
    for (hh::System* s : game.GetEngine().Systems()) {
        EXPECT_GE(s->Stage(), last);
        last = s->Stage();
    }
}

// Running the scene for half a second gives its colliders time to act. A physics world installed
// on demand would then show as a second or misplaced "physics".
TEST(InstallSystems, ScenesWithCollidersLeaveTheOrderAsItWas) {
    hh::test::GameHarness game;
    game.Load("TestDrive");
    game.Advance(0.5);
    EXPECT_EQ(Names(game.GetEngine()), kRunOrder);
}

} // namespace
