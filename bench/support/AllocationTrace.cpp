/*
 * Records the call stack of heap allocations made on a thread while a trace is started there, and
 * later prints the most frequent stacks by group. The counting operator new calls
 * recordAllocation, which passes to the thread's current trace; that trace stores a tag and a
 * stack id, with equal stacks kept once in a hash table sized up front. Turning addresses into
 * names is slow and allocates, so it waits until frames or report asks, and each resolved stack is
 * kept. When a table is full, allocations are counted as lost and recording goes on.
 */
#include "bench/support/AllocationTrace.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace bench_support {

namespace {
thread_local AllocationTrace* tracing = nullptr;
// Set while a stack is being taken, so an allocation made by the recording itself isn't recorded
// in turn, which would recurse without end.
thread_local bool inside = false;

std::uint64_t hashFrames(void* const* frames, int depth) {
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) {
        hash = (hash ^ reinterpret_cast<std::uintptr_t>(frames[i])) * 1099511628211ull;
    }
    // The low bit is forced on, so a hash is never zero. Stacks that collide are told apart by
    // stackFor's frame comparison.
    return hash | 1;
}

// The library-internal frames a report leaves out: they say how, not where.
bool plumbing(const std::string& name) {
    for (const char* prefix : {"std::", "void std::", "__gnu_cxx::", "operator new", "malloc", "??"}) {
        if (name.compare(0, std::strlen(prefix), prefix) == 0)
            return true;
    }
    return false;
}
}  // namespace

// maxStacks has to be a power of two, since stackFor masks with the slot count less one: 1024
// stacks give 2048 slots and mask 2047. Id 0 means no stack, which leaves 1023 usable ids.
AllocationTrace::AllocationTrace(std::size_t maxStacks, std::size_t maxRecords)
    : stacks_(maxStacks), slots_(maxStacks * 2, 0) {
    records_.reserve(maxRecords);
    // The first unwinding loads the unwinder: done here, not inside a traced allocation.
    void* warm[4];
    backtrace(warm, 4);
}

// The pointer is thread-local, so this clears the destroying thread's alone: a trace must be
// stopped on the thread that started it.
AllocationTrace::~AllocationTrace() {
    if (tracing == this)
        tracing = nullptr;
}

// Takes over from any other trace on this thread. Calling it again with a new tag, say for the
// next frame, keeps the earlier records.
void AllocationTrace::start(std::uint64_t tag) {
    tag_ = tag;
    tracing = this;
}

void AllocationTrace::stop() {
    if (tracing == this)
        tracing = nullptr;
}

void AllocationTrace::recordAllocation() {
    if (!tracing || inside)
        return;
    inside = true;
    tracing->record();
    inside = false;
}

// Must stay out of line, or the count of skipped frames would be wrong.
[[gnu::noinline]] void AllocationTrace::record() {
    // This frame, recordAllocation's and operator new's come first.
    constexpr int kSkipped = 3;
    void* frames[kMaxDepth + kSkipped];
    const int depth = std::max(0, backtrace(frames, kMaxDepth + kSkipped) - kSkipped);
    // Checked before the push, so the vector never grows past its reserve and never allocates
    // inside operator new.
    if (records_.size() == records_.capacity()) {
        ++lost_;
        return;
    }
    const std::uint32_t stack = stackFor(frames + kSkipped, depth);
    if (stack == 0) {
        ++lost_;
        return;
    }
    records_.push_back({tag_, stack});
}

// Linear probing: entries are never removed, so the first empty slot proves the stack is new.
// Returns its id, or 0 when no room is left.
std::uint32_t AllocationTrace::stackFor(void* const* frames, int depth) {
    const std::uint64_t hash = hashFrames(frames, depth);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask, probes = 0; probes < slots_.size();
         slot = (slot + 1) & mask, ++probes) {
        const std::uint32_t id = slots_[slot];
        if (id == 0) {
            if (stackCount_ + 1 >= stacks_.size())
                return 0;
            Stack& stack = stacks_[++stackCount_];
            stack.hash = hash;
            stack.depth = depth;
            std::copy(frames, frames + depth, stack.frames);
            slots_[slot] = static_cast<std::uint32_t>(stackCount_);
            return slots_[slot];
        }
        const Stack& stack = stacks_[id];
        if (stack.hash == hash && stack.depth == depth && std::equal(frames, frames + depth, stack.frames))
            return id;
    }
    return 0;
}

// The stacks' frames not yet named, with one addr2line a loaded object over its distinct
// addresses: a frame's address is its return address, so one byte back lands inside its call.
void AllocationTrace::resolve(const std::vector<std::uint32_t>& wanted) {
    // Indexed by stack id; a non-empty entry is already named and is skipped below.
    resolved_.resize(stackCount_ + 1);
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&AllocationTrace::recordAllocation), &self);
    struct Frame {
        std::uint32_t stack;
        int position;
    };
    // The program's own path: "/proc/self/exe" would name addr2line's, read from its process.
    char program[4096] = {};
    if (readlink("/proc/self/exe", program, sizeof program - 1) < 0)
        program[0] = 0;
    std::map<std::string, std::map<std::uintptr_t, std::vector<Frame>>> byObject;
    for (const std::uint32_t id : wanted) {
        if (id == 0 || id > stackCount_ || !resolved_[id].empty())
            continue;
        const Stack& stack = stacks_[id];
        resolved_[id].assign(static_cast<std::size_t>(stack.depth), "??");
        for (int i = 0; i < stack.depth; ++i) {
            Dl_info info{};
            if (!dladdr(stack.frames[i], &info) || !info.dli_fbase)
                continue;
            const auto* header = static_cast<const Elf64_Ehdr*>(info.dli_fbase);
            const auto address = reinterpret_cast<std::uintptr_t>(stack.frames[i]) - 1;
            // A fixed-address executable is looked up by absolute address, anything else by its
            // distance from the load base: return address 0x7f0000001235 with base 0x7f0000000000
            // gives 0x1234.
            const std::uintptr_t offset = header->e_type == ET_EXEC
                                              ? address
                                              : address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            const std::string object = info.dli_fbase == self.dli_fbase
                                           ? std::string(program)
                                           : (info.dli_fname ? info.dli_fname : "");
            byObject[object][offset].push_back({id, i});
        }
    }
    for (const auto& [object, addresses] : byObject) {
        const std::string list =
            "/tmp/glh-allocation-trace-" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
        if (std::FILE* file = std::fopen(list.c_str(), "w")) {
            // Written in the map's order, the same order in which the answers are read back below;
            // that alone pairs a name with its address.
            for (const auto& entry : addresses)
                std::fprintf(file, "0x%zx\n", static_cast<std::size_t>(entry.first));
            std::fclose(file);
        }
        const std::string command = "addr2line -f -C -e '" + object + "' < " + list;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            continue;
        char line[4096];
        char where[4096];
        const std::string shortObject = object.substr(object.find_last_of('/') + 1);
        for (const auto& [address, frames] : addresses) {
            // With -f, addr2line answers each address with two lines, function then source
            // position. The second is read only to stay in step.
            if (!std::fgets(line, sizeof line, pipe) || !std::fgets(where, sizeof where, pipe))
                break;
            std::string name(line);
            name.erase(name.find_last_not_of('\n') + 1);
            for (const Frame& frame : frames) {
                resolved_[frame.stack][static_cast<std::size_t>(frame.position)] =
                    name + (object == program ? "" : "  [" + shortObject + "]");
            }
        }
        pclose(pipe);
        std::remove(list.c_str());
    }
}

// Gives an empty list for id 0 or an unknown id. Naming allocates, so a trace still running on
// this thread would record that too.
std::vector<std::string> AllocationTrace::frames(std::uint32_t stack) {
    resolve({stack});
    return stack < resolved_.size() ? resolved_[stack] : std::vector<std::string>{};
}

void AllocationTrace::report(std::FILE* out, const std::function<std::string(std::uint64_t)>& groupOf,
                             int depth, int stacksPerGroup) {
    // Tracing pauses because the maps and strings built here would otherwise add to records_ while
    // it is being walked.
    const bool wasTracing = tracing == this;
    stop();
    struct Group {
        std::map<std::uint32_t, std::uint64_t> stacks;
        std::map<std::uint64_t, std::uint64_t> tags;
        std::uint64_t total = 0;
    };
    std::map<std::string, Group> groups;
    std::vector<std::string> order;
    for (const Record& record : records_) {
        const std::string group = groupOf(record.tag);
        if (group.empty())
            continue;
        // The map sorts by name, so order keeps the groups as they first appeared.
        if (!groups.count(group))
            order.push_back(group);
        Group& into = groups[group];
        ++into.stacks[record.stack];
        ++into.tags[record.tag];
        ++into.total;
    }
    // Each group's most frequent stacks, named together.
    std::map<std::string, std::vector<std::pair<std::uint64_t, std::uint32_t>>> rankings;
    std::vector<std::uint32_t> shownStacks;
    for (const std::string& name : order) {
        auto& ranked = rankings[name];
        for (const auto& [stack, count] : groups[name].stacks) ranked.emplace_back(count, stack);
        // Sorting through reverse iterators puts the highest count first; equal counts put the
        // higher stack id first.
        std::sort(ranked.rbegin(), ranked.rend());
        if (static_cast<int>(ranked.size()) > stacksPerGroup)
            ranked.resize(static_cast<std::size_t>(stacksPerGroup));
        for (const auto& entry : ranked) shownStacks.push_back(entry.second);
    }
    // One call for all groups runs addr2line once per object, not once per group.
    resolve(shownStacks);
    for (const std::string& name : order) {
        const Group& group = groups[name];
        // The total covers all the group's stacks, including those cut from the ranking; the frame
        // number counts distinct tags.
        std::fprintf(out, "\n== %s: %llu allocations on %zu of its traced frames\n", name.c_str(),
                     static_cast<unsigned long long>(group.total), group.tags.size());
        for (const auto& [count, stack] : rankings[name]) {
            std::fprintf(out, "  %llu x\n", static_cast<unsigned long long>(count));
            int shown = 0;
            for (const std::string& frame : resolved_[stack]) {
                if (plumbing(frame))
                    continue;
                std::fprintf(out, "      %s\n", frame.c_str());
                // Only printed frames count towards depth; zero or less sets no limit.
                if (++shown == depth)
                    break;
            }
        }
    }
    if (lost_ > 0)
        std::fprintf(out, "\n(%llu allocations not recorded: the trace's tables were full)\n",
                     static_cast<unsigned long long>(lost_));
    if (wasTracing)
        start(tag_);
}

}  // namespace bench_support
