#pragma once

#include <string>

namespace kestrane {

// Names of the loading sequence's notifications and sequence keys.
class KELoadingEvents {
public:
    KELoadingEvents() = delete;

    // The main start-up sequence.
    static const std::string& BasicLoading();
    // The parallel variant's key, which no part builds: reports under it have no effect.
    static const std::string& ParallelLoading();
    // The social-network sub-sequence.
    static const std::string& FBDataLoading();
    static const std::string& GameReloading();
    static const std::string& UserIDFetchCompleted();
    static const std::string& SaveModifiedDataCallCompleted();
    static const std::string& SaveOffsetDataCallCompleted();
};

// Step keys of the parallel loading variant; services report under them beside the main key.
class KEParallelLoadingEvents {
public:
    KEParallelLoadingEvents() = delete;

    static const std::string& SetAPNSKey();
    static const std::string& LoadUserData();
    static const std::string& LoadServerTime();
    static const std::string& LoadUserKRC();
    static const std::string& InitializeKRC();
};

}  // namespace kestrane
