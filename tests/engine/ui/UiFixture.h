// SPDX-License-Identifier: GPL-3.0-or-later
// A headless engine with the UI system on a 1920x1080 screen, and a player's pointer.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hh::test {

class UiFixture : public testing::Test {
protected:
    UiFixture() : ui(UiSystem::Install(engine)) { canvas = ui::CreateCanvas("Canvas"); }

    void Frame() { engine.Step(1.0 / 60.0); }
    void PressAt(Vec2 p) {
        Input::SetMousePosition(p);
        Input::SetMouseButton(0, true);
        Frame();
    }
    void MoveTo(Vec2 p) {
        Input::SetMousePosition(p);
        Frame();
    }
    void Release() {
        Input::SetMouseButton(0, false);
        Frame();
    }
    // A finger put down, moved or lifted, then one frame.
    void Finger(int64_t id, bool down, Vec2 p) {
        Input::SetTouch(id, down, p);
        Frame();
    }
    void ClickAt(Vec2 p) {
        PressAt(p);
        Release();
    }
    // Bounds in window pixels of the vertices of draw command `i`.
    struct Box {
        float MinX, MinY, MaxX, MaxY;
    };
    static Box Bounds(const UiDrawList& list, size_t firstVertex, size_t count) {
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (size_t i = firstVertex; i < firstVertex + count; ++i) {
            const Vec2 p = list.Vertices[i].Position;
            b.MinX = std::min(b.MinX, p.x);
            b.MinY = std::min(b.MinY, p.y);
            b.MaxX = std::max(b.MaxX, p.x);
            b.MaxY = std::max(b.MaxY, p.y);
        }
        return b;
    }

    Engine engine;
    UiSystem& ui;
    GameObject* canvas = nullptr;
};

} // namespace hh::test
