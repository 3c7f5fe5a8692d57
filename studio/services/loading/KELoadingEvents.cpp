/*
 * Supplies the fixed strings by which loading code addresses sequences and notifications. Each
 * accessor builds its string on the first call and returns a reference to that same object
 * afterwards. The text is the accessor's own qualified name, which keeps the two classes' keys
 * apart. Posters and observers meet through equal text, so both sides should call the accessor
 * instead of repeating the literal.
 */
#include "studio/services/loading/KELoadingEvents.h"

namespace kestrane {

const std::string& KELoadingEvents::BasicLoading() {
    // A function-local static is ready whenever another file's start-up code asks for it, and its
    // initialisation is thread-safe since C++11. The reference stays valid after the call, so
    // KELoadingStub can put the addresses of several names in a list and loop over them.
    static const std::string name = "KELoadingEvents::BasicLoading";
    return name;
}

const std::string& KELoadingEvents::ParallelLoading() {
    static const std::string name = "KELoadingEvents::ParallelLoading";
    return name;
}

const std::string& KELoadingEvents::FBDataLoading() {
    static const std::string name = "KELoadingEvents::FBDataLoading";
    return name;
}

const std::string& KELoadingEvents::GameSpecificSequence() {
    static const std::string name = "KELoadingEvents::GameSpecificSequence";
    return name;
}

const std::string& KELoadingEvents::ParallelLoadingCompleted() {
    static const std::string name = "KELoadingEvents::ParallelLoadingCompleted";
    return name;
}

const std::string& KELoadingEvents::UpdateLoadingBar() {
    static const std::string name = "KELoadingEvents::UpdateLoadingBar";
    return name;
}

const std::string& KELoadingEvents::LoadingFailedPleaseRerty() {
    // The spelling is part of the event's text, so a listener that writes the name by hand must
    // copy it exactly.
    static const std::string name = "KELoadingEvents::LoadingFailedPleaseRerty";
    return name;
}

const std::string& KELoadingEvents::FBInitCompleted() {
    static const std::string name = "KELoadingEvents::FBInitCompleted";
    return name;
}

const std::string& KELoadingEvents::KRCInitFailed() {
    static const std::string name = "KELoadingEvents::KRCInitFailed";
    return name;
}

const std::string& KELoadingEvents::GameResuming() {
    static const std::string name = "KELoadingEvents::GameResuming";
    return name;
}

const std::string& KELoadingEvents::GameReloading() {
    static const std::string name = "KELoadingEvents::GameReloading";
    return name;
}

const std::string& KELoadingEvents::UserIDFetchCompleted() {
    static const std::string name = "KELoadingEvents::UserIDFetchCompleted";
    return name;
}

const std::string& KELoadingEvents::SaveModifiedDataCallCompleted() {
    static const std::string name = "KELoadingEvents::SaveModifiedDataCallCompleted";
    return name;
}

const std::string& KELoadingEvents::SaveOffsetDataCallCompleted() {
    static const std::string name = "KELoadingEvents::SaveOffsetDataCallCompleted";
    return name;
}

const std::string& KEParallelLoadingEvents::SetAPNSKey() {
    // The prefix differs from the one used above, so a step key of the parallel group cannot equal
    // a main sequence key or notification name.
    static const std::string name = "KEParallelLoadingEvents::SetAPNSKey";
    return name;
}

const std::string& KEParallelLoadingEvents::LoadGameData() {
    static const std::string name = "KEParallelLoadingEvents::LoadGameData";
    return name;
}

const std::string& KEParallelLoadingEvents::LoadUserData() {
    static const std::string name = "KEParallelLoadingEvents::LoadUserData";
    return name;
}

const std::string& KEParallelLoadingEvents::LoadServerTime() {
    static const std::string name = "KEParallelLoadingEvents::LoadServerTime";
    return name;
}

const std::string& KEParallelLoadingEvents::LoadUserKRC() {
    static const std::string name = "KEParallelLoadingEvents::LoadUserKRC";
    return name;
}

const std::string& KEParallelLoadingEvents::InitializeKRC() {
    static const std::string name = "KEParallelLoadingEvents::InitializeKRC";
    return name;
}

}  // namespace kestrane
