#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>

#include "LMREngine/Timers/LMRTimer.h"
#include "LMREngine/Timers/LinkedArray.h"
#include "engine/base/Object.h"

namespace lumora {

// Every live timer, and the one worker thread that fires them: every 100 ms it reads the wall clock
// in whole seconds and fires what is due. Lock order: the list lock, then a timer's lock, then the
// notification centre's lock.
class LMRTimerPool : public engine::Object {
public:
    // Made with its worker thread on the first call (on the GL thread); never destroyed.
    static LMRTimerPool* GetTimerPool();

    // Takes over the timer's creation reference; the first timer lets the worker start checking.
    void AddToPool(LMRTimer* timer);
    // Hands a due main-thread timer to the GL thread through "LMRTimerProcessInMainThread".
    void postToMainThread(LMRTimer* timer);
    // The observer of "LMRTimerProcessInMainThread". A timer invalidated after it was posted is not
    // called: its target may be gone.
    void processInMainThread(engine::Object* object);

    // Pausing twice is pausing once; a paused pool fires nothing.
    void PauseTimer();
    void ResumeTimer();
    bool isPaused() const;

    // One pass of the worker at the current second. The worker thread runs it every tick; tests call
    // it directly.
    void runWorkerPass();
    // While set, the worker thread's ticks do nothing and only direct calls fire timers. Once this
    // returns, no worker pass is running.
    void setDrivenManually(bool manual);
    // The worker's sleep between passes, 100 ms; tests shorten it.
    void setTickInterval(std::chrono::milliseconds interval);
    std::size_t timerCount() const;

    static void MethodForThread(LMRTimerPool* pool);

private:
    LMRTimerPool();
    ~LMRTimerPool() override = default;

    mutable std::mutex listLock_;
    std::atomic<bool> noTimerYet_{true};  // the start gate
    mutable std::mutex pauseLock_;
    bool paused_ = false;
    LinkedArray timers_;
    std::mutex workerLock_;  // held for each worker pass, so switching to manual waits for it
    bool drivenManually_ = false;
    std::atomic<std::int64_t> tickMilliseconds_{100};
};

}  // namespace lumora
