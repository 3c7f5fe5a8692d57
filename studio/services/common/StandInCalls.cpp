/*
 * Keeps a numbered journal of calls for tests. Its state lives in function-local statics, built on
 * first use, and Record ignores everything until Clear or SetListener has turned recording on. The
 * queries search the journal from the oldest entry.
 */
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
bool& recording() {
    static bool started = false;
    return started;
}
std::function<void(const StandInCalls::Call&)>& listener() {
    static std::function<void(const StandInCalls::Call&)> listening;
    return listening;
}
}  // namespace

void StandInCalls::Record(const std::string& what) {
    if (!recording()) {
        return;
    }
    // Numbers start at 1, which leaves 0 free as SequenceOf's answer for no match.
    journal().push_back({++lastSequence(), what});
    if (listener()) {
        // A copy: the listener may record, which can move the journal's storage.
        const Call call = journal().back();
        listener()(call);
    }
}

void StandInCalls::SetListener(std::function<void(const Call&)> listening) {
    listener() = std::move(listening);
    recording() = true;
}

const std::vector<StandInCalls::Call>& StandInCalls::Calls() {
    return journal();
}

std::vector<StandInCalls::Call> StandInCalls::CallsOf(const std::string& prefix) {
    std::vector<Call> found;
    for (const Call& call : journal()) {
        // A text shorter than the prefix compares unequal; an empty prefix matches every call.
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
    // The sequence is not reset: after calls 1 and 2 and a Clear, the next call gets 3.
    journal().clear();
    listener() = nullptr;
    recording() = true;
}

}  // namespace kestrane
