/*
 * Keeps the running glides in one shared array and steps them in UpdateTweens. Lookup, removal by
 * object and pausing search that list from the front, by display object or by callback target. The
 * array holds a reference on each glide, so leaving the list can destroy it; a pass therefore
 * takes references of its own, which lets callbacks change the list while it runs.
 */
#include "LMREngine/Tweens/LMRTweener.h"

#include <cstdio>
#include <vector>

#include "engine/base/Array.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

// Created on first use and never deleted, so it stays usable while other statics are destroyed at
// exit.
engine::Array& glideList() {
    static engine::Array* const list = new engine::Array();
    return *list;
}

LMRTween* glideAt(std::size_t index) {
    return static_cast<LMRTween*>(glideList().objectAt(index));
}

// AddTween refuses an object that is already gliding, so the first match is the only one.
LMRTween* glideOf(const LMRBasicObject* object) {
    engine::Array& list = glideList();
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (glideAt(i)->object() == object) {
            return glideAt(i);
        }
    }
    return nullptr;
}

void setPaused(const engine::Object* callbackTarget, bool paused) {
    engine::Array& list = glideList();
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (glideAt(i)->callbackTarget() == callbackTarget) {
            glideAt(i)->setPaused(paused);
        }
    }
}

}  // namespace

void LMRTweener::AddTween(LMRBasicObject* object, float targetX, float targetY, int divisor,
                          engine::Object* callbackTarget, LMRTweenMethod finishMethod,
                          LMRTweenMethod valueMethod) {
    if (object == nullptr) {
        return;
    }
    if (glideOf(object) != nullptr) {
        engine::log(engine::LogPriority::Warn, "LMRTweener", "Error adding tween...already tweening object");
        return;
    }
    auto* glide = new LMRTween(object, targetX, targetY, divisor, callbackTarget, finishMethod, valueMethod);
    glideList().addObject(glide);
    // The array has its own reference by now; dropping the one from new leaves the list as the
    // owner.
    glide->release();
}

bool LMRTweener::IsTweenActiveForObject(const LMRBasicObject* object) {
    return glideOf(object) != nullptr;
}

bool LMRTweener::RemoveTweenOfObject(const LMRBasicObject* object) {
    LMRTween* glide = glideOf(object);
    if (glide == nullptr) {
        return false;
    }
    glideList().removeObject(glide);
    return true;
}

void LMRTweener::UpdateTweens() {
    engine::Array& list = glideList();
    if (list.empty()) {
        return;
    }
    // The pass works on the glides listed when it starts, each held until the pass ends, so that
    // methods may add and remove glides meanwhile.
    static std::vector<LMRTween*> pass;
    static std::vector<LMRTween*> ended;
    // A callback may call UpdateTweens again, and the inner pass shares both vectors. Each pass
    // uses only the part above the sizes it found and shrinks back to them: inside an outer pass
    // of 3 glides, the inner passStart is 3.
    const std::size_t passStart = pass.size();
    const std::size_t endedStart = ended.size();
    for (engine::Object* glide : list) {
        glide->retain();
        pass.push_back(static_cast<LMRTween*>(glide));
    }
    const std::size_t passEnd = pass.size();
    // Goes by index because a nested pass may grow the vector and move its storage.
    for (std::size_t i = passStart; i < passEnd; ++i) {
        LMRTween* glide = pass[i];
        // The reference held by the pass keeps this address from being reused, so a new glide
        // cannot be mistaken for a removed one.
        if (list.indexOf(glide) == engine::Array::npos) {
            continue;
        }
        if (glide->Run()) {
            glide->FinishAndCleanUp();
            // The glide is still listed while its finish method runs, so AddTween refuses the same
            // object until the loop below is done.
            ended.push_back(glide);
        }
    }
    for (std::size_t i = endedStart; i < ended.size(); ++i) {
        list.removeObject(ended[i]);
    }
    ended.resize(endedStart);
    // Comes after the removals because ended holds bare pointers and relies on these references.
    for (std::size_t i = passStart; i < passEnd; ++i) {
        pass[i]->release();
    }
    pass.resize(passStart);
}

void LMRTweener::RemoveAllTweens() {
    glideList().removeAllObjects();
}

bool LMRTweener::IsTweenerActive() {
    return !glideList().empty();
}

void LMRTweener::PauseTweensInAScreen(const engine::Object* callbackTarget) {
    setPaused(callbackTarget, true);
}

void LMRTweener::UnpauseTweensInAScreen(const engine::Object* callbackTarget) {
    setPaused(callbackTarget, false);
}

}  // namespace lumora
