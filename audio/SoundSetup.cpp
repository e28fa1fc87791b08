// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SoundSetup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/sound/AudioSystem.h"
#include "engine/sound/SoundSynth.h"

namespace {

hh::MixerGroup EnsureGroups(const char* which) {
    hh::AudioSystem* audio = hh::AudioSystem::Current();
    if (!audio)
        return {};
    const hh::MixerGroup effects = audio->Group(kGameSoundGroup);
    // Refused harmlessly when already exposed.
    audio->GetMixer().ExposeParameter(SoundManager::SfxParameter, effects.Id());
    const hh::MixerGroup music = audio->Group(kMusicGroup);
    return std::string_view(which) == kMusicGroup ? music : effects;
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
    AddSource(object, nullptr, effects, false, false, 1.0f);

    manager->backgroundLoop = AddSource(hh::GameObject::Create("backgroundLoop", object),
                                        clips.MusicLoop, MusicGroup(), true, true, 0.6f);
    manager->BeepSound = AddSource(hh::GameObject::Create("BeepSound", object), clips.Beep, effects,
                                   true, false, 0.8f);
    return manager;
}
