// SPDX-License-Identifier: GPL-3.0-or-later
// Reads and writes of the preference table through the store.
#include "state/Settings.h"

#include "engine/prefs/Prefs.h"

// Hands each entry's key and default to hh::Prefs, and keeps per-record values under the record's
// name plus a suffix. Writes store the value as given, while the star and time reads turn values
// outside their range into 0. Nothing here calls Save, so committing is left to the caller.
int IntSetting::Get() const {
    return hh::Prefs::GetInt(Key, Default);
}

void IntSetting::Set(int value) const {
    hh::Prefs::SetInt(Key, value);
}

bool IntSetting::IsStored() const {
    return hh::Prefs::HasKey(Key);
}

std::optional<int> IntSetting::Find() const {
    return hh::Prefs::FindInt(Key);
}

std::string StringSetting::Get() const {
    return hh::Prefs::GetString(Key, Default);
}

void StringSetting::Set(std::string_view value) const {
    hh::Prefs::SetString(Key, value);
}

bool StringSetting::IsStored() const {
    return hh::Prefs::HasKey(Key);
}

namespace Settings {

std::string LockKey(std::string_view recordName) {
    return std::string(recordName) + kLockSuffix;
}

int StoredLock(std::string_view recordName) {
    return hh::Prefs::GetInt(LockKey(recordName), kLocked);
}

bool IsStoredUnlocked(std::string_view recordName) {
    return StoredLock(recordName) == kUnlocked;
}

void StoreUnlocked(std::string_view recordName) {
    hh::Prefs::SetInt(LockKey(recordName), kUnlocked);
}

int StoredStars(std::string_view levelName) {
    const int stars = hh::Prefs::GetInt(std::string(levelName) + kStarsSuffix, 0);
    // A stored 7 reads as 0, not as 3, so the next completion that earns a star replaces it.
    return stars >= 0 && stars <= kMaxStars ? stars : 0;
}

void StoreStars(std::string_view levelName, int stars) {
    hh::Prefs::SetInt(std::string(levelName) + kStarsSuffix, stars);
}

int StoredBestTimeMs(std::string_view levelName) {
    const int ms = hh::Prefs::GetInt(std::string(levelName) + kBestTimeSuffix, 0);
    // RecordCompletion takes 0 as no best time, so a negative stored value gives way to the next
    // completion.
    return ms > 0 ? ms : 0;
}

void StoreBestTimeMs(std::string_view levelName, int milliseconds) {
    hh::Prefs::SetInt(std::string(levelName) + kBestTimeSuffix, milliseconds);
}

} // namespace Settings
