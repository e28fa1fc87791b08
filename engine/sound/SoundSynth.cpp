// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace hh {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Deterministic noise in [-1, 1): the same clip on every run and every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

int Samples(double seconds, int rate) {
    return std::max(1, int(std::lround(seconds * rate)));
}

struct Tone {
    double Frequency = 440.0;
    float Amplitude = 0.5f;
    double Attack = 0.005; // seconds of linear rise
    double Decay = 0.0;    // exponential time constant; 0 holds the level
    double Length = 0.2;   // seconds
    bool Fade = true;      // fade in over Attack and out over the last 5 ms; off for raw loops
    double Phase = 0.0;    // radians at the start
};

// Adds a sine tone at `start` with a recurrence oscillator (no sin() per sample). With `wrap` the
// part past the end continues at the start of the buffer, which makes note tails loop seamlessly.
void AddTone(std::vector<float>& buf, int channels, int channel, int rate, double startSeconds,
             const Tone& t, bool wrap = false) {
    const int frames = int(buf.size()) / channels;
    const int start = int(std::lround(startSeconds * rate));
    const int length = Samples(t.Length, rate);
    const int attack = t.Fade ? std::max(1, Samples(t.Attack, rate)) : 0;
    const int release = t.Fade ? std::min(length, Samples(0.005, rate)) : 0;
    const double w = kTwoPi * t.Frequency / rate;
    const double k = 2.0 * std::cos(w);
    double s1 = std::sin(t.Phase), s2 = std::sin(t.Phase - w);
    const double decayStep = t.Decay > 0.0 ? std::exp(-1.0 / (t.Decay * rate)) : 1.0;
    double env = 1.0;
    for (int i = 0; i < length; ++i) {
        int at = start + i;
        if (at >= frames) {
            if (!wrap)
                break;
            at %= frames;
        }
        float shape = float(env);
        if (i < attack)
            shape *= float(i) / float(attack);
        if (i >= length - release)
            shape *= float(length - i) / float(release);
        buf[size_t(at) * channels + channel] += float(s1) * shape * t.Amplitude;
        const double s0 = k * s1 - s2;
        s2 = s1;
        s1 = s0;
        env *= decayStep;
    }
}

// One-pole low-pass coefficient for a cut-off frequency.
float LowPassCoefficient(double cutoff, int rate) {
    return float(1.0 - std::exp(-kTwoPi * cutoff / rate));
}

// Makes a noise bed seamless: the clip's first `fade` samples blend from the samples that follow
// its end into its own, so the last sample runs on into the first.
std::vector<float> LoopNoise(const std::vector<float>& longer, int length, int fade) {
    std::vector<float> out(longer.begin(), longer.begin() + length);
    for (int i = 0; i < fade; ++i) {
        const float w = float(i) / float(fade);
        out[size_t(i)] = longer[size_t(i)] * w + longer[size_t(length + i)] * (1.0f - w);
    }
    return out;
}

void Normalise(std::vector<float>& buf, float peak) {
    float max = 0.0f;
    for (float s : buf)
        max = std::max(max, std::fabs(s));
    if (max > 0.0f) {
        const float scale = peak / max;
        for (float& s : buf)
            s *= scale;
    }
}

} // namespace

namespace synth {

ClipPtr Click(int rate) {
    std::vector<float> buf = std::vector<float>(size_t(Samples(0.015, rate)));
    AddTone(buf, 1, 0, rate, 0.0, Tone{2200.0, 0.6f, 0.0005, 0.002, 0.015});
    AddTone(buf, 1, 0, rate, 0.0, Tone{4100.0, 0.25f, 0.0005, 0.0012, 0.015});
    Noise noise(7);
    const int burst = Samples(0.002, rate);
    for (int i = 0; i < burst && i < int(buf.size()); ++i)
        buf[size_t(i)] += noise.Next() * 0.2f * float(burst - i) / float(burst);
    Normalise(buf, 0.5f);
    return MakeClip("Click", 1, rate, std::move(buf));
}

ClipPtr Beep(int rate) {
    // A quarter second of tone, a quarter of silence: looped, it beeps twice a second.
    std::vector<float> buf = std::vector<float>(size_t(Samples(0.5, rate)));
    AddTone(buf, 1, 0, rate, 0.0, Tone{1000.0, 0.45f, 0.004, 0.0, 0.25});
    AddTone(buf, 1, 0, rate, 0.0, Tone{3000.0, 0.12f, 0.004, 0.0, 0.25});
    return MakeClip("Beep", 1, rate, std::move(buf));
}

ClipPtr CouplingClunk(int rate) {
    std::vector<float> buf = std::vector<float>(size_t(Samples(0.4, rate)));
    // Thud: a low sine that drops in pitch as it dies away.
    const int thud = Samples(0.25, rate);
    double phase = 0.0;
    for (int i = 0; i < thud; ++i) {
        const double t = double(i) / rate;
        phase += kTwoPi * (60.0 + 60.0 * std::exp(-t / 0.03)) / rate;
        buf[size_t(i)] += float(std::sin(phase) * std::exp(-t / 0.06)) * 0.8f;
    }
    // Clank: inharmonic partials of struck steel, slightly late.
    const double partials[] = {523.0, 1387.0, 2213.0, 3119.0};
    for (int p = 0; p < 4; ++p)
        AddTone(buf, 1, 0, rate, 0.006, Tone{partials[p], 0.3f / float(p + 1), 0.0005, 0.07, 0.3});
    Noise noise(11);
    const int burst = Samples(0.006, rate);
    for (int i = 0; i < burst; ++i)
        buf[size_t(i)] += noise.Next() * 0.5f * float(burst - i) / float(burst);
    Normalise(buf, 0.8f);
    return MakeClip("CouplingClunk", 1, rate, std::move(buf));
}

namespace {

// A bell-like note: fundamental and two overtones.
void AddNote(std::vector<float>& buf, int channels, int channel, int rate, double at,
             double frequency, double length, float amplitude, double decay, bool wrap = false) {
    AddTone(buf, channels, channel, rate, at, Tone{frequency, amplitude, 0.004, decay, length},
            wrap);
    AddTone(buf, channels, channel, rate, at,
            Tone{frequency * 2.0, amplitude * 0.3f, 0.004, decay * 0.6, length}, wrap);
    AddTone(buf, channels, channel, rate, at,
            Tone{frequency * 3.0, amplitude * 0.1f, 0.004, decay * 0.4, length}, wrap);
}

// The same note on both sides of a stereo buffer at two levels, synthesised once. Wraps round.
void AddStereoNote(std::vector<float>& buf, int rate, double at, double frequency, double length,
                   float left, float right, double decay) {
    std::vector<float> note(size_t(Samples(length, rate)));
    AddNote(note, 1, 0, rate, 0.0, frequency, length, 1.0f, decay);
    const size_t frames = buf.size() / 2;
    size_t to = size_t(std::lround(at * rate)) % frames;
    for (float s : note) {
        buf[2 * to] += s * left;
        buf[2 * to + 1] += s * right;
        if (++to == frames)
            to = 0;
    }
}

} // namespace

ClipPtr Success(int rate) {
    std::vector<float> buf = std::vector<float>(size_t(Samples(1.0, rate)));
    const double notes[] = {523.25, 659.25, 783.99, 1046.50}; // C E G C
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        AddNote(buf, 1, 0, rate, 0.11 * i, notes[i], last ? 0.66 : 0.3, 0.4f, last ? 0.25 : 0.12);
    }
    Normalise(buf, 0.7f);
    return MakeClip("Success", 1, rate, std::move(buf));
}

ClipPtr Failure(int rate) {
    std::vector<float> buf = std::vector<float>(size_t(Samples(1.3, rate)));
    const double notes[] = {392.00, 369.99, 349.23, 329.63}; // G F# F E, falling
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        AddNote(buf, 1, 0, rate, 0.22 * i, notes[i], last ? 0.64 : 0.24, 0.4f, last ? 0.35 : 0.2);
        AddNote(buf, 1, 0, rate, 0.22 * i, notes[i] * 0.5, last ? 0.64 : 0.24, 0.25f,
                last ? 0.35 : 0.2);
    }
    Normalise(buf, 0.7f);
    return MakeClip("Failure", 1, rate, std::move(buf));
}

ClipPtr EngineLoop(int rate) {
    // One second holding 25 firing cycles; every partial is a whole number of hertz, so the loop
    // point is seamless. The 5 Hz lope keeps it from sounding like a pure buzz.
    const int length = Samples(1.0, rate);
    std::vector<float> buf = std::vector<float>(size_t(length));
    Noise phases(3);
    const double f0 = 25.0;
    for (int k = 1; k <= 12; ++k) {
        const double w = kTwoPi * f0 * k / rate;
        const double offset = (phases.Next() + 1.0) * kTwoPi;
        const float amp = 0.5f / float(k) * (k % 2 == 0 ? 1.2f : 0.8f);
        const double k2 = 2.0 * std::cos(w);
        double s1 = std::sin(offset), s2 = std::sin(offset - w);
        for (int i = 0; i < length; ++i) {
            buf[size_t(i)] += float(s1) * amp;
            const double s0 = k2 * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
    }
    for (int i = 0; i < length; ++i)
        buf[size_t(i)] *= float(0.85 + 0.15 * std::sin(kTwoPi * 5.0 * i / rate));
    // Mechanical rasp: low-passed noise, made periodic.
    Noise noise(5);
    const int fade = Samples(0.05, rate);
    std::vector<float> rasp = std::vector<float>(size_t(length + fade));
    const float a = LowPassCoefficient(900.0, rate);
    float y = 0.0f;
    for (float& s : rasp) {
        y += a * (noise.Next() - y);
        s = y;
    }
    rasp = LoopNoise(rasp, length, fade);
    for (int i = 0; i < length; ++i)
        buf[size_t(i)] += rasp[size_t(i)] * 0.25f;
    Normalise(buf, 0.6f);
    return MakeClip("EngineLoop", 1, rate, std::move(buf));
}

ClipPtr Horn(int rate) {
    // Two reedy tones a major third apart, whole hertz in a one-second loop.
    const int length = Samples(1.0, rate);
    std::vector<float> buf = std::vector<float>(size_t(length));
    // Scattered phases: partials that all start at zero would line up into one sharp edge.
    Noise phases(13);
    for (double f : {370.0, 466.0}) {
        for (int k = 1; k <= 8; ++k) {
            const double phase = (phases.Next() + 1.0) * kTwoPi;
            AddTone(buf, 1, 0, rate, 0.0,
                    Tone{f * k, 0.4f / float(k), 0.0, 0.0, 1.0, false, phase});
        }
    }
    Normalise(buf, 0.6f);
    return MakeClip("Horn", 1, rate, std::move(buf));
}

ClipPtr Rain(int rate) {
    // Stereo hiss (band-limited noise, different per side) with scattered drops, two seconds.
    const int length = Samples(2.0, rate);
    const int fade = Samples(0.2, rate);
    std::vector<float> buf = std::vector<float>(size_t(length) * 2);
    for (int c = 0; c < 2; ++c) {
        Noise noise(17 + uint32_t(c));
        std::vector<float> bed = std::vector<float>(size_t(length + fade));
        const float lo = LowPassCoefficient(5000.0, rate), hi = LowPassCoefficient(300.0, rate);
        float l = 0.0f, h = 0.0f;
        for (float& s : bed) {
            l += lo * (noise.Next() - l);
            h += hi * (l - h);
            s = l - h;
        }
        // Drops: short decaying ticks at random places (wrapping, so the loop stays seamless).
        std::vector<float> drops = std::vector<float>(size_t(length));
        for (int d = 0; d < 120; ++d) {
            const double at = (noise.Next() + 1.0) * 0.5 * 2.0;
            const double f = 2500.0 + (noise.Next() + 1.0) * 1500.0;
            AddTone(drops, 1, 0, rate, at, Tone{f, 0.15f, 0.0003, 0.004, 0.03}, true);
        }
        bed = LoopNoise(bed, length, fade);
        for (int i = 0; i < length; ++i)
            buf[size_t(i) * 2 + size_t(c)] = bed[size_t(i)] + drops[size_t(i)];
    }
    Normalise(buf, 0.5f);
    return MakeClip("Rain", 2, rate, std::move(buf));
}

ClipPtr Thunder(int rate) {
    const int length = Samples(4.0, rate);
    std::vector<float> buf = std::vector<float>(size_t(length));
    Noise noise(23);
    // Crack: bright noise for a few tens of milliseconds.
    const int crack = Samples(0.08, rate);
    for (int i = 0; i < crack; ++i)
        buf[size_t(i)] += noise.Next() * float(std::exp(-double(i) / (0.02 * rate)));
    // Rumble: twice low-passed noise under a swelling, slowly wobbling envelope.
    const float a = LowPassCoefficient(120.0, rate);
    float y1 = 0.0f, y2 = 0.0f;
    float env = 0.0f;
    for (int i = 0; i < length; ++i) {
        // The envelope moves at a few hertz: once every 32 samples is plenty.
        if (i % 32 == 0) {
            const double t = double(i) / rate;
            env = float((1.0 - std::exp(-t / 0.15)) * std::exp(-t / 1.2) *
                        (0.7 + 0.3 * std::sin(kTwoPi * 1.3 * t) * std::sin(kTwoPi * 0.7 * t)));
        }
        y1 += a * (noise.Next() - y1);
        y2 += a * (y1 - y2);
        buf[size_t(i)] += y2 * env * 12.0f;
    }
    Normalise(buf, 0.9f);
    return MakeClip("Thunder", 1, rate, std::move(buf));
}

ClipPtr MusicLoop(int rate) {
    // Eight seconds at 120 beats a minute: four bars of C, A minor, F, G, with a plucked
    // arpeggio panned a little to each side over a bass line. Tails wrap to the start.
    const int length = Samples(8.0, rate);
    std::vector<float> buf = std::vector<float>(size_t(length) * 2);
    const double beat = 0.5;
    const double chords[4][3] = {{261.63, 329.63, 392.00},
                                 {220.00, 261.63, 329.63},
                                 {174.61, 220.00, 261.63},
                                 {196.00, 246.94, 293.66}};
    const int arpeggio[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            const double root = chords[bar][0] / 2.0;
            AddStereoNote(buf, rate, barStart + b * beat, root, 0.45, 0.22f, 0.22f, 0.18);
        }
        for (int e = 0; e < 8; ++e) {
            const double f = chords[bar][arpeggio[e]] * 2.0;
            const double at = barStart + e * beat / 2.0;
            const bool leftSide = e % 2 == 0;
            AddStereoNote(buf, rate, at, f, 0.4, leftSide ? 0.12f : 0.06f, leftSide ? 0.06f : 0.12f,
                          0.12);
        }
    }
    Normalise(buf, 0.5f);
    return MakeClip("MusicLoop", 2, rate, std::move(buf));
}

} // namespace synth

SynthClips SynthClips::Make(int sampleRate) {
    // Each clip is a pure function of the rate (its noise has its own seed), so the long ones
    // are made side by side: the loading scene waits on them at every launch.
    SynthClips c;
    const std::pair<ClipPtr*, ClipPtr (*)(int)> jobs[] = {{&c.MusicLoop, synth::MusicLoop},
                                                          {&c.Rain, synth::Rain},
                                                          {&c.EngineLoop, synth::EngineLoop},
                                                          {&c.Thunder, synth::Thunder},
                                                          {&c.Success, synth::Success},
                                                          {&c.Failure, synth::Failure},
                                                          {&c.Horn, synth::Horn},
                                                          {&c.CouplingClunk, synth::CouplingClunk},
                                                          {&c.Beep, synth::Beep},
                                                          {&c.Click, synth::Click}};
    std::vector<std::thread> workers;
    for (size_t i = 1; i < std::size(jobs); ++i)
        workers.emplace_back([&job = jobs[i], sampleRate] { *job.first = job.second(sampleRate); });
    *jobs[0].first = jobs[0].second(sampleRate);
    for (std::thread& t : workers)
        t.join();
    return c;
}

const SynthClips& StandardClips() {
    static const SynthClips clips = SynthClips::Make(48000);
    return clips;
}

} // namespace hh
