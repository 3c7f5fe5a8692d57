#include "studio/services/common/StandInCalls.h"

namespace kestrane {

namespace {
std::vector<StandInCalls::Call>& journal() {
    static std::vector<StandInCalls::Call> calls;
    return calls;
}
std::uint64_t& lastSequence() {
    static std::uint64_t sequence = 0;
    return sequence;
}
}  // namespace

void StandInCalls::Record(const std::string& what) {
    journal().push_back({++lastSequence(), what});
}

const std::vector<StandInCalls::Call>& StandInCalls::Calls() {
    return journal();
}

std::vector<StandInCalls::Call> StandInCalls::CallsOf(const std::string& prefix) {
    std::vector<Call> found;
    for (const Call& call : journal()) {
        if (call.what.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

std::uint64_t StandInCalls::SequenceOf(const std::string& what) {
    for (const Call& call : journal()) {
        if (call.what == what) {
            return call.sequence;
        }
    }
    return 0;
}

void StandInCalls::Clear() {
    journal().clear();
}

}  // namespace kestrane
