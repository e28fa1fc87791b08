// The windowed frame loop on the offscreen driver: it runs the engine until asked to stop, and
// the screenshot it writes at exit is the last frame (or the run reports that it could not).
#include "app/WindowHost.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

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
