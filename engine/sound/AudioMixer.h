// SPDX-License-Identifier: GPL-3.0-or-later
// Handles to the mixer and its groups as scene fields hold them (the effects group of the sound
// manager, the menu's mixer). They never dangle: once the mixer is gone they read empty and
// every call on them does nothing.
#pragma once

#include "engine/sound/Mixer.h"

#include <memory>
#include <string>
#include <string_view>

namespace hh {

class MixerGroup;

class AudioMixer {
public:
    AudioMixer() = default;
    explicit AudioMixer(std::weak_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}

    explicit operator bool() const { return !mixer_.expired(); }
    std::shared_ptr<Mixer> Get() const { return mixer_.lock(); }

    // An exposed parameter in decibels (0 unattenuated, -80 silent). False if there is no mixer
    // or no such parameter.
    bool SetFloat(std::string_view name, float decibels) const;
    bool GetFloat(std::string_view name, float& decibels) const;
    MixerGroup FindGroup(std::string_view name) const;

    friend bool operator==(const AudioMixer& a, const AudioMixer& b) { return a.Get() == b.Get(); }

private:
    std::weak_ptr<Mixer> mixer_;
};

class MixerGroup {
public:
    MixerGroup() = default;
    MixerGroup(std::weak_ptr<Mixer> mixer, GroupId id) : mixer_(std::move(mixer)), id_(id) {}

    bool Valid() const { return id_ != kNoGroup && !mixer_.expired(); }
    explicit operator bool() const { return Valid(); }
    GroupId Id() const { return Valid() ? id_ : kNoGroup; }
    std::string Name() const;
    // The mixer the group belongs to, whose exposed parameters govern it.
    AudioMixer GetMixer() const { return AudioMixer(mixer_); }
    // The group's id if it belongs to `mixer`, otherwise the master group.
    GroupId IdIn(const Mixer& mixer) const;

    friend bool operator==(const MixerGroup& a, const MixerGroup& b) {
        return a.Id() == b.Id() && a.mixer_.lock() == b.mixer_.lock();
    }

private:
    std::weak_ptr<Mixer> mixer_;
    GroupId id_ = kNoGroup;
};

} // namespace hh
