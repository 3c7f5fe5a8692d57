// The loading notifications and sequence keys are texts other parts observe and report under;
// each accessor's text is its qualified name, the connectivity poll's the class and event joined.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KENetworkEvents.h"

namespace {

using kestrane::KELoadingEvents;
using kestrane::KENetworkEvents;
using kestrane::KEParallelLoadingEvents;

// Observers and posters meet only through these texts, so a changed letter would break the link
// without a compile error. That includes unusual spellings such as "Rerty", which are part of the
// text. The two connectivity names have no "::" between class and event, unlike all the others.
TEST(LoadingEventNames, EveryAccessorAnswersItsText) {
    // The first member of each pair is a reference, so the table copies no name and relies on
    // strings that outlive it. The literals are written out by hand instead of being built from
    // the accessor names, so a renamed accessor cannot change its text unnoticed.
    const std::vector<std::pair<const std::string&, const char*>> names = {
        {KELoadingEvents::BasicLoading(), "KELoadingEvents::BasicLoading"},
        {KELoadingEvents::FBDataLoading(), "KELoadingEvents::FBDataLoading"},
        {KELoadingEvents::GameSpecificSequence(), "KELoadingEvents::GameSpecificSequence"},
        {KELoadingEvents::ParallelLoading(), "KELoadingEvents::ParallelLoading"},
        {KELoadingEvents::ParallelLoadingCompleted(), "KELoadingEvents::ParallelLoadingCompleted"},
        {KELoadingEvents::UpdateLoadingBar(), "KELoadingEvents::UpdateLoadingBar"},
        {KELoadingEvents::UserIDFetchCompleted(), "KELoadingEvents::UserIDFetchCompleted"},
        {KELoadingEvents::LoadingFailedPleaseRerty(), "KELoadingEvents::LoadingFailedPleaseRerty"},
        {KELoadingEvents::FBInitCompleted(), "KELoadingEvents::FBInitCompleted"},
        {KELoadingEvents::KRCInitFailed(), "KELoadingEvents::KRCInitFailed"},
        {KELoadingEvents::GameResuming(), "KELoadingEvents::GameResuming"},
        {KELoadingEvents::GameReloading(), "KELoadingEvents::GameReloading"},
        {KELoadingEvents::SaveModifiedDataCallCompleted(), "KELoadingEvents::SaveModifiedDataCallCompleted"},
        {KELoadingEvents::SaveOffsetDataCallCompleted(), "KELoadingEvents::SaveOffsetDataCallCompleted"},
        {KEParallelLoadingEvents::SetAPNSKey(), "KEParallelLoadingEvents::SetAPNSKey"},
        {KEParallelLoadingEvents::LoadUserKRC(), "KEParallelLoadingEvents::LoadUserKRC"},
        {KEParallelLoadingEvents::InitializeKRC(), "KEParallelLoadingEvents::InitializeKRC"},
        {KEParallelLoadingEvents::LoadGameData(), "KEParallelLoadingEvents::LoadGameData"},
        {KEParallelLoadingEvents::LoadServerTime(), "KEParallelLoadingEvents::LoadServerTime"},
        {KEParallelLoadingEvents::LoadUserData(), "KEParallelLoadingEvents::LoadUserData"},
        {KENetworkEvents::NetworkConnectionLost(), "KENetworkEventsNetworkConnectionLost"},
        {KENetworkEvents::NetworkConnectionGain(), "KENetworkEventsNetworkConnectionGain"},
    };
    // The left side is a std::string, so this compares characters and not addresses. EXPECT_EQ
    // carries on after a mismatch, so one run reports every wrong name.
    for (const auto& [name, text] : names) EXPECT_EQ(name, text);
}

}  // namespace
