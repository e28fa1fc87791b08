// SPDX-License-Identifier: GPL-3.0-or-later
// Mixing cost per second of audio for a busy scene, and the start-up cost of synthesising the
// game's clips.
#include "engine/sound/Mixer.h"
#include "engine/sound/NullAudioOutput.h"
#include "engine/sound/SoundSynth.h"

#include <benchmark/benchmark.h>

namespace {

// One second of 48 kHz stereo with `voices` voices: half loops at odd pitches (resampled), half
// one-shots restarted as they end, a quarter of the voices in a muted group.
void BM_MixOneSecond(benchmark::State& state) {
    const int voices = int(state.range(0));
    const hh::SynthClips& clips = hh::StandardClips();
    hh::Mixer mixer(hh::MixerOptions{48000, voices + 8, false});
    const hh::GroupId sfx = mixer.AddGroup("gameSound");
    const hh::GroupId muted = mixer.AddGroup("Muted");
    mixer.SetGroupVolume(muted, -80.0f);
    const hh::ClipPtr loops[] = {clips.EngineLoop, clips.Rain, clips.MusicLoop, clips.Horn};
    std::vector<hh::VoiceId> ids(static_cast<size_t>(voices));
    auto params = [&](int i) {
        return hh::VoiceParams{i % 4 == 3 ? muted : sfx, 0.3f, 0.8f + 0.013f * float(i),
                               i % 2 == 0};
    };
    for (int i = 0; i < voices; ++i)
        ids[size_t(i)] = mixer.Play(i % 2 ? clips.Thunder : loops[i % 4], params(i));
    hh::NullAudioOutput out(mixer);
    for (auto _ : state) {
        out.RenderFrames(48000);
        mixer.Update();
        for (int i = 1; i < voices; i += 2) {
            if (!mixer.IsPlaying(ids[size_t(i)]))
                ids[size_t(i)] = mixer.Play(clips.Thunder, params(i));
        }
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = voices;
    state.counters["audio_s_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecond)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// One device-sized block (1024 frames) with 32 voices: the work inside the audio callback.
void BM_RenderBlock1024(benchmark::State& state) {
    const hh::SynthClips& clips = hh::StandardClips();
    hh::Mixer mixer(hh::MixerOptions{48000, 40, false});
    for (int i = 0; i < 32; ++i)
        mixer.Play(clips.EngineLoop, {hh::kMasterGroup, 0.1f, 1.0f + 0.01f * float(i), true});
    std::vector<float> block(1024 * 2);
    for (auto _ : state) {
        mixer.Render(block.data(), 1024);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_RenderBlock1024)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseAllClips(benchmark::State& state) {
    for (auto _ : state) {
        hh::SynthClips clips = hh::SynthClips::Make(48000);
        benchmark::DoNotOptimize(clips.MusicLoop->Samples.data());
    }
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond);

// Each clip alone, to see where start-up time goes.
void BM_SynthesiseClip(benchmark::State& state) {
    using Maker = hh::ClipPtr (*)(int);
    static const std::pair<const char*, Maker> makers[] = {
        {"Click", hh::synth::Click},
        {"Beep", hh::synth::Beep},
        {"CouplingClunk", hh::synth::CouplingClunk},
        {"Success", hh::synth::Success},
        {"Failure", hh::synth::Failure},
        {"EngineLoop", hh::synth::EngineLoop},
        {"Horn", hh::synth::Horn},
        {"Rain", hh::synth::Rain},
        {"Thunder", hh::synth::Thunder},
        {"MusicLoop", hh::synth::MusicLoop}};
    const auto& [name, make] = makers[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) {
        hh::ClipPtr clip = make(48000);
        benchmark::DoNotOptimize(clip->Samples.data());
    }
}
BENCHMARK(BM_SynthesiseClip)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
