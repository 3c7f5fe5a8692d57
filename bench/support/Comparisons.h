#pragma once

#include <string>
#include <vector>

namespace bench_support {

// Two benchmarks of one program to set side by side when the run ends: the subject's real time per
// iteration over the reference's (the median of each one's repetitions), and the goal for it.
struct Comparison {
    std::string subject;
    std::string reference;
    double maxTimeRatio;  // the subject may take at most this many times the reference's time
    // Judged on the CPU time of the benchmark's thread instead of the real time: for benchmarks that
    // run on one thread, whose real time on a loaded machine also counts the time it waited for a CPU.
    bool byCpuTime = false;
};

// Runs the benchmarks named on the command line with the console output, then prints each
// comparison whose two benchmarks ran (the ratios of real and of CPU time, the one judged marked),
// and the machine's load average as the run ends (the other end's is in the header). Takes the
// place of benchmark_main.
int runWithComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons);

}  // namespace bench_support
