// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrameReport.h"

#include <gtest/gtest.h>

namespace {

// Samples enter the report in seconds through Add, Summary turns them into a rate and
// milliseconds, and Line writes them out as text fields. The cases here pin down the arithmetic;
// the tests further down cover the size limit, the text and the per-part profile.
struct SummaryCase {
    const char* Name;
    std::vector<double> FrameMs;
    double Fps, MedianMs, P99Ms;
};

class FrameSummaryTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(FrameSummaryTest, ReadsTheFramesAsPeopleQuoteThem) {
    const SummaryCase& c = GetParam();
    // Sized to the case exactly, so no frame is turned away.
    FrameReport report(static_cast<int>(c.FrameMs.size()));
    for (double ms : c.FrameMs)
        report.Add({ms / 1000.0, 10, 100});
    const FrameSummary s = report.Summary();
    EXPECT_EQ(s.Frames, static_cast<int>(c.FrameMs.size()));
    EXPECT_NEAR(s.MeanFps, c.Fps, 0.01);
    EXPECT_NEAR(s.MedianMs, c.MedianMs, 1e-9);
    EXPECT_NEAR(s.P99Ms, c.P99Ms, 1e-9);
}

// Puts spike i at index i * 7 % frames: with 100 frames, two spikes land on 0 and 7. They stay
// apart only while those indexes differ, and frames must be above zero if there are spikes.
std::vector<double> SteadyWithSpikes(int frames, int spikes) {
    std::vector<double> ms(frames, 10.0);
    for (int i = 0; i < spikes; ++i)
        ms[i * 7 % frames] = 100.0;
    return ms;
}

// In "even" the four frames take 100 ms, a mean of 25 and so 40 fps; the median lies halfway
// between 20 and 30. Two spikes give (98 * 10 + 2 * 100) / 100 = 11.8 ms, and the 99th of the
// sorted frames is then a spike.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSummaryTest,
    testing::Values(
        SummaryCase{"one", {20.0}, 50.0, 20.0, 20.0},
        SummaryCase{"even", {10.0, 30.0, 20.0, 40.0}, 40.0, 25.0, 40.0},
        // One spike in a hundred frames is the 1 % the 99th percentile leaves out.
        SummaryCase{"one spike in 100", SteadyWithSpikes(100, 1), 1000.0 / 10.9, 10.0, 10.0},
        SummaryCase{"two spikes in 100", SteadyWithSpikes(100, 2), 1000.0 / 11.8, 10.0, 100.0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "one spike in
        // 100" becomes "one_spike_in_100". The cast matters because isalnum is undefined for
        // negative values.
        std::string n = info.param.Name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// A report of size 0 is full at once and its rate is 0, not a division by zero. Samples past the
// size are dropped: five are added below and two are kept.
TEST(FrameReport, StopsAtItsSizeAndReportsNothingFromNothing) {
    FrameReport empty(0);
    EXPECT_TRUE(empty.Full());
    EXPECT_EQ(empty.Summary().Frames, 0);
    EXPECT_EQ(empty.Summary().MeanFps, 0.0);

    FrameReport report(2);
    for (int i = 0; i < 5; ++i)
        report.Add({0.01, i, i * 10});
    EXPECT_EQ(report.Count(), 2u);
    EXPECT_EQ(report.Line(12.0, 0.25).substr(0, 9), "frames=2 ");
    EXPECT_NE(report.Line(12.0, 0.25).find("peak_mb=12 startup_ms=250"), std::string::npos);
    // The set-up to the first frame, when given, comes last.
    EXPECT_EQ(report.Line(12.0, 0.25).find("setup_ms"), std::string::npos);
    const std::string line = report.Line(12.0, 0.25, 0.125);
    // The expected ending is 13 characters long, leading space included; 0.125 seconds prints as
    // 125 ms.
    EXPECT_EQ(line.substr(line.size() - 13), " setup_ms=125");
}

// A profile's parts are means per frame, so that they add up to the mean frame; the slowest
// frame is told apart from the 99th percentile, which leaves one spike in a hundred out.
TEST(FrameReport, AProfileGivesEachPartsMeanAndTheSlowestFrame) {
    FrameReport report(100);
    for (int i = 0; i < 100; ++i) {
        FrameSample s{i == 50 ? 0.08 : 0.01, 10, 100, 640 * 360};
        // Fifty frames at 2 ms and fifty at 4 ms make 300 ms over 100 frames, hence the 3.0
        // expected below.
        s.Parts[1] = i % 2 ? 0.004 : 0.002; // shadows: 3 ms on average
        s.Parts[kFrameParts - 1] = 0.001;   // the swap
        report.Add(s);
    }
    const FrameSummary s = report.Summary();
    EXPECT_NEAR(s.PartMs[1], 3.0, 1e-9);
    EXPECT_NEAR(s.PartMs[kFrameParts - 1], 1.0, 1e-9);
    EXPECT_NEAR(s.P99Ms, 10.0, 1e-9);
    // Frame 50 is the one 80 ms spike: the maximum reports it while the 99th percentile stays at
    // 10.
    EXPECT_NEAR(s.MaxMs, 80.0, 1e-9);
    EXPECT_EQ(s.ScenePixels, 640 * 360);
    const std::string plain = report.Line(12.0, 0.25, 0.125);
    EXPECT_NE(plain.find(" max_ms=80.00 scene_px=230400"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("shadows_ms"), std::string::npos) << "parts only in a profile";
    const std::string profile = report.Line(12.0, 0.25, 0.125, true);
    EXPECT_NE(profile.find(" shadows_ms=3.00"), std::string::npos) << profile;
    EXPECT_NE(profile.find(" swap_ms=1.00"), std::string::npos) << profile;
    EXPECT_EQ(profile.substr(profile.size() - 13), " setup_ms=125") << "the set-up stays last";
}

} // namespace
