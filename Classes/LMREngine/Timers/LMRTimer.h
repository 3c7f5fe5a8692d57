#pragma once

#include <cstdint>
#include <mutex>
#include <type_traits>

#include "engine/base/Object.h"

namespace lumora {

// A member function of an engine object, without arguments.
using LMRTimerCallback = void (engine::Object::*)();

// A wall-clock timer with a resolution of one second: it calls a member of its target once, or
// every `duration` seconds, on the pool's worker thread or, through the notification centre, on the
// GL thread at the start of the next frame. It holds no reference on its target: an owner that goes
// first invalidates its timers.
class LMRTimer : public engine::Object {
public:
    LMRTimer(engine::Object* target, LMRTimerCallback callback);

    // Made, armed and listed in the pool, which holds the only reference; a caller that keeps the
    // timer to invalidate it later retains it.
    static LMRTimer* setTimerWithDuration(double duration, engine::Object* target, LMRTimerCallback callback,
                                          bool repeat);
    static LMRTimer* setTimerWithDurationInMainThread(double duration, engine::Object* target,
                                                      LMRTimerCallback callback, bool repeat);
    template <typename Target, typename Class>
    static LMRTimer* setTimerWithDuration(double duration, Target* target, void (Class::*callback)(),
                                          bool repeat) {
        return setTimerWithDuration(duration, upcast<Target, Class>(target),
                                    static_cast<LMRTimerCallback>(callback), repeat);
    }
    template <typename Target, typename Class>
    static LMRTimer* setTimerWithDurationInMainThread(double duration, Target* target,
                                                      void (Class::*callback)(), bool repeat) {
        return setTimerWithDurationInMainThread(duration, upcast<Target, Class>(target),
                                                static_cast<LMRTimerCallback>(callback), repeat);
    }

    // Clears the invalidated flag, arms the timer and adds it to the pool.
    void initTimerWithDuration(double duration, bool repeat);
    // Due time = the whole part of (now in seconds + seconds).
    void setTimerTime(double seconds);
    // The timer is dropped at its next due time without being called.
    void invalidate();
    // The worker's check at the current second: fires a due timer; true when it leaves the pool.
    bool processCompleted(std::int64_t currentSecond);
    // The firing itself: a one-shot timer is spent first, then the callback runs.
    void process();

    static void PauseTimer();
    static void ResumeTimer();

    double getDurationTime() const { return dueTime_; }
    void setDurationTime(double dueTime) { dueTime_ = dueTime; }
    double getDuration() const { return duration_; }
    void setDuration(double duration) { duration_ = duration; }
    bool getCanRepeate() const { return repeat_; }
    void setCanRepeate(bool repeat) { repeat_ = repeat; }
    bool getCanInvalidate() const;
    void setCanInvalidate(bool invalidated);
    bool getCanCallInMainThread() const { return callInMainThread_; }
    void setCanCallInMainThread(bool callInMainThread) { callInMainThread_ = callInMainThread; }

private:
    template <typename Target, typename Class>
    static engine::Object* upcast(Target* target) {
        static_assert(std::is_base_of<engine::Object, Class>::value && std::is_base_of<Class, Target>::value,
                      "the callback must be a member of the target, an engine object");
        return static_cast<engine::Object*>(target);
    }

    mutable std::mutex lock_;  // guards invalidated_
    engine::Object* target_;
    LMRTimerCallback callback_;
    double dueTime_ = 0;
    double duration_ = 0;
    bool repeat_ = false;
    bool invalidated_ = false;
    bool callInMainThread_ = false;
};

}  // namespace lumora
