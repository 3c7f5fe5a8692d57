// Worker threads post every result into the notification centre and the GL thread delivers the
// whole queue at the start of a frame: a burst must be delivered within one frame, and posting
// threads must not wait on each other for long.
#include <benchmark/benchmark.h>

#include <atomic>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/base/Object.h"
#include "engine/platform/Log.h"

namespace {

using lumora::LMRNotificationCenter;

class Counter : public engine::Object {
public:
    void onNotification(engine::Object*) { ++delivered; }
    std::size_t delivered = 0;
};

// A normal run logs at info and above; the per-delivery debug lines are not what is measured.
void quietLog() {
    engine::setMinimumLogPriority(engine::LogPriority::Info);
}

void BM_DeliverQueuedInOneFrame(benchmark::State& state) {
    quietLog();
    LMRNotificationCenter* center = LMRNotificationCenter::sharedNotificationCenter();
    auto* first = new Counter();
    auto* second = new Counter();
    center->addObserver(first, &Counter::onNotification, "bench.reply");
    center->addObserver(second, &Counter::onNotification, "bench.reply");
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            auto* payload = new lumora::BoxedNumber<int>();
            payload->initWithValue(i);
            center->postNotification(i % 4 ? "bench.reply" : "bench.unheard", payload, false);
            payload->release();
        }
        state.ResumeTiming();
        center->ProcessFiredNotifications();
    }
    center->removeObserver(first, "bench.reply");
    center->removeObserver(second, "bench.reply");
    first->release();
    second->release();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeliverQueuedInOneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PostFromThreads(benchmark::State& state) {
    quietLog();
    LMRNotificationCenter* center = LMRNotificationCenter::sharedNotificationCenter();
    std::size_t posted = 0;
    for (auto _ : state) {
        center->postNotification("bench.worker", false);
        // The GL thread's frame, now and then, as it runs while workers post.
        if (state.thread_index() == 0 && ++posted % 1024 == 0) {
            center->ProcessFiredNotifications();
        }
    }
    if (state.thread_index() == 0) {
        center->ProcessFiredNotifications();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostFromThreads)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
