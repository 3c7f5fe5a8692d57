#include "studio/services/platform/KEFacebookEvents.h"

namespace kestrane {

const std::string& KEFacebookEvents::FBSessionLoginSuccess() {
    static const std::string name = "FBSessionLoginSuccess";
    return name;
}

const std::string& KEFacebookEvents::FBSessionLoginFail() {
    static const std::string name = "FBSessionLoginFail";
    return name;
}

const std::string& KEFacebookEvents::FBUserDataRecievedNotification() {
    static const std::string name = "FBUserDataRecievedNotification";
    return name;
}

const std::string& KEFacebookEvents::FBFriendsDataReceivedNotification() {
    static const std::string name = "FBFriendsDataReceivedNotification";
    return name;
}

const std::string& KEFacebookEvents::FBUserDataFailedNotification() {
    static const std::string name = "FBUserDataFailedNotification";
    return name;
}

}  // namespace kestrane
