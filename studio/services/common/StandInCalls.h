#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrane {

// What the stand-ins of classes not built yet were asked, in one journal: each call gets the next
// number of a sequence shared by all of them, so that tests can tell the order of calls made to
// different classes. Nothing is kept until a test starts the journal (Clear or SetListener), so in
// play it stays empty. GL thread only.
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
    // Drops the calls and the listener, and starts the journal.
    static void Clear();
    // Runs after each call is recorded, so a test can note what else held at that moment (the
    // order of the stand-ins' calls among real effects). One listener; empty removes it. Starts the
    // journal too.
    static void SetListener(std::function<void(const Call&)> listener);
};

}  // namespace kestrane
