// The Java part's callbacks arrive on its threads and only queue notifications; the GL thread
// delivers them at the start of a frame. A burst of 10,000 callbacks from four Java-part threads
// must be delivered within one frame (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "app/desktop/DesktopJavaPart.h"
#include "engine/base/Object.h"
#include "engine/java/JavaNatives.h"
#include "engine/platform/Log.h"
#include "studio/services/platform/MiscAdapter.h"

namespace {

constexpr int kThreads = 4;
constexpr int kCallbacks = 10000;

class Counter : public engine::Object {
public:
    void onNotification(engine::Object*) { ++delivered; }
    std::size_t delivered = 0;
};

// Each desktop Java part has one callback thread: four parts are four Java threads.
void postBurst(std::vector<std::shared_ptr<desktop::DesktopJavaPart>>& parts) {
    for (int i = 0; i < kCallbacks; ++i) {
        parts[static_cast<std::size_t>(i % kThreads)]->postCallback([] {
            engine::JavaNatives::call(lumora::MiscAdapter::kJavaClass, "nativeTextCallBack",
                                      {engine::JavaValue::text("support mail text")});
        });
    }
    for (auto& part : parts) part->waitForCallbacks();
}

template <bool kWholeBurst>
void runBurst(benchmark::State& state) {
    engine::setMinimumLogPriority(engine::LogPriority::Info);
    lumora::MiscAdapter::RegisterNatives();
    lumora::LMRNotificationCenter* center = lumora::LMRNotificationCenter::sharedNotificationCenter();
    auto* counter = new Counter();
    center->addObserver(counter, &Counter::onNotification, lumora::MiscAdapter::kSupportMailNotification);
    std::vector<std::shared_ptr<desktop::DesktopJavaPart>> parts;
    for (int i = 0; i < kThreads; ++i) parts.push_back(std::make_shared<desktop::DesktopJavaPart>());
    for (auto _ : state) {
        if (!kWholeBurst)
            state.PauseTiming();
        postBurst(parts);
        if (!kWholeBurst)
            state.ResumeTiming();
        center->ProcessFiredNotifications();
    }
    if (counter->delivered != static_cast<std::size_t>(state.iterations()) * kCallbacks) {
        state.SkipWithError("a callback's notification was not delivered");
    }
    center->removeObserver(counter, lumora::MiscAdapter::kSupportMailNotification);
    counter->release();
    state.SetItemsProcessed(state.iterations() * kCallbacks);
    if (!kWholeBurst) {
        state.counters["goal_ms"] = 5.0;
    }
}

// The frame that delivers the burst: the number the goal is about.
void BM_TenThousandCallbacksDeliveredInOneFrame(benchmark::State& state) {
    runBurst<false>(state);
}
BENCHMARK(BM_TenThousandCallbacksDeliveredInOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The burst as a whole: four threads copying and queueing, then the frame.
void BM_TenThousandCallbacksPostedAndDelivered(benchmark::State& state) {
    runBurst<true>(state);
}
BENCHMARK(BM_TenThousandCallbacksPostedAndDelivered)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
