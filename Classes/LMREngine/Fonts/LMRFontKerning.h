#pragma once

#include "engine/base/Object.h"

namespace lumora {

// A kerning pair of a bitmap font; read and kept, applied by nothing.
class LMRFontKerning : public engine::Object {
public:
    int first = 0;
    int second = 0;
    float amount = 0.0f;
};

}  // namespace lumora
