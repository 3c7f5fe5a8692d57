#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

namespace kestrane {

// The one way the game uses the social network: the session and its permissions, the profile, the
// friends, feed posts and stories, requests and gifts, likes, app events and ads. Every operation
// forwards to the Java class through KEFacebookBridge; answers that take time come back as the
// notifications of KEFacebookEvents. The adapter itself decides the login order, the stories'
// graph path and link, the like button's pixels, and keeps three lists that the bridge's
// notifications fill on the GL thread: app requests, invited friends and gifted friends.
// GL thread.
class KEFacebookAdapter : public engine::Object {
public:
    static constexpr const char* kStoryFormat = "%saction/action.php?playerName=%s&imageURL=%s&actionType=%s";

    // Made on the first call, observing its three notifications before anyone else does.
    static KEFacebookAdapter* GetInstance();

    // Session and permissions.
    bool IsLoggedIn() const;
    bool IsCachedTokenLoaded() const;
    // Without a cached token asks for "public_profile", "email", "user_likes" and the login dialog;
    // with one opens the session without it. The outcome arrives as "FBSessionLoginSuccess" or
    // "FBSessionLoginFail".
    bool DoSingleSignOn();
    bool OpenSessionWithAllowLoginUI(bool allowLoginUI);
    void CloseSession();
    void SetPermissions(const engine::Array* permissions);
    bool HasGranted(const std::string& permission) const;
    void GetUserPermission(const std::string& permission, bool flag);

    // Profile and friends.
    void PopulateUserDetails();
    std::string GetUserID() const;
    std::string GetUserName() const;
    std::string GetFirstName() const;
    std::string GetLastName() const;
    std::string GetEmail() const;
    // The session's login token, which proves the player's id to the game server; empty without
    // a session.
    std::string GetAccessToken() const;
    std::string GetGender() const;
    void SaveUserProfilePicture(const std::string& unused);
    void SaveFriendsProfilePicture();
    void PopulateFriendsDetails();
    void PopulatePlayingFriendsDetails();
    // A fetch each; the friends count becomes the list's length.
    std::vector<std::string> GetFriendsData();
    std::vector<std::string> GetFriendsName();
    std::int32_t GetFriendsCount() const { return friendsCount_; }
    void PopulateNonPlayingFriendsDetails();
    void SaveNonPlayingFriendsData() {}
    std::string GetNonPlayingFriendsName(std::int32_t index) const;
    std::string GetNonPlayingFriendsID(std::int32_t index) const;
    std::int32_t GetNonPlayingFriendsCount() const;
    void PopulateInvitableFriendsDetails();
    void SaveInvitableFriendsData() {}
    std::string GetInvitableFriendsName(std::int32_t index) const;
    std::string GetInvitableFriendsID(std::int32_t index) const;
    std::int32_t GetInvitableFriendsCount() const;

    // Publishing; a feed post's values are engine strings.
    void PublishToFeedInBackground(const engine::Dictionary* post);
    void PublishToFeed(const engine::Dictionary* post);
    void PostCustomOpenGraphStoryBoardInFB(const std::string& storyNamespace, const std::string& object,
                                           const std::string& action, const std::string& objectLink);
    void PostOpenGraphStoryExplicit(const std::string& storyNamespace, const std::string& object,
                                    const std::string& action, const std::string& objectLink,
                                    const std::string& message);
    // The story link is built here from the caller's story host (ending in "/").
    void PostOpenGraphStoryBoardInFB(const std::string& storyNamespace, const std::string& baseLink,
                                     const std::string& object, const std::string& action,
                                     const std::string& actionSuffix, const std::string& pictureLink);

    // Requests, gifts and likes; friend ids are engine strings.
    void SendFrictionlessRequestToSelectedFriends(const char* message, const engine::Array* friendIds);
    void SendRequestToSelectedFriends(const char* message, const engine::Array* friendIds);
    void SendRequest(const char* message);
    void InviteFriends(const std::string& message);
    void SendGiftRequest(const std::string& first, const std::string& second,
                         const engine::Array* nonGiftableIds);
    void GetAllAppRequests();
    std::int32_t GetAppRequestCount() const;
    void ClearApprequest(const std::string&, const std::string&) {}
    void GetUserPageLikes();
    bool GetUserPageLikeStatus(const std::string& page) const;
    // At a design position, turned into device pixels.
    void ShowFBLikeButton(const std::string& pageLink, float x, float y);
    void HideFBLikeButton();

    // App events and ads.
    void FbLogActivateApp() {}
    void FbLogPurchase(double amount, const std::string& currency, const std::string& contentId);
    void FbLogEvent(const std::string& eventName, double value, const engine::Dictionary* parameters);
    void InitializeFBAdBanner(const std::string& first, const std::string& second);
    void InitializeFBInterstitial(const std::string& first, const std::string& second);
    void ShowFBBanner(bool flag);
    void HideFBBanner();
    void ShowFBInterstitial();

    // The lists the bridge's notifications filled; callers read them and do not keep them.
    virtual const engine::Array* getAppRequests() const { return appRequests_; }
    virtual const engine::Array* getInvitedFriends() const { return invitedFriends_; }
    virtual const engine::Array* getGiftedFriends() const { return giftedFriends_; }

    // The three lists empty and no friends counted, as a new process has them; the bridge's state
    // too. For tests.
    void Reset();

private:
    KEFacebookAdapter();
    ~KEFacebookAdapter() override;

    void InviteSucceeded(engine::Object* ids);
    void GiftSucceeded(engine::Object* ids);
    void RequestsLoaded(engine::Object* requests);

    std::int32_t friendsCount_ = 0;
    engine::Array* appRequests_;
    engine::Array* invitedFriends_;
    engine::Array* giftedFriends_;
};

}  // namespace kestrane
