// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/UiSystem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace hh {

// ---- node geometry -------------------------------------------------------------------------

bool UiNode::ScreenToLocal(Vec2 window, Vec2& local) const {
    // The element plane's own x and y axes as they land on the screen (z drops out: the UI is
    // drawn flat).
    const float a = Matrix[0][0], b = Matrix[1][0], c = Matrix[0][1], d = Matrix[1][1];
    // Determinant of the 2x2 part, whose inverse turns a window offset back into element units.
    // With a = 2, d = -2 and b = c = 0 (a canvas at scale 2), det is -4 and an offset of (10, -6)
    // pixels gives (5, 3).
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-9f)
        return false;
    // Column 3 is where the pivot lands, so p is measured from the pivot, the same origin RectMin
    // and RectMax use.
    const Vec2 p = window - Vec2(Matrix[3][0], Matrix[3][1]);
    local = Vec2((d * p.x - b * p.y) / det, (-c * p.x + a * p.y) / det);
    return true;
}

bool UiNode::Contains(Vec2 window) const {
    Vec2 local;
    if (!ScreenToLocal(window, local))
        return false;
    // Both edges count as inside, so neighbours that touch share their border; Raycast then gives
    // it to the one drawn later.
    const Vec2 lo = RectMin(), hi = RectMax();
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

std::vector<Vec2> UiNode::ScreenCorners() const {
    const Vec2 lo = RectMin(), hi = RectMax();
    std::vector<Vec2> out;
    // Local y points up, so hi.y is the top edge here although it has the smaller y in an
    // unrotated element's window pixels.
    for (Vec2 p : {Vec2(lo.x, hi.y), Vec2(hi.x, hi.y), Vec2(hi.x, lo.y), Vec2(lo.x, lo.y)}) {
        const Vec4 w = Matrix * Vec4(p, 0.0f, 1.0f);
        out.emplace_back(w.x, w.y);
    }
    return out;
}

Vec2 UiNode::ScreenCenter() const {
    // The middle of the rectangle, not the pivot: size (100, 40) with pivot (0, 0) gives (50, 20).
    const Vec2 c = (RectMin() + RectMax()) * 0.5f;
    const Vec4 w = Matrix * Vec4(c, 0.0f, 1.0f);
    return Vec2(w.x, w.y);
}

// ---- system --------------------------------------------------------------------------------

UiSystem& UiSystem::Install(Engine& engine) {
    // Looked up before the assert, so asking again during a frame is allowed once the system
    // exists.
    if (UiSystem* existing = engine.GetSystem<UiSystem>())
        return *existing;
    HH_ASSERT(!engine.InFrame(), "UiSystem::Install during a frame: install engine systems at "
                                 "set-up, before the first Step");
    UiSystem& ui = engine.AddSystem<UiSystem>();
    // Canvases made before the system was there register now.
    for (GameObject* root : engine.RootObjects()) {
        // Depth-first with an explicit stack. The last child is popped first, and the order of
        // registration counts later: CollectNodes keeps it between canvases of equal SortOrder.
        std::vector<Transform*> stack{&root->GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            for (Canvas* c : t->Owner().GetComponents<Canvas>())
                ui.Register(c);
            for (Transform* child : t->Children())
                stack.push_back(child);
        }
    }
    return ui;
}

UiSystem* UiSystem::TryCurrent() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<UiSystem>() : nullptr;
}

UiSystem& UiSystem::Current() {
    UiSystem* ui = TryCurrent();
    HH_ASSERT(ui != nullptr, "no UiSystem in this engine: call UiSystem::Install(engine) at "
                             "set-up (InstallSystems does it for the game)");
    return *ui;
}

void UiSystem::SetScreenSize(Vec2 pixels) {
    // A zero or negative size leaves the previous one in place, so RootNode never lays out over an
    // empty screen.
    if (pixels.x > 0.0f && pixels.y > 0.0f)
        screen_ = pixels;
}

void UiSystem::Register(Canvas* canvas) {
    // A second entry would put the canvas's whole tree into nodes_ twice, and so draw it twice.
    for (const auto& c : canvases_) {
        if (c.Get() == canvas)
            return;
    }
    canvases_.emplace_back(canvas);
}

// CollectNodes and NodeOf both ask this, which keeps them agreed on where an element's tree
// starts.
bool UiSystem::IsRootCanvas(const Canvas& canvas) const {
    if (!canvas.IsActiveAndEnabled() || canvas.Owner().IsPendingDestroy())
        return false;
    // A canvas inside another is part of the outer tree.
    Transform* parent = canvas.GetTransform().Parent();
    return !(parent && parent->Owner().GetComponentInParent<Canvas>());
}

UiNode UiSystem::RootNode(Canvas& canvas) const {
    const float scale = canvas.ScaleFactor();
    UiNode root;
    root.Object = &canvas.Owner();
    root.Root = &canvas;
    // A 1920x1080 screen at scale 2 is 960x540 canvas units. Its top-right corner (480, 270) then
    // maps to x = 2 * 480 + 960 = 1920 and y = -2 * 270 + 540 = 0. The canvas's own transform
    // plays no part.
    root.Size = screen_ / scale;
    root.Pivot = Vec2(0.5f);
    root.CanvasScale = scale;
    // Canvas units (origin at the centre, y up) to window pixels (origin top-left, y down).
    root.Matrix = Mat4(1.0f);
    root.Matrix[0][0] = scale;
    root.Matrix[1][1] = -scale;
    root.Matrix[3][0] = screen_.x * 0.5f;
    root.Matrix[3][1] = screen_.y * 0.5f;
    // Written at every layout, so a SizeDelta set by hand on a root canvas lasts only until the
    // next one.
    if (RectTransform* rt = root.Object->GetComponent<RectTransform>())
        rt->SizeDelta = root.Size; // so code can read the canvas's size from it
    return root;
}

// Anchors are fractions of the parent's rectangle, and SizeDelta is added to the span between
// them. In a 200x100 parent with a centred pivot, anchors (0, 0) to (1, 0), SizeDelta (-20, 30)
// and pivot (0.5, 0) give size (180, 30) and origin (0, -50): a strip along the bottom, inset by
// 10 at each side.
UiNode UiSystem::ChildNode(Transform& t, const UiNode& parent, Canvas* root) {
    GameObject& o = t.Owner();
    UiNode node;
    node.Object = &o;
    node.Root = root;
    node.CanvasScale = parent.CanvasScale;
    const Vec2 parentMin = parent.RectMin();
    Vec2 origin(t.LocalPosition());
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
        const Vec2 anchorMin = parentMin + rt->AnchorMin * parent.Size;
        const Vec2 anchorMax = parentMin + rt->AnchorMax * parent.Size;
        // A negative SizeDelta can exceed the anchor span; without the clamp RectMin would pass
        // RectMax.
        node.Size = glm::max(anchorMax - anchorMin + rt->SizeDelta, Vec2(0.0f));
        node.Pivot = rt->Pivot;
        origin += anchorMin + (anchorMax - anchorMin) * rt->Pivot;
    } else {
        // A plain object groups its children over the parent's whole rectangle.
        node.Size = parent.Size;
        // With the parent's size and pivot both taken over, an unmoved, unrotated and unscaled
        // group covers exactly the parent's rectangle.
        node.Pivot = parent.Pivot;
    }
    // Applied right to left: scale and rotation act about the element's own pivot, then it moves
    // to its place in the parent. Scale lives only in the matrix; Size stays unscaled, and
    // children inherit the scale through parent.Matrix.
    node.Matrix = parent.Matrix * glm::translate(Mat4(1.0f), Vec3(origin, 0.0f)) *
                  glm::mat4_cast(t.LocalRotation()) * glm::scale(Mat4(1.0f), t.LocalScale());
    return node;
}

void UiSystem::CollectNodes() {
    nodes_.clear();
    // Dead references go first, because the loop below dereferences each entry.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> order;
    for (const auto& c : canvases_) {
        if (IsRootCanvas(*c.Get()))
            order.push_back(c.Get());
    }
    // Stable, so canvases with equal SortOrder keep their registration order from frame to frame.
    std::stable_sort(order.begin(), order.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
    for (Canvas* canvas : order) {
        const UiNode root = RootNode(*canvas);
        // Each parent goes in before its children, so children draw over parents and later
        // siblings over earlier ones. Raycast relies on this order too.
        nodes_.push_back(root);
        for (Transform* child : canvas->GetTransform().Children())
            Visit(*child, root, canvas);
    }
}

void UiSystem::Visit(Transform& t, const UiNode& parent, Canvas* root) {
    GameObject& o = t.Owner();
    // ActiveSelf is enough, since the walk only gets here through active parents. Returning drops
    // the whole subtree.
    if (!o.ActiveSelf() || o.IsPendingDestroy())
        return;
    const UiNode node = ChildNode(t, parent, root);
    // The children are given the local node, not the element in nodes_, whose storage can move as
    // the recursion pushes more.
    nodes_.push_back(node);
    for (Transform* child : t.Children())
        Visit(*child, node, root);
}

// The reference is to nodes_, which the next Raycast or BuildDrawList refills; copy what must
// outlive that.
const std::vector<UiNode>& UiSystem::Layout() {
    CollectNodes();
    return nodes_;
}

std::optional<UiNode> UiSystem::NodeOf(GameObject& object) {
    // Only the way from the object up to its canvas is laid out, as CollectNodes lays out the
    // whole tree: asked every frame (the minimap's viewport), the rest of the UI costs nothing.
    std::vector<Transform*>& chain = chainScratch_;
    chain.clear();
    Canvas* root = nullptr;
    for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        Canvas* canvas = t->Owner().GetComponent<Canvas>();
        // A nested canvas fails this test and joins the chain as an ordinary element. An
        // unregistered one is passed over as well, since CollectNodes would not start a tree
        // there.
        if (canvas && IsRootCanvas(*canvas) &&
            std::any_of(canvases_.begin(), canvases_.end(),
                        [&](const Ref<Canvas>& c) { return c.Get() == canvas; })) {
            root = canvas;
            break;
        }
        chain.push_back(t);
    }
    if (!root)
        return std::nullopt;
    UiNode node = RootNode(*root);
    // The chain runs from the object upwards, but each node needs its parent's, so it is walked
    // backwards. For the root canvas itself it is empty and the root node is the answer.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject& o = (*it)->Owner();
        if (!o.ActiveSelf() || o.IsPendingDestroy())
            return std::nullopt;
        node = ChildNode(**it, node, root);
    }
    return node;
}

// Lays out afresh on each call, so a handler's changes count at once for the next test. Walking
// nodes_ backwards meets the top-most element first.
GameObject* UiSystem::Raycast(Vec2 window) {
    CollectNodes();
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        for (const auto& c : it->Object->Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->RaycastTarget && g->IsActiveAndEnabled() && it->Contains(window))
                return it->Object;
        }
    }
    return nullptr;
}

// Leaves AcceptsPointer to the caller: a press or click asks it, a drag or release does not.
std::vector<PointerHandler*> UiSystem::HandlersOn(GameObject& object) {
    std::vector<PointerHandler*> out;
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
            out.push_back(h);
    }
    return out;
}

// A press on a button's label climbs to the button this way. The climb ends at the first canvas,
// after that canvas's own handlers have been looked at.
GameObject* UiSystem::HandlerObject(GameObject* hit) {
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
        if (!HandlersOn(t->Owner()).empty())
            return &t->Owner();
        if (t->Owner().GetComponent<Canvas>())
            break;
    }
    return nullptr;
}

void UiSystem::FrameStart(double) {
    RoutePointers();
}

GameObject* UiSystem::PressedObject(int pointerId) const {
    if (pointerId < 0 || pointerId >= static_cast<int>(pressed_.size()))
        return nullptr;
    return pressed_[pointerId].Get();
}

void UiSystem::RoutePointers() {
    for (const PointerState& p : Input::Pointers())
        Route(p);
}

void UiSystem::Route(const PointerState& pointer) {
    if (pointer.Id < 0 || pointer.Id >= static_cast<int>(pressed_.size()))
        return;
    // One slot per pointer, so two fingers can hold two elements independently. As a Ref it reads
    // null once the object is gone, and the later release then does nothing.
    Ref<GameObject>& pressed = pressed_[pointer.Id];
    PointerEvent e;
    e.PointerId = pointer.Id;
    e.Position = pointer.Position;
    e.Delta = pointer.Delta;

    // AcceptsPointer is not asked, so an element that stopped accepting while held still hears its
    // release.
    auto release = [&e](GameObject& target) {
        for (PointerHandler* h : HandlersOn(target))
            h->OnPointerUp(e);
    };
    // A press that went down and up within one frame is still a press, then a release.
    if (pointer.Down) {
        // A finger lifted and put down again between two frames: its old press ends first.
        if (GameObject* old = pressed.Get(); old && !pointer.Up)
            release(*old);
        // Emptied before the raycast: a press that hits nothing must not leave the earlier target
        // behind.
        pressed.Reset();
        GameObject* target = HandlerObject(Raycast(e.Position));
        // The top-most element takes the press even when it refuses it: nothing beneath
        // an inactive or non-interactable button ever sees it.
        if (target) {
            bool accepted = false;
            for (PointerHandler* h : HandlersOn(*target)) {
                if (h->AcceptsPointer()) {
                    accepted = true;
                    h->OnPointerDown(e);
                }
            }
            // A refused press leaves the slot empty, so no drag, release or click follows it.
            if (accepted)
                pressed = Ref<GameObject>(target);
        }
    } else if (pointer.Held && !pointer.Up) {
        // Goes to the pressed element without a new raycast, so a drag carries on when the pointer
        // leaves its rectangle.
        GameObject* target = pressed.Get();
        if (target && e.Delta != Vec2(0.0f)) {
            for (PointerHandler* h : HandlersOn(*target))
                h->OnDrag(e);
        }
    }
    // Not an else branch, so a tap with Down and Up in the same frame runs through both parts.
    if (pointer.Up) {
        GameObject* target = pressed.Get();
        // Cleared before any handler runs: PressedObject already answers nullptr inside
        // OnPointerUp and OnPointerClick.
        pressed.Reset();
        if (!target)
            return;
        release(*target);
        // Sliding off before lifting cancels the click. The raycast comes after the release
        // handlers, so an element they hid or covered gets no click either.
        if (target->ActiveInHierarchy() && HandlerObject(Raycast(e.Position)) == target) {
            for (PointerHandler* h : HandlersOn(*target)) {
                if (h->AcceptsPointer())
                    h->OnPointerClick(e);
            }
        }
    }
}

void UiSystem::AfterLateUpdate() {
    if (BuildEachFrame)
        BuildDrawList();
}

const UiDrawList& UiSystem::BuildDrawList() {
    CollectNodes();
    drawList_.Clear();
    UiDrawContext context;
    context.List = &drawList_;
    context.Screen = screen_;
    std::vector<const Graphic*> graphics;
    for (const UiNode& node : nodes_) {
        // One pass sorts the components: selectables bring their graphics' tint up to date
        // before any graphic of the object draws.
        graphics.clear();
        for (const auto& c : node.Object->Components()) {
            if (!c->IsActiveAndEnabled())
                continue;
            if (auto* g = dynamic_cast<const Graphic*>(c.get()))
                graphics.push_back(g);
            else if (auto* s = dynamic_cast<Selectable*>(c.get()))
                s->RefreshVisuals();
        }
        // Tested only after the loop, so selectables without a graphic on their own object are
        // still refreshed.
        if (graphics.empty())
            continue;
        context.Matrix = node.Matrix;
        context.RectMin = node.RectMin();
        context.RectMax = node.RectMax();
        context.CanvasScale = node.CanvasScale;
        for (const Graphic* g : graphics)
            g->Populate(context);
    }
    // Last, so the ring's quads follow those of all elements in the list.
    DrawFocusRing(context);
    return drawList_;
}

void UiSystem::DrawFocusRing(UiDrawContext& context) {
    GameObject* focus = FocusRing.Get();
    if (!focus || !focus->ActiveInHierarchy())
        return;
    // A focused object outside the laid-out canvases matches no node and gets no ring.
    for (const UiNode& node : nodes_) {
        if (node.Object != focus)
            continue;
        context.Matrix = node.Matrix;
        context.CanvasScale = node.CanvasScale;
        // Four bars just outside the element, a few window pixels thick at any canvas scale.
        const float w = 4.0f / std::max(node.CanvasScale, 0.01f);
        // At canvas scale 2, w is 2 units, or 4 window pixels; the 0.01 floor prevents a division
        // by zero.
        const Vec2 lo = node.RectMin() - Vec2(w), hi = node.RectMax() + Vec2(w);
        const Vec2 uv(0.0f);
        // The bottom and top bars span the full width and the side bars fit between them, so no
        // corner is covered twice, which would show with a translucent colour.
        context.AddQuad(nullptr, lo, {hi.x, lo.y + w}, uv, uv, FocusRingColor);
        context.AddQuad(nullptr, {lo.x, hi.y - w}, hi, uv, uv, FocusRingColor);
        context.AddQuad(nullptr, {lo.x, lo.y + w}, {lo.x + w, hi.y - w}, uv, uv, FocusRingColor);
        context.AddQuad(nullptr, {hi.x - w, lo.y + w}, {hi.x, hi.y - w}, uv, uv, FocusRingColor);
        return;
    }
}

} // namespace hh
