#pragma once

#include <string>

#include "LMREngine/Motion/LMRMotionTween.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace lumora {

// The process's loaded motions by name. It holds the only reference to each. GL thread only.
class LMRMotionTweenCache : public engine::Object {
public:
    static LMRMotionTweenCache* GetInstance();

    // Loads name + ".xml" into a new motion kept under the name, replacing one loaded before.
    // Always true: a file that cannot be read leaves a motion with zeroed channels.
    bool LoadMotionTween(const std::string& name);
    LMRMotionTween* GetMotionTweenByName(const std::string& name) const;
    // Test seam: forgets every motion.
    void RemoveAllForTesting();

private:
    LMRMotionTweenCache();
    ~LMRMotionTweenCache() override;

    engine::Dictionary* motions_;
};

}  // namespace lumora
