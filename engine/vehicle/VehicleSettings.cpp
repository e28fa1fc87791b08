// The one settings object of the run.
#include "engine/vehicle/VehicleSettings.h"

namespace hh {

VehicleSettings& VehicleSettings::Instance() {
    static VehicleSettings settings;
    return settings;
}

} // namespace hh
