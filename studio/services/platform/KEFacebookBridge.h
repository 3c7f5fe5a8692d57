#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

namespace kestrane {

// The boundary to the app's Java class "com/lumora/lmrjavalib/KEFacebookManager", which holds the
// social network's SDK. The bridge functions (GL thread) call one static method each and answer the
// result kind's default when the class or method is missing. The native callbacks run on Java
// threads: they copy what they get, keep the picture path, the pending requests and the gifted ids
// under the bridge's one mutex (never held while posting), and only queue notifications, whose
// names KEFacebookEvents gives.
class KEFacebookBridge {
public:
    static constexpr const char* kJavaClass = "com/lumora/lmrjavalib/KEFacebookManager";
    // The pending requests and the gifted ids each keep at most this many, the oldest dropped: a
    // Java side that reports without end must not grow the process without bound.
    static constexpr std::size_t kMaxKept = 10000;

    KEFacebookBridge() = delete;

    // Session and permissions.
    static bool KEIsLoggedInJni();
    static bool KEIsCashedTokenLoadedJni();
    static bool KEOpenSessionWithAllowLoginUIJni(bool allowLoginUI);
    static void KECloseSessionJni();
    static void KESetPermissionsJni(const engine::Array* permissions);
    static bool KEHasGrantedJni(const std::string& permission);
    static void KEGetUserPermissionJni(const std::string& permission, bool flag);

    // Profile and friends.
    static void KEPopulateUserDetailsJni();
    static std::string KEGetUserIDJni();
    static std::string KEGetUserNameJni();
    static std::string KEGetFirstNameJni();
    static std::string KEGetLastNameJni();
    static std::string KEGetEmailJni();
    static std::string KEGetAccessTokenJni();
    static std::string KEGetGenderJni();
    static void KESaveUserProfilePictureJni();
    static void KESaveFriendsProfilePictureJni();
    static void KEPopulateFriendsDetailsJni();
    static void KEPopulatePlayingFriendsDetailsJni();
    static std::vector<std::string> KEGetFriendsDataJni();
    static std::vector<std::string> KEGetFriendsNameJni();
    static std::int32_t KEGetFriendsCountJni();
    static void KEPopulateNonPlayingFriendsDetailsJni();
    static void KESaveNonPlayingFriendsDataJni() {}
    static std::string KEGetNonPlayingFriendsNameJni(std::int32_t index);
    static std::string KEGetNonPlayingFriendsIDJni(std::int32_t index);
    static std::int32_t KEGetNonPlayingFriendsCountJni();
    static void KEPopulateInvitableFriendsDetailsJni();
    static void KESaveInvitableFriendsDataJni() {}
    static std::string KEGetInvitableFriendsNameJni(std::int32_t index);
    static std::string KEGetInvitableFriendsIDJni(std::int32_t index);
    static std::int32_t KEGetInvitableFriendsCountJni();
    static void KERemoveImageJni(const std::string& path);
    // The path of the last picture the Java side reported.
    static std::string KEGetImagePathJni();

    // Publishing: a feed post's keys and values as two parallel arrays.
    static void KEPublishToFeedInBackgroundJni(const engine::Dictionary* post);
    static void KEPublishToFeedJni(const engine::Dictionary* post);
    static void KEPublishOpenGraphStoryJNI(const std::string& graphPath, const std::string& object,
                                           const std::string& link);
    static void KEPublishOpenGraphStoryExplicitJNI(const std::string& graphPath, const std::string& object,
                                                   const std::string& link, const std::string& message);

    // Requests, gifts and likes.
    static void KESendRequestJni(const std::string& message);
    static void KESendRequestToSelectedFriendsJni(const std::string& message, const engine::Array* friendIds);
    static void KESendFrictionlessRequestToSelectedFriendsJni(const std::string& message,
                                                              const engine::Array* friendIds);
    static std::string KEGetGiftableFriendsList() { return std::string(); }
    static void KESendGiftRequestJNI(const std::string& first, const std::string& second,
                                     const std::string& giftableFriends);
    static void KESendGiftRequestWithNonGiftableFriendsJNI(const std::string& first,
                                                           const std::string& second,
                                                           const engine::Array* nonGiftableIds);
    static void KESendRequestForGiftJNI(const std::string& first, const std::string& second);
    static void KEClearOneGiftRequestJNI(const std::string& text);
    static void KEGetAllAppRequestsJNI();
    static std::int32_t KEGetAppRequestCountJni();
    static void KEGetUserPageLikesJni();
    static bool KEGetUserPageLikeStatusJni(const std::string& page);
    static void KEShowFBLikeButtonJni(const std::string& pageLink, std::int32_t x, std::int32_t y);
    static void KEHideFBLikeButtonJni();

    // App events and ads.
    static void KEFbLogPurchaseJni(double amount, const std::string& currency, const std::string& contentId);
    static void KEFbKELogEventJni(const std::string& eventName, double value,
                                  const engine::Dictionary* parameters);
    static void KEInitializeFBAdBannerJni(const std::string& first, const std::string& second);
    static void KEInitializeFBInterstitialJni(const std::string& first, const std::string& second);
    static void KEShowFBBannerJni(bool flag);
    static void KEHideFBBannerJni();
    static void KEShowFBInterstitialJni();

    // The native callbacks of the Java class, as its exported functions and the desktop call them.
    // Any thread.
    static void nativeLogInSuccessCallBack();
    static void nativeSessionStateOpenedCallBack();
    static void nativeLogInFailCallBack();
    static void nativeUserDetailsCallBack();
    static void nativeFriendsCallBack();
    static void nativeNonPlayingFriendsCallBack();
    static void nativeInvitableFriendsCallBack();
    // Ids each followed by a comma ("a,b,"); text after the last comma holds none.
    static void nativeInvitedCallBack(const std::string& ids);
    // Ids each preceded by a comma (",a,b"), found from the end; text before the first holds none.
    static void nativeGiftedCallBack(const std::string& ids);
    static void nativePublishedCallBack();
    static void nativeImageCallBack(const std::string& path);
    static void nativeGetRequestResponseCallBack();
    static void nativeGetRequestCallBack(const std::string& name, const std::string& id,
                                         const std::string& message, const std::string& requestId);
    static void nativeGotRequestsCallBack();
    static void nativeClearAppRequestCallBack(const std::string& text);
    static void nativeGetUserLikesRequestCallBack();
    static void nativeGetUserPermisionRequestCallBack();
    static void nativeInterstitialAdLoadedCallBack();
    static void nativeInterstitialAdClickedCallBack();
    static void nativeInterstitialAdClosedCallBack();
    static void nativeInterstitialAdFailedCallBack();
    static void nativeBannerLoadedCallBack();
    static void nativeBannerAdClickedCallBack();
    static void nativeBannerAdFailedCallBack();

    // Makes the callbacks reachable where the Java part is not a JVM; the adapter calls it.
    static void RegisterNatives();
    // No picture path, no pending requests, no gifted ids. For tests.
    static void ResetForTesting();
};

}  // namespace kestrane
