/*
 * Steps the listed tweens in order while their methods may add or remove others. The reference
 * from new passes to the list in AddTween, and whoever takes a tween out releases it. Removals go
 * through removeAt, which corrects the shared pass state; taking a tween out of the list directly
 * would make UpdateTweens skip one.
 */
#include "LMREngine/Tweens/Tweener.h"

#include "LMREngine/Utils/LMRArray.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

constexpr const char* kLogTag = "Tweener";

// AddTween checks only kMaxTweens before adding, so the array must hold at least that many.
static_assert(Tweener::kMaxTweens <= LMRArray::kCapacity, "the tween list is an LMRArray");

LMRArray& tweenList() {
    static LMRArray* const list = new LMRArray();
    return *list;
}

Tween* tweenAt(int index) {
    return static_cast<Tween*>(tweenList().ObjectAtIndex(index));
}

// Where UpdateTweens stands, so that removals made by the methods it calls keep it on the tween
// that is due next.
struct Pass {
    bool running = false;
    // Place of the tween being run or, once currentLeft is set, of the one due next.
    int index = 0;
    bool currentLeft = false;
};
Pass pass;

}  // namespace

void Tweener::AddTween(std::string_view easeName, float startValue, float endValue, int steps,
                       engine::Object* target, TweenFinishMethod finishMethod, TweenValueMethod valueMethod) {
    LMRArray& list = tweenList();
    if (list.Count() >= kMaxTweens) {
        engine::log(engine::LogPriority::Error, kLogTag, "tween list full (%d tweens), %.*s tween not added",
                    kMaxTweens, static_cast<int>(easeName.size()), easeName.data());
        return;
    }
    auto* tween = new Tween();
    tween->init(easeName, startValue, endValue, steps, target, finishMethod, valueMethod);
    list.AddObject(tween);
}

void Tweener::UpdateTweens() {
    LMRArray& list = tweenList();
    pass.running = true;
    pass.index = 0;
    while (pass.index < list.Count()) {
        Tween* tween = tweenAt(pass.index);
        pass.currentLeft = false;
        // A value method may remove its own tween; it must outlive the call.
        tween->retain();
        const bool ended = tween->Run();
        // A tween that was removed during its own Run has already lost the list's reference, and
        // its successor stands at index, so neither is touched again.
        if (!pass.currentLeft) {
            if (ended) {
                // Out of the list first, so that a finish method calling RemoveTweensInAScreen
                // cannot release this tween a second time.
                removeAt(pass.index);
                tween->finishAndCleanUp();
                tween->release();
            } else {
                ++pass.index;
            }
        }
        // Gives back the reference taken before Run; the release above was for the list's.
        tween->release();
    }
    pass.running = false;
}

void Tweener::RemoveAllTweens() {
    LMRArray& list = tweenList();
    // Also works from within a pass: with index 2 of 5 tweens, two removals bring index to 0 and
    // the third marks the running tween as gone.
    while (list.Count() > 0) {
        Tween* tween = tweenAt(0);
        removeAt(0);
        tween->release();
    }
}

void Tweener::RemoveTweensInAScreen(const engine::Object* object) {
    LMRArray& list = tweenList();
    int index = 0;
    while (index < list.Count()) {
        Tween* tween = tweenAt(index);
        // A null object matches the tweens that were added without a target.
        if (tween->target() == object) {
            removeAt(index);
            tween->release();
        } else {
            // Advances only when nothing was removed, since a removal moves the next tween into
            // this place.
            ++index;
        }
    }
}

bool Tweener::IsTweenerActive() {
    return tweenList().Count() > 0;
}

void Tweener::PauseTweensInAScreen(const engine::Object* object) {
    setPaused(object, true);
}

void Tweener::UnpauseTweensInAScreen(const engine::Object* object) {
    setPaused(object, false);
}

void Tweener::removeAt(int index) {
    tweenList().RemoveObjectAtIndex(index);
    if (!pass.running) {
        return;
    }
    // An earlier tween left, so the running one moved down: removing 1 while 4 runs makes the
    // index 3.
    if (index < pass.index) {
        --pass.index;
    } else if (index == pass.index) {
        pass.currentLeft = true;
    }
}

void Tweener::setPaused(const engine::Object* object, bool paused) {
    LMRArray& list = tweenList();
    for (int index = 0; index < list.Count(); ++index) {
        Tween* tween = tweenAt(index);
        if (tween->target() == object) {
            tween->setPaused(paused);
        }
    }
}

}  // namespace lumora
