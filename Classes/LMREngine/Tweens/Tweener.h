#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "LMREngine/Tweens/Tween.h"
#include "LMREngine/Tweens/TweenEaseNames.h"

namespace lumora {

// The one list of running tweens, advanced once per frame on the GL thread. The list owns its
// tweens; tweens take no reference on their targets, so an object that tweens removes its tweens
// (RemoveTweensInAScreen) before it goes.
class Tweener {
public:
    static constexpr int kMaxTweens = 200;

    Tweener() = delete;

    static void Initialize() {}

    // Appends a tween of `steps` steps from start to end along the named ease (one of the
    // kTweenEase... names). Several tweens may run on one target. A full list refuses the tween
    // with a log line: it is not made and none of its methods is ever called.
    static void AddTween(std::string_view easeName, float startValue, float endValue, int steps,
                         engine::Object* target, TweenFinishMethod finishMethod,
                         TweenValueMethod valueMethod);
    // Typed forms: the methods are members of the target's class, checked at compile time; either
    // method may be nullptr.
    template <typename Target, typename FinishClass, typename ValueClass>
    static void AddTween(std::string_view easeName, float startValue, float endValue, int steps,
                         Target* target, void (FinishClass::*finishMethod)(),
                         void (ValueClass::*valueMethod)(engine::Object*)) {
        AddTween(easeName, startValue, endValue, steps, asObject<Target, FinishClass, ValueClass>(target),
                 static_cast<TweenFinishMethod>(finishMethod), static_cast<TweenValueMethod>(valueMethod));
    }
    template <typename Target, typename ValueClass>
    static void AddTween(std::string_view easeName, float startValue, float endValue, int steps,
                         Target* target, std::nullptr_t, void (ValueClass::*valueMethod)(engine::Object*)) {
        AddTween(easeName, startValue, endValue, steps, asObject<Target, ValueClass>(target),
                 TweenFinishMethod{}, static_cast<TweenValueMethod>(valueMethod));
    }
    template <typename Target, typename FinishClass>
    static void AddTween(std::string_view easeName, float startValue, float endValue, int steps,
                         Target* target, void (FinishClass::*finishMethod)(), std::nullptr_t) {
        AddTween(easeName, startValue, endValue, steps, asObject<Target, FinishClass>(target),
                 static_cast<TweenFinishMethod>(finishMethod), TweenValueMethod{});
    }

    // One step of every tween. Each tween in the list when the pass starts is stepped exactly once,
    // also when methods called during the pass remove tweens; tweens added during the pass are
    // stepped in it too. An ended tween leaves the list before its finish method runs.
    static void UpdateTweens();
    // Neither removal calls finish methods.
    static void RemoveAllTweens();
    static void RemoveTweensInAScreen(const engine::Object* object);
    // True while any tween is listed, paused ones included.
    static bool IsTweenerActive();
    static void PauseTweensInAScreen(const engine::Object* object);
    static void UnpauseTweensInAScreen(const engine::Object* object);

private:
    template <typename Target, typename... Classes>
    static engine::Object* asObject(Target* target) {
        static_assert(
            ((std::is_base_of_v<engine::Object, Classes> && std::is_base_of_v<Classes, Target>)&&...),
            "the methods must be members of the target, an engine object");
        return static_cast<engine::Object*>(target);
    }

    static void removeAt(int index);
    static void setPaused(const engine::Object* object, bool paused);
};

}  // namespace lumora
