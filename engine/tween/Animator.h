// SPDX-License-Identifier: GPL-3.0-or-later
// Animators with bool parameters: each motion moves or turns a target between an "off" and an
// "on" local pose whenever its parameter changes, easing over its duration on game time. A gate's
// "GateOpen" swings its bar up while set and back down when cleared.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class GameObject;

class Animator : public Component {
public:
    struct BoolMotion {
        std::string Parameter;
        Ref<GameObject> Target; // empty: the animator's own object
        bool MovePosition = false;
        Vec3 OffLocalPosition{0.0f};
        Vec3 OnLocalPosition{0.0f};
        bool Rotate = true;
        Vec3 OffLocalEuler{0.0f};
        Vec3 OnLocalEuler{0.0f};
        double Duration = 1.0; // seconds from one pose to the other
    };
    std::vector<BoolMotion> Motions;

    void SetBool(std::string_view name, bool value);
    // False for a parameter never set.
    bool GetBool(std::string_view name) const;
    // 0 at the off pose, 1 at the on pose.
    float Progress(size_t motion) const;

    void Update() override;
    void Describe(StateList& out) const override;

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::vector<float> progress_;
};

} // namespace hh
