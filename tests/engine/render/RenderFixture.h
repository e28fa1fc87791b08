// SPDX-License-Identifier: GPL-3.0-or-later
// A small offscreen window, an engine and its renderer, with helpers to render one frame and
// read back pixels where world points land.
#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace hh::test {

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kW = 160;
    static constexpr int kH = 120;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine_ = std::make_unique<Engine>();
        const auto config = WindowConfig::HiddenOffscreen(kW, kH);
        window_ = Window::Open(config);
        ASSERT_TRUE(window_) << "no offscreen GL context";
        ASSERT_EQ(window_->Width(), kW);
        renderer_ = &engine_->AddSystem<Renderer>();
    }
    void TearDown() override {
        if (renderer_)
            renderer_->ReleaseGpu();
        window_.reset();
        engine_.reset();
    }

    void RenderFrame(double dt = 1.0 / 60.0) {
        engine_->Step(dt);
        renderer_->Render(kW, kH);
        pixels_ = renderer_->ReadPixels(kW, kH);
    }
    // Colour at pixel (x, y) from the top-left, 0..1.
    Vec3 Pixel(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kW + x) * 4];
        return Vec3(p[0], p[1], p[2]) / 255.0f;
    }
    // Where a world point lands for this camera, in pixels from the top-left.
    static glm::ivec2 PixelOf(const Camera& cam, Vec3 world) {
        const Vec4 clip = cam.ProjectionMatrix(static_cast<float>(kW) / kH) * cam.ViewMatrix() *
                          Vec4(world, 1.0f);
        const Vec2 ndc = Vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kW),
                static_cast<int>((0.5f - ndc.y * 0.5f) * kH)};
    }
    Vec3 PixelAt(const Camera& cam, Vec3 world) const {
        const glm::ivec2 p = PixelOf(cam, world);
        return Pixel(p.x, p.y);
    }
    static float Luma(Vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Window> window_;
    Renderer* renderer_ = nullptr;
    std::vector<uint8_t> pixels_;
};

} // namespace hh::test
