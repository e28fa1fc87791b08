// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <vector>

using namespace hh;

namespace {

// Checks the easing curves in three ways: against a table of known values, at both ends of the
// range, and by the symmetry within each family. The table pins single points, while the other two
// tests walk the enum by number. They therefore depend on the order and the gapless numbering of
// its entries.
struct EasePoint {
    Ease Curve;
    float T;
    float Expected;
};

class EaseAtKnownPoints : public testing::TestWithParam<EasePoint> {};

TEST_P(EaseAtKnownPoints, GivesTheStandardValue) {
    const EasePoint& p = GetParam();
    EXPECT_NEAR(EaseValue(p.Curve, p.T), p.Expected, 1e-4f) << EaseName(p.Curve) << " at " << p.T;
}

// Some points sit where a formula turns simple: OutBounce's first arc, 7.5625 t², reaches exactly
// 1 at t = 1/2.75. InBounce at 0.5 is 1 - 0.765625 = 0.234375.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseAtKnownPoints,
    testing::Values(
        EasePoint{Ease::Linear, 0.3f, 0.3f}, EasePoint{Ease::InSine, 0.5f, 0.292893f},
        EasePoint{Ease::OutSine, 0.5f, 0.707107f}, EasePoint{Ease::InOutSine, 0.25f, 0.146447f},
        EasePoint{Ease::InQuad, 0.5f, 0.25f}, EasePoint{Ease::OutQuad, 0.5f, 0.75f},
        EasePoint{Ease::InOutQuad, 0.25f, 0.125f}, EasePoint{Ease::InOutQuad, 0.75f, 0.875f},
        EasePoint{Ease::InCubic, 0.5f, 0.125f}, EasePoint{Ease::OutCubic, 0.5f, 0.875f},
        EasePoint{Ease::InOutCubic, 0.75f, 0.9375f}, EasePoint{Ease::InQuart, 0.5f, 0.0625f},
        EasePoint{Ease::OutQuart, 0.5f, 0.9375f}, EasePoint{Ease::InQuint, 0.5f, 0.03125f},
        EasePoint{Ease::OutQuint, 0.5f, 0.96875f}, EasePoint{Ease::InExpo, 0.5f, 0.03125f},
        EasePoint{Ease::OutExpo, 0.5f, 0.96875f}, EasePoint{Ease::InOutExpo, 0.5f, 0.5f},
        EasePoint{Ease::InCirc, 0.5f, 0.133975f}, EasePoint{Ease::OutCirc, 0.5f, 0.866025f},
        EasePoint{Ease::InBack, 0.5f, -0.0876975f}, EasePoint{Ease::OutBack, 0.5f, 1.0876975f},
        EasePoint{Ease::OutElastic, 0.075f, 1.0f}, EasePoint{Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        EasePoint{Ease::InBounce, 0.5f, 0.234375f}, EasePoint{Ease::OutBounce, 0.5f, 0.765625f},
        // Outside 0..1 progress is clamped.
        EasePoint{Ease::OutBack, -0.5f, 0.0f}, EasePoint{Ease::InElastic, 1.5f, 1.0f}));

// Counts from 0 to InOutBounce, so a curve added after that entry is not tested until this bound
// moves.
std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i)
        all.push_back(static_cast<Ease>(i));
    return all;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndHasAName) {
    for (Ease e : AllEases()) {
        EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_FLOAT_EQ(EaseValue(e, 1.0f), 1.0f) << EaseName(e);
        // The ends may be special cases in a curve, so a point just before 1 shows that the
        // formula itself arrives there.
        EXPECT_NEAR(EaseValue(e, 0.999f), 1.0f, 0.05f) << EaseName(e) << " jumps at the end";
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
    }
    EXPECT_FALSE(EaseFromName("Wobbly").has_value());
}

// The In, Out and InOut forms of one family are mirror images of each other: a typo in any one
// curve breaks the relation.
TEST(Ease, InIsTheMirrorOfOutAndInOutIsPointSymmetric) {
    // Steps through the enum in threes, which needs each family stored as In, Out, InOut without
    // gaps from InSine on.
    for (int family = static_cast<int>(Ease::InSine); family <= static_cast<int>(Ease::InBounce);
         family += 3) {
        const Ease in = static_cast<Ease>(family);
        const Ease out = static_cast<Ease>(family + 1);
        const Ease inOut = static_cast<Ease>(family + 2);
        for (float t : {0.1f, 0.2f, 0.35f, 0.5f, 0.62f, 0.8f, 0.93f}) {
            // For the quadratic family at 0.2: In gives 0.04, and Out at 0.8 gives 0.96, so 1 -
            // 0.96 matches.
            EXPECT_NEAR(EaseValue(in, t), 1.0f - EaseValue(out, 1.0f - t), 1e-4f)
                << EaseName(in) << " at " << t;
            EXPECT_NEAR(EaseValue(inOut, t), 1.0f - EaseValue(inOut, 1.0f - t), 1e-4f)
                << EaseName(inOut) << " at " << t;
            // The first half of InOut is In squeezed into half the time.
            if (t <= 0.5f && in != Ease::InBack && in != Ease::InElastic) {
                // InOutQuad at 0.2 gives 0.08, the same as InQuad at 0.4 halved: 0.16 / 2. Back
                // and Elastic are left out because their InOut forms use other constants than
                // their In forms.
                EXPECT_NEAR(EaseValue(inOut, t), EaseValue(in, 2.0f * t) / 2.0f, 1e-4f)
                    << EaseName(inOut) << " at " << t;
            }
        }
    }
}

} // namespace
