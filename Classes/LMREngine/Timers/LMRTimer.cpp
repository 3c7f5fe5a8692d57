/*
 * Creates timers, lists them in the shared pool and decides on each worker pass whether one is
 * due. The pool calls processCompleted, which either runs the callback on the worker or posts the
 * timer to the main thread, where the pool calls process. The returned flag tells the pool to
 * unlink and release the timer. The invalidated flag has its own lock because both threads use it.
 */
#include "LMREngine/Timers/LMRTimer.h"

#include <cmath>

#include "LMREngine/Timers/LMRTimerPool.h"
#include "engine/platform/Clock.h"

namespace lumora {

LMRTimer::LMRTimer(engine::Object* target, LMRTimerCallback callback)
    : target_(target), callback_(callback) {}

LMRTimer* LMRTimer::setTimerWithDuration(double duration, engine::Object* target, LMRTimerCallback callback,
                                         bool repeat) {
    auto* timer = new LMRTimer(target, callback);
    timer->initTimerWithDuration(duration, repeat);
    return timer;
}

LMRTimer* LMRTimer::setTimerWithDurationInMainThread(double duration, engine::Object* target,
                                                     LMRTimerCallback callback, bool repeat) {
    auto* timer = new LMRTimer(target, callback);
    // Before it is listed, so the worker never fires it on its own thread.
    timer->setCanCallInMainThread(true);
    timer->initTimerWithDuration(duration, repeat);
    return timer;
}

void LMRTimer::initTimerWithDuration(double duration, bool repeat) {
    setCanInvalidate(false);
    duration_ = duration;
    setTimerTime(duration);
    repeat_ = repeat;
    // Listing comes last: from here the worker may check the timer, so its due time and repeat
    // flag must already be set.
    LMRTimerPool::GetTimerPool()->AddToPool(this);
}

void LMRTimer::setTimerTime(double seconds) {
    const double now = static_cast<double>(engine::Clock::nowMilliseconds()) / 1000.0;
    // With now at 10.7 and 1.5 seconds asked, 12.2 becomes 12, so the timer fires on the first
    // pass in second 12.
    dueTime_ = std::floor(now + seconds);
}

void LMRTimer::invalidate() {
    setCanInvalidate(true);
}

bool LMRTimer::getCanInvalidate() const {
    std::lock_guard<std::mutex> guard(lock_);
    return invalidated_;
}

void LMRTimer::setCanInvalidate(bool invalidated) {
    std::lock_guard<std::mutex> guard(lock_);
    invalidated_ = invalidated;
}

bool LMRTimer::processCompleted(std::int64_t currentSecond) {
    if (dueTime_ > static_cast<double>(currentSecond)) {
        return false;
    }
    if (getCanInvalidate()) {
        return true;
    }
    if (callInMainThread_) {
        LMRTimerPool::GetTimerPool()->postToMainThread(this);
    } else {
        process();
    }
    // The next due time counts from now, not from the old due time, so periods missed during a
    // delay are not made up.
    if (repeat_) {
        setTimerTime(duration_);
        return false;
    }
    return true;
}

void LMRTimer::process() {
    if (!repeat_) {
        setCanInvalidate(true);
    }
    if (target_ && callback_) {
        (target_->*callback_)();
    }
}

void LMRTimer::PauseTimer() {
    LMRTimerPool::GetTimerPool()->PauseTimer();
}

void LMRTimer::ResumeTimer() {
    LMRTimerPool::GetTimerPool()->ResumeTimer();
}

}  // namespace lumora
