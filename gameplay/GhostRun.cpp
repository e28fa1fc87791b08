// SPDX-License-Identifier: GPL-3.0-or-later
// The ghost file: "HHGR", version, level name, (from version 2) the tractor's and trailer's
// catalog indices as one byte each (255: not said), time, frame count, then each frame as the
// tractor's and trailer's positions in centimetres (the first absolute, later ones as steps
// from the one before), their rotations as four signed 16-bit parts, and the steer in half
// degrees; last an FNV-1a checksum of everything before it. Little-endian throughout.
#include "gameplay/GhostRun.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

constexpr char kMagic[4] = {'H', 'H', 'G', 'R'};
constexpr size_t kFrameBytes = 2 * (3 * 4 + 4 * 2) + 1; // positions as int32 steps, quats, steer
constexpr uint8_t kNoMachine = 255;

// The XOR comes before the multiplication, as FNV-1a requires, and the unsigned product is meant
// to wrap at 32 bits.
uint32_t Fnv1a(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

// Builds numbers by shifting, low byte first, so the file is the same whatever the processor's
// byte order: 0x1234 goes out as 34 12.
class Writer {
public:
    std::vector<uint8_t> Bytes;
    void U8(uint8_t v) { Bytes.push_back(v); }
    void U16(uint16_t v) {
        for (int i = 0; i < 2; ++i)
            Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
};

// The reads do not check the end themselves; the caller must first use Has or compare lengths. It
// keeps a reference to the bytes, which must outlive it.
class Reader {
public:
    Reader(const std::vector<uint8_t>& b, size_t end) : bytes_(b), end_(end) {}
    bool Has(size_t n) const { return pos_ + n <= end_; }
    uint8_t U8() { return bytes_[pos_++]; }
    uint16_t U16() {
        uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    size_t Pos() const { return pos_; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t end_;
    size_t pos_ = 0;
};

// Rounds to the nearest centimetre, so 1.236 m becomes 124. The clamp keeps far-off positions
// within what the 32-bit cast can hold.
int32_t Centimetres(float metres) {
    const double cm = std::round(static_cast<double>(metres) * 100.0);
    return static_cast<int32_t>(std::clamp(cm, -2.0e9, 2.0e9));
}

// Scaling by 32767 maps -1 to 1 evenly onto -32767 to 32767. The clamp catches parts that rounding
// has pushed slightly past 1.
int16_t QuatPart(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

void WriteQuat(Writer& w, hh::Quat q) {
    q = glm::normalize(q);
    // ReadQuat expects this order, w first.
    for (float part : {q.w, q.x, q.y, q.z})
        w.U16(static_cast<uint16_t>(QuatPart(part)));
}

hh::Quat ReadQuat(Reader& r) {
    float p[4];
    for (float& v : p)
        v = static_cast<int16_t>(r.U16()) / 32767.0f;
    const hh::Quat q(p[0], p[1], p[2], p[3]);
    const float len = glm::length(q);
    // Rounding to 16 bits leaves the length slightly off 1, so it is normalised again. Four parts
    // near zero give no direction and become the identity rotation instead of a division by almost
    // nothing.
    return len > 1e-3f ? q / len : hh::Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// The reason is optional, so a caller that does not want it passes null.
bool Fail(std::string* why, const std::string& reason) {
    if (why)
        *why = reason;
    return false;
}

} // namespace

// At 10 Hz, 0.25 s gives position 2.5, halfway between frames 2 and 3. Times below 0 give the
// first frame, times at or past the last frame give the last, and a run without frames gives
// nothing.
std::optional<GhostFrame> GhostRun::Sample(double seconds) const {
    if (Frames.empty())
        return std::nullopt;
    const double at = std::max(0.0, seconds) * kRateHz;
    const size_t i = static_cast<size_t>(std::floor(at));
    if (i + 1 >= Frames.size())
        return Frames.back();
    const float t = static_cast<float>(at - static_cast<double>(i));
    const GhostFrame& a = Frames[i];
    const GhostFrame& b = Frames[i + 1];
    GhostFrame f;
    f.TractorPosition = glm::mix(a.TractorPosition, b.TractorPosition, t);
    // Rotations are blended along the arc, which keeps them unit length and the turning even
    // between two frames.
    f.TractorRotation = glm::slerp(a.TractorRotation, b.TractorRotation, t);
    f.TrailerPosition = glm::mix(a.TrailerPosition, b.TrailerPosition, t);
    f.TrailerRotation = glm::slerp(a.TrailerRotation, b.TrailerRotation, t);
    f.SteerDegrees = a.SteerDegrees + (b.SteerDegrees - a.SteerDegrees) * t;
    return f;
}

std::vector<uint8_t> GhostRun::Encode() const {
    Writer w;
    for (char c : kMagic)
        w.U8(static_cast<uint8_t>(c));
    w.U16(kVersion);
    // The length is stored in one byte, so only the first 255 bytes of a name are written.
    const size_t nameLength = std::min<size_t>(Level.size(), 255);
    w.U8(static_cast<uint8_t>(nameLength));
    for (size_t i = 0; i < nameLength; ++i)
        w.U8(static_cast<uint8_t>(Level[i]));
    for (int machine : {Tractor, Trailer})
        w.U8(machine >= 0 && machine < kNoMachine ? static_cast<uint8_t>(machine) : kNoMachine);
    w.U32(static_cast<uint32_t>(std::max(TimeMs, 0)));
    w.U32(static_cast<uint32_t>(Frames.size()));
    // Starting from zero makes the first frame's steps absolute. Steps are taken between rounded
    // values, so rounding does not build up: 1.00 m then 1.25 m is written as 100 and 25.
    int32_t last[6] = {0, 0, 0, 0, 0, 0};
    for (const GhostFrame& f : Frames) {
        const hh::Vec3 p[2] = {f.TractorPosition, f.TrailerPosition};
        const hh::Quat q[2] = {f.TractorRotation, f.TrailerRotation};
        for (int body = 0; body < 2; ++body) {
            for (int axis = 0; axis < 3; ++axis) {
                const int32_t cm = Centimetres(p[body][axis]);
                w.I32(cm - last[body * 3 + axis]);
                last[body * 3 + axis] = cm;
            }
            WriteQuat(w, q[body]);
        }
        // The limit of 63.5 degrees doubles to 127, the most a signed byte holds. A steer of 12.3
        // is stored as 25 and reads back as 12.5.
        const long half = std::lround(std::clamp(f.SteerDegrees, -63.5f, 63.5f) * 2.0f);
        w.U8(static_cast<uint8_t>(static_cast<int8_t>(half)));
    }
    // The sum is worked out before its own four bytes are appended, so it has to be the last thing
    // written.
    w.U32(Fnv1a(w.Bytes.data(), w.Bytes.size()));
    // A member is not moved out on return by itself; without the move the whole buffer would be
    // copied.
    return std::move(w.Bytes);
}

std::optional<GhostRun> GhostRun::Decode(const std::vector<uint8_t>& bytes,
                                         const std::string& level, std::string* why) {
    if (bytes.size() < sizeof kMagic + 2 + 1 + 4 + 4 + 4) {
        Fail(why, "too short");
        return std::nullopt;
    }
    const size_t body = bytes.size() - 4;
    Reader tail(bytes, bytes.size());
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<uint32_t>(bytes[body + i]) << (8 * i);
    (void)tail;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        Fail(why, "not a ghost file");
        return std::nullopt;
    }
    if (Fnv1a(bytes.data(), body) != stored) {
        Fail(why, "checksum mismatch");
        return std::nullopt;
    }
    Reader r(bytes, body);
    for (size_t i = 0; i < sizeof kMagic; ++i)
        r.U8();
    const uint16_t version = r.U16();
    if (version != 1 && version != kVersion) {
        Fail(why, "version " + std::to_string(version));
        return std::nullopt;
    }
    const size_t machineBytes = version >= 2 ? 2 : 0;
    const size_t nameLength = r.U8();
    if (!r.Has(nameLength + machineBytes + 8)) {
        Fail(why, "cut short");
        return std::nullopt;
    }
    GhostRun run;
    for (size_t i = 0; i < nameLength; ++i)
        run.Level.push_back(static_cast<char>(r.U8()));
    if (run.Level != level) {
        Fail(why, "a run of " + run.Level);
        return std::nullopt;
    }
    if (machineBytes) {
        for (int* machine : {&run.Tractor, &run.Trailer}) {
            const uint8_t b = r.U8();
            *machine = b == kNoMachine ? -1 : b;
        }
    }
    run.TimeMs = static_cast<int>(std::min<uint32_t>(r.U32(), INT32_MAX));
    const size_t count = r.U32();
    if (count > GhostRun::kMaxFrames || body - r.Pos() != count * kFrameBytes) {
        Fail(why, "frame count does not match the file's length");
        return std::nullopt;
    }
    run.Frames.resize(count);
    int64_t last[6] = {0, 0, 0, 0, 0, 0};
    for (GhostFrame& f : run.Frames) {
        hh::Vec3* p[2] = {&f.TractorPosition, &f.TrailerPosition};
        hh::Quat* q[2] = {&f.TractorRotation, &f.TrailerRotation};
        for (int b = 0; b < 2; ++b) {
            for (int axis = 0; axis < 3; ++axis) {
                last[b * 3 + axis] += r.I32();
                (*p[b])[axis] = static_cast<float>(static_cast<double>(last[b * 3 + axis]) / 100.0);
            }
            *q[b] = ReadQuat(r);
        }
        f.SteerDegrees = static_cast<int8_t>(r.U8()) / 2.0f;
    }
    return run;
}

std::filesystem::path GhostRun::FileFor(const std::filesystem::path& directory,
                                        const std::string& level) {
    return directory / kFolder / (level + ".ghost");
}

size_t GhostRun::MaxFileBytes() {
    return sizeof kMagic + 2 + 1 + 255 + 2 + 4 + 4 + kMaxFrames * kFrameBytes + 4;
}

namespace {

std::string_view AsText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string Shown(const std::filesystem::path& file) {
    return hh::PrintablePath(file);
}

} // namespace

bool GhostRun::Save(const std::filesystem::path& directory) const {
    if (directory.empty() || Level.empty())
        return false;
    std::string why;
    if (!hh::WriteFile(FileFor(directory, Level), AsText(Encode()), hh::FolderRule::Own, &why)) {
        hh::Log::Warning("Ghost: " + why);
        return false;
    }
    return true;
}

hh::StagedFile GhostRun::Stage(const std::filesystem::path& directory) const {
    if (directory.empty() || Level.empty())
        return {};
    std::string why;
    hh::StagedFile staged = hh::StagedFile::Write(FileFor(directory, Level), AsText(Encode()),
                                                  hh::FolderRule::Own, &why);
    if (!staged)
        hh::Log::Warning("Ghost: " + why);
    return staged;
}

void GhostRun::Settle(const std::filesystem::path& directory, const std::string& level,
                      int bestTimeMs) {
    if (directory.empty())
        return;
    const std::filesystem::path file = FileFor(directory, level);
    const std::filesystem::path staged = hh::StagedFile::StagedPath(file);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(staged, ec))) {
        const hh::FileRead read = hh::ReadFile(staged, MaxFileBytes(), false);
        const std::vector<uint8_t> bytes(read.Bytes.begin(), read.Bytes.end());
        const auto run = read ? Decode(bytes, level) : std::nullopt;
        if (run && bestTimeMs > 0 && run->TimeMs == bestTimeMs) {
            std::filesystem::rename(staged, file, ec);
            hh::Log::Write("Ghost: put the best run of " + level + " in place after a restart");
        } else {
            std::filesystem::remove(staged, ec);
            hh::Log::Warning("Ghost: removed " + Shown(staged) +
                             ", a run whose completion was never saved");
        }
    }
    if (bestTimeMs <= 0 && std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        std::filesystem::remove(file, ec);
        hh::Log::Warning("Ghost: dropped " + Shown(file) + ": the level has no best time");
    }
}

std::optional<GhostRun> GhostRun::Load(const std::filesystem::path& directory,
                                       const std::string& level) {
    if (directory.empty())
        return std::nullopt;
    const std::filesystem::path file = FileFor(directory, level);
    // A pipe, a device or a link where the file belongs is refused unread, never waited on.
    const hh::FileRead read = hh::ReadFile(file, MaxFileBytes(), false);
    if (read.State == hh::FileRead::Status::Missing)
        return std::nullopt;
    if (!read) {
        hh::Log::Warning("Ghost: ignoring " + read.Error);
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes(read.Bytes.begin(), read.Bytes.end());
    std::string why;
    auto run = Decode(bytes, level, &why);
    if (!run)
        hh::Log::Warning("Ghost: ignoring " + Shown(file) + ": " + why);
    return run;
}

// Ghost files go beside the preferences file. An empty path means there is nowhere to keep them,
// and Save and Load then both do nothing.
std::filesystem::path PlayerDataDirectory() {
    if (!hh::Prefs::IsOpen())
        return {};
    const std::filesystem::path& file = hh::Prefs::Store().FilePath();
    return file.empty() ? std::filesystem::path() : file.parent_path();
}
