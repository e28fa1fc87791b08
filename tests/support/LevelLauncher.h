// A system for tests and benchmarks that takes the game straight into a level: once the first
// scene has made the game manager, it selects the level and loads the driving scene, once.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "scenes/GamePlayScene.h"
#include "state/GameManager.h"

#include <string>

namespace hh::test {

class LevelLauncher : public hh::System {
public:
    explicit LevelLauncher(PlayChoice choice) : choice_(choice) {}
    hh::SystemStage Stage() const override { return hh::SystemStage::Input; }
    bool Launched() const { return launched_; }

    void FrameEnd() override {
        if (launched_ || !GameManager::Instance())
            return;
        launched_ = true;
        if (!SelectLevelForPlay(choice_)) {
            hh::Log::Error("Level " + std::string(LevelModeName(choice_.Mode)) + ":" +
                           std::to_string(choice_.Number) + " cannot be selected");
            return;
        }
        hh::Engine::Current().LoadScene("GamePlayKVZ");
    }

private:
    PlayChoice choice_;
    bool launched_ = false;
};

} // namespace hh::test
