// SPDX-License-Identifier: GPL-3.0-or-later
// The replay file's bytes; see the header.
#include "gameplay/ReplayFile.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace replay_file;

// Turns a Replay into bytes and back, and decides whether a decoded one may be played here.
// EncodeReplay and DecodeReplay walk the same fields in the same order by hand, so a change to one
// needs the same change in the other and a new kFormat. Writer appends to a byte vector; Reader
// remembers its first failure, which lets the decoder test for trouble at a few points only. The
// last eight bytes are a checksum of all before them. ReadReplayFile ends in DecodeReplay, and
// CheckReplayFits then takes that result, passing an earlier refusal through.
SimSettings CurrentSimSettings() {
    return {{"StepMicroseconds", static_cast<int>(std::lround(hh::Engine::kFixedStep * 1e6))}};
}

const char* ReplayOutcomeName(ReplayOutcome outcome) {
    switch (outcome) {
    case ReplayOutcome::Unfinished:
        return "unfinished";
    case ReplayOutcome::Completed:
        return "completed";
    case ReplayOutcome::Failed:
        return "failed";
    case ReplayOutcome::TimesUp:
        return "time's up";
    }
    // Reached only by a value that has no case above, such as a number cast to the enum.
    return "unknown";
}

namespace {

constexpr char kMagic[4] = {'H', 'H', 'R', 'P'};

// Xor comes before multiply, and the product is meant to wrap at 64 bits. Writing and reading
// share this function, so altering it makes every existing file fail its checksum.
uint64_t Fnv1a(const uint8_t* data, size_t size) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

class Writer {
public:
    std::vector<uint8_t> Bytes;
    void U8(uint8_t v) { Bytes.push_back(v); }
    // Low byte first whatever the machine's own byte order: 0x0102 in two bytes is written as 02
    // 01. Bits above the asked width are dropped.
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I16(int16_t v) { Fixed(static_cast<uint16_t>(v), 2); }
    void I32(int32_t v) { Fixed(static_cast<uint32_t>(v), 4); }
    // Seven bits per byte, lowest first, with the top bit saying that more follow. 300 becomes AC
    // 02: its low seven bits are 2C, plus the 80 mark, and 300 >> 7 leaves 2. Values below 128
    // take one byte.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            Bytes.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Bytes.push_back(static_cast<uint8_t>(v));
    }
    // A length byte, then the characters without a terminator. Longer text is cut to kMaxText
    // bytes, which keeps the length within one byte and within what Reader::Text accepts.
    void Text(const std::string& s) {
        const size_t n = std::min(s.size(), kMaxText);
        U8(static_cast<uint8_t>(n));
        Bytes.insert(Bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

// Reads forward; the first problem is kept and every later read gives zero.
class Reader {
public:
    // Only borrows the bytes, so they must outlive the reader. at_ never passes size_, which keeps
    // the unsigned size_ - at_ from wrapping.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    std::string Problem;
    bool Ok() const { return Problem.empty(); }
    void Fail(std::string why) {
        if (Problem.empty())
            Problem = std::move(why);
    }
    uint64_t Fixed(int bytes) {
        if (!Ok() || size_ - at_ < static_cast<size_t>(bytes)) {
            Fail("cut short");
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(data_[at_++]) << (8 * i);
        return v;
    }
    uint8_t U8() { return static_cast<uint8_t>(Fixed(1)); }
    int16_t I16() { return static_cast<int16_t>(static_cast<uint16_t>(Fixed(2))); }
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Fixed(4))); }
    // Undoes Writer::Var: AC 02 gives 2C + (2 << 7) = 300. At most ten bytes are read, and the
    // result is no greater than max, or zero after a failure.
    uint64_t Var(uint64_t max) {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = U8();
            // A failed U8 also returns zero, which would otherwise look like a final byte and let
            // half a number through.
            if (!Ok())
                return 0;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                if (v > max) {
                    Fail("a count or step out of range");
                    return 0;
                }
                return v;
            }
        }
        Fail("a malformed number");
        return 0;
    }
    std::string Text() {
        const size_t n = U8();
        if (n > kMaxText || size_ - at_ < n) {
            Fail("a text cut short or too long");
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        // Shown on screen and in the terminal: printable characters only (UTF-8 passes).
        for (const unsigned char c : s) {
            if (c < 0x20 || c == 0x7f) {
                Fail("a text with control characters");
                return {};
            }
        }
        return s;
    }
    bool AtEnd() const { return at_ == size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

bool InRange(int16_t v, int lo, int hi) {
    return v >= lo && v <= hi;
}

} // namespace

// Checks nothing itself. Steps in each list must be ascending, because the differences below are
// unsigned and a step back would wrap to a huge number.
std::vector<uint8_t> EncodeReplay(const Replay& replay) {
    Writer w;
    w.Bytes.insert(w.Bytes.end(), kMagic, kMagic + 4);
    w.Fixed(kFormat, 2);
    const ReplayHeader& h = replay.Header;
    w.Text(h.GameVersion);
    // Stored as an index, which DecodeReplay looks up in kAllLevelModes.
    w.U8(static_cast<uint8_t>(ModeIndex(h.Run.Mode)));
    w.U8(static_cast<uint8_t>(h.Run.Level));
    w.U8(static_cast<uint8_t>(h.Run.Tractor));
    w.U8(static_cast<uint8_t>(h.Run.Trailer));
    w.Fixed(h.Run.LevelHash, 8);
    // Going through int8_t makes -1, no cargo, the byte FF, which the decoder turns back into -1.
    w.U8(static_cast<uint8_t>(static_cast<int8_t>(h.Cargo)));
    // The flag keeps a seed of 0 apart from no seed. The four seed bytes are written either way,
    // so the layout does not depend on it.
    w.U8(h.Seed ? 1 : 0);
    w.Fixed(h.Seed.value_or(0), 4);
    w.Text(h.Owner);
    w.U8(static_cast<uint8_t>(h.Outcome));
    w.I32(h.TimeMs);
    // The count written is the capped one, so it matches the entries that follow; settings beyond
    // kMaxSettings are left out.
    const size_t settings = std::min(h.Settings.size(), kMaxSettings);
    w.U8(static_cast<uint8_t>(settings));
    for (size_t i = 0; i < settings; ++i) {
        w.Text(h.Settings[i].first);
        w.I32(h.Settings[i].second);
    }
    const RunTrack& t = replay.Track;
    // Comes before the lists because the decoder uses it as the limit for their counts and steps.
    w.Var(t.Steps);
    w.Var(t.Drive.size());
    uint32_t last = 0;
    for (const auto& c : t.Drive) {
        // Steps are stored as distances from the previous change: 3, 10 and 11 become 3, 7 and 1,
        // which mostly fit one byte each.
        w.Var(c.Step - last);
        last = c.Step;
        const DriveSample& s = c.Sample;
        // Bits 0 to 6 hold the seven switches. Bit 7 stays clear, and ReadDrive refuses a file
        // that has it set.
        w.U8(static_cast<uint8_t>(s.Forward | s.Back << 1 | s.Handbrake << 2 | s.ShiftDown << 3 |
                                  s.ShiftUp << 4 | s.ScreenThrottle << 5 | s.ScreenBrake << 6));
        w.U8(static_cast<uint8_t>(s.SteerKeys));
        w.I16(s.PadThrottle);
        w.I16(s.PadBrake);
        w.I16(s.PadSteer);
        w.I16(s.Wheel);
    }
    w.Var(t.Foot.size());
    // Each list measures its distances from zero again, as its reader does.
    last = 0;
    for (const auto& c : t.Foot) {
        w.Var(c.Step - last);
        last = c.Step;
        w.I16(c.Sample.Walk);
        w.I16(c.Sample.Side);
        w.I16(c.Sample.Turn);
        // The float's exact bits are kept, so the replayed yaw equals the recorded one without
        // rounding.
        w.Fixed(std::bit_cast<uint32_t>(c.Sample.LookYaw), 4);
    }
    w.Var(t.Events.size());
    last = 0;
    for (const auto& e : t.Events) {
        // Unlike the two lists above, a distance of 0 is valid here: several actions may share a
        // step.
        w.Var(e.Step - last);
        last = e.Step;
        w.U8(static_cast<uint8_t>(e.Action));
        w.I32(e.Value);
    }
    // The hash is worked out before its own bytes are appended, so it covers the magic, the format
    // and the whole body.
    w.Fixed(Fnv1a(w.Bytes.data(), w.Bytes.size()), 8);
    // A member is not moved out on return by itself; without the move the whole buffer would be
    // copied.
    return std::move(w.Bytes);
}

namespace {

// Run stays empty, so the result tests as false.
ReplayRead Damaged(std::string why) {
    ReplayRead r;
    r.Refusal = ReplayRefusal::Damaged;
    r.Why = "damaged replay: " + why;
    return r;
}

// Change steps go strictly up from 1 and stay within the run.
template <class T>
bool ReadSteps(Reader& r, std::vector<RunChange<T>>& out, uint32_t steps, T (*sample)(Reader&)) {
    // With at least one step between changes, there can be no more changes than steps, so the step
    // count also caps this list.
    const uint64_t n = r.Var(steps);
    uint32_t step = 0;
    for (uint64_t i = 0; i < n && r.Ok(); ++i) {
        const uint64_t delta = r.Var(steps);
        if (!r.Ok())
            return false;
        // The sum is 64-bit and cannot wrap. In a run of 100 steps, a distance of 15 from step 90
        // gives 105 and is refused.
        if (delta == 0 || step + delta > steps) {
            r.Fail("steps out of order");
            return false;
        }
        step += static_cast<uint32_t>(delta);
        T s = sample(r);
        // A sample that failed its checks is still added, but the loop then stops and DecodeReplay
        // discards the whole run.
        out.push_back({step, s});
    }
    return r.Ok();
}

DriveSample ReadDrive(Reader& r) {
    DriveSample s;
    const uint8_t flags = r.U8();
    if (flags & 0x80)
        r.Fail("unknown control flags");
    s.Forward = flags & 1;
    s.Back = flags & 2;
    s.Handbrake = flags & 4;
    s.ShiftDown = flags & 8;
    s.ShiftUp = flags & 16;
    s.ScreenThrottle = flags & 32;
    s.ScreenBrake = flags & 64;
    s.SteerKeys = static_cast<int8_t>(r.U8());
    s.PadThrottle = r.I16();
    s.PadBrake = r.I16();
    s.PadSteer = r.I16();
    s.Wheel = r.I16();
    // Checked after all reads. If one was cut short the values are zero and in range, and the
    // earlier problem is the one reported.
    if (s.SteerKeys < -1 || s.SteerKeys > 1 || !InRange(s.PadThrottle, 0, kInputScale) ||
        !InRange(s.PadBrake, 0, kInputScale) || !InRange(s.PadSteer, -kInputScale, kInputScale) ||
        !InRange(s.Wheel, -kInputScale, kInputScale))
        r.Fail("a control out of range");
    return s;
}

FootSample ReadFoot(Reader& r) {
    FootSample s;
    s.Walk = r.I16();
    s.Side = r.I16();
    s.Turn = r.I16();
    s.LookYaw = std::bit_cast<float>(static_cast<uint32_t>(r.Fixed(4)));
    // The finite test is needed beside the size limit, because a comparison with NaN is false and
    // would let it pass.
    if (!InRange(s.Walk, -kInputScale, kInputScale) ||
        !InRange(s.Side, -kInputScale, kInputScale) ||
        !InRange(s.Turn, -kInputScale, kInputScale) || !std::isfinite(s.LookYaw) ||
        std::fabs(s.LookYaw) > 3600.0f)
        r.Fail("a walking input out of range");
    return s;
}

} // namespace

ReplayRead DecodeReplay(const std::vector<uint8_t>& bytes) {
    if (bytes.size() > kMaxBytes)
        return Damaged("too large");
    // Magic, format and checksum make 14 bytes. Anything shorter must stop here, or the
    // subtraction of 8 and the reads below would leave the buffer.
    if (bytes.size() < 4 + 2 + 8 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return Damaged("not a replay file");
    const size_t body = bytes.size() - 8;
    uint64_t stored = 0;
    for (int i = 0; i < 8; ++i)
        stored |= static_cast<uint64_t>(bytes[body + i]) << (8 * i);
    if (stored != Fnv1a(bytes.data(), body))
        return Damaged("checksum does not match");
    // Covers what lies between the magic and the checksum, so AtEnd means the body was used up
    // exactly.
    Reader r(bytes.data() + 4, body - 4);
    const uint16_t format = static_cast<uint16_t>(r.Fixed(2));
    // Tested before other fields because their layout belongs to this format. The refusal is
    // Version, not Damaged: the file may be sound for another build.
    if (r.Ok() && format != kFormat) {
        ReplayRead out;
        out.Refusal = ReplayRefusal::Version;
        out.Why = "replay file format " + std::to_string(format) + ", this game reads " +
                  std::to_string(kFormat);
        return out;
    }
    Replay rp;
    ReplayHeader& h = rp.Header;
    h.GameVersion = r.Text();
    const uint8_t mode = r.U8();
    h.Run.Level = r.U8();
    h.Run.Tractor = r.U8();
    h.Run.Trailer = r.U8();
    h.Run.LevelHash = r.Fixed(8);
    h.Cargo = static_cast<int8_t>(r.U8());
    const uint8_t hasSeed = r.U8();
    const uint32_t seed = static_cast<uint32_t>(r.Fixed(4));
    h.Owner = r.Text();
    const uint8_t outcome = r.U8();
    h.TimeMs = r.I32();
    const uint8_t settings = r.U8();
    // Must precede the range checks: a cut-short header reads as zeros, and level 0 would be
    // reported as out of range instead.
    if (!r.Ok())
        return Damaged(r.Problem);
    // Raw numbers are checked before the mode is used as an index and the outcome is cast. A
    // further ending needs the limit of 3 raised.
    if (mode >= kLevelModeCount || h.Run.Level < 1 || h.Run.Level > 99 || h.Run.Tractor > 63 ||
        h.Run.Trailer > 63 || h.Cargo < -1 || h.Cargo > 63 || hasSeed > 1 || outcome > 3 ||
        h.TimeMs < 0 || settings > kMaxSettings)
        return Damaged("a header field out of range");
    h.Run.Mode = kAllLevelModes[mode];
    if (hasSeed)
        h.Seed = seed;
    h.Outcome = static_cast<ReplayOutcome>(outcome);
    for (uint8_t i = 0; i < settings && r.Ok(); ++i) {
        std::string key = r.Text();
        const int value = r.I32();
        h.Settings.emplace_back(std::move(key), value);
    }
    RunTrack& t = rp.Track;
    // kMaxSteps is (500 + 600) * 50 = 55000, which in turn limits both change lists.
    t.Steps = static_cast<uint32_t>(r.Var(kMaxSteps));
    // The results can be ignored: after a failure the reader yields zeros, so the later loops do
    // nothing and the test at the end catches it.
    ReadSteps<DriveSample>(r, t.Drive, t.Steps, ReadDrive);
    ReadSteps<FootSample>(r, t.Foot, t.Steps, ReadFoot);
    const uint64_t events = r.Var(kMaxEvents);
    uint32_t step = 0;
    for (uint64_t i = 0; i < events && r.Ok(); ++i) {
        const uint64_t delta = r.Var(t.Steps);
        const uint8_t action = r.U8();
        const int32_t value = r.I32();
        if (!r.Ok())
            break;
        // Actions of one step keep their order; none falls outside the run.
        if (step + delta > t.Steps + 1ull || action >= kRunActionCount) {
            // One step past the end is allowed, since RunInput::Pass files an action made between
            // steps under the next one. In a run of 500 with the last action at 490, a distance of
            // 11 gives 501 and passes; 12 ends here.
            r.Fail("an action out of range");
            break;
        }
        step += static_cast<uint32_t>(delta);
        t.Events.push_back({step, static_cast<RunAction>(action), value});
    }
    // Leftover bytes mean the counts and the content disagree, even though the checksum matched.
    if (r.Ok() && !r.AtEnd())
        r.Fail("bytes after the run");
    if (!r.Ok())
        return Damaged(r.Problem);
    ReplayRead out;
    // Run is filled only here, after every check, so a caller cannot receive a partly read replay.
    out.Run = std::move(rp);
    return out;
}

// The first mismatch decides the refusal: version, then level, then settings. Refusals are built
// afresh and carry no Run; a fitting replay is handed back whole.
ReplayRead CheckReplayFits(ReplayRead read, const std::string& gameVersion, uint64_t levelHash,
                           const SimSettings& settings) {
    if (!read)
        return read;
    const ReplayHeader& h = read.Run->Header;
    auto refuse = [&](ReplayRefusal why, std::string text) {
        ReplayRead out;
        out.Refusal = why;
        out.Why = std::move(text);
        return out;
    };
    if (h.GameVersion != gameVersion)
        return refuse(ReplayRefusal::Version,
                      "recorded by HitchHaul " + h.GameVersion + ", this is " + gameVersion);
    const std::string level =
        std::string(LevelModeName(h.Run.Mode)) + " " + std::to_string(h.Run.Level);
    // Zero means no level file here, so it gets its own message before the hashes are compared.
    if (levelHash == 0)
        return refuse(ReplayRefusal::Level, "level " + level + " cannot be played here");
    if (h.Run.LevelHash != levelHash)
        return refuse(ReplayRefusal::Level,
                      "recorded on other content of level " + level + " than this game has");
    // This compares order and length too. The names gathered below are only this game's settings
    // without an equal in the recording, so the list can be empty although the two differ.
    if (h.Settings != settings) {
        std::string names;
        for (const auto& [key, value] : settings) {
            bool same = false;
            for (const auto& kv : h.Settings)
                same = same || (kv.first == key && kv.second == value);
            if (!same)
                names += (names.empty() ? "" : ", ") + key;
        }
        return refuse(ReplayRefusal::Settings,
                      "recorded with other settings" + (names.empty() ? "" : " (" + names + ")"));
    }
    return read;
}

// The careful file layer is on its way into the engine; these two are where it is switched to.
ReplayRead ReadReplayFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overloads report failure without throwing, so a missing file or a directory
    // becomes a refusal.
    if (!std::filesystem::is_regular_file(file, ec))
        return Damaged("'" + file.string() + "' is no readable file");
    const auto size = std::filesystem::file_size(file, ec);
    // The size is capped before the buffer is allocated.
    if (ec || size > kMaxBytes)
        return Damaged(ec ? "cannot read '" + file.string() + "'" : "too large");
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Asks for the full size, so a file that shrank since it was measured is refused. An empty
    // file passes here and is turned down by DecodeReplay.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return Damaged("cannot read '" + file.string() + "'");
    return DecodeReplay(bytes);
}

bool WriteReplayFile(const std::filesystem::path& file, const Replay& replay, std::string* why) {
    const std::vector<uint8_t> bytes = EncodeReplay(replay);
    std::filesystem::path temporary = file;
    // Appends to the name itself, run.x becoming run.x.part, so both paths share a folder and the
    // rename need not cross file systems.
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Pushes out buffered bytes now so that a full disk shows in the test below; an error met
        // while the destructor closes the file would go unnoticed.
        out.flush();
        if (!out) {
            if (why)
                *why = "cannot write '" + temporary.string() + "'";
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    // Runs after the block has closed the stream. An existing file at the target stays untouched
    // until this replaces it.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The message is taken first because the remove below overwrites ec.
        if (why)
            *why = "cannot write '" + file.string() + "': " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}
