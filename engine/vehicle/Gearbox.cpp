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
    // Up: the engine is near its limit and the next gear, at the pedal's share of its pull, still
    // beats the load. On a grade it cannot, so the box stays in the low gear at governed speed.
    if (gear_ < top && rpm > s.ShiftUpRpm) {
        const float nextRpm = DrivenRpm(s, gear_ + 1, step.Speed, step.WheelRadius);
        const float nextPull =
            PullAt(s, engine, gear_ + 1, step.Speed, step.WheelRadius) * step.Throttle;
        const bool pulls = nextPull > step.Load * s.UpshiftMargin;
        const bool overrevving = rpm > engine.GovernedRpm && step.Throttle < 0.05f;
        if ((holdTimer_ <= 0.0f && pulls && nextRpm > s.ShiftDownRpm) || overrevving) {
            ++gear_;
            shiftTimer_ = s.ShiftTime;
            return;
        }
    }
    // Down: the engine lugs below its range, or under load the lower gear pulls harder.
    if (gear_ > 1) {
        const bool lugging = rpm < s.ShiftDownRpm;
        const bool lowerPullsMore =
            step.Throttle > 0.5f &&
            PullAt(s, engine, gear_, step.Speed, step.WheelRadius) < step.Load &&
            DrivenRpm(s, gear_ - 1, step.Speed, step.WheelRadius) < s.ShiftUpRpm;
        if (lugging || lowerPullsMore) {
            --gear_;
            shiftTimer_ = s.ShiftTime * 0.5f;
            holdTimer_ = s.DownshiftHold;
        }
    }
}

} // namespace hh
