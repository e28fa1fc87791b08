// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound/Mixer.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace hh {

namespace {

// Mixes a fixed pool of voices through a tree of group gains and a limiter, or only moves the play
// heads on. A voice goes from Free to Playing in Play, may be marked Ended by MixVoice, and
// returns to Free through FreeLocked, which also closes its play record. Lookup, ValidGroup,
// MixVoice and the methods ending in Locked expect the caller to hold mutex_, which is not
// recursive. Group ids are indices into groups_, and groups are only ever added.
float CleanVolume(float volume) {
    return std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
}

// Pitch 0 holds the voice still; past 16 the linear resampler would only skip samples.
float CleanPitch(float pitch) {
    // Clamping alone would not catch NaN, whose comparisons are all false. NaN and infinity become
    // normal speed, while -2 becomes 0 and 40 becomes 16.
    return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 16.0f) : 1.0f;
}

} // namespace

// Twenty decibels is a factor of ten in amplitude: -20 gives 0.1 and +20 gives 10. The negated
// test below also turns NaN into silence.
float DecibelsToGain(float decibels) {
    // -80 and below is silence, not a very quiet 0.0001: a mute must never leak.
    if (!(decibels > kSilentDecibels))
        return 0.0f;
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

Mixer::Mixer(const MixerOptions& options)
    : sampleRate_(options.SampleRate), voices_(size_t(std::max(options.MaxVoices, 1))),
      maxRecords_(size_t(std::max(options.MaxRecords, 1))), record_(options.Record) {
    HH_ASSERT(options.SampleRate > 0, "the mixer needs a positive sample rate");
    // Must be the first group, since kMasterGroup is index 0.
    groups_.push_back(Group{"Master", kNoGroup, 0.0f});
    groupGains_.resize(1);
    // The share of the missing gain won back per frame. At 48000 Hz the release spans 12000
    // frames, so this is about 1/12000, and after those frames roughly 37% of the reduction is
    // left.
    limiterRelease_ = 1.0f - std::exp(-1.0f / (kLimitReleaseSeconds * float(sampleRate_)));
}

GroupId Mixer::AddGroup(std::string name, GroupId parent) {
    std::lock_guard lock(mutex_);
    HH_ASSERT(ValidGroup(parent), "a mixer group's parent must be an existing group");
    // The parent already exists, so its index is lower than the child's, which the single pass in
    // RenderVoices relies on.
    groups_.push_back(Group{std::move(name), parent, 0.0f});
    // Sized here so that rendering never has to allocate.
    groupGains_.resize(groups_.size());
    return GroupId(groups_.size() - 1);
}

GroupId Mixer::FindGroup(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].Name == name)
            return GroupId(i);
    }
    return kNoGroup;
}

std::string Mixer::GroupName(GroupId group) const {
    std::lock_guard lock(mutex_);
    return ValidGroup(group) ? groups_[size_t(group)].Name : std::string();
}

void Mixer::SetGroupVolume(GroupId group, float decibels) {
    if (std::isnan(decibels)) {
        Log::Warning("Mixer: ignored a group volume that is not a number");
        return;
    }
    std::lock_guard lock(mutex_);
    if (ValidGroup(group))
        groups_[size_t(group)].Decibels = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
}

float Mixer::GroupVolume(GroupId group) const {
    std::lock_guard lock(mutex_);
    return ValidGroup(group) ? groups_[size_t(group)].Decibels : kSilentDecibels;
}

bool Mixer::ExposeParameter(std::string name, GroupId group) {
    std::lock_guard lock(mutex_);
    HH_ASSERT(ValidGroup(group), "an exposed parameter must name an existing group");
    for (const auto& p : parameters_) {
        if (p.Name == name)
            return false;
    }
    parameters_.push_back(Parameter{std::move(name), group});
    return true;
}

bool Mixer::SetFloat(std::string_view name, float decibels) {
    GroupId group = kNoGroup;
    {
        // This scope releases the mutex before SetGroupVolume locks it again; holding it across
        // that call would deadlock.
        std::lock_guard lock(mutex_);
        for (const auto& p : parameters_) {
            if (p.Name == name)
                group = p.Group;
        }
    }
    if (group == kNoGroup)
        return false;
    SetGroupVolume(group, decibels);
    return true;
}

bool Mixer::GetFloat(std::string_view name, float& decibels) const {
    std::lock_guard lock(mutex_);
    for (const auto& p : parameters_) {
        if (p.Name == name) {
            // No range check is needed: ExposeParameter accepted only an existing group.
            decibels = groups_[size_t(p.Group)].Decibels;
            return true;
        }
    }
    return false;
}

// A default id fails the range check, and an id from an earlier use of the slot fails on the
// generation. Ended voices are still found until they are reaped, so callers that care also test
// the state.
Mixer::Voice* Mixer::Lookup(VoiceId id) {
    if (id.Index >= voices_.size())
        return nullptr;
    Voice& v = voices_[id.Index];
    return v.State != VoiceState::Free && v.Generation == id.Generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Lookup(VoiceId id) const {
    return const_cast<Mixer*>(this)->Lookup(id);
}

void Mixer::FreeLocked(Voice& voice, PlayEnd end, double when) {
    // Record numbers are absolute, so they survive the dropping of old records. With recordBase_
    // 10 and three records, number 12 is index 2, while 9 has been dropped and is skipped, as is
    // -1.
    if (voice.Record >= recordBase_ && voice.Record < recordBase_ + int64_t(records_.size())) {
        PlayRecord& r = records_[size_t(voice.Record - recordBase_)];
        r.Stop = when;
        r.End = end;
    }
    // May free the clip's samples, which is why the render path only marks voices as ended. Data
    // points into the clip and is cleared with it.
    voice.Clip.reset();
    voice.Data = nullptr;
    voice.State = VoiceState::Free;
    voice.Record = -1;
    voice.Primed = false;
}

void Mixer::ReapLocked() {
    for (Voice& v : voices_) {
        // Uses the frame where the sound ended, not the time of reaping: EndFrame 24000 at 48000
        // Hz is recorded as 0.5 s.
        if (v.State == VoiceState::Ended)
            FreeLocked(v, PlayEnd::Ended, double(v.EndFrame) / sampleRate_);
    }
}

VoiceId Mixer::Play(ClipPtr clip, const VoiceParams& params) {
    // An empty clip has no sample to read, and wrapping a loop by zero frames would give NaN.
    if (!clip || clip->Frames() == 0)
        return {};
    std::unique_lock lock(mutex_);
    // Ended voices still occupy their slots, so without this a sounding one-shot could be stolen
    // while a finished voice holds a slot.
    ReapLocked();
    Voice* slot = nullptr;
    for (Voice& v : voices_) {
        if (v.State == VoiceState::Free) {
            slot = &v;
            break;
        }
    }
    if (!slot) {
        // Everything is busy: the oldest one-shot is the least missed. Loops (engine, music,
        // rain) are never cut off for a click.
        for (Voice& v : voices_) {
            // Serials rise with each play, so the lowest is the oldest: among 7, 9 and 12, voice 7
            // goes.
            if (!v.Loop && (!slot || v.Serial < slot->Serial))
                slot = &v;
        }
        if (!slot) {
            // Unlocked first, so the output's thread does not wait on logging.
            lock.unlock();
            Log::Warning("Mixer: every voice is held by a loop; \"" + clip->Name +
                         "\" was not played");
            return {};
        }
        FreeLocked(*slot, PlayEnd::Stolen, double(frames_) / sampleRate_);
    }
    Voice& v = *slot;
    const GroupId group = ValidGroup(params.Group) ? params.Group : kMasterGroup;
    // Stays valid when the clip pointer is moved into the voice below, since only the pointer
    // moves and the voice keeps the clip alive.
    v.Data = clip->Samples.data();
    v.Frames = clip->Frames();
    v.Channels = clip->Channels;
    // A 44100 Hz clip in a 48000 Hz mixer advances 0.91875 clip frames per output frame at pitch
    // 1.
    v.ClipRateRatio = float(double(clip->SampleRate) / sampleRate_);
    v.Position = 0.0;
    v.Volume = CleanVolume(params.Volume);
    v.Pitch = CleanPitch(params.Pitch);
    v.Rate = double(v.Pitch) * v.ClipRateRatio;
    v.Loop = params.Loop;
    v.Group = group;
    // Makes the first block start at the full target gain instead of gliding from the slot's
    // previous sound.
    v.Primed = false;
    v.State = VoiceState::Playing;
    v.Serial = ++serial_;
    // Makes every id handed out earlier for this slot stale.
    ++v.Generation;
    v.Record = -1;
    if (record_) {
        records_.push_back(PlayRecord{clip->Name, groups_[size_t(group)].Name,
                                      double(frames_) / sampleRate_, -1.0, v.Volume, v.Pitch,
                                      v.Loop, PlayEnd::Playing});
        // Numbered before the oldest is dropped. With a limit of 4096, the 4097th record gets
        // number 4096; the base then becomes 1 and the number maps to index 4095.
        v.Record = recordBase_ + int64_t(records_.size()) - 1;
        if (records_.size() > maxRecords_) {
            records_.pop_front();
            ++recordBase_;
        }
    }
    v.Clip = std::move(clip);
    return VoiceId{uint32_t(&v - voices_.data()), v.Generation};
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = Lookup(id);
    if (!v)
        return;
    // A voice that finished but was not yet reaped keeps its natural end instead of being recorded
    // as stopped.
    if (v->State == VoiceState::Ended)
        FreeLocked(*v, PlayEnd::Ended, double(v->EndFrame) / sampleRate_);
    else
        FreeLocked(*v, PlayEnd::Stopped, double(frames_) / sampleRate_);
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    // Reaped first so that voices already finished are recorded as ended, not stopped.
    ReapLocked();
    for (Voice& v : voices_) {
        if (v.State == VoiceState::Playing)
            FreeLocked(v, PlayEnd::Stopped, double(frames_) / sampleRate_);
    }
}

bool Mixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Lookup(id);
    return v && v->State == VoiceState::Playing;
}

void Mixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Lookup(id))
        v->Volume = CleanVolume(volume);
}

void Mixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Lookup(id)) {
        v->Pitch = CleanPitch(pitch);
        // Rate is a cached product and must be recomputed whenever the pitch changes.
        v->Rate = double(v->Pitch) * v->ClipRateRatio;
    }
}

void Mixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Lookup(id))
        v->Loop = loop;
}

void Mixer::SetGroup(VoiceId id, GroupId group) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Lookup(id))
        v->Group = ValidGroup(group) ? group : kMasterGroup;
}

double Mixer::Position(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Lookup(id);
    if (!v || v->State != VoiceState::Playing)
        return 0.0;
    // Ratio times mixer rate gives back the clip's own rate: 0.91875 * 48000 is 44100, so position
    // 22050 reads as 0.5 s.
    return v->Position / (double(v->ClipRateRatio) * sampleRate_);
}

int Mixer::PlayingCount() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_)
        n += v.State == VoiceState::Playing;
    return n;
}

void Mixer::Update() {
    std::lock_guard lock(mutex_);
    ReapLocked();
}

uint64_t Mixer::FramesRendered() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<PlayRecord> Mixer::Records() const {
    std::lock_guard lock(mutex_);
    return std::vector<PlayRecord>(records_.begin(), records_.end());
}

void Mixer::ClearRecords() {
    std::lock_guard lock(mutex_);
    // Moves the base past the cleared records, so a voice still playing cannot write its end into
    // a newer one. After clearing five, the base is 5 and number 3 no longer matches.
    recordBase_ += int64_t(records_.size());
    records_.clear();
}

template <bool kMake> void Mixer::MixVoice(Voice& v, float target, float* out, int frames) {
    if (!v.Primed) {
        v.Gain = target;
        v.Primed = true;
    }
    const float start = v.Gain;
    // A block shorter than the ramp shortens it, a 64-frame block ramping over 64, so the glide is
    // complete within the block and Gain can be set to the target below.
    const int ramp = start == target ? 0 : std::min(kRampFrames, frames);
    const double n = double(v.Frames);
    const double rate = v.Rate;
    double pos = v.Position;
    v.Gain = target;

    // Both ends must be silent: a voice just muted still needs the full path to fade out.
    if (start == 0.0f && target == 0.0f) {
        // Silent: only the play head moves, so a muted one-shot still ends on time and a muted
        // loop comes back in step.
        const double end = pos + rate * frames;
        if (end < n) {
            v.Position = end;
        } else if (v.Loop) {
            v.Position = std::fmod(end, n);
        } else {
            v.State = VoiceState::Ended;
            // Rounded up to whole output frames: with n 100, pos 90 and rate 4, 2.5 steps end
            // after 3 frames. Rate cannot be 0 here, because then end would equal pos, which is
            // below n.
            v.EndFrame = frames_ + uint64_t(std::ceil((n - pos) / rate));
        }
        return;
    }

    const float* d = v.Data;
    const int64_t last = v.Frames - 1;
    // One step of the play head after frame i; false once a one-shot has ended. Both paths
    // below take the same steps, so a voice mixed without samples ends on the very same frame.
    const auto step = [&](int i) {
        pos += rate;
        if (pos < n)
            return true;
        if (v.Loop) {
            // A remainder, not one subtraction, because a step can exceed a short clip: 1 + 16 in
            // a 3-frame loop lands on 2.
            pos = std::fmod(pos, n);
            return true;
        }
        v.State = VoiceState::Ended;
        v.EndFrame = frames_ + uint64_t(i + 1);
        return false;
    };
    for (int i = 0; i < frames; ++i) {
        // The caller passes a null buffer in this mode, so nothing below may run.
        if constexpr (!kMake) {
            if (!step(i))
                break;
            continue;
        }
        // Fading from 1 to 0 over 96 frames, frame 0 gets 95/96 and frame 95 gets exactly 0.
        const float g = i < ramp ? start + (target - start) * float(i + 1) / float(ramp) : target;
        // pos stays in [0, n), so truncation rounds down and i0 never passes the last frame.
        const int64_t i0 = int64_t(pos);
        const float frac = float(pos - double(i0));
        // The sample after the last is the first again for a loop (seamless), silence otherwise.
        const int64_t i1 = i0 < last ? i0 + 1 : (v.Loop ? 0 : -1);
        float left, right;
        if (v.Channels == 1) {
            const float s0 = d[i0];
            const float s1 = i1 >= 0 ? d[i1] : 0.0f;
            // Linear interpolation: at position 2.25, samples 0.4 and 0.8 give 0.5. Mono goes to
            // both sides at full level.
            left = right = s0 + (s1 - s0) * frac;
        } else {
            const float l0 = d[2 * i0], r0 = d[2 * i0 + 1];
            const float l1 = i1 >= 0 ? d[2 * i1] : 0.0f, r1 = i1 >= 0 ? d[2 * i1 + 1] : 0.0f;
            left = l0 + (l1 - l0) * frac;
            right = r0 + (r1 - r0) * frac;
        }
        // Adds to what earlier voices wrote, which is why Render clears the buffer first.
        out[2 * i] += left * g;
        out[2 * i + 1] += right * g;
        if (!step(i))
            break;
    }
    v.Position = pos;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0)
        return;
    std::fill(out, out + size_t(frames) * kChannels, 0.0f);
    // The mutex is held only inside this call; the limiter below works on the output buffer after
    // it is released.
    RenderVoices<true>(out, frames);
    // Instant attack, smooth release: the gain drops to whatever keeps this frame under the
    // peak and glides back up.
    float gain = limiterGain_;
    for (int f = 0; f < frames; ++f) {
        float* frame = out + size_t(f) * kChannels;
        float peak = 0.0f;
        for (int c = 0; c < kChannels; ++c)
            peak = std::max(peak, std::fabs(frame[c]));
        // With gain 1, a peak of 2 wants 0.445 and the gain drops there at once. A following peak
        // of 0.5 wants 1, so the gain starts to climb.
        const float wanted = peak * gain > kLimitPeak ? kLimitPeak / peak : 1.0f;
        if (wanted < gain)
            gain = wanted;
        else
            gain += (1.0f - gain) * limiterRelease_;
        // The release step may have lifted the gain just past what this frame allows, so it is
        // capped again. Both channels get the same factor, which keeps the stereo balance.
        const float applied = std::min(gain, peak > 0.0f ? kLimitPeak / peak : 1.0f);
        for (int c = 0; c < kChannels; ++c)
            frame[c] *= applied;
    }
    // Carried into the next block, so a release continues smoothly across block borders.
    limiterGain_ = gain;
}

float Mixer::LimiterGain() const {
    return limiterGain_;
}

void Mixer::Advance(int frames) {
    // Leaves the limiter alone, since there are no peaks to measure.
    if (frames > 0)
        RenderVoices<false>(nullptr, frames);
}

template <bool kMake> void Mixer::RenderVoices(float* out, int frames) {
    std::lock_guard lock(mutex_);
    // Parents come before their children, so one pass folds the chain of gains.
    for (size_t g = 0; g < groups_.size(); ++g) {
        // Gains multiply down the tree: a group at 0.5 under a parent at 0.5 comes out at 0.25.
        const float own = DecibelsToGain(groups_[g].Decibels);
        groupGains_[g] =
            groups_[g].Parent == kNoGroup ? own : own * groupGains_[size_t(groups_[g].Parent)];
    }
    for (Voice& v : voices_) {
        // The target is recomputed for each block, so changes to voice volume, group volume and
        // routing all glide through the same ramp.
        if (v.State == VoiceState::Playing)
            MixVoice<kMake>(v, v.Volume * groupGains_[size_t(v.Group)], out, frames);
    }
    // Moved on only after the voices, because MixVoice counts EndFrame from the block's first
    // frame.
    frames_ += uint64_t(frames);
}

} // namespace hh
