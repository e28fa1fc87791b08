// SPDX-License-Identifier: GPL-3.0-or-later
// The horn: sounds while its button is held and falls silent the moment it is let go, or the
// moment the button goes away while held.
#include "gameplay/HornKVZ.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sound/AudioSystem.h"
#include "engine/sound/NullAudioOutput.h"
#include "engine/sound/SoundSynth.h"
#include "engine/ui/UiScript.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

// How a held horn can end. A fourth value needs its own case in the test's switch, a place in the
// Values list and a name in the name generator, whose default would otherwise repeat
// "ButtonHidden".
enum class Release { PointerUp, HornDisabled, ButtonHidden };

// One button carrying a source and the horn, with the audio system added to the engine first. The
// parameter decides how the hold ends.
class Horn : public testing::TestWithParam<Release> {
protected:
    Horn() {
        Log::SetEcho(false);
        audio_ = &engine_.AddSystem<AudioSystem>();
        button_ = GameObject::Create("HornButton");
        source_ = button_->AddComponent<AudioSource>();
        source_->Clip = synth::Horn(48000);
        // Looping lets a hold outlast the clip. With PlayOnAwake off, any sound must come from the
        // press.
        source_->Loop = true;
        source_->PlayOnAwake = false;
        horn_ = button_->AddComponent<HornKVZ>();
    }
    // Loudest sample mixed in the next frame.
    float NextFramePeak() {
        // The step comes first, since the peak read is that of the last frame mixed.
        engine_.Step(1.0 / 60.0);
        return audio_->Null()->LastPeak();
    }

    Engine engine_;
    AudioSystem* audio_ = nullptr;
    GameObject* button_ = nullptr;
    AudioSource* source_ = nullptr;
    HornKVZ* horn_ = nullptr;
};

} // namespace

TEST_P(Horn, SoundsWhileHeldAndStopsAtOnce) {
    EXPECT_FALSE(source_->IsPlaying());
    ASSERT_EQ(PointerDownOn(*button_), "");
    EXPECT_TRUE(source_->IsPlaying());
    engine_.Advance(2.0); // held well past one pass of the clip
    EXPECT_TRUE(source_->IsPlaying());
    EXPECT_GT(NextFramePeak(), 0.01f);

    // Only PointerUp sends a release. In the other two cases the horn gets no pointer event, so it
    // has to stop because it was disabled or its object deactivated.
    switch (GetParam()) {
    case Release::PointerUp:
        ASSERT_EQ(PointerUpOn(*button_), "");
        break;
    case Release::HornDisabled:
        horn_->SetEnabled(false);
        break;
    case Release::ButtonHidden:
        button_->SetActive(false);
        break;
    }
    // No step has run since the release, so the call itself must have stopped the source.
    EXPECT_FALSE(source_->IsPlaying()) << "in the same frame, not at the end of the clip";
    // Exactly zero: not even a fading tail is allowed.
    EXPECT_EQ(NextFramePeak(), 0.0f);
    engine_.Advance(1.0);
    EXPECT_FALSE(source_->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Releases, Horn,
                         testing::Values(Release::PointerUp, Release::HornDisabled,
                                         Release::ButtonHidden),
                         [](const auto& info) {
                             switch (info.param) {
                             case Release::PointerUp:
                                 return std::string("PointerUp");
                             case Release::HornDisabled:
                                 return std::string("HornDisabled");
                             default:
                                 return std::string("ButtonHidden");
                             }
                         });

TEST(HornWithoutSource, PressAndReleaseOnlyWarnOnce) {
    Log::SetEcho(false);
    // The count below is exact, so lines logged earlier must go.
    Log::Clear();
    Engine engine;
    engine.AddSystem<AudioSystem>();
    GameObject* button = GameObject::Create("HornButton");
    button->AddComponent<HornKVZ>();
    EXPECT_EQ(PointerDownOn(*button), "");
    EXPECT_EQ(PointerUpOn(*button), "");
    // A second press is what would repeat the warning if it were not remembered.
    EXPECT_EQ(PointerDownOn(*button), "");
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(Log::Count("Warning: HornKVZ 'HornButton' has no AudioSource to sound"), 1);
}
