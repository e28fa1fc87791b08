// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrameReport.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// Collects frame samples up to a wanted count, taking a negative count as zero, and condenses them
// into one line of key=value figures. Add ignores samples once Full() holds. Summary sorts a copy,
// so it leaves the samples in arrival order, and Line calls it afresh each time.
FrameReport::FrameReport(int frames) : wanted_(static_cast<size_t>(std::max(frames, 0))) {
    samples_.reserve(wanted_);
}

void FrameReport::Add(const FrameSample& sample) {
    if (!Full())
        samples_.push_back(sample);
}

FrameSummary FrameReport::Summary() const {
    FrameSummary s;
    s.Frames = static_cast<int>(samples_.size());
    // Without samples the summary stays at its defaults; the indexing below needs at least one.
    if (samples_.empty())
        return s;
    std::vector<FrameSample> sorted = samples_;
    std::sort(sorted.begin(), sorted.end(),
              [](const FrameSample& a, const FrameSample& b) { return a.Seconds < b.Seconds; });
    double total = 0.0;
    for (const FrameSample& f : sorted) {
        total += f.Seconds;
        for (int p = 0; p < kFrameParts; ++p)
            s.PartMs[p] += f.Parts[p] * 1000.0 / static_cast<double>(sorted.size());
    }
    // Frames over total time, not the mean of the single rates: frames of 10 and 30 ms give 50,
    // not 67.
    s.MeanFps = total > 0.0 ? static_cast<double>(sorted.size()) / total : 0.0;
    const size_t n = sorted.size();
    // The lower middle frame for an even count: of four, index 1, whose time is averaged with
    // index 2. The draw figures below come from this one real frame.
    const FrameSample& mid = sorted[(n - 1) / 2];
    s.MedianMs = (n % 2 ? mid.Seconds : (mid.Seconds + sorted[n / 2].Seconds) * 0.5) * 1000.0;
    // Nearest rank: the smallest time that at least 99 % of the frames stay within.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
    // 100 frames give rank 99, index 98; 10 frames give rank 10, the slowest one.
    s.P99Ms = sorted[std::clamp<size_t>(rank, 1, n) - 1].Seconds * 1000.0;
    s.MaxMs = sorted.back().Seconds * 1000.0;
    s.DrawCalls = mid.DrawCalls;
    s.Triangles = mid.Triangles;
    s.ScenePixels = mid.ScenePixels;
    return s;
}

std::string FrameReport::Line(double peakMegabytes, double startupSeconds, double setupSeconds,
                              bool parts) const {
    const FrameSummary s = Summary();
    char field[256];
    std::snprintf(field, sizeof field,
                  "frames=%d fps=%.1f median_ms=%.2f p99_ms=%.2f draws=%d triangles=%d "
                  "peak_mb=%.0f startup_ms=%.0f max_ms=%.2f scene_px=%d",
                  s.Frames, s.MeanFps, s.MedianMs, s.P99Ms, s.DrawCalls, s.Triangles, peakMegabytes,
                  startupSeconds * 1000.0, s.MaxMs, s.ScenePixels);
    std::string line = field;
    for (int p = 0; parts && p < kFrameParts; ++p) {
        std::snprintf(field, sizeof field, " %s_ms=%.2f", kFramePartNames[p], s.PartMs[p]);
        line += field;
    }
    // A negative setup time leaves the field out.
    if (setupSeconds >= 0.0) {
        std::snprintf(field, sizeof field, " setup_ms=%.0f", setupSeconds * 1000.0);
        line += field;
    }
    return line;
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
}
