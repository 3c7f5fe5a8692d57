/*
 * Keeps loaded motions in a dictionary under their names and hands out borrowed pointers to them.
 * A caller who needs a motion beyond a reload or removal of its name has to retain it.
 */
#include "LMREngine/Motion/LMRMotionTweenCache.h"

#include <cstdio>

#include "engine/platform/Log.h"

namespace lumora {

LMRMotionTweenCache::LMRMotionTweenCache() : motions_(new engine::Dictionary()) {}

LMRMotionTweenCache::~LMRMotionTweenCache() {
    motions_->release();
}

LMRMotionTweenCache* LMRMotionTweenCache::GetInstance() {
    // Not deleted at exit, so code running in static destructors can still reach the cache.
    static LMRMotionTweenCache* instance = new LMRMotionTweenCache();
    return instance;
}

bool LMRMotionTweenCache::LoadMotionTween(const std::string& name) {
    if (motions_->hasKey(name)) {
        engine::log(engine::LogPriority::Warn, "LMRMotionTweenCache",
                    "LMRMotionTweenCache: Overwriting an existing tween animation!");
        motions_->removeObjectForKey(name);
    }
    auto* motion = new LMRMotionTween();
    motion->LoadMotionFromFile(name + ".xml");
    motions_->setObject(motion, name);
    // Gives up the creating reference; the dictionary's own keeps the motion alive.
    motion->release();
    return true;
}

LMRMotionTween* LMRMotionTweenCache::GetMotionTweenByName(const std::string& name) const {
    return static_cast<LMRMotionTween*>(motions_->objectForKey(name));
}

void LMRMotionTweenCache::RemoveAllForTesting() {
    motions_->removeAllObjects();
}

}  // namespace lumora
