// SPDX-License-Identifier: GPL-3.0-or-later
// Scene configuration of the game's audio, for the scene builders: the mixer's groups with the
// exposed effects volume, and the sound manager's scene object with its clips and sources.
#pragma once

#include "audio/SoundManager.h"
#include "engine/sound/AudioMixer.h"

// Effects ("gameSound": interface sounds, the beep, the tractor's engine sounds, the horn, rain,
// thunder), its volume exposed as "Sfx"; music in a group of its own, so that muting the effects
// on pause leaves the music playing.
constexpr const char* kGameSoundGroup = "gameSound";
constexpr const char* kMusicGroup = "Music";
// The tree under "Master": "Effects" (the effects slider) holds "gameSound" (the "Sfx" volume,
// muted on pause and level end), which holds "Engine" (the engine slider); and "Jingles", the
// level's end, which that mute leaves alone.
constexpr const char* kEffectsGroup = "Effects";
constexpr const char* kEngineGroup = "Engine";
constexpr const char* kJinglesGroup = "Jingles";

// The current engine's mixer with those groups, made on first use. Empty when the engine has no
// audio system.
hh::AudioMixer ConfigureGameMixer();
hh::MixerGroup GameSoundGroup();
hh::MixerGroup MusicGroup();
hh::MixerGroup EngineGroup();
hh::MixerGroup JinglesGroup();

// Creates the "SoundManager" object in the scene being built: the manager (first, so that a later
// copy is gone before its sources start), its own one-shot source, and the children
// "backgroundLoop" (the music, playing from creation at volume 0.6) and "BeepSound" (the looped
// reverse beep). Clips are the synthesised ones.
SoundManager* BuildSoundManagerObject();
