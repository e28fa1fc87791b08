// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed frame loop on the offscreen driver: it runs the engine until asked to stop, and
// the screenshot it writes at exit is the last frame (or the run reports that it could not).
#include "app/WindowHost.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace hh;

namespace {

class QuitAfter : public Component {
public:
    int Frames = 3;
    void Update() override {
        if (--Frames <= 0)
            Engine::Current().RequestQuit();
    }
};

// A red unlit wall filling the view.
void BuildRedWall() {
    GameObject::Create("RenderSettings")->AddComponent<RenderSettings>()->Fog = FogMode::Off;
    auto m = Material::Make("Red", Vec4(1, 0, 0, 1));
    m->Unlit = true;
    GameObject* wall = GameObject::Create("Wall");
    wall->GetTransform().SetPosition({0, 0, 5});
    wall->AddComponent<MeshRenderer>(Mesh::Box({40, 40, 1}), m);
    GameObject::Create("Camera")->AddComponent<Camera>();
}

class WindowHostTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        path_ = (std::filesystem::temp_directory_path() /
                 ("hh_shot_" + std::to_string(::getpid()) + ".png"))
                    .string();
    }
    void TearDown() override { std::remove(path_.c_str()); }
    std::string path_;
};

} // namespace

TEST_F(WindowHostTest, RunsUntilTheGameQuitsAndWritesTheLastFrame) {
    Engine engine;
    BuildRedWall();
    auto* quit = GameObject::Create("Quit")->AddComponent<QuitAfter>();
    quit->Frames = 4;
    WindowOptions options;
    options.Width = 96;
    options.Height = 64;
    options.ScreenshotPath = path_;
    EXPECT_EQ(RunWindowed(engine, options), 0);
    EXPECT_EQ(engine.FrameCount(), 4u) << "stops after the frame that asked to quit";
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path_.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "screenshot written";
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 64);
    const unsigned char* centre = px + ((h / 2) * w + w / 2) * 4;
    EXPECT_GT(centre[0], 250);
    EXPECT_LT(centre[1], 5);
    stbi_image_free(px);
}

TEST_F(WindowHostTest, ShouldStopEndsTheLoopToo) {
    Engine engine;
    BuildRedWall();
    int frames = 0;
    WindowOptions options;
    options.Width = 32;
    options.Height = 32;
    options.ShouldStop = [&] { return ++frames >= 2; };
    EXPECT_EQ(RunWindowed(engine, options), 0);
    EXPECT_EQ(engine.FrameCount(), 2u);
}

TEST_F(WindowHostTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    Engine engine;
    BuildRedWall();
    WindowOptions options;
    options.Width = 32;
    options.Height = 32;
    options.ScreenshotPath = "/nonexistent-dir/for/sure/shot.png";
    options.ShouldStop = [] { return true; };
    EXPECT_EQ(RunWindowed(engine, options), 1) << "a missing screenshot is not a success";
}

namespace {

// Presses F12 on one frame and lets go on the next, as a player's tap would.
class TapF12 : public Component {
public:
    int OnFrame = 2;
    int Frame = 0;
    void Update() override {
        ++Frame;
        Input::SetKey(Key::F12, Frame == OnFrame || Frame == OnFrame + 3);
    }
};

} // namespace

TEST_F(WindowHostTest, F12SavesTimestampedFramesIntoThePicturesFolder) {
    const auto pictures = std::filesystem::temp_directory_path() /
                          ("hh_pictures_" + std::to_string(::getpid())) / "Pictures";
    std::filesystem::remove_all(pictures.parent_path());
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    Engine engine;
    BuildRedWall();
    GameObject::Create("Tap")->AddComponent<TapF12>();
    WindowOptions options;
    options.Width = 48;
    options.Height = 32;
    int frames = 0;
    options.ShouldStop = [&] { return ++frames >= 8; };
    EXPECT_EQ(RunWindowed(engine, options), 0);
    unsetenv("XDG_PICTURES_DIR");

    // Two taps, two files (held over frames, a tap is one picture), the folder made on the way.
    std::vector<std::filesystem::path> shots;
    for (const auto& e : std::filesystem::directory_iterator(pictures))
        shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 2u);
    for (const auto& shot : shots) {
        EXPECT_EQ(shot.filename().string().rfind("hitchhaul-", 0), 0u) << shot;
        EXPECT_EQ(shot.extension(), ".png");
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << shot;
        EXPECT_EQ(w, 48);
        EXPECT_GT(px[((h / 2) * w + w / 2) * 4], 250) << "the red wall, drawn";
        stbi_image_free(px);
        EXPECT_TRUE(Log::Contains("Screenshot saved to " + shot.string()));
    }
    std::filesystem::remove_all(pictures.parent_path());
}

TEST(ScreenshotName, StampsTheSecondAndNumbersRepeats) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("hh_shotnames_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::time_t t = 1'800'000'000;
    const auto first = NewScreenshotPath(dir, t);
    std::tm local{};
    localtime_r(&t, &local);
    char expected[40];
    std::strftime(expected, sizeof expected, "hitchhaul-%Y%m%d-%H%M%S.png", &local);
    EXPECT_EQ(first.filename(), expected);
    std::ofstream(first) << "x";
    const auto second = NewScreenshotPath(dir, t);
    EXPECT_EQ(second.filename().string(),
              std::string(expected).substr(0, std::strlen(expected) - 4) + "-2.png");
    std::filesystem::remove_all(dir);
}

namespace {

// The loop's clock, moved only by the frames themselves and by the limiter's waits.
struct VirtualClock {
    double Seconds = 100.0;
    std::vector<double> Waits;
    void Use(WindowOptions& o) {
        o.Now = [this] { return Seconds; };
        o.Sleep = [this](double s) {
            Waits.push_back(s);
            Seconds += s;
        };
    }
};

// Each frame takes its cost in loop-clock seconds, so a frame can be as slow as a test needs.
class SlowFrames : public Component {
public:
    VirtualClock* Clock = nullptr;
    double Cost = 0.0;
    void Update() override { Clock->Seconds += Cost; }
};

// A small window whose frames take 25 ms on `clock`, reporting `frames` frames, launched 0.1 s
// and set up 0.05 s before its loop starts.
WindowOptions SlowReportedRun(VirtualClock& clock, int frames) {
    auto* slow = GameObject::Create("Slow")->AddComponent<SlowFrames>();
    slow->Clock = &clock;
    slow->Cost = 0.025;
    WindowOptions options;
    options.Width = 48;
    options.Height = 32;
    options.MaxFps = 0;
    options.ReportFrames = frames;
    options.LaunchTime = clock.Seconds - 0.1;
    options.SetupStart = clock.Seconds - 0.05;
    clock.Use(options);
    return options;
}

} // namespace

TEST_F(WindowHostTest, TheGameClockFollowsTheWallClockHoweverLongTheFrames) {
    // Frames of half a second (a software renderer at a large size): the game must not fall
    // behind real time, however many seconds it runs; physics alone caps its catching up.
    for (const double cost : {0.004, 0.05, 0.5, 2.0}) {
        Engine engine;
        BuildRedWall();
        VirtualClock clock;
        auto* slow = GameObject::Create("Slow")->AddComponent<SlowFrames>();
        slow->Clock = &clock;
        slow->Cost = cost;
        WindowOptions options;
        options.Width = 32;
        options.Height = 32;
        options.IdleWhenStill = false; // every pass of the loop a frame, though the wall stands
        options.MaxFps = 0;
        clock.Use(options);
        int frames = 0;
        options.ShouldStop = [&] { return ++frames >= 6; };
        ASSERT_EQ(RunWindowed(engine, options), 0);
        // The first frame is a nominal 1/60 s; the five after it each step the time before them.
        EXPECT_NEAR(engine.RealTime(), 1.0 / 60.0 + 5 * cost, 1e-9) << "frames of " << cost << " s";
        EXPECT_LE(engine.FixedStepCount(), static_cast<uint64_t>(6 * engine.MaxFixedStepsPerFrame))
            << "physics catches up a capped amount per frame";
    }
}

TEST_F(WindowHostTest, TheLimiterHoldsFramesToTheCapAndNeverWaitsOnALateFrame) {
    struct Case {
        int MaxFps;
        double Cost;
        double ExpectedFrame; // game seconds per frame after the first
        bool Waits;
    };
    for (const Case c :
         {Case{50, 0.005, 0.02, true}, Case{50, 0.03, 0.03, false}, Case{0, 0.005, 0.005, false}}) {
        Engine engine;
        BuildRedWall();
        VirtualClock clock;
        auto* slow = GameObject::Create("Slow")->AddComponent<SlowFrames>();
        slow->Clock = &clock;
        slow->Cost = c.Cost;
        WindowOptions options;
        options.Width = 32;
        options.Height = 32;
        options.IdleWhenStill = false; // every pass of the loop a frame, though the wall stands
        options.MaxFps = c.MaxFps;
        clock.Use(options);
        int frames = 0;
        options.ShouldStop = [&] { return ++frames >= 5; };
        ASSERT_EQ(RunWindowed(engine, options), 0);
        EXPECT_NEAR(engine.DeltaTime(), c.ExpectedFrame, 1e-9) << c.MaxFps << " fps cap";
        EXPECT_EQ(!clock.Waits.empty(), c.Waits) << c.MaxFps << " fps cap, frames " << c.Cost;
    }
}

TEST_F(WindowHostTest, TheFrameReportCountsTheFramesAfterTheFirstAndStops) {
    Engine engine;
    BuildRedWall();
    VirtualClock clock;
    WindowOptions options = SlowReportedRun(clock, 4);
    std::string line;
    options.ReportLine = [&](const std::string& l) { line = l; };
    EXPECT_EQ(RunWindowed(engine, options), 0);
    EXPECT_EQ(engine.FrameCount(), 5u) << "the first frame, then four measured ones";
    EXPECT_NE(line.find("setup_ms=75"), std::string::npos)
        << "the set-up to the first frame shown: " << line;
    EXPECT_NE(line.find("frames=4 "), std::string::npos) << line;
    EXPECT_NE(line.find("fps=40.0 "), std::string::npos) << line;
    EXPECT_NE(line.find("median_ms=25.00 "), std::string::npos) << line;
    EXPECT_NE(line.find("startup_ms=125"), std::string::npos)
        << "launch to the first frame: " << line;
    EXPECT_EQ(line.find("draws=0 "), std::string::npos) << "the wall is drawn: " << line;
}

TEST_F(WindowHostTest, ASetUpPreparedInTheOpenWindowIsTimedFromItsOwnStart) {
    Engine engine;
    BuildRedWall();
    VirtualClock clock;
    WindowOptions options = SlowReportedRun(clock, 2);
    int prepared = 0;
    options.Prepare = [&] {
        ++prepared;
        EXPECT_EQ(engine.FrameCount(), 0u) << "prepared before the first frame";
        return clock.Seconds - 0.01;
    };
    std::string line;
    options.ReportLine = [&](const std::string& l) { line = l; };
    EXPECT_EQ(RunWindowed(engine, options), 0);
    EXPECT_EQ(prepared, 1);
    EXPECT_NE(line.find("setup_ms=35"), std::string::npos)
        << "from the prepared start to the end of the first frame: " << line;
    EXPECT_NE(line.find("startup_ms=125"), std::string::npos) << line;
}

namespace {

// Slides the wall a little every frame: a picture that never settles.
class Slide : public Component {
public:
    void Update() override { GetTransform().Translate({0.001f, 0.0f, 0.0f}); }
};

} // namespace

// A picture at rest is drawn a few times, then kept while the game steps at the idle rate; one
// that changes, a frame report and a run with idling off draw every pass.
TEST_F(WindowHostTest, AStillPictureIsKeptAndStepsAtTheIdleRate) {
    struct Case {
        const char* Name;
        bool Moving;
        bool Idle;
        int Report;
        bool ExpectIdle;
    };
    for (const Case c : {Case{"still", false, true, 0, true}, Case{"moving", true, true, 0, false},
                         Case{"idling off", false, false, 0, false},
                         Case{"frame report", false, true, 30, false}}) {
        Engine engine;
        BuildRedWall();
        if (c.Moving)
            GameObject::Find("Wall")->AddComponent<Slide>();
        VirtualClock clock;
        WindowOptions options;
        options.Width = 32;
        options.Height = 32;
        options.MaxFps = 60;
        options.IdleWhenStill = c.Idle;
        options.ReportFrames = c.Report;
        options.ReportLine = [](const std::string&) {};
        clock.Use(options);
        int passes = 0;
        options.ShouldStop = [&] { return ++passes >= 31; };
        ASSERT_EQ(RunWindowed(engine, options), 0) << c.Name;
        const auto* renderer = engine.GetSystem<Renderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(engine.FrameCount(), 31u) << c.Name << ": the game steps on every pass";
        if (c.ExpectIdle) {
            EXPECT_LE(renderer->FramesRendered(), 4u) << c.Name;
            EXPECT_NEAR(clock.Waits.back(), 1.0 / options.IdleFps, 1e-9) << c.Name;
        } else {
            EXPECT_EQ(renderer->FramesRendered(), 31u) << c.Name;
        }
    }
}
