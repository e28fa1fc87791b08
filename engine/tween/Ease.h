// SPDX-License-Identifier: GPL-3.0-or-later
// The standard ease curves: each maps progress 0..1 to an eased 0..1 (Back and Elastic overshoot
// on the way), so every tween shares one set of shapes.
#pragma once

#include <optional>
#include <string_view>

namespace hh {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased value at progress `t`; `t` is clamped to 0..1, and every curve gives exactly 0 at 0 and 1
// at 1.
float EaseValue(Ease ease, float t);
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

} // namespace hh
