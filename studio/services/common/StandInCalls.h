#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrane {

// What the stand-ins of classes not built yet were asked, in one journal: each call gets the next
// number of a sequence shared by all of them, so that tests can tell the order of calls made to
// different classes. GL thread only.
class StandInCalls {
public:
    struct Call {
        std::uint64_t sequence;
        std::string what;  // "Class::Method" and its arguments
    };

    StandInCalls() = delete;

    static void Record(const std::string& what);
    static const std::vector<Call>& Calls();
    // The calls whose text starts with the prefix, in order.
    static std::vector<Call> CallsOf(const std::string& prefix);
    // The sequence number of the first call with exactly this text, 0 when there is none.
    static std::uint64_t SequenceOf(const std::string& what);
    static void Clear();
};

}  // namespace kestrane
