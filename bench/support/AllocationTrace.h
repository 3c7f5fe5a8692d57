#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench_support {

// Where a thread's heap allocations come from: while a trace is on for the calling thread, each
// operator new there records its call stack under the tag the benchmark set (a frame number, a
// pass). Stacks are kept once each in tables sized at construction, so recording allocates
// nothing; allocations past the tables' room are counted as lost. Meant for finding what a
// measured stretch allocates, not for timing: each recorded allocation unwinds its stack.
class AllocationTrace {
public:
    explicit AllocationTrace(std::size_t maxStacks = 1 << 15, std::size_t maxRecords = 1 << 22);
    ~AllocationTrace();
    AllocationTrace(const AllocationTrace&) = delete;
    AllocationTrace& operator=(const AllocationTrace&) = delete;

    // Records the calling thread's allocations under `tag` until stop() (or another start).
    void start(std::uint64_t tag);
    void stop();

    struct Record {
        std::uint64_t tag;
        std::uint32_t stack;
    };
    const std::vector<Record>& records() const { return records_; }
    std::uint64_t lost() const { return lost_; }

    // The stack's frames as "function (object)" lines, innermost first, the tracer's own frames
    // and operator new left out. Named with addr2line, once per stack.
    std::vector<std::string> frames(std::uint32_t stack);

    // For each group (the benchmark names them: a stop, a pass) the records whose tags `groupOf`
    // puts in it: the stacks by how often they allocated, each with its first `depth` frames.
    void report(std::FILE* out, const std::function<std::string(std::uint64_t tag)>& groupOf, int depth = 12,
                int stacksPerGroup = 8);

    // The tracer's hook, called by the counting operator new.
    static void recordAllocation();

private:
    static constexpr int kMaxDepth = 28;
    struct Stack {
        std::uint64_t hash = 0;
        int depth = 0;
        void* frames[kMaxDepth];
    };

    void record();
    std::uint32_t stackFor(void* const* frames, int depth);
    void resolve(const std::vector<std::uint32_t>& stacks);

    std::vector<Stack> stacks_;
    std::vector<std::uint32_t> slots_;  // open addressing over stacks_, by hash; 0 is empty
    std::size_t stackCount_ = 0;
    std::vector<Record> records_;
    std::uint64_t tag_ = 0;
    std::uint64_t lost_ = 0;
    std::vector<std::vector<std::string>> resolved_;
};

}  // namespace bench_support
