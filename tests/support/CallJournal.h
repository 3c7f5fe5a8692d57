#pragma once
// The calls that the classes with a call watcher were asked (the loading stub, the in-app and
// events managers, the tournaments manager, the HUD's collect button), in one journal: each call
// gets the next number of a sequence shared by all of them, so that a test can tell the order of
// calls made to different classes. Nothing is kept until a test starts the journal (Clear or
// SetListener, which set the watchers). GL thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/competition/TournamentsManager.h"
#include "game/shell/hud/HUD.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/store/KEInAppManager.h"

namespace testing_support {

class CallJournal {
public:
    struct Call {
        std::uint64_t sequence;
        std::string what;  // "Class::Method" and its arguments
    };

    CallJournal() = delete;

    static void Record(const std::string& what) {
        state().calls.push_back({++state().lastSequence, what});
        if (state().listener) {
            // A copy: the listener may record, which can move the journal's storage.
            const Call call = state().calls.back();
            state().listener(call);
        }
    }
    static const std::vector<Call>& Calls() { return state().calls; }
    // The calls whose text starts with the prefix, in order.
    static std::vector<Call> CallsOf(const std::string& prefix) {
        std::vector<Call> found;
        for (const Call& call : state().calls) {
            if (call.what.compare(0, prefix.size(), prefix) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }
    // The sequence number of the first call with exactly this text, 0 when there is none.
    static std::uint64_t SequenceOf(const std::string& what) {
        for (const Call& call : state().calls) {
            if (call.what == what) {
                return call.sequence;
            }
        }
        return 0;
    }
    // Drops the calls and the listener, and starts the journal.
    static void Clear() {
        state().calls.clear();
        state().listener = nullptr;
        watch(true);
    }
    // Runs after each call is recorded, so a test can note what else held at that moment (the
    // order of the calls among real effects). One listener; empty removes it. Starts the journal
    // too.
    static void SetListener(std::function<void(const Call&)> listener) {
        state().listener = std::move(listener);
        watch(true);
    }

private:
    struct State {
        std::vector<Call> calls;
        std::uint64_t lastSequence = 0;
        std::function<void(const Call&)> listener;
    };
    static State& state() {
        static State journal;
        return journal;
    }
    static void watch(bool on) {
        const kestrane::CallWatcher::Function record =
            on ? kestrane::CallWatcher::Function(&CallJournal::Record) : nullptr;
        kestrane::KELoadingStub::SetCallWatcherForTesting(record);
        kestrane::KEInAppManager::SetCallWatcherForTesting(record);
        kestrane::LTEventManager::SetCallWatcherForTesting(record);
        oxb::TournamentsManager::SetCallWatcherForTesting(record);
        oxb::HUD::SetCallWatcherForTesting(record);
    }
};

}  // namespace testing_support
