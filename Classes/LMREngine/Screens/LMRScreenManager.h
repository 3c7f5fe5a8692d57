#pragma once

#include "engine/base/Object.h"

namespace lumora {

// The stack of screens the frame loop updates and draws. EngineUtils makes and owns the one
// instance; the stack's operations come with the screens.
class LMRScreenManager : public engine::Object {
public:
    LMRScreenManager() = default;
};

}  // namespace lumora
