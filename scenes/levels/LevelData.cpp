// SPDX-License-Identifier: GPL-3.0-or-later
// Level file reading: nlohmann-json without exceptions, and a validator that names the field at
// fault, so a broken file is reported and skipped instead of taking the game down.
#include "scenes/levels/LevelData.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "scenes/levels/LevelEnvironment.h"
#include "scenes/levels/LevelGeometry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <map>
#include <mutex>
#include <sstream>

using nlohmann::json;

namespace {

// Level files are small; anything bigger is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
// ReadArray applies this bound to a list before its entries are read, so it also limits what
// ReadPoints reserves. The limits for particular lists come later, in CheckCounts.
constexpr size_t kMaxListLength = 4096;
// Bounds everything ReadNumber accepts, in both directions: yaw angles and box sizes as well as
// positions.
constexpr float kMaxCoordinate = 100000.0f;
constexpr int kMaxCarsPerLoop = 16;

// Thrown only inside this file and caught in ParseLevel: it carries the reason to the one place
// that turns it into an error value.
struct ParseError {
    // Has the form "field: reason", for example "route[3][0]: expected a number". ParseWith puts
    // the source's name in front.
    std::string Message;
};

// Because this never returns, callers use it as a bare guard. Require, for one, dereferences its
// iterator right after the check and relies on not getting there when the field is missing.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ParseError{where + ": " + what};
}

// Refuses names outside the list, so a misspelt optional field such as "hurdle" is an error and
// not a silently missing list. A field newly read elsewhere must be added to its caller's list
// too. Callers run ReadObject first, since only an object's iterator has keys.
void CheckKeys(const json& object, const std::string& where,
               std::initializer_list<std::string_view> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            Fail(where, "unknown field \"" + it.key() + "\"");
    }
}

// The reference points into the parsed document, so it must not outlive the root held in
// ParseWith.
const json& Require(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end())
        Fail(where, std::string("missing field \"") + key + "\"");
    return *it;
}

float ReadNumber(const json& value, const std::string& where) {
    if (!value.is_number())
        Fail(where, "expected a number");
    // The range is tested on the double, before narrowing, so a huge value is refused here and
    // never reaches the float conversion.
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
        Fail(where, "number out of range");
    return static_cast<float>(v);
}

int ReadInt(const json& value, const std::string& where, int lo, int hi) {
    // The JSON type decides, not the value: 3 passes, 3.0 is refused.
    if (!value.is_number_integer())
        Fail(where, "expected a whole number");
    // An unsigned value too large for long long turns negative here. The callers all pass a lower
    // bound of 1, so the range test below still refuses it.
    const auto v = value.get<long long>();
    if (v < lo || v > hi)
        Fail(where, "expected " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(v);
}

const json& ReadObject(const json& value, const std::string& where) {
    if (!value.is_object())
        Fail(where, "expected an object");
    return value;
}

const json& ReadArray(const json& value, const std::string& where, size_t minLength) {
    if (!value.is_array())
        Fail(where, "expected a list");
    if (value.size() < minLength)
        Fail(where, "expected at least " + std::to_string(minLength) + " entries");
    if (value.size() > kMaxListLength)
        Fail(where, "too many entries");
    return value;
}

// The length decides what the second entry means: [12, -4] gives X 12 and Z -4 with Y left at its
// default, while [12, 1.5, -4] gives Y 1.5 and Z -4.
LevelPoint ReadPoint(const json& value, const std::string& where) {
    if (!value.is_array() || (value.size() != 2 && value.size() != 3))
        Fail(where, "expected [x, z] or [x, y, z]");
    LevelPoint p;
    p.X = ReadNumber(value[0], where + "[0]");
    if (value.size() == 2) {
        p.Z = ReadNumber(value[1], where + "[1]");
    } else {
        p.Y = ReadNumber(value[1], where + "[1]");
        p.Z = ReadNumber(value[2], where + "[2]");
    }
    return p;
}

// Only an absent yaw means 0. One that is present but not a number, null included, is still
// refused.
float ReadYaw(const json& object, const std::string& where) {
    auto it = object.find("yaw");
    return it == object.end() ? 0.0f : ReadNumber(*it, where + ".yaw");
}

LevelPlacement ReadPlacement(const json& value, const std::string& where) {
    ReadObject(value, where);
    CheckKeys(value, where, {"pos", "yaw"});
    return {ReadPoint(Require(value, "pos", where), where + ".pos"), ReadYaw(value, where)};
}

// Shared by every kind of box in a level, from the get-in zone to landslide triggers, so "look" is
// accepted on all of them and not only on hurdles.
LevelBox ReadBox(const json& value, const std::string& where) {
    ReadObject(value, where);
    CheckKeys(value, where, {"center", "size", "yaw", "look"});
    LevelBox box;
    box.Center = ReadPoint(Require(value, "center", where), where + ".center");
    const json& size = Require(value, "size", where);
    if (!size.is_array() || size.size() != 3)
        Fail(where + ".size", "expected [width, height, length]");
    for (int i = 0; i < 3; ++i) {
        box.Size[i] = ReadNumber(size[i], where + ".size[" + std::to_string(i) + "]");
        // Tested after the conversion to float, so a positive number too tiny for a float, which
        // becomes 0, is refused as well.
        if (box.Size[i] <= 0.0f)
            Fail(where + ".size", "sizes must be above zero");
    }
    box.YawDegrees = ReadYaw(value, where);
    // Without a "look" the box keeps its default. The type is tested before get<std::string>(),
    // which would throw the library's own exception on a non-string and lose the field's name from
    // the message.
    if (auto it = value.find("look"); it != value.end()) {
        if (!it->is_string() || std::find(kHurdleLooks.begin(), kHurdleLooks.end(),
                                          it->get<std::string>()) == kHurdleLooks.end())
            Fail(where + ".look", "expected one of barrier, bales, rock, cones");
        box.Look = it->get<std::string>();
    }
    return box;
}

// The minimum length is a promise to later code: the route is read with 2, which is what lets
// CheckPlaces call Route.back() without testing for an empty list.
std::vector<LevelPoint> ReadPoints(const json& value, const std::string& where, size_t minLength) {
    ReadArray(value, where, minLength);
    std::vector<LevelPoint> points;
    points.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i)
        points.push_back(ReadPoint(value[i], where + "[" + std::to_string(i) + "]"));
    return points;
}

// A missing key and an empty list both give an empty vector. The key also serves as the field name
// in errors, as in "gates[2].size".
std::vector<LevelBox> ReadBoxes(const json& root, const char* key) {
    std::vector<LevelBox> boxes;
    auto it = root.find(key);
    if (it == root.end())
        return boxes;
    ReadArray(*it, key, 0);
    for (size_t i = 0; i < it->size(); ++i)
        boxes.push_back(ReadBox((*it)[i], std::string(key) + "[" + std::to_string(i) + "]"));
    return boxes;
}

std::string Metres(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Everything the level places must lie on its environment's ground, and the route must end in
// the parking volume: a level that breaks either cannot be played to its end.
void CheckPlaces(const LevelData& level) {
    // The area is two-dimensional: its x is the world's X and its y is the world's Z. It depends
    // on the level's mode, so the mode must be set before this runs.
    const GroundArea area = EnvironmentArea(EnvironmentFor(level.Mode));
    // The edges count as inside, and height is not looked at.
    auto inside = [&](const LevelPoint& p, const std::string& where) {
        if (p.X < area.Min.x || p.X > area.Max.x || p.Z < area.Min.y || p.Z > area.Max.y)
            Fail(where, "outside the " + std::string(LevelModeName(level.Mode)) + " ground (x " +
                            Metres(p.X) + ", z " + Metres(p.Z) + "; it spans x " +
                            Metres(area.Min.x) + " to " + Metres(area.Max.x) + ", z " +
                            Metres(area.Min.y) + " to " + Metres(area.Max.y) + ")");
    };
    auto points = [&](const std::vector<LevelPoint>& list, const std::string& where) {
        for (size_t i = 0; i < list.size(); ++i)
            inside(list[i], where + "[" + std::to_string(i) + "]");
    };
    // Only a box's centre is tested, so its sides may reach past the edge of the ground.
    auto boxes = [&](const std::vector<LevelBox>& list, const std::string& where) {
        for (size_t i = 0; i < list.size(); ++i)
            inside(list[i].Center, where + "[" + std::to_string(i) + "].center");
    };
    inside(level.Tractor.Position, "tractor.pos");
    inside(level.Trailer.Position, "trailer.pos");
    inside(level.Driver.Position, "driver.pos");
    inside(level.GetInZone.Center, "getIn.center");
    points(level.Route, "route");
    inside(level.Parking.Center, "parking.center");
    boxes(level.Hurdles, "hurdles");
    boxes(level.Water, "water");
    boxes(level.Gates, "gates");
    boxes(level.FailSurfaces, "failSurfaces");
    for (size_t i = 0; i < level.Landslides.size(); ++i) {
        const std::string where = "landslides[" + std::to_string(i) + "]";
        inside(level.Landslides[i].Trigger.Center, where + ".trigger.center");
        points(level.Landslides[i].Stones, where + ".stones");
    }
    for (size_t i = 0; i < level.Traffic.size(); ++i)
        points(level.Traffic[i].Waypoints, "traffic[" + std::to_string(i) + "].waypoints");

    const Footprint parking = FootprintOf(level.Parking);
    // back() needs a non-empty route, which ReadLevel ensures by asking for at least 2 points.
    const hh::Vec2 end = Ground(level.Route.back());
    if (!Contains(parking, end))
        Fail("route", "ends " + Metres(Distance(parking, end)) +
                          " m short of the parking volume; its last point must lie inside it");
}

// The version of the level format this game writes and reads; a file may leave it out.
void ReadVersion(const json& root) {
    if (auto it = root.find("version"); it != root.end()) {
        // The upper bound here is wider than the format check below, so that a file from a later
        // format gets the message about a newer game and not a plain range error.
        const int version = ReadInt(*it, "version", 1, 1000);
        if (version > kLevelFormatVersion)
            Fail("version", "made for a newer game (format " + std::to_string(version) +
                                "; this game reads format " + std::to_string(kLevelFormatVersion) +
                                " and older)");
    }
}

// Each list is capped well below what would make a level slow to build or check, so a hostile
// file is refused at once instead of being played.
void CheckCounts(const LevelData& level) {
    // The limit itself is allowed: a list is refused only when it holds more than `most` entries.
    auto cap = [](size_t count, size_t most, const char* where) {
        if (count > most)
            Fail(where,
                 std::to_string(count) + " entries; a level holds at most " + std::to_string(most));
    };
    cap(level.Route.size(), kMaxRoutePoints, "route");
    cap(level.Hurdles.size(), kMaxBoxesPerList, "hurdles");
    cap(level.Water.size(), kMaxBoxesPerList, "water");
    cap(level.Gates.size(), kMaxBoxesPerList, "gates");
    cap(level.FailSurfaces.size(), kMaxBoxesPerList, "failSurfaces");
    cap(level.Landslides.size(), kMaxLandslides, "landslides");
    cap(level.Traffic.size(), kMaxTrafficLoops, "traffic");
    for (size_t i = 0; i < level.Landslides.size(); ++i)
        cap(level.Landslides[i].Stones.size(), kMaxStones, "landslides[].stones");
    for (size_t i = 0; i < level.Traffic.size(); ++i)
        cap(level.Traffic[i].Waypoints.size(), kMaxTrafficWaypoints, "traffic[].waypoints");
}

// Reads in a fixed order and stops at the first fault: field names, version, mode and number, the
// placed things, then the checks that need the whole level. The expected mode and number are
// compared only when given. With `playerLevel` the file may carry a name, countdown, weather and
// checked mark but no "level", and these extras are let through without being read here.
LevelData ReadLevel(const json& root, std::optional<LevelMode> expectMode,
                    std::optional<int> expectNumber, bool playerLevel = false) {
    ReadObject(root, "level");
    if (playerLevel)
        CheckKeys(root, "level",
                  {"version", "mode", "name", "countdown", "weather", "checked", "tractor",
                   "trailer", "driver", "getIn", "route", "parking", "hurdles", "water",
                   "landslides", "gates", "failSurfaces", "traffic"});
    else
        CheckKeys(root, "level",
                  {"version", "mode", "level", "tractor", "trailer", "driver", "getIn", "route",
                   "parking", "hurdles", "water", "landslides", "gates", "failSurfaces",
                   "traffic"});
    ReadVersion(root);
    LevelData level;
    const json& mode = Require(root, "mode", "level");
    if (!mode.is_string())
        Fail("mode", "expected a mode name");
    auto parsedMode = LevelModeFromName(mode.get<std::string>());
    if (!parsedMode)
        Fail("mode", "unknown mode \"" + mode.get<std::string>() + "\"");
    level.Mode = *parsedMode;
    // A player's level names itself instead; its number is given by the caller (the slot its
    // weather is played in).
    if (!playerLevel)
        level.Number = ReadInt(Require(root, "level", "level"), "level", 1, kLevelsPerMode);
    if (expectMode && *expectMode != level.Mode)
        Fail("mode", "file is in the " + std::string(LevelModeName(*expectMode)) + " folder");
    // Catches a file copied to another number without editing its contents: 3.json holding
    // "level": 2 is refused.
    if (expectNumber && *expectNumber != level.Number)
        Fail("level", "file name says level " + std::to_string(*expectNumber));

    level.Tractor = ReadPlacement(Require(root, "tractor", "level"), "tractor");
    level.Trailer = ReadPlacement(Require(root, "trailer", "level"), "trailer");
    level.Driver = ReadPlacement(Require(root, "driver", "level"), "driver");
    level.GetInZone = ReadBox(Require(root, "getIn", "level"), "getIn");
    level.Route = ReadPoints(Require(root, "route", "level"), "route", 2);
    level.Parking = ReadBox(Require(root, "parking", "level"), "parking");
    level.Hurdles = ReadBoxes(root, "hurdles");
    level.Water = ReadBoxes(root, "water");
    level.Gates = ReadBoxes(root, "gates");
    level.FailSurfaces = ReadBoxes(root, "failSurfaces");

    // Optional, like the box lists, but once an entry is present both its trigger and at least one
    // stone are required.
    if (auto it = root.find("landslides"); it != root.end()) {
        ReadArray(*it, "landslides", 0);
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string where = "landslides[" + std::to_string(i) + "]";
            const json& entry = ReadObject((*it)[i], where);
            CheckKeys(entry, where, {"trigger", "stones"});
            LevelLandslide slide;
            slide.Trigger = ReadBox(Require(entry, "trigger", where), where + ".trigger");
            slide.Stones = ReadPoints(Require(entry, "stones", where), where + ".stones", 1);
            level.Landslides.push_back(std::move(slide));
        }
    }
    if (auto it = root.find("traffic"); it != root.end()) {
        ReadArray(*it, "traffic", 0);
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string where = "traffic[" + std::to_string(i) + "]";
            const json& entry = ReadObject((*it)[i], where);
            CheckKeys(entry, where, {"waypoints", "cars"});
            LevelTrafficLoop loop;
            loop.Waypoints =
                ReadPoints(Require(entry, "waypoints", where), where + ".waypoints", 2);
            // A loop without "cars" keeps the count LevelTrafficLoop starts with. A stated count
            // runs from 1 to kMaxCarsPerLoop, so 0 is refused.
            if (auto cars = entry.find("cars"); cars != entry.end())
                loop.Cars = ReadInt(*cars, where + ".cars", 1, kMaxCarsPerLoop);
            level.Traffic.push_back(std::move(loop));
        }
    }
    // Counts come before places, so the walk over every point in CheckPlaces only meets lists
    // within their caps.
    CheckCounts(level);
    CheckPlaces(level);
    return level;
}

} // namespace

namespace {

// Runs `read` on the parsed document and turns every refusal into the load's error.
template <typename Read>
LevelLoad ParseWith(std::string_view text, std::string_view source, Read&& read) {
    LevelLoad result;
    // With exceptions off, a syntax error comes back as a discarded value, tested next. Comments
    // in the file are accepted.
    json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false,
                            /*ignore_comments=*/true);
    if (root.is_discarded()) {
        result.Error = std::string(source) + ": not valid JSON";
        return result;
    }
    try {
        // If `read` throws, the assignment never happens, so a refused document leaves Level empty
        // and Error filled.
        result.Level = read(root);
        // Hashes the raw text and not the parsed values, so a change of spacing or of a comment
        // gives a different hash although the level plays the same.
        result.Level->ContentHash = LevelContentHash(text);
    } catch (const ParseError& e) {
        result.Error = std::string(source) + ": " + e.Message;
    } catch (const json::exception& e) {
        // A type mismatch the checks above did not foresee still ends as a value.
        result.Error = std::string(source) + ": " + e.what();
    }
    return result;
}

} // namespace

LevelLoad ParseLevel(std::string_view text, std::string_view source,
                     std::optional<LevelMode> expectMode, std::optional<int> expectNumber) {
    return ParseWith(text, source,
                     [&](const json& root) { return ReadLevel(root, expectMode, expectNumber); });
}

// The number is stored after reading and is not range-checked here; a player's file has no "level"
// field of its own to compare it with.
LevelLoad ParseLevelContent(std::string_view text, std::string_view source, int number) {
    return ParseWith(text, source, [&](const json& root) {
        LevelData level = ReadLevel(root, std::nullopt, std::nullopt, /*playerLevel=*/true);
        level.Number = number;
        return level;
    });
}

uint64_t LevelContentHash(std::string_view text) {
    // FNV-1a, 64 bits: the same bytes give the same hash on every machine and build.
    uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        // The cast matters because char is signed on some platforms: byte 0xC3 would otherwise
        // widen to a negative number and flip the upper 56 bits too, giving another hash there.
        h ^= static_cast<unsigned char>(c);
        // Overflow is part of the hash: unsigned arithmetic wraps modulo 2^64.
        h *= 1099511628211ull;
    }
    return h;
}

std::filesystem::path DefaultLevelsDir() {
    return hh::DataPath("levels");
}

// Mode names double as folder names, so level 3 of a mode is <root>/<mode name>/3.json. Renaming a
// mode means moving its folder.
std::filesystem::path LevelFilePath(const std::filesystem::path& root, LevelMode mode, int number) {
    return root / std::string(LevelModeName(mode)) / (std::to_string(number) + ".json");
}

LevelLoad LoadLevel(LevelMode mode, int number, const std::filesystem::path& root) {
    const std::filesystem::path path = LevelFilePath(root, mode, number);
    LevelLoad result;
    // A player's level folder is outside input: a pipe or a device there is refused unread.
    const hh::FileRead read = hh::ReadFile(path, kMaxFileBytes);
    // The mode and number that made the path are passed on as expectations, so the file's contents
    // must agree with where it lies.
    if (read)
        result = ParseLevel(read.Bytes, path.string(), mode, number);
    else if (read.TooLarge)
        result.Error = path.string() + ": file too large";
    else
        result.Error = path.string() + ": cannot read (" + read.Reason + ")";
    // Every kind of failure ends here, whether unreadable, too large or refused by the parser, and
    // is logged once with the path already in the message.
    if (!result)
        hh::Log::Error("Level file " + result.Error);
    return result;
}

// Looks only for the files and does not open them, so a listed level can still turn out broken
// when loaded. Numbers come out in ascending order, gaps left out.
std::vector<int> AvailableLevels(LevelMode mode, const std::filesystem::path& root) {
    std::vector<int> numbers;
    std::error_code ec;
    for (int n = 1; n <= kLevelsPerMode; ++n) {
        // The error_code overload keeps a missing or unreadable folder from throwing; the level
        // then simply counts as absent.
        if (std::filesystem::is_regular_file(LevelFilePath(root, mode, n), ec))
            numbers.push_back(n);
    }
    return numbers;
}

namespace {

// The levels read so far, and the folder they are read from.
struct PlayedLevels {
    // Held for every access to Folder and Cache.
    std::mutex Guard;
    // Empty until UseLevelsFolder is called; PlayedLevel then falls back to DefaultLevelsDir().
    std::optional<std::filesystem::path> Folder;
    // Node-based, so the levels handed out stay where they are as others are read.
    std::map<std::pair<LevelMode, int>, std::optional<LevelData>> Cache;
};

// Built on first use, so it is ready even when called during another file's static initialisation.
PlayedLevels& Played() {
    static PlayedLevels played;
    return played;
}

} // namespace

namespace {
// Atomic and apart from the cache's mutex, so PlayedLevel can read it and call the override
// without holding that lock.
std::atomic<PlayedLevelOverride> playedOverride{nullptr};
PlayedLevelOverride CurrentOverride() {
    return playedOverride.load();
}
} // namespace

// Passing null switches the override off, and PlayedLevel goes back to the files alone.
void SetPlayedLevelOverride(PlayedLevelOverride override) {
    playedOverride.store(override);
}

void UseLevelsFolder(const std::filesystem::path& root) {
    PlayedLevels& played = Played();
    std::lock_guard<std::mutex> lock(played.Guard);
    played.Folder = root;
    // Destroys the cached levels, so pointers PlayedLevel handed out from the files are invalid
    // from here on. Callers must let go of them before changing folders.
    played.Cache.clear();
}

// Asks the override first, then the cache, then the disk. A pointer to a level from the files
// stays valid until UseLevelsFolder clears the cache, and the caller does not own it.
const LevelData* PlayedLevel(LevelMode mode, int number) {
    if (number < 1 || number > kLevelsPerMode)
        return nullptr;
    // A player's own level, once selected, is played in its weather's slot.
    if (PlayedLevelOverride override = CurrentOverride())
        if (const LevelData* own = override(mode, number))
            return own;
    // Read once per run: the files do not change while the game runs. A level whose file is
    // missing or broken has no data, and is not played.
    PlayedLevels& played = Played();
    // Stays locked while the file is read, so two threads asking for the same level cannot both
    // load it; the second waits and finds it cached.
    std::lock_guard<std::mutex> lock(played.Guard);
    const auto key = std::make_pair(mode, number);
    auto it = played.Cache.find(key);
    if (it == played.Cache.end()) {
        LevelLoad load = LoadLevel(mode, number, played.Folder.value_or(DefaultLevelsDir()));
        // A failed load is stored too, as an empty optional, so a broken file is read and logged
        // once and not on every call.
        it = played.Cache.emplace(key, std::move(load.Level)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Not a mere lookup: the first question about a level reads and checks its file. A level supplied
// by the override counts as playable too.
bool LevelPlayable(LevelMode mode, int number) {
    return PlayedLevel(mode, number) != nullptr;
}
