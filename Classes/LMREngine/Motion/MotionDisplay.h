#pragma once

namespace lumora {

// Interim display metrics for motion reading until the engine settings are in.
struct MotionDisplay {
    static double displayFactor() { return 2.0; }
    static double designHeight() { return 320.0; }
};

}  // namespace lumora
