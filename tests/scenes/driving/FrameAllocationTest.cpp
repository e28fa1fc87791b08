// SPDX-License-Identifier: GPL-3.0-or-later
// A level's frames allocate nothing in the renderer once warmed up, and no more than a fixed few
// in the game step: they reuse what they allocated in the first frames. Counted by replacing the
// global operator new in this test program alone. HH_ALLOC_TRACE=step (or render) prints where each
// of one frame's allocations in the game step (or the renderer) came from.
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
bool gTrace = false;
bool gTraceRender = false; // else the step

void Counted() {
    if (!gCounting.load(std::memory_order_relaxed))
        return;
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTrace) {
        gCounting = false; // the trace itself allocates
        void* frames[12];
        const int n = backtrace(frames, 12);
        std::fprintf(stderr, "--- allocation\n");
        backtrace_symbols_fd(frames, n, 2);
        gCounting = true;
    }
}

void* Allocate(std::size_t size) {
    Counted();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Counted();
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

struct LevelCase {
    const char* Name;
    LevelMode Mode;
    int Number;
};

class FrameAllocationTest : public testing::TestWithParam<LevelCase> {
protected:
    static constexpr int kW = 320, kH = 180;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const char* trace = std::getenv("HH_ALLOC_TRACE");
        gTrace = trace != nullptr;
        gTraceRender = trace && std::string(trace) == "render";
        const auto config = hh::WindowConfig::HiddenOffscreen(kW, kH);
        window_ = hh::Window::Open(config);
        ASSERT_TRUE(window_) << "no offscreen GL context";
        renderer_ = &game_.GetEngine().AddSystem<hh::Renderer>();
    }
    void TearDown() override {
        if (renderer_)
            renderer_->ReleaseGpu();
    }
    // One frame as the window loop runs it: the game's step, then the picture with its UI;
    // the allocations of each counted apart while counting.
    void Frame() {
        const bool counting = gCounting;
        const long start = gAllocations;
        gCounting = counting && !(gTrace && gTraceRender);
        game_.Step();
        const long stepped = gAllocations;
        gCounting = counting && !(gTrace && !gTraceRender);
        hh::UiSystem* ui = hh::UiSystem::TryCurrent();
        renderer_->Render(kW, kH, ui ? &ui->DrawList() : nullptr);
        gCounting = counting;
        stepAllocations_ += stepped - start;
        renderAllocations_ += gAllocations - stepped;
    }
    long stepAllocations_ = 0, renderAllocations_ = 0;

    hh::test::GameHarness game_;
    std::unique_ptr<hh::Window> window_;
    hh::Renderer* renderer_ = nullptr;
};

} // namespace

TEST_P(FrameAllocationTest, AWarmedUpLevelAllocatesNothingPerFrame) {
    game_.Load("LoadingKVZ");
    game_.Step();
    ASSERT_TRUE(SelectLevelForPlay({GetParam().Mode, GetParam().Number}));
    game_.GetEngine().LoadScene("GamePlayKVZ");
    // Warm-up: the scratch of every pass grows to its size, the shadow map settles.
    for (int i = 0; i < 120; ++i)
        Frame();
    ASSERT_GT(renderer_->Stats().DrawCalls, 0) << "the level draws";
    const int frames = gTrace ? 1 : 60;
    stepAllocations_ = renderAllocations_ = 0;
    gCounting = true;
    for (int i = 0; i < frames; ++i)
        Frame();
    gCounting = false;
    EXPECT_EQ(renderAllocations_, 0) << "the renderer's allocations in " << frames << " frames";
    // What the step still allocates is the physics' (about 45 a frame here, in each fixed step:
    // the step hooks' snapshot, the wheels a vehicle collects, the bodies sorted, compounds
    // checked): held to that until those reuse their lists too.
    EXPECT_LE(stepAllocations_, 50 * frames)
        << "the game step's allocations in " << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Levels, FrameAllocationTest,
                         testing::Values(LevelCase{"Hill1", LevelMode::Hill, 1},
                                         LevelCase{"City2", LevelMode::City, 2},
                                         LevelCase{"Parking1", LevelMode::Parking, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });
