/*
 * Defines the name functions of two notification classes by expanding one macro for each name. A
 * function builds its string on its first call and returns a reference to that same string
 * afterwards, so code that posts and code that listens through it use identical text. The names
 * need no set-up call and can be asked for even during static initialisation.
 */
#include "studio/services/platform/KEFacebookEvents.h"

namespace kestrane {

// Each function returns its own name.
#define GLH_NOTIFICATION_NAME(Class, Name)     \
    const std::string& Class::Name() {         \
        static const std::string name = #Name; \
        return name;                           \
    }

// The text is the function's name without its class: FBSessionLoginFail() returns
// "FBSessionLoginFail". Renaming a function therefore changes the posted text too, and a name used
// in both classes would stand for one and the same notification.
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBSessionLoginSuccess)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBSessionLoginFail)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBUserDataRecievedNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBUserDataFailedNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBFriendsDataReceivedNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBNonPlayingFriendsDataReceivedNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBInvitableFriendsDataReceivedNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBInviteSuccessNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBAppRequestSuccessNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBFeedPublishSuccessNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBUserImageReceivedNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBAppRequestsLoadedNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBUserLikesFetchedNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBUserPermisionFetchedNotification)
GLH_NOTIFICATION_NAME(KEFacebookEvents, FBClearAppRequestNotification)

GLH_NOTIFICATION_NAME(KEFacebookAudienceNetworkEvents, KEFBBannerLoadedNotification)
GLH_NOTIFICATION_NAME(KEFacebookAudienceNetworkEvents, KEFBBannerLoadFailNotification)
GLH_NOTIFICATION_NAME(KEFacebookAudienceNetworkEvents, KEFBBannerClickedNotification)
GLH_NOTIFICATION_NAME(KEFacebookAudienceNetworkEvents, KEFBInterstitialLoadedNotification)
GLH_NOTIFICATION_NAME(KEFacebookAudienceNetworkEvents, KEFBInterstitialLoadFailNotification)
GLH_NOTIFICATION_NAME(KEFacebookAudienceNetworkEvents, KEFBInterstitialClickedNotification)
GLH_NOTIFICATION_NAME(KEFacebookAudienceNetworkEvents, KEFBInterstitialClosedNotification)

#undef GLH_NOTIFICATION_NAME

}  // namespace kestrane
