// SPDX-License-Identifier: GPL-3.0-or-later
// The frame report of `--frames N`: frame times, draws and triangles of N drawn frames, read as
// one line that people and the benchmarks in bench/ can quote.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The parts of a frame a profile (`--frames N --passes`) splits it into: the renderer's passes,
// each timed to the GPU's finish, then the swap.
inline constexpr int kFrameParts = 7;
inline constexpr const char* kFramePartNames[kFrameParts] = {
    "gather", "shadows", "scene", "topview", "upscale", "ui", "swap"};

struct FrameSample {
    double Seconds = 0.0; // from the start of this frame to the start of the next
    int DrawCalls = 0;
    int Triangles = 0;
    int ScenePixels = 0;            // of the 3-D scene's target
    double Parts[kFrameParts] = {}; // seconds, in a profile; else 0
};

struct FrameSummary {
    int Frames = 0;
    double MeanFps = 0.0;
    double MedianMs = 0.0;
    double P99Ms = 0.0;
    int DrawCalls = 0;               // per frame, the median frame's count
    int Triangles = 0;               // per frame, the median frame's count
    int ScenePixels = 0;             // the median frame's
    double MaxMs = 0.0;              // the slowest frame
    double PartMs[kFrameParts] = {}; // each part's mean per frame
};

class FrameReport {
public:
    // Room for `frames` samples up front: adding them does not allocate while measuring.
    explicit FrameReport(int frames);
    void Add(const FrameSample& sample);
    bool Full() const { return samples_.size() >= wanted_; }
    size_t Count() const { return samples_.size(); }
    FrameSummary Summary() const;
    // "frames=N fps=F median_ms=M p99_ms=P draws=D triangles=T peak_mb=R startup_ms=S
    // max_ms=X scene_px=N", then each part's mean as " shadows_ms=.." when `parts` (a profile),
    // then " setup_ms=U" when a set-up time is given (from the scene's set-up to its first
    // frame).
    std::string Line(double peakMegabytes, double startupSeconds, double setupSeconds = -1.0,
                     bool parts = false) const;

private:
    size_t wanted_;
    std::vector<FrameSample> samples_;
};

// Peak resident memory of this process so far, in megabytes.
double PeakResidentMegabytes();
