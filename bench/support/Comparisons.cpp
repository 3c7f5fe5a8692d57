/*
 * Runs the benchmarks while storing the time of each successful repetition, then sets pairs of
 * them against each other by the ratio of their medians. The reporter collects during the run and
 * is asked for medians only after it, so the comparison loop has to follow the run. Each pair with
 * figures on both sides gives a printed line and a goal row, and the rows are passed on once the
 * table is complete. A missed goal shows in the output but leaves the exit status at 0.
 */
#include "bench/support/Comparisons.h"

#include "bench/support/GoalTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace bench_support {

namespace {

// The console output, keeping every repetition's time per iteration by benchmark name (with
// interleaved repetitions one benchmark's runs arrive in several reports).
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            // Aggregate rows (mean, median, deviation) arrive here as runs too; counted as
            // repetitions they would distort the median.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // The adjusted times are per iteration but in the unit each benchmark chose, so
                // they are brought to seconds before being stored: 250 in microseconds becomes
                // 0.00025. Two benchmarks reporting in different units can then be divided
                // directly.
                const double unit = unitSeconds(run.time_unit);
                realTimes_[run.benchmark_name()].push_back(run.GetAdjustedRealTime() * unit);
                cpuTimes_[run.benchmark_name()].push_back(run.GetAdjustedCPUTime() * unit);
            }
        }
    }

    // The median real or CPU time per iteration in seconds, or a negative number when the benchmark
    // did not run.
    double median(const std::string& name, bool cpuTime) const {
        const auto& byName = cpuTime ? cpuTimes_ : realTimes_;
        const auto found = byName.find(name);
        if (found == byName.end() || found->second.empty()) {
            return -1;
        }
        // Sorted as a copy, because the method is const and the stored times stay in the order
        // they arrived.
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        // An even count averages the two middle values: 1, 2, 4, 10 gives (2 + 4) / 2 = 3. With
        // three values the one at index 1 is taken.
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

private:
    static double unitSeconds(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e-9;
            case benchmark::kMicrosecond:
                return 1e-6;
            case benchmark::kMillisecond:
                return 1e-3;
            default:
                return 1;
        }
    }

    std::map<std::string, std::vector<double>> realTimes_;
    std::map<std::string, std::vector<double>> cpuTimes_;
};

}  // namespace

int runWithComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    std::string program = argc > 0 ? argv[0] : "bench";
    // Without a slash the search gives npos, and adding 1 wraps it to 0, so the whole name is
    // kept.
    program = program.substr(program.find_last_of('/') + 1);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken the flags it knows out of argv, so whatever still follows the program
    // name is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    struct Row {
        std::string subject, goal, figure;
        bool met;
        std::string miss;
    };
    std::vector<Row> goals;
    bool printedHeading = false;
    for (const Comparison& comparison : comparisons) {
        const double subject = reporter.median(comparison.subject, false);
        const double reference = reporter.median(comparison.reference, false);
        const double subjectCpu = reporter.median(comparison.subject, true);
        const double referenceCpu = reporter.median(comparison.reference, true);
        // A filtered-out or failed benchmark has a median of -1, and its pair is left out. Zero is
        // turned away as well, since the medians are divided by and the judged ratio is inverted
        // below.
        if (subject <= 0 || reference <= 0 || subjectCpu <= 0 || referenceCpu <= 0) {
            continue;
        }
        if (!printedHeading) {
            std::printf("\n%-44s %-36s %8s %8s %7s %9s\n", "subject", "against", "time", "cpu", "speed",
                        "goal");
            printedHeading = true;
        }
        // Below 1 the subject is the faster one: 3 ms against 4 ms gives 0.75, printed as a speed
        // of 1.33x. A limit of 0.80 is then met, while one of 0.70 is missed by "+0.05 x".
        const double ratio = subject / reference;
        const double cpuRatio = subjectCpu / referenceCpu;
        const double judged = comparison.byCpuTime ? cpuRatio : ratio;
        std::printf("%-44s %-36s %6.2fx%s %6.2fx%s %6.2fx  <=%.2fx %s\n", comparison.subject.c_str(),
                    comparison.reference.c_str(), ratio, comparison.byCpuTime ? " " : "*", cpuRatio,
                    comparison.byCpuTime ? "*" : " ", 1 / judged, comparison.maxTimeRatio,
                    judged <= comparison.maxTimeRatio ? "met" : "MISSED");
        goals.push_back({comparison.subject + " / " + comparison.reference,
                         "<= " + figureText(comparison.maxTimeRatio, "x"), figureText(judged, "x"),
                         judged <= comparison.maxTimeRatio,
                         judged <= comparison.maxTimeRatio
                             ? std::string()
                             : "+" + figureText(judged - comparison.maxTimeRatio, "x")});
    }
    if (printedHeading) {
        std::printf("(* the ratio judged; speed is its inverse)\n");
    }
    double load[3];
    // getloadavg returns how many averages it filled in, so the line is printed only when all
    // three are there.
    if (printedHeading && getloadavg(load, 3) == 3) {
        std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    }
    // After the side-by-side table, so the rows of the one-table summary come once each.
    for (const Row& row : goals) reportGoal(program, row.subject, row.goal, row.figure, row.met, row.miss);
    return 0;
}

}  // namespace bench_support
