#include "bench/support/GoalTable.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace bench_support {

namespace {

// Tabs and line ends would break the row the table reads.
std::string cell(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return text.empty() ? "-" : text;
}

}  // namespace

void reportGoal(const std::string& program, const std::string& subject, const std::string& goal,
                const std::string& figure, bool met, const std::string& miss) {
    std::printf("goal %s: %s, goal %s: %s%s%s\n", subject.c_str(), figure.c_str(), goal.c_str(),
                met ? "met" : "MISSED", miss.empty() ? "" : " by ", miss.c_str());
    const char* path = std::getenv("GLH_BENCH_GOALS");
    if (path == nullptr || *path == '\0')
        return;
    // Appended whole in one write, so programs run one after another keep their rows in order.
    const std::string row = cell(program) + "\t" + cell(subject) + "\t" + cell(goal) + "\t" + cell(figure) +
                            "\t" + (met ? "met" : "MISSED") + "\t" + cell(miss) + "\n";
    if (FILE* out = std::fopen(path, "a")) {
        std::fwrite(row.data(), 1, row.size(), out);
        std::fclose(out);
    }
}

std::string figureText(double value, const char* unit, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace bench_support
