// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound/AudioMixer.h"

namespace hh {

// Every call locks the weak pointer and keeps that reference until it returns, so the mixer cannot
// be destroyed halfway through.
bool AudioMixer::SetFloat(std::string_view name, float decibels) const {
    const auto mixer = mixer_.lock();
    return mixer && mixer->SetFloat(name, decibels);
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const auto mixer = mixer_.lock();
    return mixer && mixer->GetFloat(name, decibels);
}

MixerGroup AudioMixer::FindGroup(std::string_view name) const {
    const auto mixer = mixer_.lock();
    if (!mixer)
        return {};
    const GroupId id = mixer->FindGroup(name);
    return id == kNoGroup ? MixerGroup() : MixerGroup(mixer_, id);
}

std::string MixerGroup::Name() const {
    const auto mixer = mixer_.lock();
    return mixer && id_ != kNoGroup ? mixer->GroupName(id_) : std::string();
}

GroupId MixerGroup::IdIn(const Mixer& mixer) const {
    const auto own = mixer_.lock();
    // Ids are plain indices, so id 3 of another mixer could name an unrelated group here. The
    // mixers must match before the id is used.
    return own.get() == &mixer && id_ != kNoGroup ? id_ : kMasterGroup;
}

} // namespace hh
