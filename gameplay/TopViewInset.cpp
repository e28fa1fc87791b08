// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/TopViewInset.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "gameplay/TrailerPathGuide.h"
#include "state/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lays out a heading-up plan of tractor, trailer, path and bay each frame, then paints it as plain
// 2-D triangles. LateUpdate decides whether to show, measures each body when it changes, eases the
// framing and fills the shape list through InsetPoint, in drawing order. Populate only reads that
// list, so what is drawn is the state of the last LateUpdate. Ground points are world (x, z)
// pairs; shapes are in the inset's square, and Painter turns those into element units.
hh::Vec2 Ground(hh::Vec3 v) {
    return {v.x, v.z};
}

// Andrew's monotone chain: the convex outline, counter-clockwise, of `points`.
std::vector<hh::Vec2> ConvexHull(std::vector<hh::Vec2> points) {
    // Sorted by x and then y, which the chain needs and which also puts equal points side by side
    // for the erase below.
    std::sort(points.begin(), points.end(),
              [](hh::Vec2 a, hh::Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    // Positive when o, a, b turn left: (0,0), (1,0), (1,1) gives 1. Zero means the three lie on
    // one line.
    auto cross = [](hh::Vec2 o, hh::Vec2 a, hh::Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Room for both passes: each pushes a point at most once, so k stays within twice the count.
    std::vector<hh::Vec2> hull(points.size() * 2);
    size_t k = 0;
    for (const hh::Vec2& p : points) {
        // Equality drops points in the middle of a straight edge too: of (0,0), (1,0), (2,0) the
        // middle one goes.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f)
            --k;
        hull[k++] = p;
    }
    // The way back starts at the last point but one, as the last already ends the lower chain;
    // `lower` keeps the pops from eating into that chain.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
            --k;
        hull[k++] = points[i];
    }
    // The way back ends by pushing the first point again, so the last entry is dropped.
    hull.resize(k - 1);
    return hull;
}

// Every mesh vertex under `o`, in `frame`'s space, leaving out the subtrees in `skip`.
void CollectVertices(hh::GameObject& o, const hh::Mat4& toFrame,
                     const std::vector<const hh::GameObject*>& skip, std::vector<hh::Vec3>& out) {
    // Returning here leaves out the children as well, not just the object itself.
    if (std::find(skip.begin(), skip.end(), &o) != skip.end())
        return;
    const hh::Mat4 m = toFrame * o.GetTransform().LocalToWorld();
    if (const auto* r = o.GetComponent<hh::MeshRenderer>(); r && r->Mesh) {
        for (const hh::MeshVertex& v : r->Mesh->Vertices)
            out.push_back(hh::Vec3(m * hh::Vec4(v.Position, 1.0f)));
    }
    for (hh::Transform* c : o.GetTransform().Children())
        CollectVertices(c->Owner(), toFrame, skip, out);
}

// The wheels of `o`'s own body (a coupled trailer's are its own, not the tractor's).
void CollectWheels(hh::GameObject& o, std::vector<hh::WheelCollider*>& out, bool root = true) {
    // A child with a rigidbody is another machine, so its whole subtree is passed over. The root
    // is exempt, having a body of its own.
    if (!root && o.GetComponent<hh::Rigidbody>())
        return;
    if (auto* w = o.GetComponent<hh::WheelCollider>())
        out.push_back(w);
    for (hh::Transform* c : o.GetTransform().Children())
        CollectWheels(c->Owner(), out, false);
}

// Looks at direct children only; the first match wins, and nullptr means there is none.
hh::GameObject* ChildNamed(hh::GameObject& o, const std::string& name) {
    for (hh::Transform* c : o.GetTransform().Children()) {
        if (c->Owner().Name == name)
            return &c->Owner();
    }
    return nullptr;
}

// Turning (0, 1) by 90 degrees gives (1, 0): straight ahead becomes right.
hh::Vec2 Rotate(hh::Vec2 v, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    // Positive turns to the right (clockwise seen from above, x right and z up).
    return {c * v.x + s * v.y, -s * v.x + c * v.y};
}

} // namespace

TopViewInset::Footprint TopViewInset::Measure(hh::GameObject& body) {
    Footprint f;
    f.Of = &body;
    std::vector<hh::WheelCollider*> wheels;
    CollectWheels(body, wheels);
    // Wheel visuals are gathered here so the hull below leaves them out; AddBody draws the wheels
    // as shapes of their own, turned with the steering.
    std::vector<const hh::GameObject*> skip;
    for (hh::WheelCollider* w : wheels) {
        hh::GameObject* visual = w->Visual.Get();
        Wheel wheel;
        wheel.Collider = w;
        // The width is a fallback for a wheel with no visual or no mesh; the length along the
        // heading is the collider's radius either way.
        wheel.HalfSize = {0.15f, w->Radius};
        if (visual) {
            skip.push_back(visual);
            std::vector<hh::Vec3> points;
            // Taken in the visual's own space, where x is read as the axle direction, so the
            // wheel's pose at measuring time does not matter.
            CollectVertices(*visual, visual->GetTransform().WorldToLocal(), {}, points);
            float halfWidth = 0.0f;
            for (const hh::Vec3& p : points)
                halfWidth = std::max(halfWidth, std::abs(p.x));
            if (halfWidth > 0.0f)
                wheel.HalfSize.x = halfWidth;
        }
        f.Wheels.push_back(wheel);
    }
    // The looks when the body has them (the rig's own helpers, markers and colliders are no
    // part of the machine's outline), else whatever meshes it carries.
    hh::GameObject* looks = ChildNamed(body, "Looks");
    std::vector<hh::Vec3> points;
    // In the body's own space, so the footprint stays valid as the body moves and only has to be
    // posed when drawn.
    CollectVertices(looks ? *looks : body, body.GetTransform().WorldToLocal(), skip, points);
    std::vector<hh::Vec2> ground;
    ground.reserve(points.size());
    for (const hh::Vec3& p : points)
        ground.push_back(Ground(p));
    f.Hull = ConvexHull(std::move(ground));
    return f;
}

hh::Vec2 TopViewInset::InsetPoint(hh::Vec2 ground) const {
    // The span is zero until LateUpdate has framed a view, and it is divided by below.
    if (span_ <= 0.0f)
        return hh::Vec2(0.0f);
    const hh::Vec2 d = ground - centre_;
    const hh::Vec2 right(forward_.y, -forward_.x);
    // Half the span maps to 1: with a span of 20 m, a point 10 m ahead of the centre lands at y =
    // 1, the top edge. Points further out go past 1 and are left to the clip.
    return hh::Vec2(glm::dot(d, right), glm::dot(d, forward_)) * (2.0f / span_);
}

// Keeps the span and offset, but with showing_ false the next view jumps to its framing instead of
// easing from the old one.
void TopViewInset::Hide() {
    showing_ = false;
    shapes_.clear();
}

void TopViewInset::AddBody(const Footprint& body, Role role, hh::Vec4 color) {
    const hh::GameObject* o = body.Of.Get();
    if (!o)
        return;
    const hh::Transform& t = o->GetTransform();
    Shape outline{role, {}, color};
    // Hull points have no height, so they are posed on the body's own zero plane and then
    // flattened; a tilted body comes out slightly foreshortened.
    for (const hh::Vec2& p : body.Hull)
        outline.Points.push_back(InsetPoint(Ground(t.TransformPoint({p.x, 0.0f, p.y}))));
    // Added before the wheels, so that they are painted over the body.
    shapes_.push_back(std::move(outline));
    // The tiny offset keeps normalize from dividing by zero when the body points straight up or
    // down.
    const hh::Vec2 heading = glm::normalize(Ground(t.Forward()) + hh::Vec2(0.0f, 1e-6f));
    for (const Wheel& w : body.Wheels) {
        // The footprint is cached, so a wheel may have gone since it was measured.
        const hh::WheelCollider* collider = w.Collider.Get();
        if (!collider)
            continue;
        const hh::GameObject* visual = collider->Visual.Get();
        const hh::Vec2 at = Ground(visual ? visual->GetTransform().Position()
                                          : collider->GetTransform().Position());
        // Only steering wheels take the angle; the others lie along the body.
        const hh::Vec2 along = collider->Steer ? Rotate(heading, collider->SteerAngle) : heading;
        const hh::Vec2 across(along.y, -along.x);
        Shape wheel{Role::Wheel, {}, WheelColor};
        for (const hh::Vec2 corner :
             {hh::Vec2(-1, -1), hh::Vec2(1, -1), hh::Vec2(1, 1), hh::Vec2(-1, 1)})
            wheel.Points.push_back(InsetPoint(at + across * (corner.x * w.HalfSize.x) +
                                              along * (corner.y * w.HalfSize.y)));
        shapes_.push_back(std::move(wheel));
    }
}

void TopViewInset::LateUpdate() {
    // Looked for again each frame until a guide is found, unlike the bay below.
    if (!Guide) {
        if (hh::Engine* engine = hh::Engine::TryCurrent())
            Guide = engine->FindObjectOfType<TrailerPathGuide>();
    }
    const TrailerPathGuide* guide = Guide.Get();
    const GameManager* gm = GameManager::Instance();
    const GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    const TrailerAttachPointKVZ* hitch = TrailerAttachPointKVZ::Instance.Get();
    hh::Rigidbody* trailerBody = hitch ? hitch->RootRigidbody.Get() : nullptr;
    if (!guide || !guide->Showing() || !gm || !gm->IsParkingMode() || !tractor || !trailerBody) {
        Hide();
        return;
    }
    if (!Bay && !bayLooked_) {
        Bay = hh::GameObject::Find("ParkingVolume");
        bayLooked_ = true; // a level without one draws the rig alone, without a search a frame
    }
    hh::GameObject& tractorObject = tractor->Owner();
    hh::GameObject& trailerObject = trailerBody->Owner();
    // Measuring walks every vertex of the looks, so it is done only when the object is not the one
    // last measured.
    if (tractor_.Of.Get() != &tractorObject)
        tractor_ = Measure(tractorObject);
    if (trailer_.Of.Get() != &trailerObject)
        trailer_ = Measure(trailerObject);

    const hh::Transform& t = tractorObject.GetTransform();
    const hh::Vec2 heading = Ground(t.Forward());
    // A tractor standing on its nose or tail has no heading on the ground to turn the view by.
    if (glm::length(heading) < 1e-3f) {
        Hide();
        return;
    }
    // The view frames the rig and the bay together when they fit in the widest span, else the
    // rig alone round its tow point (an arrow on the rim then points to the bay); the framing
    // is kept in the tractor's heading frame and eased, so the view follows the rig at once but
    // never jumps as the bay comes in.
    const hh::Vec2 forward = glm::normalize(heading);
    const hh::Vec2 right(forward.y, -forward.x);
    const hh::Vec2 tow = Ground(t.TransformPoint(guide->TowPoint));
    // Metres to the right of the tow point in x and ahead of it in y.
    auto local = [&](hh::Vec2 p) {
        return hh::Vec2(glm::dot(p - tow, right), glm::dot(p - tow, forward));
    };
    // The box starts at 4 m each way round the tow point, so that point is always framed. Alone it
    // would ask for 8 + 6 = 14 m, which the default least span raises to 16.
    hh::Vec2 lo(-4.0f), hi(4.0f);
    for (const Footprint* body : {&tractor_, &trailer_}) {
        const hh::Transform& bt = body->Of->GetTransform();
        for (const hh::Vec2& p : body->Hull) {
            const hh::Vec2 l = local(Ground(bt.TransformPoint({p.x, 0.0f, p.y})));
            lo = glm::min(lo, l);
            hi = glm::max(hi, l);
        }
    }
    const hh::GameObject* bay = Bay.Get();
    const hh::BoxCollider* bayBox = bay ? bay->GetComponent<hh::BoxCollider>() : nullptr;
    std::vector<hh::Vec2> bayCorners;
    if (bayBox) {
        const hh::Transform& b = bay->GetTransform();
        const hh::Vec3 half = bayBox->Size * 0.5f;
        for (const hh::Vec2 c :
             {hh::Vec2(-1, -1), hh::Vec2(1, -1), hh::Vec2(1, 1), hh::Vec2(-1, 1)})
            bayCorners.push_back(Ground(b.TransformPoint({c.x * half.x, 0.0f, c.y * half.z})));
    }
    constexpr float kMargin = 3.0f; // metres round what is framed
    // The inset is square, so the longer side decides: a box of 12 by 20 m needs 20 + 6 = 26 m.
    auto spanOf = [](hh::Vec2 a, hh::Vec2 b) {
        return std::max(b.x - a.x, b.y - a.y) + 2.0f * kMargin;
    };
    hh::Vec2 withBayLo = lo, withBayHi = hi;
    for (const hh::Vec2& c : bayCorners) {
        withBayLo = glm::min(withBayLo, local(c));
        withBayHi = glm::max(withBayHi, local(c));
    }
    // With the default limit of 40 m the bay is taken in while the joint box is no more than 34 m
    // on its longer side.
    if (!bayCorners.empty() && spanOf(withBayLo, withBayHi) <= MaxSpanMetres) {
        lo = withBayLo;
        hi = withBayHi;
    }
    const hh::Vec2 offset = (lo + hi) * 0.5f;
    const float wanted = std::clamp(spanOf(lo, hi), MinSpanMetres, MaxSpanMetres);
    const float dt = static_cast<float>(hh::Time::UnscaledDeltaTime());
    // At 60 frames a second this closes a twentieth of the gap each frame. The cap stops a frame
    // longer than a third of a second from overshooting, and a view that was hidden takes 1 and
    // snaps. Unscaled time keeps the pace independent of the game's time scale.
    const float ease = showing_ && span_ > 0.0f ? std::min(1.0f, dt * 3.0f) : 1.0f;
    span_ += (wanted - span_) * ease;
    offset_ += (offset - offset_) * ease;
    // Turned back into world axes with this frame's heading. InsetPoint reads the centre, heading
    // and span, so all three must be set before any shape is added below.
    centre_ = tow + right * offset_.x + forward * offset_.y;
    forward_ = forward;
    showing_ = true;
    shapes_.clear();

    // Shapes are painted in the order they are added: the bay lies under the path, and the path
    // under the machines.
    if (bayBox) {
        const hh::Transform& b = bay->GetTransform();
        const hh::Vec3 half = bayBox->Size * 0.5f;
        Shape rect{Role::Bay, {}, BayColor};
        for (const hh::Vec2& c : bayCorners)
            rect.Points.push_back(InsetPoint(c));
        shapes_.push_back(std::move(rect));
        // The stop bar at the far end, as painted on the ground.
        shapes_.push_back(
            {Role::BayStop,
             {InsetPoint(Ground(b.TransformPoint({-half.x * 0.8f, 0.0f, half.z * 0.75f}))),
              InsetPoint(Ground(b.TransformPoint({half.x * 0.8f, 0.0f, half.z * 0.75f})))},
             BayColor});
    }
    // Takes the guide's own paint so the dots match the path on the ground, or the bay's colour
    // when it has none.
    Shape path{Role::Path, {}, guide->Paint ? guide->Paint->Color : BayColor};
    for (const PathPoint& p : guide->Path())
        path.Points.push_back(InsetPoint(p.TrailerAxle));
    shapes_.push_back(std::move(path));
    AddBody(trailer_, Role::Trailer, TrailerColor);
    // The drawbar: from the trailer's body to its eye on the tow point.
    const hh::Transform& tr = trailerObject.GetTransform();
    shapes_.push_back(
        {Role::Drawbar,
         {InsetPoint(Ground(tr.TransformPoint({0.0f, 0.0f, guide->TrailerEyeZ - 1.6f}))),
          InsetPoint(Ground(tr.TransformPoint({0.0f, 0.0f, guide->TrailerEyeZ})))},
         TrailerColor});
    // Last, so that the tractor covers the drawbar where they overlap.
    AddBody(tractor_, Role::Tractor, TractorColor);
}

namespace {

// Writes triangles straight into the frame's list, inside one clipped command.
class Painter {
public:
    // Holds the context by reference, so a painter must not outlive the draw call it was made in.
    Painter(const hh::UiDrawContext& c, hh::Vec2 centre, float half)
        : c_(c), centre_(centre), half_(half) {}

    hh::Vec2 Element(hh::Vec2 inset) const { return centre_ + inset * half_; }
    // Must come before any drawing, since Triangle adds its indices to the last command in the
    // list. Nothing else may add a command until the painter is done.
    void Begin(hh::Vec4 clip) {
        hh::UiDrawCommand cmd;
        cmd.FirstIndex = static_cast<uint32_t>(c_.List->Indices.size());
        cmd.Clip = true;
        cmd.ClipRect = clip;
        c_.List->Commands.push_back(cmd);
    }
    // A convex polygon in inset units, as a fan.
    void Fill(const std::vector<hh::Vec2>& points, hh::Vec4 color) {
        if (points.size() < 3)
            return;
        // Indices count from the start of the whole list, so the base is read before the new
        // vertices go in.
        const auto base = static_cast<uint32_t>(c_.List->Vertices.size());
        for (const hh::Vec2& p : points)
            Vertex(Element(p), color);
        // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4; this covers the shape properly
        // only when the outline is convex.
        for (uint32_t i = 1; i + 1 < points.size(); ++i)
            Triangle(base, base + i, base + i + 1);
    }
    // A line `width` element units wide.
    void Line(hh::Vec2 a, hh::Vec2 b, float width, hh::Vec4 color) {
        const hh::Vec2 ea = Element(a), eb = Element(b);
        const hh::Vec2 d = eb - ea;
        const float length = glm::length(d);
        // Ends that fall together have no direction, and dividing by the length would fail.
        if (length < 1e-4f)
            return;
        const hh::Vec2 n = hh::Vec2(-d.y, d.x) / length * (width * 0.5f);
        const auto base = static_cast<uint32_t>(c_.List->Vertices.size());
        for (const hh::Vec2 p : {ea - n, eb - n, eb + n, ea + n})
            Vertex(p, color);
        Triangle(base, base + 1, base + 2);
        Triangle(base, base + 2, base + 3);
    }
    void Outline(const std::vector<hh::Vec2>& points, float width, hh::Vec4 color) {
        // The modulo joins the last point back to the first and closes the outline.
        for (size_t i = 0; i < points.size(); ++i)
            Line(points[i], points[(i + 1) % points.size()], width, color);
    }
    void Dot(hh::Vec2 at, float size, hh::Vec4 color) {
        const hh::Vec2 e = Element(at);
        const float h = size * 0.5f;
        const auto base = static_cast<uint32_t>(c_.List->Vertices.size());
        for (const hh::Vec2 p :
             {e + hh::Vec2(-h, -h), e + hh::Vec2(h, -h), e + hh::Vec2(h, h), e + hh::Vec2(-h, h)})
            Vertex(p, color);
        Triangle(base, base + 1, base + 2);
        Triangle(base, base + 2, base + 3);
    }

private:
    void Vertex(hh::Vec2 element, hh::Vec4 color) {
        // Points stay in element units up to here; the element's matrix then places them in the
        // space the draw list uses.
        const hh::Vec4 p = c_.Matrix * hh::Vec4(element, 0.0f, 1.0f);
        c_.List->Vertices.push_back({hh::Vec2(p.x, p.y), hh::Vec2(0.0f), color});
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t d) {
        for (uint32_t i : {a, b, d})
            c_.List->Indices.push_back(i);
        c_.List->Commands.back().IndexCount += 3;
    }

    const hh::UiDrawContext& c_;
    hh::Vec2 centre_;
    float half_;
};

// Scales the alpha instead of replacing it, so a colour that is already see-through stays in
// proportion.
hh::Vec4 Faded(hh::Vec4 c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

} // namespace

void TopViewInset::Populate(const hh::UiDrawContext& context) const {
    if (!showing_ || !context.List)
        return;
    const hh::Vec2 lo = context.RectMin, hi = context.RectMax;
    const hh::Vec2 centre = (lo + hi) * 0.5f;
    // The square is fitted to the shorter side and centred, while the backdrop and rim cover the
    // whole rectangle.
    const float half = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    if (half <= 0.0f)
        return;
    const hh::Vec2 uv(0.0f);
    context.AddQuad(nullptr, lo, hi, uv, uv, Backdrop);
    // The window rectangle of the element, for the clip.
    hh::Vec2 wlo(std::numeric_limits<float>::max()), whi(std::numeric_limits<float>::lowest());
    // All four corners are needed, because a matrix that turns or flips the element can make any
    // of them the extreme one.
    for (const hh::Vec2 corner : {lo, hi, hh::Vec2(lo.x, hi.y), hh::Vec2(hi.x, lo.y)}) {
        const hh::Vec4 p = context.Matrix * hh::Vec4(corner, 0.0f, 1.0f);
        wlo = glm::min(wlo, hh::Vec2(p.x, p.y));
        whi = glm::max(whi, hh::Vec2(p.x, p.y));
    }
    Painter paint(context, centre, half);
    paint.Begin({wlo.x, wlo.y, whi.x - wlo.x, whi.y - wlo.y});
    // Widths follow the inset's size: a half side of 100 units gives a line of 2.5.
    const float line = half * 0.025f;
    for (const Shape& s : shapes_) {
        switch (s.What) {
        case Role::Bay:
            paint.Fill(s.Points, Faded(s.Color, 0.25f));
            paint.Outline(s.Points, line * 1.4f, s.Color);
            break;
        case Role::BayStop:
        case Role::Drawbar:
            if (s.Points.size() == 2)
                paint.Line(s.Points[0], s.Points[1], line * 1.6f, s.Color);
            break;
        case Role::Path:
            for (const hh::Vec2& p : s.Points)
                paint.Dot(p, line * 2.2f, s.Color);
            break;
        case Role::Trailer:
        case Role::Tractor:
            paint.Fill(s.Points, Faded(s.Color, 0.9f));
            paint.Outline(s.Points, line * 0.8f, hh::Vec4(0.0f, 0.0f, 0.0f, 0.8f));
            break;
        case Role::Wheel:
            paint.Fill(s.Points, s.Color);
            break;
        }
    }
    // The bay beyond the widest view: an arrow on the rim pointing to it.
    for (const Shape& s : shapes_) {
        if (s.What != Role::Bay || s.Points.empty())
            continue;
        hh::Vec2 mid(0.0f);
        for (const hh::Vec2& p : s.Points)
            mid += p / static_cast<float>(s.Points.size());
        // No arrow while the bay's middle is within the square, even if some of its corners are
        // cut off.
        if (std::max(std::abs(mid.x), std::abs(mid.y)) <= 1.0f || glm::length(mid) < 1e-3f)
            continue;
        // Dividing by the larger part puts the point on the square's edge: (3, 1.5) becomes (1,
        // 0.5), and the tip, a little inside it, (0.95, 0.475).
        const hh::Vec2 dir = mid / std::max(std::abs(mid.x), std::abs(mid.y));
        const hh::Vec2 tip = dir * 0.95f;
        const hh::Vec2 n = glm::normalize(hh::Vec2(-dir.y, dir.x)) * 0.08f;
        const hh::Vec2 back = tip - glm::normalize(dir) * 0.14f;
        paint.Fill({tip, back + n, back - n}, s.Color);
    }
    // The rim over everything.
    const float rim = line;
    // The side strips run only between the top and bottom ones, as a see-through rim would show
    // darker or brighter where quads overlap at the corners.
    context.AddQuad(nullptr, lo, {hi.x, lo.y + rim}, uv, uv, Rim);
    context.AddQuad(nullptr, {lo.x, hi.y - rim}, hi, uv, uv, Rim);
    context.AddQuad(nullptr, {lo.x, lo.y + rim}, {lo.x + rim, hi.y - rim}, uv, uv, Rim);
    context.AddQuad(nullptr, {hi.x - rim, lo.y + rim}, {hi.x, hi.y - rim}, uv, uv, Rim);
}

void TopViewInset::Describe(hh::StateList& out) const {
    out.push_back({"Showing", showing_});
    // Still the last framed span while hidden, so it is to be read together with Showing.
    out.push_back({"SpanMetres", static_cast<double>(span_)});
}
