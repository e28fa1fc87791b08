// SPDX-License-Identifier: GPL-3.0-or-later
// Horn button: plays and stops the audio source on its own object.
#include "gameplay/HornKVZ.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

// Plays an audio source while at least one pointer holds the button. Presses and releases edit a
// set of pointer ids, and the sound follows whether that set is empty.
void HornKVZ::Awake() {
    source_ = Owner().GetComponent<hh::AudioSource>();
}

hh::AudioSource* HornKVZ::Source() {
    // Looks again when Awake found nothing, so a source added later still works.
    if (!source_)
        source_ = Owner().GetComponent<hh::AudioSource>();
    if (!source_ && !warned_) {
        hh::Log::Warning("HornKVZ '" + Owner().Name + "' has no AudioSource to sound");
        warned_ = true;
    }
    return source_.Get();
}

void HornKVZ::OnPointerDown(const hh::PointerEvent& e) {
    // Read before the add: a second finger must not restart the clip.
    const bool sounding = !holders_.Empty();
    holders_.Add(e.PointerId);
    if (hh::AudioSource* s = Source(); s && !sounding)
        s->Play();
}

void HornKVZ::OnPointerUp(const hh::PointerEvent& e) {
    holders_.Remove(e.PointerId);
    if (hh::AudioSource* s = Source(); s && holders_.Empty())
        s->Stop();
}

void HornKVZ::OnDisable() {
    holders_.Clear();
    // Reads the field directly, so disabling never logs the warning.
    if (hh::AudioSource* s = source_.Get())
        s->Stop();
}
