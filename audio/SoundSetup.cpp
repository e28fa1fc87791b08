// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SoundSetup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/sound/AudioSystem.h"
#include "engine/sound/SoundSynth.h"

namespace {

// Builds the mixer's group tree and the sound manager's scene object. The group getters all run
// the same routine, which looks each group up by name before adding it, so they can be called
// repeatedly and in any order. The object builder fetches its output groups through those getters,
// then wires the clips and sources into the manager's fields.
hh::GroupId Ensure(hh::Mixer& mixer, const char* name, hh::GroupId parent) {
    // The parent counts only when the group is added; one that already exists keeps its place in
    // the tree.
    const hh::GroupId id = mixer.FindGroup(name);
    return id != hh::kNoGroup ? id : mixer.AddGroup(name, parent);
}

hh::MixerGroup EnsureGroups(const char* which) {
    hh::AudioSystem* audio = hh::AudioSystem::Current();
    if (!audio)
        return {};
    hh::Mixer& mixer = audio->GetMixer();
    // Parents come before children, since each call needs the id returned by the one above it.
    const hh::GroupId bus = Ensure(mixer, kEffectsGroup, hh::kMasterGroup);
    const hh::GroupId game = Ensure(mixer, kGameSoundGroup, bus);
    Ensure(mixer, kEngineGroup, game);
    Ensure(mixer, kJinglesGroup, bus);
    Ensure(mixer, kMusicGroup, hh::kMasterGroup);
    // Refused harmlessly when already exposed.
    mixer.ExposeParameter(SoundManager::SfxParameter, game);
    return audio->Group(which);
}

hh::AudioSource* AddSource(hh::GameObject* object, hh::ClipPtr clip, const hh::MixerGroup& group,
                           bool loop, bool playOnAwake, float volume) {
    auto* source = object->AddComponent<hh::AudioSource>();
    source->Clip = std::move(clip);
    source->OutputGroup = group;
    source->Loop = loop;
    source->PlayOnAwake = playOnAwake;
    source->Volume = volume;
    return source;
}

} // namespace

hh::AudioMixer ConfigureGameMixer() {
    return EnsureGroups(kGameSoundGroup).GetMixer();
}

hh::MixerGroup GameSoundGroup() {
    return EnsureGroups(kGameSoundGroup);
}

hh::MixerGroup MusicGroup() {
    return EnsureGroups(kMusicGroup);
}

hh::MixerGroup EngineGroup() {
    return EnsureGroups(kEngineGroup);
}

hh::MixerGroup JinglesGroup() {
    return EnsureGroups(kJinglesGroup);
}

SoundManager* BuildSoundManagerObject() {
    hh::ConstructionScope build; // fields are filled before anything comes to life
    const hh::SynthClips& clips = hh::StandardClips();
    const hh::MixerGroup effects = GameSoundGroup();

    hh::GameObject* object = hh::GameObject::Create("SoundManager");
    auto* manager = object->AddComponent<SoundManager>();
    manager->gameSound = effects;
    manager->buttonClick = clips.Click;
    manager->TrailerAttach = clips.CouplingClunk;
    manager->failure = clips.Failure;
    manager->success = clips.Success;
    // This source sits on the manager's own object, where PlayOnOwnSource looks for it. It has no
    // clip because PlayOneShot is handed one on each call.
    AddSource(object, nullptr, effects, false, false, 1.0f);
    manager->engineSound = EngineGroup();
    manager->JingleSource = AddSource(hh::GameObject::Create("JingleSound", object), nullptr,
                                      JinglesGroup(), false, false, 1.0f);

    manager->backgroundLoop = AddSource(hh::GameObject::Create("backgroundLoop", object),
                                        clips.MusicLoop, MusicGroup(), true, true, 0.6f);
    // Looping but not playing on awake, it stays silent until PlayReverseBeep and then repeats
    // until StopReverseBeep. Its output is the effects group, so StopSound mutes it too.
    manager->BeepSound = AddSource(hh::GameObject::Create("BeepSound", object), clips.Beep, effects,
                                   true, false, 0.8f);
    return manager;
}
