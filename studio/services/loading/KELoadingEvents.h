#pragma once

#include <string>

namespace kestrane {

// Names of the loading sequence's notifications and sequence keys.
class KELoadingEvents {
public:
    KELoadingEvents() = delete;

    // Sequence keys: the main start-up sequence, the social-network sub-sequence and the loading
    // screen's game-specific steps.
    static const std::string& BasicLoading();
    static const std::string& FBDataLoading();
    static const std::string& GameSpecificSequence();
    // The parallel variant's serial queue and group, which nothing builds: reports under it have
    // no effect. Its group's completion notice.
    static const std::string& ParallelLoading();
    static const std::string& ParallelLoadingCompleted();

    // Notifications.
    // The loading bar's progress, an engine string of its decimal text.
    static const std::string& UpdateLoadingBar();
    static const std::string& UserIDFetchCompleted();
    // A step reached its start limit; an engine string of the failed sequence key.
    static const std::string& LoadingFailedPleaseRerty();
    static const std::string& FBInitCompleted();
    // The rewards club was not started during loading; a framework string of the reason.
    static const std::string& KRCInitFailed();
    static const std::string& GameResuming();
    static const std::string& GameReloading();
    // Posted after each answer to a record or offset save, with a bool-typed string.
    static const std::string& SaveModifiedDataCallCompleted();
    static const std::string& SaveOffsetDataCallCompleted();
};

// Step keys of the parallel loading variant; services report under them beside the main key.
class KEParallelLoadingEvents {
public:
    KEParallelLoadingEvents() = delete;

    static const std::string& SetAPNSKey();
    static const std::string& LoadGameData();
    static const std::string& LoadUserData();
    static const std::string& LoadServerTime();
    static const std::string& LoadUserKRC();
    static const std::string& InitializeKRC();
};

}  // namespace kestrane
