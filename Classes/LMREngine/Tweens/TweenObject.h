#pragma once

#include "engine/base/Object.h"

namespace lumora {

// The easing curve of a tween: the value after t of d steps of a run from b by the change c.
class TweenObject : public engine::Object {
public:
    virtual double CalculatePositionWith(double t, double b, double c, double d) const = 0;
};

}  // namespace lumora
