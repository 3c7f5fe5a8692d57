// The tween list is an LMRArray walked and edited every frame: appends, reads and removals must
// stay allocation-free passes over at most 200 slots.
#include <benchmark/benchmark.h>

#include "LMREngine/Utils/LMRArray.h"

static void BM_TweenListFrame(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    static int tweens[lumora::LMRArray::kCapacity];
    lumora::LMRArray list;
    for (int i = 0; i < live; ++i) {
        list.AddObject(&tweens[i]);
    }
    for (auto _ : state) {
        // One frame: read every entry, finish the first one and start a new one at the end.
        for (int i = 0; i < list.Count(); ++i) {
            benchmark::DoNotOptimize(list.ObjectAtIndex(i));
        }
        void* finished = list.ObjectAtIndex(0);
        list.RemoveObjectAtIndex(0);
        list.AddObject(finished);
    }
}
BENCHMARK(BM_TweenListFrame)->Arg(10)->Arg(200);
