#pragma once

namespace engine {

// One reading of the device's accelerometer, in units of g along the device's axes, with the time
// of the reading in seconds. Hosts without a sensor report none.
struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

}  // namespace engine
