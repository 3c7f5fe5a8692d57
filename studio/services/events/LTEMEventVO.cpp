#include "studio/services/events/LTEMEventVO.h"

namespace kestrane {

void LTEMEventVO::SetVOVariables() {
    SetVOVariable(remainingTime_, "remainingTime", false);
}

}  // namespace kestrane
