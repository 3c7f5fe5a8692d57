// The tween list is stepped once per frame: 200 running tweens (the list's limit) must cost a small
// part of a 1/60 s frame, and a pass of running tweens should allocate nothing (the value boxes
// receivers are handed are reused); only tweens that end and start again allocate.
#include <benchmark/benchmark.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>

#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "bench/support/AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"

namespace {

using lumora::Tweener;

class Receiver : public engine::Object {
public:
    void onValue(engine::Object* box) { sum += static_cast<lumora::BoxedNumber<double>*>(box)->getValue(); }
    // Popups and particles start the next tween from their finish method.
    void onFinish() {
        Tweener::AddTween(lumora::kTweenEaseOutBack, 0, 1, 30, this, &Receiver::onFinish, &Receiver::onValue);
    }
    double sum = 0;
};

void runPasses(benchmark::State& state) {
    auto& pool = engine::AutoreleasePool::instance();
    const long before = bench_support::allocationCount();
    for (auto _ : state) {
        Tweener::UpdateTweens();
        pool.drain();
    }
    state.counters["allocs_per_pass"] = benchmark::Counter(
        static_cast<double>(bench_support::allocationCount() - before) / state.iterations());
}

// Every tween steps and none ends.
void BM_TweenPassRunning(benchmark::State& state) {
    auto* receiver = new Receiver();
    const char* eases[] = {lumora::kTweenEaseNone, lumora::kTweenEaseOutBack, lumora::kTweenEaseOutElastic,
                           lumora::kTweenEaseInOutSine};
    for (int i = 0; i < state.range(0); ++i) {
        Tweener::AddTween(eases[i % 4], 0, 1, INT_MAX, receiver, nullptr, &Receiver::onValue);
    }
    runPasses(state);
    benchmark::DoNotOptimize(receiver->sum);
    Tweener::RemoveAllTweens();
    receiver->release();
}
BENCHMARK(BM_TweenPassRunning)->Arg(10)->Arg(200);

// 30-step tweens, staggered, each restarted by its finish method: about one in 31 ends and is
// replaced on every pass.
void BM_TweenPassWithTurnover(benchmark::State& state) {
    auto* receiver = new Receiver();
    for (int i = 0; i < state.range(0); ++i) {
        Tweener::AddTween(lumora::kTweenEaseOutBack, 0, 1, 30, receiver, &Receiver::onFinish,
                          &Receiver::onValue);
        if (i % 7 == 0) {
            Tweener::UpdateTweens();
        }
    }
    engine::AutoreleasePool::instance().drain();
    runPasses(state);
    benchmark::DoNotOptimize(receiver->sum);
    Tweener::RemoveAllTweens();
    receiver->release();
}
BENCHMARK(BM_TweenPassWithTurnover)->Arg(200);

}  // namespace
