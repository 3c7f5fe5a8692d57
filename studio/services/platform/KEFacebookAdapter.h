#pragma once

#include <string>
#include <vector>

#include "engine/base/Dictionary.h"

namespace kestrane {

// The signed-in player's profile texts as the social network gives them; empty when not available.
struct SocialProfile {
    std::string userId;
    std::string firstName;
    std::string lastName;
    std::string userName;
    std::string gender;
    std::string email;
};

// One story or feed post asked of the social network.
struct SocialPost {
    std::string graphPath;  // "me/" + namespace + ":" + action; "feed" for a feed post
    std::string object;
    std::string address;
    std::string message;
    std::string fieldsJson;  // the feed post's texts as JSON
};

// The social-network adapter. Until the social network's bridge to the app's Java part exists it
// is a scripted session: the login state, cached token, granted permissions and profile that the
// host (or a test) sets, a login that answers one frame later as scripted (failing by default, so
// the player stays a guest), profile and friends requests that answer one frame later (or fail, or
// never answer), and the sign-ins, stories and feed posts it is asked.
class KEFacebookAdapter {
public:
    enum class Answer { Succeeds, Fails, None };

    static KEFacebookAdapter* GetInstance();

    bool IsLoggedIn() const;
    void SetLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }
    // Whether a login token of an earlier session is cached on the device.
    bool IsCachedTokenLoaded() const { return cachedToken_; }
    void SetCachedTokenLoaded(bool cached) { cachedToken_ = cached; }

    std::string GetUserID() const { return profile_.userId; }
    std::string GetFirstName() const { return profile_.firstName; }
    std::string GetLastName() const { return profile_.lastName; }
    std::string GetUserName() const { return profile_.userName; }
    std::string GetGender() const { return profile_.gender; }
    std::string GetEmail() const { return profile_.email; }
    void SetProfile(const SocialProfile& profile) { profile_ = profile; }

    bool HasGranted(const std::string& permission) const;
    void SetGrantedPermissions(std::vector<std::string> permissions) { granted_ = std::move(permissions); }
    // Start the login; the outcome arrives the next frame as "FBSessionLoginSuccess" (the session
    // then open) or "FBSessionLoginFail", as scripted.
    void DoSingleSignOn();
    void OpenSessionWithAllowLoginUI(bool allowLoginUI);
    // The profile ("FBUserDataRecievedNotification") and the friends
    // ("FBFriendsDataReceivedNotification", or "FBUserDataFailedNotification" when they fail).
    void PopulateUserDetails();
    void PopulateFriendsDetails();
    void PopulateInvitableFriendsDetails();
    void ScriptLogin(Answer answer) { loginAnswer_ = answer; }
    void ScriptProfile(Answer answer) { profileAnswer_ = answer; }
    void ScriptFriends(Answer answer) { friendsAnswer_ = answer; }
    void PostCustomOpenGraphStoryBoardInFB(const std::string& storyNamespace, const std::string& object,
                                           const std::string& action, const std::string& address);
    void PostOpenGraphStoryExplicit(const std::string& storyNamespace, const std::string& object,
                                    const std::string& action, const std::string& address,
                                    const std::string& message);
    void PublishToFeedInBackground(const engine::Dictionary* post);

    int loginQueries() const { return loginQueries_; }
    int signOnRequests() const { return signOnRequests_; }
    const std::vector<SocialPost>& posts() const { return posts_; }
    void Reset();

private:
    KEFacebookAdapter() = default;

    bool loggedIn_ = false;
    bool cachedToken_ = false;
    SocialProfile profile_;
    std::vector<std::string> granted_;
    Answer loginAnswer_ = Answer::Fails;
    Answer profileAnswer_ = Answer::Succeeds;
    Answer friendsAnswer_ = Answer::Succeeds;
    mutable int loginQueries_ = 0;
    int signOnRequests_ = 0;
    std::vector<SocialPost> posts_;
};

}  // namespace kestrane
