// SPDX-License-Identifier: GPL-3.0-or-later
// Every preference the game keeps, in one table: its stored key, type, default and range. Code
// reads and writes a preference through its entry here, never through a key spelt inline, so a
// key, its default and its range each live in one place. Stored keys keep the spelling stores
// already hold ("Curreny").
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <string_view>

// An int preference. Reads and writes go to the store's memory; hh::Prefs::Save commits them.
struct IntSetting {
    const char* Key;
    int Default;
    int Min = INT_MIN;
    int Max = INT_MAX;

    // The stored value as it is (Default when absent): callers that need a value in range use
    // GetInRange, or test Contains.
    int Get() const;
    // The stored value brought into [Min, Max].
    int GetInRange() const { return Clamp(Get()); }
    void Set(int value) const;
    bool IsStored() const;
    // The stored int; empty when absent or when what is stored is no whole number (logged).
    std::optional<int> Find() const;

    constexpr bool Contains(int value) const { return value >= Min && value <= Max; }
    constexpr int Clamp(int value) const { return value < Min ? Min : (value > Max ? Max : value); }
};

// A string preference.
struct StringSetting {
    const char* Key;
    const char* Default;

    std::string Get() const;
    void Set(std::string_view value) const;
    bool IsStored() const;
};

namespace Settings {

// Coin balance; written only by the game manager, which saves at once.
inline constexpr IntSetting Currency{"Curreny", 0}; // spelt as the stored key has it
// List indices of the chosen tractor and trailer (the game manager checks them against the list).
inline constexpr IntSetting SelectedTruck{"SelectedTruck", 0};
inline constexpr IntSetting SelectedTrailer{"SelectedTrailer", 0};
// Written by the game manager's UpdatePlayerControls; nothing reads it.
inline constexpr IntSetting PlayerControl{"PlayerControl", 0};
// Far clipping distance of the game cameras in metres, set by the menu's and the level's
// "View distance" sliders. The range holds every value either slider could ever store.
inline constexpr IntSetting CameraFar{"CameraFar", 300, 50, 1000};
// Graphics quality level index: 0 fast, 1 good, 2 beautiful.
inline constexpr IntSetting Quality{"QualitySetting", 1, 0, 2};
// Effects volume in decibels, applied as the mixer parameter of the same name; -80 is silent.
inline constexpr IntSetting Sfx{"Sfx", 0, -80, 0};
// The player's ad consent. Absent until the ads manager writes ShowRelevant at its start.
inline constexpr StringSetting Gdpr{"Gdpr", ""};
inline constexpr const char* kGdprShowRelevant = "ShowRelevant";
inline constexpr const char* kGdprShowIrrelevant = "ShowIrrelevant";

// Keys of the HUD's buttons, stored by the key's name ("C", "F1", "1"); absent or unreadable, the
// default holds. Rebound on the controls screen.
inline constexpr StringSetting KeyStartEngine{"KeyStartEngine", "I"};
inline constexpr StringSetting KeyCamera{"KeyCamera", "C"};
inline constexpr StringSetting KeyLights{"KeyLights", "L"};
inline constexpr StringSetting KeySteeringMode{"KeySteeringMode", "M"};
inline constexpr StringSetting KeyHorn{"KeyHorn", "H"};
inline constexpr StringSetting KeyCargo1{"KeyCargo1", "1"};
inline constexpr StringSetting KeyCargo2{"KeyCargo2", "2"};
inline constexpr StringSetting KeyCargo3{"KeyCargo3", "3"};

// The game window as the player last left it: its size outside fullscreen, and whether it was
// fullscreen. Used when no --size or --fullscreen says otherwise.
inline constexpr IntSetting WindowWidth{"WindowWidth", 1280, 640, 16384};
inline constexpr IntSetting WindowHeight{"WindowHeight", 720, 360, 16384};
inline constexpr IntSetting WindowFullscreen{"WindowFullscreen", 0, 0, 1};

// Lock state of a catalog record (tractor, trailer, level): an int under the record's name
// followed by "IsLocked"; absent counts as locked.
inline constexpr const char* kLockSuffix = "IsLocked";
inline constexpr int kLocked = 1;
inline constexpr int kUnlocked = 0;
std::string LockKey(std::string_view recordName);
// True only for a stored kUnlocked: any other value, or none, leaves the record locked.
bool IsStoredUnlocked(std::string_view recordName);
// The stored lock value, kLocked when absent.
int StoredLock(std::string_view recordName);
void StoreUnlocked(std::string_view recordName);

// A level's best result, under the level's name followed by these suffixes: the most stars it
// has earned (0 to 3) and its fastest completion in milliseconds. Absent, or out of range in an
// edited store, reads as no stars and no time.
inline constexpr const char* kStarsSuffix = "Stars";
inline constexpr const char* kBestTimeSuffix = "BestTimeMs";
inline constexpr int kMaxStars = 3;
int StoredStars(std::string_view levelName);
void StoreStars(std::string_view levelName, int stars);
// 0 when the level has no recorded time.
int StoredBestTimeMs(std::string_view levelName);
void StoreBestTimeMs(std::string_view levelName, int milliseconds);

// The sound's four volumes in percent, beside the effects volume above (which the pause and a
// level's end mute): everything, the music, the game's sounds with the end jingles, and the
// tractor's engine within them. 0 is silent.
inline constexpr IntSetting MasterVolume{"MasterVolume", 100, 0, 100};
inline constexpr IntSetting MusicVolume{"MusicVolume", 100, 0, 100};
inline constexpr IntSetting EffectsVolume{"EffectsVolume", 100, 0, 100};
inline constexpr IntSetting EngineVolume{"EngineVolume", 100, 0, 100};

// The player's language, a catalogue's code ("de", "pt_BR"); empty: the system's language.
inline constexpr StringSetting Language{"Language", ""};

// The trailer path drawn while reversing coupled: 1 shown, 0 switched off in the settings.
inline constexpr IntSetting ReversingAid{"ReversingAid", 1, 0, 1};
// The trailer path's colour-safe look: its states differ by pattern (a solid row, dashes,
// crosses) as well as by colour. 1 on, 0 the usual green, amber and red.
inline constexpr IntSetting ColourSafePath{"ColourSafePath", 0, 0, 1};
// The best run's ghost rig in the driving scene: 1 shown, 0 hidden from the pause panel.
inline constexpr IntSetting ShowGhost{"ShowGhost", 1, 0, 1};
// The mode chosen last (0 Hill .. 4 Parking): the mode page opens on it.
inline constexpr IntSetting LastMode{"LastMode", 0, 0, 4};
// 1 once the player has met the privacy and consent panel: it opens by itself only before.
inline constexpr IntSetting ConsentAsked{"ConsentAsked", 0, 0, 1};

} // namespace Settings
