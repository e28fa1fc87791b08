// Settings shared by every vehicle of the run: how the on-screen controls steer.
#pragma once

namespace hh {

class VehicleSettings {
public:
    enum MobileController { TouchScreen = 0, SteeringWheel = 2 };
    // 0: touch-screen left/right buttons; 2: an on-screen steering wheel. Other values act as 0.
    int MobileControlType = TouchScreen;

    static VehicleSettings& Instance();
};

} // namespace hh
