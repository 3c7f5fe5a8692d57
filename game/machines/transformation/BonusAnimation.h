#pragma once

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// The animation over a held cell of the hold-and-respin machine: drawn over its cell while active.
class BonusAnimation : public lumora::LMRBasicObject {
public:
    bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }

private:
    bool active_ = false;
};

}  // namespace oxb
