// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Options.h"

#include "engine/platform/Version.h"
#include "engine/prefs/Prefs.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Turns the command line's words into an AppOptions and holds the text helpers that go with it.
// ParseOptions walks the arguments once, stops at the first bad one, then checks the flags that
// exclude each other and fills in the default data folder. Numbers count only when from_chars
// consumes the whole text, and values quoted in an error pass through Printable. The help text is
// built from the table in Flags, which ParseOptions does not consult, so a new flag needs an entry
// there and a branch in the parser.
bool ParseInt(const std::string& s, int& out) {
    const auto* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Length of the well-formed UTF-8 sequence at s[i] that is no control character, else 0.
size_t PrintableSequence(std::string_view s, size_t i) {
    // Plain char may be signed, and a byte such as 0xC2 would then compare as negative in the
    // range tests below.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b >= 0x20 && b < 0x7F)
        return 1;
    const size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    // The length test has to come before the loop, which reads up to s[i + n - 1]. A sequence cut
    // off by the end of the text counts as unprintable.
    if (n == 0 || n > 4 || i + n > s.size())
        return 0;
    // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 must leave 0x80.
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // U+0080..U+009F are the C1 controls (0x9B alone starts an escape on some terminals).
    if (b == 0xC2 && byte(i + 1) < 0xA0)
        return 0;
    return n;
}

} // namespace

std::optional<double> ParseSeconds(std::string_view text) {
    double value = 0.0;
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts "nan" and "inf", and NaN would pass both range comparisons because they
    // are false for it, hence isfinite. The end check refuses "1.5s", where reading stops at the
    // s.
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(value) || value < 0.0 ||
        value > kMaxSeconds)
        return std::nullopt;
    return value;
}

// Copies each printable sequence whole and otherwise escapes a single byte, then looks again from
// the next one. An escape byte followed by "[A" comes out as "\x1b[A"; newlines and tabs are
// escaped too. Backslashes pass unchanged, so the result cannot be turned back into the input with
// certainty.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = PrintableSequence(text, i)) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        char hex[8];
        // The cast keeps a negative char from being widened to an int that prints as eight digits.
        // Four characters and the terminator fit in the buffer.
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i]));
        out += hex;
        ++i;
    }
    return out;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order is the order of the help text.
const std::vector<FlagHelp>& Flags() {
    static const std::vector<FlagHelp> flags = {
        {"--headless", "", "no window and no audio device; the clock is virtual"},
        {"--fps", "N", "frames per second of the virtual clock, 1 to 1000 (default 60)"},
        {"--data-dir", "DIR", "where the saves live (default $XDG_DATA_HOME/hitchhaul)"},
        {"--seconds", "S", "quit after S seconds, 0 to 1000000 (virtual when headless)"},
        {"--script", "FILE", "run the steps of FILE: wait, click, down, up, key, dump"},
        {"--dump-state", "FILE", "write the game's state as JSON at exit (and at each dump step)"},
        {"--scene", "NAME", "start in scene NAME (LoadingKVZ, Demo, TestDrive, ...)"},
        {"--level", "MODE:N",
         "play level N (1 to 15) of MODE (hill, offroad, city, bumpy, parking), or user:NAME, "
         "the player's level NAME.json"},
        {"--check-level", "FILE",
         "check a player's level file and play it with the autopilot; one line, exit 0 "
         "(completed), 1 (not completed) or 2 (broken)"},
        {"--import", "FILE",
         "check a player's level file and, once the autopilot completes it, copy it into the "
         "player's levels folder"},
        {"--autopilot", "", "let the autopilot play the driving scene"},
        {"--check-levels", "",
         "check every level file, play each with the autopilot (headless), print a table"},
        {"--size", "WxH", "window size (default 1280x720)"},
        {"--fullscreen", "", "fullscreen window"},
        {"--screenshot", "FILE", "save the last frame as a PNG at exit (in a window)"},
        {"--settings", "FILE",
         "game settings (ad units, feeds, store links) instead of the shipped ones"},
        {"--seed", "N", "seed of the shared random generator"},
        {"--frames", "N", "draw N frames after the first, print a frame report, quit"},
        {"--quality", "N", "graphics quality for this run: 0 fast, 1 good, 2 beautiful"},
        {"--passes", "", "with --frames: time each pass (shadows, scene, top view, UI, swap)"},
        {"--render-scale", "S", "draw the 3-D scene at S of the window, 0.25 to 1, for this run"},
        {"--max-fps", "N",
         "cap a window's frame rate, 0 to 1000 (default the display's refresh; 0 = no cap)"},
        {"--record", "FILE", "write the run's replay (its inputs, step by step) to FILE at exit"},
        {"--replay", "FILE", "play the replay in FILE, in a window or headless"},
        {"--verify-replay", "FILE",
         "simulate the replay in FILE headless, print how it ended; exit 0 completed as "
         "recorded, 1 otherwise, 2 refused"},
        {"--version", "", "print the version and exit"},
        {"--help", "", "print this list and exit"},
    };
    return flags;
}

std::string UsageText() {
    std::string text = "usage: hitchhaul [flags]\n";
    for (const FlagHelp& f : Flags()) {
        std::string head = std::string("  ") + f.Flag + (*f.Value ? " " : "") + f.Value;
        // Pads to column 22, or to two spaces past a longer flag. "  --fps N" has 9 characters and
        // grows to 22; "  --verify-replay FILE" already has 22 and grows to 24.
        head.resize(std::max<size_t>(head.size() + 2, 22), ' ');
        text += head + f.Text + "\n";
    }
    return text;
}

std::string VersionText() {
    return hh::GameTitle() + "\n";
}

std::string DefaultDataDir() {
    return hh::Prefs::DefaultDirectory().string();
}

// `error` must be empty on entry, because `refuse` keeps a message that is already there. A value
// flag given twice keeps its last value. --help and --version only set a switch, so a bad argument
// after them still fails the whole parse.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it as a flag.
        // Whatever follows is taken, even with a leading dash, which lets --seed accept -5.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = Printable(a) + " needs a value";
                return false;
            }
            out = args[++i];
            // An empty value is a bad one: --data-dir "" would otherwise play on the default
            // saves, and an empty --dump-state would be quietly skipped.
            if (out.empty()) {
                error = Printable(a) + " needs a value that is not empty";
                return false;
            }
            return true;
        };
        // "--fps needs a whole number from 1 to 1000 (got 'abc')"
        auto refuse = [&](const std::string& v, const char* needs) {
            // When `value` failed it has already said why, and that message is the more exact one:
            // a trailing --fps reports "--fps needs a value", not a bad number.
            if (error.empty())
                error = a + " needs " + needs + " (got '" + Printable(v) + "')";
            return std::nullopt;
        };
        std::string v;
        if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--fullscreen") {
            o.Fullscreen = true;
            o.SizeGiven = true;
        } else if (a == "--autopilot") {
            o.Autopilot = true;
        } else if (a == "--check-levels") {
            o.CheckLevels = true;
        } else if (a == "--fps") {
            // `value` has to run first, since it fills `v` for the parse. An out-of-range number
            // may already be stored in `o`, but `o` is dropped on refusal.
            if (!value(v) || !ParseInt(v, o.Fps) || o.Fps < 1 || o.Fps > 1000)
                return refuse(v, "a whole number from 1 to 1000");
        } else if (a == "--seconds") {
            const auto seconds = value(v) ? ParseSeconds(v) : std::nullopt;
            if (!seconds)
                return refuse(v, "a number of seconds from 0 to 1000000");
            o.Seconds = *seconds;
        } else if (a == "--size") {
            // The comma makes `value` fill `v` before the search. If it fails, `v` is empty, no x
            // is found and the refusal below is taken. For "1280x720" x is 4, giving "1280" and
            // "720"; "1280x720x2" fails because the height must be read to its end.
            const size_t x = (value(v), v.find('x'));
            if (x == std::string::npos || !ParseInt(v.substr(0, x), o.Width) ||
                !ParseInt(v.substr(x + 1), o.Height) || o.Width < 64 || o.Height < 64 ||
                o.Width > 16384 || o.Height > 16384)
                return refuse(v, "WIDTHxHEIGHT from 64 to 16384 each, e.g. 1280x720");
            o.SizeGiven = true;
        } else if (a == "--seed") {
            int seed = 0;
            if (!value(v) || !ParseInt(v, seed))
                return refuse(v, "a whole number");
            // Negative seeds wrap around to large unsigned ones. The text is read as an int, so a
            // seed above the largest int is refused.
            o.Seed = static_cast<unsigned>(seed);
        } else if (a == "--frames") {
            if (!value(v) || !ParseInt(v, o.Frames) || o.Frames < 1 || o.Frames > 1000000)
                return refuse(v, "a whole number from 1 to 1000000");
        } else if (a == "--quality") {
            if (!value(v) || !ParseInt(v, o.Quality) || o.Quality < 0 || o.Quality > 2)
                return refuse(v, "0, 1 or 2");
        } else if (a == "--passes") {
            o.Passes = true;
        } else if (a == "--render-scale") {
            // ParseSeconds serves here as a strict reader of decimal numbers; its own upper limit
            // lies far above the 1.0 checked next.
            const auto scale = value(v) ? ParseSeconds(v) : std::nullopt;
            if (!scale || *scale < 0.25 || *scale > 1.0)
                return refuse(v, "a scale from 0.25 to 1");
            o.RenderScale = static_cast<float>(*scale);
        } else if (a == "--max-fps") {
            if (!value(v) || !ParseInt(v, o.MaxFps) || o.MaxFps < 0 || o.MaxFps > 1000)
                return refuse(v, "a whole number from 0 to 1000");
        } else if (a == "--data-dir") {
            // The text flags write straight into their option. `value` has set the message by the
            // time it fails, so there is nothing to add.
            if (!value(o.DataDir))
                return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.ScriptPath))
                return std::nullopt;
        } else if (a == "--dump-state") {
            if (!value(o.DumpStatePath))
                return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.Scene))
                return std::nullopt;
        } else if (a == "--level") {
            if (!value(o.Level))
                return std::nullopt;
        } else if (a == "--check-level") {
            if (!value(o.CheckLevelPath))
                return std::nullopt;
        } else if (a == "--import") {
            if (!value(o.ImportPath))
                return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.ScreenshotPath))
                return std::nullopt;
        } else if (a == "--settings") {
            if (!value(o.SettingsPath))
                return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.RecordPath))
                return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.ReplayPath))
                return std::nullopt;
        } else if (a == "--verify-replay") {
            if (!value(o.VerifyReplayPath))
                return std::nullopt;
            // Setting this here lets the window checks after the loop also refuse --verify-replay
            // together with --frames or --screenshot.
            o.Headless = true;
        } else if (a == "--help" || a == "-h") {
            o.Help = true;
        } else if (a == "--version") {
            o.Version = true;
        } else {
            error = "unknown flag '" + Printable(a) + "' (--help lists them)";
            return std::nullopt;
        }
    }
    // Rules that involve two flags wait until the loop is done, so they hold in whichever order
    // the flags were given.
    if (o.Frames > 0 && o.Headless) {
        error = "--frames measures drawn frames and needs a window, not --headless";
        return std::nullopt;
    }
    if (!o.ScreenshotPath.empty() && o.Headless) {
        error = "--screenshot saves a drawn frame and needs a window, not --headless";
        return std::nullopt;
    }
    // Each comparison adds 0 or 1, so this counts how many of the two replay flags were given.
    const int replays = !o.ReplayPath.empty() + !o.VerifyReplayPath.empty();
    if (replays > 1 || (replays && (!o.Level.empty() || o.Autopilot))) {
        error = "--replay and --verify-replay play the replay's own level: give one of them, "
                "without --level or --autopilot";
        return std::nullopt;
    }
    // An empty value was refused above, so an empty folder here means that --data-dir was not
    // given.
    if (o.DataDir.empty())
        o.DataDir = DefaultDataDir();
    return o;
}
