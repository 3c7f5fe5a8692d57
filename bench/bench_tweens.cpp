// The tween list is stepped once per frame: 200 running tweens (the list's limit) must cost a small
// part of a 1/60 s frame, and a pass should allocate only the one value box per step that receivers
// are handed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>

#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/base/AutoreleasePool.h"

namespace {
std::atomic<long> allocations{0};
}

// Kept out of line: inlined, GCC sees malloc and free under new and delete and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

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
    const long before = allocations.load();
    for (auto _ : state) {
        Tweener::UpdateTweens();
        pool.drain();
    }
    state.counters["allocs_per_pass"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / state.iterations());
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
