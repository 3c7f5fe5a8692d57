#pragma once

#include <string>

namespace kestrane {

// Names of the social network's notifications; game code names them only through these.
class KEFacebookEvents {
public:
    KEFacebookEvents() = delete;

    static const std::string& FBSessionLoginSuccess();  // payload: engine string "true"
    static const std::string& FBSessionLoginFail();     // payload: engine string "false"
    static const std::string& FBUserDataRecievedNotification();
    static const std::string& FBUserDataFailedNotification();  // listened for; nothing posts it
    static const std::string& FBFriendsDataReceivedNotification();
    static const std::string& FBNonPlayingFriendsDataReceivedNotification();
    static const std::string& FBInvitableFriendsDataReceivedNotification();
    static const std::string& FBInviteSuccessNotification();      // payload: array of the invited ids
    static const std::string& FBAppRequestSuccessNotification();  // payload: array of every gifted id
    static const std::string& FBFeedPublishSuccessNotification();
    static const std::string& FBUserImageReceivedNotification();
    static const std::string& FBAppRequestsLoadedNotification();  // payload: array of request records
    static const std::string& FBUserLikesFetchedNotification();
    static const std::string& FBUserPermisionFetchedNotification();
    static const std::string& FBClearAppRequestNotification();  // payload: the callback's text
};

// Names of the social network's ad notifications.
class KEFacebookAudienceNetworkEvents {
public:
    KEFacebookAudienceNetworkEvents() = delete;

    static const std::string& KEFBBannerLoadedNotification();
    static const std::string& KEFBBannerLoadFailNotification();
    static const std::string& KEFBBannerClickedNotification();
    static const std::string& KEFBInterstitialLoadedNotification();
    static const std::string& KEFBInterstitialLoadFailNotification();
    static const std::string& KEFBInterstitialClickedNotification();
    static const std::string& KEFBInterstitialClosedNotification();
};

}  // namespace kestrane
