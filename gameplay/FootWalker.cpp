// SPDX-License-Identifier: GPL-3.0-or-later
// On-foot walking and looking round; see the header.
#include "gameplay/FootWalker.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

using namespace hh;

void FootWalker::Update() {
    const float dt = static_cast<float>(Time::DeltaTime());
    const Pad pad = ReadPad();
    if (pad.Look.y != 0.0f) {
        // Pushing the stick up looks up, as the pointer does.
        pitch_ = Clamp(pitch_ - pad.Look.y * TurnSpeed * 0.5f * dt, -MaxPitch, MaxPitch);
        if (GameObject* head = Head.Get())
            head->GetTransform().SetLocalEulerAngles({pitch_, 0.0f, 0.0f});
    }
    Look();
}

FootSample FootWalker::SampleDevices() {
    const Vec2 stick = Stick ? Stick->Value() : Vec2(0.0f);
    // A controller's left stick walks and steps sideways; its right stick turns and looks.
    const Pad pad = ReadPad();
    FootSample s;
    s.Turn = QuantiseInput(Clamp(
        (pad.Any ? KeyTurn() : Input::GetAxis("Horizontal")) + stick.x + pad.Look.x, -1.0f, 1.0f));
    s.Walk = QuantiseInput(Clamp(Input::GetAxis("Vertical") + stick.y, -1.0f, 1.0f));
    s.Side = QuantiseInput(pad.Side);
    s.LookYaw = lookYaw_;
    lookYaw_ = 0.0f;
    return s;
}

void FootWalker::FixedUpdate() {
    const float dt = static_cast<float>(Engine::kFixedStep);
    const FootSample live = SampleDevices();
    RunInput* run = RunInput::Current();
    const FootSample s = run ? run->Foot(live) : live;
    Transform& t = GetTransform();
    const float turn = InputValue(s.Turn);
    const float walk = InputValue(s.Walk);
    if (turn != 0.0f || s.LookYaw != 0.0f)
        t.Rotate({0.0f, turn * TurnSpeed * dt + s.LookYaw, 0.0f});
    Vec3 forward = t.Forward();
    forward.y = 0.0f;
    if (glm::length(forward) > 1e-4f)
        forward = glm::normalize(forward);
    const Vec3 right = glm::cross(forward, Vec3(0.0f, 1.0f, 0.0f));
    // Walk and the pad's side-step, each tried on its own where both together meet something, so
    // the driver slides along a wall instead of sticking to it; he pushes nothing.
    const Vec3 ahead = forward * (walk * WalkSpeed * dt);
    const Vec3 side = right * (InputValue(s.Side) * WalkSpeed * dt);
    Vec3 move(0.0f);
    for (const Vec3& m : {ahead + side, ahead, side}) {
        const float length = glm::length(m);
        if (length <= 0.0f)
            continue;
        if (!Blocked(t.Position(), m / length, length)) {
            move = m;
            break;
        }
    }
    Vec3 p = t.Position() + move;
    if (GroundHeight)
        p.y = GroundHeight(p.x, p.z);
    t.SetPosition(p);
}

float FootWalker::KeyTurn() {
    float v = 0.0f;
    if (Input::GetKey(Key::Left) || Input::GetKey(Key::A))
        v -= 1.0f;
    if (Input::GetKey(Key::Right) || Input::GetKey(Key::D))
        v += 1.0f;
    return v;
}

FootWalker::Pad FootWalker::ReadPad() {
    Pad pad;
    if (!Input::HasController())
        return pad;
    constexpr float kDeadZone = 0.15f;
    auto axis = [](ControllerAxis a) {
        const float v = Input::GetControllerAxis(a);
        return std::abs(v) > kDeadZone ? v : 0.0f;
    };
    pad.Side = axis(ControllerAxis::LeftX);
    pad.Look = Vec2(axis(ControllerAxis::RightX), axis(ControllerAxis::RightY));
    pad.Any = pad.Side != 0.0f || pad.Look != Vec2(0.0f);
    return pad;
}

bool FootWalker::Blocked(Vec3 from, Vec3 direction, float distance) const {
    auto* world = Engine::Current().GetSystem<PhysicsWorld>();
    if (!world)
        return false;
    auto solid = [&](Vec3 origin, Vec3 towards, float length) {
        RaycastHit hit;
        return world->Raycast(origin, towards, length, hit, QueryTriggers::Ignore) &&
               hit.Object() != &Owner();
    };
    // Where the step ends, a fan of feelers ahead and to either side: walking at a side on a slant
    // (or past a corner) his body would otherwise end inside it, short of the one ray ahead, and
    // shove it. The feelers square to the way he walks are a little shorter, so he can still walk
    // along a wall he has come up to.
    constexpr float kFanStep = 15.0f, kFanWide = 90.0f, kSideReach = 0.9f;
    const Vec3 to = from + direction * distance;
    // At the knees and at the chest: a drawbar is as solid as a wall.
    for (float height : {0.4f, 1.2f}) {
        const Vec3 up(0.0f, height, 0.0f);
        if (solid(from + up, direction, BodyRadius + distance))
            return true;
        for (float degrees = -kFanWide; degrees <= kFanWide; degrees += kFanStep) {
            const Vec3 feeler =
                glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 1.0f, 0.0f)) * direction;
            const float reach = std::abs(degrees) > 60.0f ? kSideReach : 1.0f;
            if (solid(to + up, feeler, BodyRadius * reach))
                return true;
        }
    }
    return false;
}

void FootWalker::Look() {
    UiSystem* ui = UiSystem::TryCurrent();
    std::optional<PointerState> pointer = look_ ? Input::GetPointer(*look_) : std::nullopt;
    if (!pointer || !pointer->Held || pointer->Down) {
        look_.reset();
        // The first pointer to land on open ground looks; the jump to where it landed is no look.
        for (const PointerState& p : Input::Pointers()) {
            if (p.Down && p.Held && !(ui && (ui->PressedObject(p.Id) || ui->Raycast(p.Position)))) {
                look_ = p.Id;
                break;
            }
        }
        return;
    }
    // As "Mouse X" / "Mouse Y", for whichever pointer looks.
    const Vec2 move = pointer->Delta * 0.1f;
    // The turn is the step's to make, with the walking: where he walks depends on it.
    lookYaw_ += move.x * LookSpeed;
    // Pushing the pointer up looks up: a negative turn about the head's x axis.
    pitch_ = Clamp(pitch_ + move.y * LookSpeed, -MaxPitch, MaxPitch);
    if (GameObject* head = Head.Get())
        head->GetTransform().SetLocalEulerAngles({pitch_, 0.0f, 0.0f});
}
