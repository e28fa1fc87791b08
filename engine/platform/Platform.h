// SPDX-License-Identifier: GPL-3.0-or-later
// Services of the host platform the game asks for: opening a web page, quitting, keeping the
// screen awake and the graphics quality level. Process-wide, main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Platform {
public:
    // Sleep timeouts as the window layer reads them.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2; // the desktop's own setting (the default)
    static constexpr int kQualityLevelCount = 3;   // 0 fastest .. 2 most beautiful

    // Opens an http or https address in the user's browser, started directly (no shell) with
    // the address as a single argument. Anything else is refused with a log line. While headless
    // the address is only recorded. True when the address was opened or recorded.
    static bool OpenURL(std::string_view url);
    // Whether `url` is an address OpenURL accepts.
    static bool IsOpenableURL(std::string_view url);
    // Why OpenURL refuses `url`, in a few words ("" when it accepts it).
    static std::string RefusalReason(std::string_view url);
    // Headless runs (the default, so tests never start a browser) record addresses instead of
    // opening them; the windowed app switches this off.
    static void SetHeadless(bool headless);
    static bool Headless();
    // Every address OpenURL accepted while headless, oldest first.
    static const std::vector<std::string>& OpenedURLs();
    static void ClearOpenedURLs();

    // Asks the frame loop to end after the current frame.
    static void Quit();
    // True after Quit(), and after an ending signal (see CatchEndSignals).
    static bool QuitRequested();
    // SIGTERM, SIGINT and SIGHUP then end the run the way the exit button does, through the
    // clean exit that saves; a second one ends the process at once, as it would without this.
    static void CatchEndSignals();
    // The signal that asked for the end (0 for none).
    static int EndSignal();

    static void SetSleepTimeout(int timeout);
    static int SleepTimeout();

    // Levels outside 0..2 are refused with a warning and change nothing. Listeners hear every
    // change of level (not a repeat of the level in force), in the order they subscribed.
    static void SetQualityLevel(int level);
    static int QualityLevel();
    using QualityListener = std::function<void(int level)>;
    static int AddQualityListener(QualityListener listener); // returns an id for removal
    static void RemoveQualityListener(int id);

    // Back to start-up values (headless, nothing recorded, no quit, system sleep setting,
    // quality 1); listeners stay subscribed.
    static void Reset();
};

} // namespace hh
