#pragma once

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// A limited-time event as the server sent it. So far only its remaining time; the offer and its
// resource come with the limited-time event manager.
class LTEMEventVO : public KEBasicVO {
public:
    void SetVOVariables() override;
    void SetVODictionary() override {}

    // Seconds as the server sent them ("remainingTime"); a missing value reads 0.
    long long getRemainingTime() const { return remainingTime_; }

private:
    long long remainingTime_ = 0;
};

}  // namespace kestrane
