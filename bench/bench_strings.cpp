// The framework string is made for every value from the server and every formatted label: a short
// one must cost a short allocation.
#include <benchmark/benchmark.h>

#include <string>

#include "LMREngine/Utils/LMRString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"

// Draining in each round keeps the pool from growing with the iteration count, so the figure
// covers a string's creation and its release together.
static void BM_CreateShortFormattedString(benchmark::State& state) {
    engine::AutoreleasePool& pool = engine::AutoreleasePool::instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumora::LMRString::createWithInt(123456));
        pool.drain();
    }
}
BENCHMARK(BM_CreateShortFormattedString);

static void BM_CreateLongFormattedString(benchmark::State& state) {
    // Built once outside the loop, so that the timing covers the formatting and not the making of
    // the input, which is 1000 or 200000 characters long.
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    engine::AutoreleasePool& pool = engine::AutoreleasePool::instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumora::LMRString::createWithFormat("%s", text.c_str()));
        pool.drain();
    }
}
BENCHMARK(BM_CreateLongFormattedString)->Arg(1000)->Arg(200000);

static void BM_DictionaryLookup(benchmark::State& state) {
    auto* dictionary = new engine::Dictionary();
    for (int i = 0; i < 200; ++i) {
        dictionary->setObject(lumora::LMRString::createWithInt(i), "key_" + std::to_string(i));
    }
    // Empties the pool of the 200 values' entries before the timing starts.
    engine::AutoreleasePool::instance().drain();
    // One of the keys key_0 to key_199, so the lookup finds its entry; making the string here
    // keeps its cost out of the loop.
    const std::string key = "key_150";
    for (auto _ : state) {
        benchmark::DoNotOptimize(dictionary->objectForKey(key));
    }
    dictionary->release();
}
BENCHMARK(BM_DictionaryLookup);
