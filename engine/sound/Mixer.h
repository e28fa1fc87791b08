// SPDX-License-Identifier: GPL-3.0-or-later
// The software mixer: a fixed pool of voices (clip, volume, pitch, loop) routed through a tree of
// groups whose volumes are in decibels, some of them exposed as named parameters. The main thread
// starts, stops and changes voices; an output (the audio device's thread, or the null output on
// the virtual clock) pulls mixed stereo frames with Render().
//
// Threading: one short mutex guards the voice and group state. Render() holds it for one block and
// never allocates or frees; voices that end there are only marked, and Update() (main thread)
// releases their clips and records their end.
#pragma once

#include "engine/sound/AudioClip.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// The mixer's decibel scale: 0 unattenuated, -80 silent (exactly zero gain), at most +20.
constexpr float kSilentDecibels = -80.0f;
constexpr float kMaxDecibels = 20.0f;
float DecibelsToGain(float decibels);

using GroupId = int;
constexpr GroupId kNoGroup = -1;
constexpr GroupId kMasterGroup = 0;

// A voice, by slot and generation: it reads as not playing once its slot is reused.
struct VoiceId {
    uint32_t Index = UINT32_MAX;
    uint32_t Generation = 0;
    bool Valid() const { return Index != UINT32_MAX; }
    friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

struct VoiceParams {
    GroupId Group = kMasterGroup;
    float Volume = 1.0f; // linear, 0..1 (more amplifies)
    float Pitch = 1.0f;  // playback rate; 2 is an octave up and half as long
    bool Loop = false;
};

// How a recorded play ended.
enum class PlayEnd { Playing, Ended, Stopped, Stolen };

// What played, for tests and state dumps. Times are on the mixer's clock (seconds rendered).
struct PlayRecord {
    std::string Clip;
    std::string Group;
    double Start = 0.0;
    double Stop = -1.0; // -1 while playing
    float Volume = 1.0f;
    float Pitch = 1.0f;
    bool Loop = false;
    PlayEnd End = PlayEnd::Playing;
};

struct MixerOptions {
    int SampleRate = 48000;
    int MaxVoices = 64;
    bool Record = false;
    // Only the newest records are kept, so a long headless run does not grow without bound.
    int MaxRecords = 4096;
};

class Mixer {
public:
    static constexpr int kChannels = 2;
    // Gain changes glide over this many frames, so volume steps and mutes do not click.
    static constexpr int kRampFrames = 96;

    explicit Mixer(const MixerOptions& options = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }
    int MaxVoices() const { return int(voices_.size()); }

    // Groups. "Master" exists from the start; a group's gain is its own times its parents'.
    GroupId AddGroup(std::string name, GroupId parent = kMasterGroup);
    GroupId FindGroup(std::string_view name) const; // kNoGroup if there is none
    std::string GroupName(GroupId group) const;
    void SetGroupVolume(GroupId group, float decibels);
    float GroupVolume(GroupId group) const;

    // Exposed parameters: a name bound to a group's volume, set and read in decibels.
    bool ExposeParameter(std::string name, GroupId group); // false if the name is taken
    bool SetFloat(std::string_view name, float decibels);  // false if no such parameter
    bool GetFloat(std::string_view name, float& decibels) const;

    // Voices. Play() starts at the clip's beginning; with every voice busy it takes over the
    // oldest one-shot (never a loop), and with only loops left it refuses (an invalid id).
    VoiceId Play(ClipPtr clip, const VoiceParams& params);
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    void SetVolume(VoiceId voice, float volume);
    void SetPitch(VoiceId voice, float pitch);
    void SetLoop(VoiceId voice, bool loop);
    void SetGroup(VoiceId voice, GroupId group);
    double Position(VoiceId voice) const; // seconds into the clip, 0 if not playing
    int PlayingCount() const;

    // Main thread, once per frame: releases voices that ended and records their end.
    void Update();

    // Any one thread at a time (the output's): mixes `frames` stereo frames into `out`,
    // overwriting it, through the limiter. Never allocates.
    void Render(float* out, int frames);
    // Moves every play head on by `frames` exactly as Render would, making no samples: for an
    // output nobody listens to, where only when sounds end matters.
    void Advance(int frames);
    uint64_t FramesRendered() const;
    double Clock() const { return double(FramesRendered()) / sampleRate_; }

    // The limiter: a peak above kLimitPeak is turned down at once (no sample ever passes it)
    // and the gain comes back over about kLimitReleaseSeconds, so a loud moment (horn, engine,
    // rain, beep and thunder together) never clips. The gain in force now, 1 when idle.
    static constexpr float kLimitPeak = 0.89f; // -1 dBFS
    static constexpr float kLimitReleaseSeconds = 0.25f;
    float LimiterGain() const;

    // Records of what played (main thread).
    std::vector<PlayRecord> Records() const;
    void ClearRecords();

private:
    enum class VoiceState : uint8_t { Free, Playing, Ended };
    struct Voice {
        ClipPtr Clip; // references change on the main thread only
        const float* Data = nullptr;
        int64_t Frames = 0;
        int Channels = 1;
        double Position = 0.0; // in clip frames
        double Rate = 1.0;     // clip frames per output frame
        float ClipRateRatio = 1.0f;
        float Volume = 1.0f;
        float Pitch = 1.0f;
        float Gain = 0.0f; // the gain last applied, glides towards the target
        bool Loop = false;
        bool Primed = false; // Gain holds a real value (a new voice starts at its target)
        GroupId Group = kMasterGroup;
        VoiceState State = VoiceState::Free;
        uint32_t Generation = 0;
        uint64_t Serial = 0;
        uint64_t EndFrame = 0;
        int64_t Record = -1; // absolute number of its record, -1 for none
    };
    struct Group {
        std::string Name;
        GroupId Parent = kNoGroup;
        float Decibels = 0.0f;
    };
    struct Parameter {
        std::string Name;
        GroupId Group = kNoGroup;
    };

    Voice* Lookup(VoiceId id);
    const Voice* Lookup(VoiceId id) const;
    void ReapLocked();
    void FreeLocked(Voice& voice, PlayEnd end, double when);
    template <bool kMake> void MixVoice(Voice& voice, float target, float* out, int frames);
    template <bool kMake> void RenderVoices(float* out, int frames);
    bool ValidGroup(GroupId group) const { return group >= 0 && group < int(groups_.size()); }

    const int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<Group> groups_;
    std::vector<float> groupGains_; // scratch for Render, sized with groups_
    std::vector<Parameter> parameters_;
    std::deque<PlayRecord> records_;
    int64_t recordBase_ = 0; // absolute number of records_.front()
    size_t maxRecords_ = 4096;
    bool record_ = false;
    uint64_t frames_ = 0;
    uint64_t serial_ = 0;
    float limiterGain_ = 1.0f; // the output thread's
    float limiterRelease_ = 0.0f;
};

} // namespace hh
