#include "studio/services/platform/KEFacebookAdapter.h"

#include <algorithm>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "studio/services/common/StandInCalls.h"
#include "studio/services/platform/KEFacebookEvents.h"

namespace kestrane {

KEFacebookAdapter* KEFacebookAdapter::GetInstance() {
    static KEFacebookAdapter instance;
    return &instance;
}

bool KEFacebookAdapter::IsLoggedIn() const {
    ++loginQueries_;
    return loggedIn_;
}

namespace {

void post(const std::string& name) {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(name);
}

}  // namespace

bool KEFacebookAdapter::HasGranted(const std::string& permission) const {
    return std::find(granted_.begin(), granted_.end(), permission) != granted_.end();
}

void KEFacebookAdapter::DoSingleSignOn() {
    ++signOnRequests_;
    if (loginAnswer_ == Answer::Succeeds) {
        loggedIn_ = true;
        post(KEFacebookEvents::FBSessionLoginSuccess());
    } else if (loginAnswer_ == Answer::Fails) {
        // A refused login leaves no session behind.
        loggedIn_ = false;
        cachedToken_ = false;
        post(KEFacebookEvents::FBSessionLoginFail());
    }
}

void KEFacebookAdapter::OpenSessionWithAllowLoginUI(bool allowLoginUI) {
    StandInCalls::Record(std::string("KEFacebookAdapter::OpenSessionWithAllowLoginUI ") +
                         (allowLoginUI ? "true" : "false"));
    if (loginAnswer_ == Answer::Succeeds) {
        loggedIn_ = true;
        post(KEFacebookEvents::FBSessionLoginSuccess());
    } else if (loginAnswer_ == Answer::Fails) {
        // A refused login leaves no session behind.
        loggedIn_ = false;
        cachedToken_ = false;
        post(KEFacebookEvents::FBSessionLoginFail());
    }
}

void KEFacebookAdapter::PopulateUserDetails() {
    StandInCalls::Record("KEFacebookAdapter::PopulateUserDetails");
    if (profileAnswer_ == Answer::Succeeds) {
        post(KEFacebookEvents::FBUserDataRecievedNotification());
    } else if (profileAnswer_ == Answer::Fails) {
        post(KEFacebookEvents::FBUserDataFailedNotification());
    }
}

void KEFacebookAdapter::PopulateFriendsDetails() {
    StandInCalls::Record("KEFacebookAdapter::PopulateFriendsDetails");
    if (friendsAnswer_ == Answer::Succeeds) {
        post(KEFacebookEvents::FBFriendsDataReceivedNotification());
    } else if (friendsAnswer_ == Answer::Fails) {
        post(KEFacebookEvents::FBUserDataFailedNotification());
    }
}

void KEFacebookAdapter::PopulateInvitableFriendsDetails() {
    StandInCalls::Record("KEFacebookAdapter::PopulateInvitableFriendsDetails");
}

void KEFacebookAdapter::PostCustomOpenGraphStoryBoardInFB(const std::string& storyNamespace,
                                                          const std::string& object,
                                                          const std::string& action,
                                                          const std::string& address) {
    posts_.push_back({"me/" + storyNamespace + ":" + action, object, address, "", ""});
}

void KEFacebookAdapter::PostOpenGraphStoryExplicit(const std::string& storyNamespace,
                                                   const std::string& object, const std::string& action,
                                                   const std::string& address, const std::string& message) {
    posts_.push_back({"me/" + storyNamespace + ":" + action, object, address, message, ""});
}

void KEFacebookAdapter::PublishToFeedInBackground(const engine::Dictionary* post) {
    posts_.push_back({"feed", "", "", "", post ? lumora::LMRJSONParser::GetJsonString(post) : "{}"});
}

void KEFacebookAdapter::Reset() {
    *this = KEFacebookAdapter();
}

}  // namespace kestrane
