// SPDX-License-Identifier: GPL-3.0-or-later
// The trailer path's three states stay apart for colour-blind players: under simulated
// protanopia, deuteranopia and tritanopia (Machado, Oliveira and Fernandes 2009, full severity,
// in linear RGB) every pair of states differs by CIELAB Delta E of at least 40, or by pattern.
// The usual green, amber and red fail that under deuteranopia, which is why the colour-safe look
// exists.
#include "gameplay/TrailerPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Mat3 = float[3][3];
const Mat3 kProtanopia = {{0.152286f, 1.052583f, -0.204868f},
                          {0.114503f, 0.786281f, 0.099216f},
                          {-0.003882f, -0.048116f, 1.051998f}};
const Mat3 kDeuteranopia = {{0.367322f, 0.860646f, -0.227968f},
                            {0.280085f, 0.672501f, 0.047413f},
                            {-0.011820f, 0.042940f, 0.968881f}};
const Mat3 kTritanopia = {{1.255528f, -0.076749f, -0.178779f},
                          {-0.078411f, 0.930809f, 0.147602f},
                          {0.004733f, 0.691367f, 0.303900f}};
const Mat3 kNone = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

struct Lab {
    float L, a, b;
};

// sRGB -> simulated -> CIELAB (D65).
Lab Seen(hh::Vec4 srgb, const Mat3& m) {
    const float lin[3] = {ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b)};
    float s[3];
    for (int r = 0; r < 3; ++r)
        s[r] = std::clamp(m[r][0] * lin[0] + m[r][1] * lin[1] + m[r][2] * lin[2], 0.0f, 1.0f);
    const float X = (0.4124f * s[0] + 0.3576f * s[1] + 0.1805f * s[2]) / 0.95047f;
    const float Y = 0.2126f * s[0] + 0.7152f * s[1] + 0.0722f * s[2];
    const float Z = (0.0193f * s[0] + 0.1192f * s[1] + 0.9505f * s[2]) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(Y) - 16.0f, 500.0f * (f(X) - f(Y)), 200.0f * (f(Y) - f(Z))};
}

float DeltaE(const Lab& p, const Lab& q) {
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

struct Vision {
    const char* Name;
    const Mat3* Matrix;
};
const Vision kVisions[] = {{"normal", &kNone},
                           {"protanopia", &kProtanopia},
                           {"deuteranopia", &kDeuteranopia},
                           {"tritanopia", &kTritanopia}};
const PathWarning kStates[] = {PathWarning::Clear, PathWarning::Near, PathWarning::Past};

// Each pair's smallest separation: Delta E, or "pattern" when the patterns differ.
std::string Failures(bool colourSafe) {
    std::string out;
    for (const Vision& v : kVisions) {
        for (int i = 0; i < 3; ++i) {
            for (int j = i + 1; j < 3; ++j) {
                const PathLook a = LookFor(kStates[i], colourSafe);
                const PathLook b = LookFor(kStates[j], colourSafe);
                const float e = DeltaE(Seen(a.Color, *v.Matrix), Seen(b.Color, *v.Matrix));
                if (a.Pattern == b.Pattern && e < 40.0f)
                    out += std::string(v.Name) + " " + std::to_string(i) + "/" + std::to_string(j) +
                           " dE " + std::to_string(e) + "\n";
            }
        }
    }
    return out;
}

TEST(PathLook, TheColourSafeStatesStayApartUnderEachColourBlindness) {
    EXPECT_EQ(Failures(true), "");
    // Shape alone would pass; the colours too stay apart under each simulation but tritanopia's
    // blue-yellow confusion, where the pattern carries it.
    for (const Vision& v : {kVisions[1], kVisions[2]}) {
        for (int i = 0; i < 3; ++i) {
            for (int j = i + 1; j < 3; ++j) {
                const float e = DeltaE(Seen(LookFor(kStates[i], true).Color, *v.Matrix),
                                       Seen(LookFor(kStates[j], true).Color, *v.Matrix));
                EXPECT_GE(e, 40.0f) << v.Name << " " << i << "/" << j;
            }
        }
    }
}

TEST(PathLook, TheUsualColoursCollapseUnderDeuteranopia) {
    const std::string failures = Failures(false);
    EXPECT_NE(failures.find("deuteranopia"), std::string::npos) << failures;
    // With normal sight the usual colours are far apart.
    EXPECT_EQ(failures.find("normal"), std::string::npos) << failures;
}

} // namespace
