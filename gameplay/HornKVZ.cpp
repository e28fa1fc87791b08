// Horn button: plays and stops the audio source on its own object.
#include "gameplay/HornKVZ.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void HornKVZ::Awake() {
    source_ = Owner().GetComponent<hh::AudioSource>();
}

hh::AudioSource* HornKVZ::Source() {
    if (!source_)
        source_ = Owner().GetComponent<hh::AudioSource>();
    if (!source_ && !warned_) {
        hh::Log::Warning("HornKVZ '" + Owner().Name + "' has no AudioSource to sound");
        warned_ = true;
    }
    return source_.Get();
}

void HornKVZ::OnPointerDown(const hh::PointerEvent&) {
    if (hh::AudioSource* s = Source())
        s->Play();
}

void HornKVZ::OnPointerUp(const hh::PointerEvent&) {
    if (hh::AudioSource* s = Source())
        s->Stop();
}

void HornKVZ::OnDisable() {
    if (hh::AudioSource* s = source_.Get())
        s->Stop();
}
