/*
 * Runs the timer pool by hand against a fixed clock, so that each test decides when time moves. A
 * worker pass calls the due worker-thread timers itself and posts the main-thread ones as
 * notifications, which the next frame delivers. The fixture keeps references to timers and targets
 * and clears the shared pool after each test. One test lets the real worker thread run instead,
 * and the last one checks the linked list on its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Timers/LMRTimer.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Timers/LinkedArray.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"

using lumora::LMRTimer;
using lumora::LMRTimerPool;

namespace {

// 2026-01-01 12:00:00 UTC, in seconds.
constexpr std::int64_t kNoon = 1767268800;

LMRTimerPool* pool() {
    return LMRTimerPool::GetTimerPool();
}

void setTime(std::int64_t second, std::int64_t milliseconds = 0) {
    engine::Clock::setFixedMilliseconds(second * 1000 + milliseconds);
}

// Delivery comes before the drain, so that objects left to the pool stay alive while callbacks
// run.
void frame() {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    engine::AutoreleasePool::instance().drain();
}

// The worker's pass at the given time, then the frame that delivers main-thread timers.
void tickAt(std::int64_t second, std::int64_t milliseconds = 0) {
    setTime(second, milliseconds);
    pool()->runWorkerPass();
    frame();
}

class Ticker : public engine::Object {
public:
    Ticker(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}

    void onTick() {
        ++fired;
        if (journal_) {
            journal_->push_back(name_);
        }
        // Invalidates a timer from inside a callback. The pointer is not retained, so the test
        // must keep that timer alive.
        if (invalidateOnFire) {
            invalidateOnFire->invalidate();
        }
    }

    int fired = 0;
    LMRTimer* invalidateOnFire = nullptr;

private:
    std::string name_;
    std::vector<std::string>* journal_;
};

class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        // Manual driving keeps the worker thread from making passes of its own between the steps
        // of a test.
        pool()->setDrivenManually(true);
        pool()->ResumeTimer();
        setTime(kNoon);
        frame();
    }

    void TearDown() override {
        // Spent timers leave the pool at their next due time; far ahead, every one is due.
        for (LMRTimer* timer : timers_) {
            timer->invalidate();
        }
        // A paused pool would fire nothing, so it is resumed before the clearing pass. References
        // to timers and targets are given up only after that pass, when no timer should be left to
        // call them.
        pool()->ResumeTimer();
        tickAt(kNoon + 10'000'000);
        for (LMRTimer* timer : timers_) {
            timer->release();
        }
        for (Ticker* ticker : tickers_) {
            ticker->release();
        }
        // This also catches a repeating timer that a test forgot to pass to keep().
        EXPECT_EQ(pool()->timerCount(), 0u);
    }

    Ticker* ticker(const std::string& name = "t") {
        tickers_.push_back(new Ticker(name, &journal));
        return tickers_.back();
    }

    // Keeps a reference, as a caller that means to invalidate it does.
    LMRTimer* keep(LMRTimer* timer) {
        timer->retain();
        timers_.push_back(timer);
        return timer;
    }

    LMRTimer* mainThreadTimer(double duration, Ticker* target, bool repeat) {
        return keep(LMRTimer::setTimerWithDurationInMainThread(duration, target, &Ticker::onTick, repeat));
    }

    std::vector<std::string> journal;

private:
    std::vector<LMRTimer*> timers_;
    std::vector<Ticker*> tickers_;
};

TEST_F(TimerTest, DueTimesAreWholeSeconds) {
    struct Case {
        std::int64_t armedAtMilliseconds;  // into the second kNoon
        double duration;
        std::int64_t dueAfter;  // seconds after kNoon
    };
    // The due time is the start plus the duration, cut to whole seconds: 900 ms + 30.5 s is 31.4
    // and gives 31, while 200 ms + 30.5 s is 30.7 and gives 30. getDurationTime returns this
    // absolute second, not the length.
    const Case cases[] = {{900, 30, 30}, {200, 30.5, 30}, {900, 30.5, 31},
                          {500, 0.4, 0}, {700, 0.4, 1},   {0, 0, 0}};
    for (const Case& c : cases) {
        setTime(kNoon, c.armedAtMilliseconds);
        LMRTimer* timer = mainThreadTimer(c.duration, ticker(), false);
        EXPECT_EQ(timer->getDurationTime(), static_cast<double>(kNoon + c.dueAfter))
            << c.armedAtMilliseconds << " ms + " << c.duration << " s";
        EXPECT_TRUE(timer->getCanCallInMainThread());
    }
}

TEST_F(TimerTest, RepeatingMainThreadTimerFiresOnTheGlThreadAndRearms) {
    Ticker* target = ticker();
    setTime(kNoon, 900);
    mainThreadTimer(30, target, true);

    tickAt(kNoon + 29, 999);
    EXPECT_EQ(target->fired, 0);
    setTime(kNoon + 30);
    pool()->runWorkerPass();
    EXPECT_EQ(target->fired, 0) << "main-thread timers wait for the frame";
    frame();
    EXPECT_EQ(target->fired, 1);
    tickAt(kNoon + 30, 900);
    EXPECT_EQ(target->fired, 1) << "re-armed, not due again in the same second";
    tickAt(kNoon + 59, 999);
    EXPECT_EQ(target->fired, 1);
    tickAt(kNoon + 60, 50);
    EXPECT_EQ(target->fired, 2);
    EXPECT_EQ(pool()->timerCount(), 1u);
}

TEST_F(TimerTest, OneShotTimersFireOnceAndLeaveThePool) {
    Ticker* mainTarget = ticker("main");
    Ticker* workerTarget = ticker("worker");
    setTime(kNoon, 500);
    // The pool holds the only reference to this one: the posted notification keeps it alive.
    LMRTimer::setTimerWithDurationInMainThread(0.4, mainTarget, &Ticker::onTick, false);
    keep(LMRTimer::setTimerWithDuration(0.4, workerTarget, &Ticker::onTick, false));
    EXPECT_EQ(pool()->timerCount(), 2u);

    // Armed at 500 ms, 0.4 s ends at 900 ms, which is cut to kNoon itself. Both timers are
    // therefore due in this pass, only 100 ms after they were made.
    setTime(kNoon, 600);
    pool()->runWorkerPass();
    EXPECT_EQ(workerTarget->fired, 1) << "a worker-thread timer fires inside the pass";
    EXPECT_EQ(mainTarget->fired, 0);
    EXPECT_EQ(pool()->timerCount(), 0u);
    frame();
    EXPECT_EQ(mainTarget->fired, 1);
    tickAt(kNoon + 100);
    EXPECT_EQ(mainTarget->fired + workerTarget->fired, 2);
}

TEST_F(TimerTest, PausedPoolFiresNothingAndCatchesUpOnceAfterResume) {
    Ticker* target = ticker();
    mainThreadTimer(30, target, true);
    LMRTimer::PauseTimer();
    LMRTimer::PauseTimer();  // twice is once
    tickAt(kNoon + 30);
    tickAt(kNoon + 600);
    EXPECT_EQ(target->fired, 0);

    LMRTimer::ResumeTimer();
    EXPECT_FALSE(pool()->isPaused());
    // Twenty periods of 30 s have gone by, but there is one call. The next due time counts from
    // this late firing: 600.1 + 30 is cut to 630, so 629.999 is still too early.
    tickAt(kNoon + 600, 100);
    EXPECT_EQ(target->fired, 1) << "missed periods are not made up";
    tickAt(kNoon + 601);
    tickAt(kNoon + 629, 999);
    EXPECT_EQ(target->fired, 1);
    tickAt(kNoon + 630);
    EXPECT_EQ(target->fired, 2);
}

TEST_F(TimerTest, InvalidatedTimersAreNeverCalled) {
    // Before its due time: it leaves at that time, uncalled.
    Ticker* early = ticker("early");
    LMRTimer* earlyTimer = mainThreadTimer(10, early, false);
    earlyTimer->invalidate();
    EXPECT_EQ(pool()->timerCount(), 1u);
    tickAt(kNoon + 10);
    EXPECT_EQ(pool()->timerCount(), 0u);

    // After the worker posted it, before the frame delivers it; its target is gone by then.
    setTime(kNoon);
    // Not made with ticker(), because the test itself releases this target before the frame.
    auto* gone = new Ticker("gone", &journal);
    LMRTimer* posted = mainThreadTimer(20, gone, false);
    auto* goneRepeating = new Ticker("gone-repeating", &journal);
    LMRTimer* postedRepeating = mainThreadTimer(20, goneRepeating, true);
    setTime(kNoon + 20);
    pool()->runWorkerPass();
    EXPECT_EQ(lumora::LMRNotificationCenter::sharedNotificationCenter()->pendingCount(), 2u);
    // Both notifications are already waiting, so the pass can no longer stop them; the delivery
    // has to notice that the timers are invalid.
    posted->invalidate();
    postedRepeating->invalidate();
    gone->release();
    goneRepeating->release();
    frame();

    // From inside its own callback: not called again.
    Ticker* self = ticker("self");
    // The clock stands at kNoon + 20, so this timer is due at 25. It invalidates itself in that
    // call, and the ticks at 30, 35 and 40 would show any further one.
    self->invalidateOnFire = mainThreadTimer(5, self, true);
    tickAt(kNoon + 25);
    tickAt(kNoon + 30);
    tickAt(kNoon + 35);
    tickAt(kNoon + 40);

    EXPECT_EQ(early->fired, 0);
    EXPECT_EQ(self->fired, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"self"}));
    EXPECT_EQ(pool()->timerCount(), 0u);
}

TEST_F(TimerTest, TimersDueInOneSecondFireInCreationOrder) {
    setTime(kNoon, 100);
    keep(LMRTimer::setTimerWithDuration(3, ticker("w1"), &Ticker::onTick, false));
    mainThreadTimer(3, ticker("m1"), false);
    setTime(kNoon, 800);
    keep(LMRTimer::setTimerWithDuration(2.5, ticker("w2"), &Ticker::onTick, false));
    mainThreadTimer(2.9, ticker("m2"), false);
    mainThreadTimer(1, ticker("m-early"), false);
    tickAt(kNoon + 1);
    tickAt(kNoon + 3, 300);
    // The last four are due at second 3, from 3.1, 3.1, 3.3 and 3.7. Worker timers come first
    // because they fire inside the pass, and the main-thread ones follow in the frame; creation
    // order holds within each group.
    EXPECT_EQ(journal, (std::vector<std::string>{"m-early", "w1", "w2", "m1", "m2"}));
}

TEST_F(TimerTest, WorkerThreadTicksOnItsOwn) {
    engine::Clock::useSystemTime();
    // The counter is atomic because the worker thread raises it while this thread polls it.
    struct Flag : engine::Object {
        std::atomic<int> fired{0};
        void onTick() { ++fired; }
    };
    auto* flag = new Flag();
    keep(LMRTimer::setTimerWithDuration(0, flag, &Flag::onTick, false));
    pool()->setTickInterval(std::chrono::milliseconds(1));
    pool()->setDrivenManually(false);
    for (int i = 0; i < 5000 && flag->fired.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The pool is shared, so manual driving and the 100 ms interval are put back before the
    // checks.
    pool()->setDrivenManually(true);
    pool()->setTickInterval(std::chrono::milliseconds(100));
    EXPECT_EQ(flag->fired.load(), 1);
    flag->release();
}

TEST(LinkedArray, RemovingKeepsLinksAndTheLastNode) {
    int a = 1, b = 2, c = 3;
    lumora::LinkedArray list;
    EXPECT_EQ(list.last(), list.head());
    lumora::LinkedObject* na = list.Add(&a);
    lumora::LinkedObject* nb = list.Add(&b);
    lumora::LinkedObject* nc = list.Add(&c);
    EXPECT_EQ(list.Count(), 3u);

    // RemoveCurrent returns the node before the removed one, so a loop can remove while it walks
    // and go on from the result.
    EXPECT_EQ(list.RemoveCurrent(nb), na);
    EXPECT_EQ(na->next(), nc);
    EXPECT_EQ(nc->previous(), na);
    EXPECT_EQ(list.RemoveCurrent(nc), na);
    EXPECT_EQ(list.last(), na);
    EXPECT_EQ(na->next(), nullptr);
    EXPECT_EQ(list.RemoveCurrent(na), list.head());
    EXPECT_EQ(list.last(), list.head());
    EXPECT_EQ(list.head()->next(), nullptr);
    EXPECT_EQ(list.Count(), 0u);
    // The head is a fixed node that Count leaves out. It cannot be removed, and an empty list has
    // it as its last node, so Add still works afterwards.
    EXPECT_EQ(list.RemoveCurrent(list.head()), nullptr);
    EXPECT_EQ(list.Count(), 0u);
    list.Add(&a);
    EXPECT_EQ(static_cast<int*>(list.last()->Get()), &a);
}

}  // namespace
