// A static Java call with eight texts through the JNI backend, with the class and method id cached
// at first use against a lookup on every call (goal: the cached call at least 3x faster). The JVM
// runs in this process with the benchmark's Java class.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Comparisons.h"
#include "engine/java/JavaPart.h"
#include "engine/java/JniJavaBackend.h"

namespace {

using engine::JavaValue;

JavaVM* startJvm() {
    // The static initialiser runs once, so all benchmarks and repetitions share one JVM. A failed
    // start is remembered as null and not tried again.
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + GLH_BENCH_JAVA_CLASSES;
        // The options hold bare pointers, so classPath must live until JNI_CreateJavaVM returns.
        // The casts are there because JNI declares the option text as a non-const char pointer.
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-XX:-UsePerfData"), nullptr}};
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_8;
        // Must equal the number of entries in the options array.
        arguments.nOptions = 3;
        arguments.options = options;
        JavaVM* started = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&started, reinterpret_cast<void**>(&env), &arguments) != JNI_OK) {
            std::fprintf(stderr, "the JVM did not start\n");
            return static_cast<JavaVM*>(nullptr);
        }
        return started;
    }();
    return vm;
}

// Both benchmarks run this same body and differ only in the lookup mode given to the backend, so
// the difference in time comes from the lookups.
void callEight(benchmark::State& state, engine::JniJavaBackend::Lookups lookups) {
    JavaVM* vm = startJvm();
    if (vm == nullptr) {
        state.SkipWithError("no JVM");
        return;
    }
    engine::JavaPart::setBackend(std::make_shared<engine::JniJavaBackend>(vm, lookups));
    const std::string t = "Ljava/lang/String;";
    // Eight String parameters and an int result. It must agree with the number of texts below and
    // with the static Java method's own signature.
    const std::string signature = "(" + t + t + t + t + t + t + t + t + ")I";
    const std::vector<JavaValue> texts = {JavaValue::text("coins"),
                                          JavaValue::text("1000"),
                                          JavaValue::text("caf\xc3\xa9"),
                                          JavaValue::text("daily bonus"),
                                          JavaValue::text("glh_42"),
                                          JavaValue::text("market://x"),
                                          JavaValue::text(""),
                                          JavaValue::text("DAILY_BONUS_KEY")};
    // Summing the results keeps them in use and doubles as a check: a total of zero after the loop
    // is reported as the method not being reached, so the Java method has to return something
    // other than zero.
    std::int64_t total = 0;
    for (auto _ : state) {
        total += engine::JavaPart::callStaticInt("glimmerhall/bench/Calls", "eight", signature, texts);
    }
    benchmark::DoNotOptimize(total);
    if (total == 0) {
        state.SkipWithError("the Java method was not reached");
    }
    // Removes the backend from JavaPart once the run ends. The JVM itself stays up for the next
    // benchmark.
    engine::JavaPart::setBackend(nullptr);
}

void BM_EightTextCallCachedIds(benchmark::State& state) {
    callEight(state, engine::JniJavaBackend::Lookups::Cached);
}
// Setting repetitions adds "/repeats:3" to the benchmark's name, so changing the count means
// changing the names in main as well.
BENCHMARK(BM_EightTextCallCachedIds)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_EightTextCallLookupPerCall(benchmark::State& state) {
    callEight(state, engine::JniJavaBackend::Lookups::PerCall);
}
BENCHMARK(BM_EightTextCallLookupPerCall)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    // A factor of one third expresses the goal: the cached call may take at most a third of the
    // time of the call that looks up each time.
    return bench_support::runWithComparisons(
        argc, argv,
        {{"BM_EightTextCallCachedIds/repeats:3", "BM_EightTextCallLookupPerCall/repeats:3", 1.0 / 3.0}});
}
