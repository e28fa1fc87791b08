// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sounds, synthesised in code at start-up so that the repository holds no audio files.
// Every clip is deterministic (fixed noise seeds). Loops are seamless: their partials fit a whole
// number of cycles into the clip, and their noise and note tails wrap round to the start.
#pragma once

#include "engine/sound/AudioClip.h"

namespace hh {

struct SynthClips {
    ClipPtr Click;         // short interface tick
    ClipPtr Beep;          // reverse warning: one beep and a pause, to be looped
    ClipPtr CouplingClunk; // hitch locking: thud and clank
    ClipPtr Success;       // rising jingle
    ClipPtr Failure;       // falling jingle
    ClipPtr EngineLoop;    // idle engine at pitch 1; raise the pitch with engine speed
    ClipPtr Horn;          // two-tone horn, loopable while held
    ClipPtr Rain;          // steady rain, loop
    ClipPtr Thunder;       // crack and rumble
    ClipPtr MusicLoop;     // background music, stereo, loop

    // Synthesises every clip (a few milliseconds; see the sound benchmark).
    static SynthClips Make(int sampleRate = 48000);
};

// The clips at 48 kHz, made on first use and shared for the rest of the run, so that rebuilding a
// scene does not synthesise them again.
const SynthClips& StandardClips();

namespace synth {
ClipPtr Click(int sampleRate);
ClipPtr Beep(int sampleRate);
ClipPtr CouplingClunk(int sampleRate);
ClipPtr Success(int sampleRate);
ClipPtr Failure(int sampleRate);
ClipPtr EngineLoop(int sampleRate);
ClipPtr Horn(int sampleRate);
ClipPtr Rain(int sampleRate);
ClipPtr Thunder(int sampleRate);
ClipPtr MusicLoop(int sampleRate);
} // namespace synth

} // namespace hh
