// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tween/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace hh {

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    // The map's transparent comparator lets find take the string_view directly, so a std::string
    // is built only when a name is first set.
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::Progress(size_t motion) const {
    return motion < progress_.size() ? progress_[motion] : 0.0f;
}

void Animator::Update() {
    // A motion seen for the first time starts at 0, the off pose. If its parameter is false it is
    // already at its goal, so its target keeps the pose it has.
    progress_.resize(Motions.size(), 0.0f);
    const double dt = Time::DeltaTime();
    for (size_t i = 0; i < Motions.size(); ++i) {
        const BoolMotion& m = Motions[i];
        const float goal = GetBool(m.Parameter) ? 1.0f : 0.0f;
        float& p = progress_[i];
        if (p == goal)
            continue;
        const float step = m.Duration > 0.0 ? static_cast<float>(dt / m.Duration) : 1.0f;
        // Clamping lands exactly on the goal, which the equality test above relies on to stop
        // writing the pose. With Duration 0.5 and 0.1 s frames the step is 0.2; a parameter
        // flipped at 0.6 turns back from 0.6, not from an end.
        p = goal > p ? std::min(goal, p + step) : std::max(goal, p - step);
        GameObject* target = m.Target ? m.Target.Get() : &Owner();
        if (!target)
            continue;
        const float s = p * p * (3.0f - 2.0f * p); // eased both ways
        Transform& t = target->GetTransform();
        if (m.MovePosition)
            t.SetLocalPosition(glm::mix(m.OffLocalPosition, m.OnLocalPosition, s));
        if (m.Rotate)
            t.SetLocalRotation(
                glm::slerp(QuatFromEuler(m.OffLocalEuler), QuatFromEuler(m.OnLocalEuler), s));
    }
}

void Animator::Describe(StateList& out) const {
    for (const auto& [name, value] : bools_)
        out.push_back({name, value});
}

} // namespace hh
