// SPDX-License-Identifier: GPL-3.0-or-later
// The UI system: finds the active canvases, lays out their trees, routes each pointer (the mouse,
// every finger) to the top-most element under it, and builds the frame's draw list for the
// renderer. Without a window it works on the reference resolution (or a screen size set by hand).
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/draw2d/UiDrawList.h"

#include <array>
#include <optional>
#include <vector>

namespace hh {

class Canvas;
class PointerHandler;
struct UiDrawContext;

// Where one element stands this frame.
struct UiNode {
    GameObject* Object = nullptr;
    Canvas* Root = nullptr;
    Mat4 Matrix{1.0f}; // element frame (canvas units, y up, origin at the pivot) -> window pixels
    Vec2 Size{0.0f};
    Vec2 Pivot{0.5f};
    float CanvasScale = 1.0f;

    Vec2 RectMin() const { return -Pivot * Size; }
    Vec2 RectMax() const { return (Vec2(1.0f) - Pivot) * Size; }
    // False when the element is squashed flat (scale 0): it then covers no point.
    bool ScreenToLocal(Vec2 window, Vec2& local) const;
    bool Contains(Vec2 window) const;
    // The element's corners in window pixels: top-left, top-right, bottom-right, bottom-left.
    std::vector<Vec2> ScreenCorners() const;
    Vec2 ScreenCenter() const;
};

class UiSystem : public System {
public:
    SystemStage Stage() const override { return SystemStage::Input; }
    // The engine's UI system, added if it has none yet. Call at set-up, outside a frame.
    static UiSystem& Install(Engine& engine);
    static UiSystem* TryCurrent();
    // Asserts when it was never installed.
    static UiSystem& Current();

    // Window size in pixels; the reference resolution until the window says otherwise.
    Vec2 ScreenSize() const { return screen_; }
    void SetScreenSize(Vec2 pixels);
    // Headless runs may skip the draw list; pointer input works either way.
    bool BuildEachFrame = true;
    // The element keyboard or controller focus is on, drawn with a ring on top of everything.
    Ref<GameObject> FocusRing;
    Vec4 FocusRingColor{1.0f, 0.85f, 0.1f, 1.0f};

    void FrameStart(double unscaledDt) override;
    void AfterLateUpdate() override;

    // The list built at the end of the last frame (or by the last BuildDrawList).
    const UiDrawList& DrawList() const { return drawList_; }
    const UiDrawList& BuildDrawList();

    // Every element of the active canvases in drawing order (the last is drawn on top).
    const std::vector<UiNode>& Layout();
    // Where `object` stands now, if it is on an active canvas.
    std::optional<UiNode> NodeOf(GameObject& object);
    // The object of the top-most pointer-catching graphic at this point, or nullptr.
    GameObject* Raycast(Vec2 window);
    // The object whose pointer handlers take a press that hits `hit`: the first object from `hit`
    // upwards with an enabled handler; nullptr when there is none.
    static GameObject* HandlerObject(GameObject* hit);
    static std::vector<PointerHandler*> HandlersOn(GameObject& object);
    // The element that took the primary pointer's press and still holds it, or nullptr.
    GameObject* PressedObject() const { return PressedObject(Input::kPrimaryPointer); }
    // The same for any pointer; nullptr for an id no pointer has.
    GameObject* PressedObject(int pointerId) const;

    void Register(Canvas* canvas);

private:
    void CollectNodes();
    void DrawFocusRing(UiDrawContext& context);
    void Visit(Transform& t, const UiNode& parent, Canvas* root);
    // An active canvas that is no part of another's tree: the top of one tree of nodes.
    bool IsRootCanvas(const Canvas& canvas) const;
    UiNode RootNode(Canvas& canvas) const;
    // Where `t` stands inside its parent's node.
    static UiNode ChildNode(Transform& t, const UiNode& parent, Canvas* root);
    void RoutePointers();
    void Route(const PointerState& pointer);

    Vec2 screen_{1920.0f, 1080.0f};
    std::vector<Ref<Canvas>> canvases_;
    std::vector<UiNode> nodes_;
    std::vector<Transform*> chainScratch_; // NodeOf's way up, kept between calls
    UiDrawList drawList_;
    // By pointer id: what took each pointer's press.
    std::array<Ref<GameObject>, Input::kMaxTouches + 1> pressed_;
};

} // namespace hh
