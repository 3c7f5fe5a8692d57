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
};

// Runs the benchmarks named on the command line with the console output, then prints each
// comparison whose two benchmarks ran, and the machine's load average as the run ends (the other
// end's is in the header). Takes the place of benchmark_main.
int runWithComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons);

}  // namespace bench_support
