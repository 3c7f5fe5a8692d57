#pragma once

#include <string>

namespace kestrane {

// Names of the social-network adapter's notifications.
class KEFacebookEvents {
public:
    KEFacebookEvents() = delete;

    static const std::string& FBSessionLoginSuccess();
    static const std::string& FBSessionLoginFail();
    static const std::string& FBUserDataRecievedNotification();
    static const std::string& FBFriendsDataReceivedNotification();
    static const std::string& FBUserDataFailedNotification();
};

}  // namespace kestrane
