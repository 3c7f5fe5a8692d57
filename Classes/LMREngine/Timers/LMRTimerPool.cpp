/*
 * Owns the timers and drives them from one detached thread. The worker sleeps until the first
 * timer is added, then on each tick walks the list under the list lock and lets each timer judge
 * whether it is due. Finished timers are unlinked and released during the walk. Main-thread timers
 * travel through the notification centre and come back to processInMainThread.
 */
#include "LMREngine/Timers/LMRTimerPool.h"

#include <thread>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/platform/Clock.h"

namespace lumora {
namespace {
constexpr const char* kProcessInMainThread = "LMRTimerProcessInMainThread";
}

LMRTimerPool* LMRTimerPool::GetTimerPool() {
    static LMRTimerPool* pool = [] {
        auto* made = new LMRTimerPool();
        // The thread may start before the observer is registered: it only sleeps until AddToPool
        // opens the gate, and callers get the pool after both steps.
        std::thread(&LMRTimerPool::MethodForThread, made).detach();
        LMRNotificationCenter::sharedNotificationCenter()->addObserver(
            made, &LMRTimerPool::processInMainThread, kProcessInMainThread);
        return made;
    }();
    return pool;
}

LMRTimerPool::LMRTimerPool() = default;

void LMRTimerPool::AddToPool(LMRTimer* timer) {
    std::lock_guard<std::mutex> guard(listLock_);
    timers_.Add(timer);
    noTimerYet_.store(false, std::memory_order_release);
}

void LMRTimerPool::postToMainThread(LMRTimer* timer) {
    // Held while the notification is pending; processInMainThread releases it, even when the timer
    // is no longer called.
    retain();
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(kProcessInMainThread, timer, false);
}

void LMRTimerPool::processInMainThread(engine::Object* object) {
    auto* timer = dynamic_cast<LMRTimer*>(object);
    if (timer && !timer->getCanInvalidate()) {
        timer->process();
    }
    release();
}

void LMRTimerPool::PauseTimer() {
    std::lock_guard<std::mutex> guard(pauseLock_);
    paused_ = true;
}

void LMRTimerPool::ResumeTimer() {
    std::lock_guard<std::mutex> guard(pauseLock_);
    paused_ = false;
}

bool LMRTimerPool::isPaused() const {
    std::lock_guard<std::mutex> guard(pauseLock_);
    return paused_;
}

void LMRTimerPool::runWorkerPass() {
    // Due times do not move during a pause. A timer that came due meanwhile fires on the first
    // pass after resuming, and a repeating one fires once, however many periods passed.
    if (isPaused()) {
        return;
    }
    const std::int64_t now = engine::Clock::nowSeconds();
    std::lock_guard<std::mutex> guard(listLock_);
    LinkedObject* node = timers_.head()->next();
    while (node) {
        auto* timer = static_cast<LMRTimer*>(node->Get());
        if (timer && timer->processCompleted(now)) {
            // The removed node is deleted, so the walk goes on from its predecessor: after
            // removing A from head, A, B, it continues from head to B.
            node = timers_.RemoveCurrent(node)->next();
            timer->release();
        } else {
            node = node->next();
        }
    }
}

void LMRTimerPool::setDrivenManually(bool manual) {
    std::lock_guard<std::mutex> guard(workerLock_);
    drivenManually_ = manual;
}

void LMRTimerPool::setTickInterval(std::chrono::milliseconds interval) {
    tickMilliseconds_.store(interval.count());
}

std::size_t LMRTimerPool::timerCount() const {
    std::lock_guard<std::mutex> guard(listLock_);
    return timers_.Count();
}

void LMRTimerPool::MethodForThread(LMRTimerPool* pool) {
    auto tick = [pool] {
        std::this_thread::sleep_for(std::chrono::milliseconds(pool->tickMilliseconds_.load()));
    };
    while (pool->noTimerYet_.load(std::memory_order_acquire)) {
        tick();
    }
    for (;;) {
        tick();
        std::lock_guard<std::mutex> guard(pool->workerLock_);
        if (!pool->drivenManually_) {
            pool->runWorkerPass();
        }
    }
}

}  // namespace lumora
