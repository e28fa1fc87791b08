#include "app/Options.h"

#include "engine/prefs/Prefs.h"

#include <charconv>
#include <cstdlib>

namespace {

bool ParseInt(const std::string& s, int& out) {
    const auto* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

} // namespace

std::string UsageText() {
    return "usage: hitchhaul [flags]\n"
           "  --headless            no window and no audio device; virtual clock\n"
           "  --fps N               frames per second of the virtual clock (default 60)\n"
           "  --data-dir DIR        where the preferences live\n"
           "                        (default $XDG_DATA_HOME/hitchhaul)\n"
           "  --seconds S           quit after S seconds (virtual when headless)\n"
           "  --script FILE         run the steps of FILE: wait S | click PATH | down PATH |\n"
           "                        up PATH | key NAME S | dump FILE\n"
           "  --dump-state FILE     write the game's state as JSON at exit (and at each dump)\n"
           "  --scene NAME          start in scene NAME (LoadingKVZ, Demo, TestDrive, ...)\n"
           "  --level MODE:N        play level N of MODE (hill, offroad, city, bumpy, parking)\n"
           "  --autopilot           let the autopilot play the level\n"
           "  --size WxH            window size (default 1280x720)\n"
           "  --fullscreen          fullscreen window\n"
           "  --screenshot FILE     save the last frame as a PNG at exit\n"
           "  --settings FILE       game settings (ad units, feeds, store links)\n"
           "  --seed N              seed of the shared random generator\n"
           "  --frames N            draw N frames after the first, print a frame report, quit\n"
           "  --quality N           graphics quality for this run: 0 fast, 1 good, 2 beautiful\n"
           "  --max-fps N           cap a window's frame rate (default: the display's refresh,\n"
           "                        60 when unknown; 0 = no cap)\n";
}

std::string DefaultDataDir() {
    return hh::Prefs::DefaultDirectory().string();
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--fullscreen") {
            o.Fullscreen = true;
        } else if (a == "--autopilot") {
            o.Autopilot = true;
        } else if (a == "--fps") {
            if (!value(v) || !ParseInt(v, o.Fps) || o.Fps < 1 || o.Fps > 1000) {
                error = error.empty() ? "--fps needs a whole number from 1 to 1000" : error;
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v) || !ParseDouble(v, o.Seconds) || o.Seconds < 0) {
                error = error.empty() ? "--seconds needs a number of seconds" : error;
                return std::nullopt;
            }
        } else if (a == "--size") {
            const size_t x = (value(v), v.find('x'));
            if (x == std::string::npos || !ParseInt(v.substr(0, x), o.Width) ||
                !ParseInt(v.substr(x + 1), o.Height) || o.Width < 64 || o.Height < 64) {
                error = error.empty() ? "--size needs WIDTHxHEIGHT, e.g. 1280x720" : error;
                return std::nullopt;
            }
        } else if (a == "--seed") {
            int seed = 0;
            if (!value(v) || !ParseInt(v, seed)) {
                error = error.empty() ? "--seed needs a whole number" : error;
                return std::nullopt;
            }
            o.Seed = static_cast<unsigned>(seed);
        } else if (a == "--frames") {
            if (!value(v) || !ParseInt(v, o.Frames) || o.Frames < 1 || o.Frames > 1000000) {
                error = error.empty() ? "--frames needs a whole number from 1 to 1000000" : error;
                return std::nullopt;
            }
        } else if (a == "--quality") {
            if (!value(v) || !ParseInt(v, o.Quality) || o.Quality < 0 || o.Quality > 2) {
                error = error.empty() ? "--quality needs 0, 1 or 2" : error;
                return std::nullopt;
            }
        } else if (a == "--max-fps") {
            if (!value(v) || !ParseInt(v, o.MaxFps) || o.MaxFps < 0 || o.MaxFps > 1000) {
                error = error.empty() ? "--max-fps needs a whole number from 0 to 1000" : error;
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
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
        } else if (a == "--screenshot") {
            if (!value(o.ScreenshotPath))
                return std::nullopt;
        } else if (a == "--settings") {
            if (!value(o.SettingsPath))
                return std::nullopt;
        } else if (a == "--help" || a == "-h") {
            error = "help";
            return std::nullopt;
        } else {
            error = "unknown flag " + a;
            return std::nullopt;
        }
    }
    if (o.Frames > 0 && o.Headless) {
        error = "--frames measures drawn frames and needs a window, not --headless";
        return std::nullopt;
    }
    if (o.DataDir.empty())
        o.DataDir = DefaultDataDir();
    return o;
}
