#pragma once

// Marks a benchmark's measured frames for callgrind, so that a run under
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no BENCH --benchmark_filter=NAME
// counts their instructions alone: the setup and the warm-up run uninstrumented, and stretches a
// benchmark pauses (its untimed set-ups between rounds) are not collected. Outside valgrind the
// requests are a few no-op instructions. bench/support/callgrind_by_object.py sums the counts by
// object, so that the game's own instructions can be told from the GL driver's.

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace bench_support {

class CountedFrames {
public:
    CountedFrames() {
        CALLGRIND_START_INSTRUMENTATION;
        resume();
    }
    ~CountedFrames() {
        pause();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    CountedFrames(const CountedFrames&) = delete;
    CountedFrames& operator=(const CountedFrames&) = delete;

    // Collection is a toggle in callgrind, so each is done only when it changes the state.
    void pause() {
        if (collecting_) {
            CALLGRIND_TOGGLE_COLLECT;
            collecting_ = false;
        }
    }
    void resume() {
        if (!collecting_) {
            CALLGRIND_TOGGLE_COLLECT;
            collecting_ = true;
        }
    }

private:
    bool collecting_ = false;
};

}  // namespace bench_support
