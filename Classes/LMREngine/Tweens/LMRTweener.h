#pragma once

#include <cstddef>
#include <type_traits>

#include "LMREngine/Tweens/LMRTween.h"

namespace lumora {

// The list of running glides, advanced once per frame on the GL thread. An object glides in at
// most one glide at a time. Glides hold no reference on their objects: an owner removes the glide
// of an object (RemoveTweenOfObject) before the object goes.
class LMRTweener {
public:
    LMRTweener() = delete;

    // Refused with a message on the standard output while the object is gliding.
    static void AddTween(LMRBasicObject* object, float targetX, float targetY, int divisor,
                         engine::Object* callbackTarget, LMRTweenMethod finishMethod,
                         LMRTweenMethod valueMethod);
    // Typed form: each method is a member of the target's class taking an engine object, or nullptr.
    template <typename Target, typename Finish, typename Value>
    static void AddTween(LMRBasicObject* object, float targetX, float targetY, int divisor,
                         Target* callbackTarget, Finish finishMethod, Value valueMethod) {
        AddTween(object, targetX, targetY, divisor, static_cast<engine::Object*>(callbackTarget),
                 method<Target>(finishMethod), method<Target>(valueMethod));
    }

    static bool IsTweenActiveForObject(const LMRBasicObject* object);
    // Ends the object's glide without its finish method; false when it had none.
    static bool RemoveTweenOfObject(const LMRBasicObject* object);
    // One frame of every glide listed when the pass starts; ended glides call their finish methods
    // and leave the list at the end of the pass. Glides added during the pass first run on the
    // next one; a glide removed during the pass is not run.
    static void UpdateTweens();
    static void RemoveAllTweens();
    static bool IsTweenerActive();
    static void PauseTweensInAScreen(const engine::Object* callbackTarget);
    static void UnpauseTweensInAScreen(const engine::Object* callbackTarget);

private:
    template <typename Target>
    static LMRTweenMethod method(std::nullptr_t) {
        return nullptr;
    }
    template <typename Target, typename Class>
    static LMRTweenMethod method(void (Class::*function)(engine::Object*)) {
        static_assert(std::is_base_of_v<engine::Object, Class> && std::is_base_of_v<Class, Target>,
                      "the methods must be members of the target, an engine object");
        return static_cast<LMRTweenMethod>(function);
    }
};

}  // namespace lumora
