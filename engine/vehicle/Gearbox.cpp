// SPDX-License-Identifier: GPL-3.0-or-later
// Gearbox: torque curve and gear choice.
#include "engine/vehicle/Gearbox.h"

#include <algorithm>
#include <cmath>

namespace hh {

namespace {
constexpr float kPi = 3.14159265358979f;
}

float EngineCurve::TorqueAt(float rpm) const {
    if (rpm <= PeakTorqueRpm)
        return MaxTorque;
    return MaxTorque * std::clamp((GovernedRpm - rpm) / std::max(GovernedRpm - PeakTorqueRpm, 1.0f),
                                  0.0f, 1.0f);
}

float Gearbox::DrivenRpm(const GearboxSettings& s, int gear, float speed, float wheelRadius) {
    if (s.Ratios.empty())
        return 0.0f;
    const float ratio =
        s.Ratios[static_cast<size_t>(std::clamp(gear, 1, static_cast<int>(s.Ratios.size())) - 1)] *
        s.FinalDrive;
    return std::fabs(speed) / std::max(wheelRadius, 0.05f) * 60.0f / (2.0f * kPi) * ratio;
}

float Gearbox::PullAt(const GearboxSettings& s, const EngineCurve& engine, int gear, float speed,
                      float wheelRadius) {
    if (s.Ratios.empty())
        return 0.0f;
    const float ratio =
        s.Ratios[static_cast<size_t>(std::clamp(gear, 1, static_cast<int>(s.Ratios.size())) - 1)] *
        s.FinalDrive;
    // Below idle the clutch slips and the engine gives its full torque.
    const float rpm = std::max(DrivenRpm(s, gear, speed, wheelRadius), engine.IdleRpm);
    return engine.TorqueAt(rpm) * ratio / std::max(wheelRadius, 0.05f);
}

void Gearbox::Engage(const GearboxSettings& s) {
    gear_ = 1;
    shiftTimer_ = s.ShiftTime;
    holdTimer_ = 0.0f;
    strongerFor_ = 0.0f;
}

void Gearbox::Update(const GearboxSettings& s, const EngineCurve& engine, const GearboxStep& step,
                     float dt) {
    const int top = static_cast<int>(s.Ratios.size());
    gear_ = std::clamp(gear_, 1, std::max(top, 1));
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    holdTimer_ = std::max(0.0f, holdTimer_ - dt);
    if (shiftTimer_ > 0.0f || top < 2)
        return;
    const float rpm = DrivenRpm(s, gear_, step.Speed, step.WheelRadius);
    const float pull = PullAt(s, engine, gear_, step.Speed, step.WheelRadius);
    const bool hard = step.Throttle > 0.5f;
    // Up: the engine is near its limit and the next gear, at the pedal's share of its pull, still
    // beats the load (on a grade it cannot, so the box stays in the low gear); or, with the pedal
    // down, the next gear pulls at least as hard at this speed, past the peak of this one, and
    // more than the load, so a climb runs in the gear that gives it the most.
    if (gear_ < top) {
        const float nextRpm = DrivenRpm(s, gear_ + 1, step.Speed, step.WheelRadius);
        const float nextPull = PullAt(s, engine, gear_ + 1, step.Speed, step.WheelRadius);
        const bool pulls =
            rpm > s.ShiftUpRpm && nextPull * step.Throttle > step.Load * s.UpshiftMargin;
        // Held for a while: the load the rig feels is still rising as it meets a grade, and a
        // gear taken too soon would be given back.
        const bool stronger = hard && rpm > engine.PeakTorqueRpm &&
                              nextPull >= pull * s.StrongerMargin &&
                              nextPull > step.Load * s.HoldMargin;
        strongerFor_ = stronger ? strongerFor_ + dt : 0.0f;
        const bool strongerThere = strongerFor_ >= s.StrongerFor;
        const bool overrevving = rpm > engine.GovernedRpm && step.Throttle < 0.05f;
        if ((holdTimer_ <= 0.0f && (pulls || strongerThere) && nextRpm > s.ShiftDownRpm) ||
            overrevving) {
            ++gear_;
            shiftTimer_ = s.ShiftTime;
            strongerFor_ = 0.0f;
            return;
        }
    }
    // Down: the engine lugs below its range, or under load the lower gear pulls clearly harder
    // at this speed (without running past its governor).
    if (gear_ > 1) {
        const bool lugging = rpm < s.ShiftDownRpm;
        const float lowerRpm = DrivenRpm(s, gear_ - 1, step.Speed, step.WheelRadius);
        const bool lowerPullsMore = hard && pull < step.Load && lowerRpm < engine.GovernedRpm &&
                                    PullAt(s, engine, gear_ - 1, step.Speed, step.WheelRadius) >
                                        pull * s.StrongerMargin * s.DownshiftMargin;
        if (lugging || lowerPullsMore) {
            --gear_;
            shiftTimer_ = s.ShiftTime * 0.5f;
            holdTimer_ = s.DownshiftHold;
        }
    }
}

} // namespace hh
