/*
 * Forwards the game's social-network calls to the bridge, adding work of its own for sign-on,
 * graph paths, story links, button placement, null messages and friend counts. Queries return the
 * bridge's answer directly, while the Populate calls return nothing, so their data has to be read
 * later through the getters. Results of invites and requests travel the other way: the constructor
 * subscribes to three notifications, and their handlers rewrite three owned arrays that the
 * header's getters expose. The singleton must therefore exist before those notifications are
 * posted, or their payloads do not reach the arrays.
 */
#include "studio/services/platform/KEFacebookAdapter.h"

#include <cstdio>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "studio/services/platform/KEFacebookBridge.h"
#include "studio/services/platform/KEFacebookEvents.h"

namespace kestrane {
namespace {

using Bridge = KEFacebookBridge;

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

// Builds the path a story is published under: namespace "game" and action "win" give
// "me/game:win". Only the prefix goes through the fixed buffer; the action is appended as a
// string, so its length is not bound by the buffer.
std::string graphPath(const std::string& storyNamespace, const std::string& action) {
    char path[256];
    std::snprintf(path, sizeof path, "me/%s:", storyNamespace.c_str());
    return path + action;
}

// The payload's engine strings replace the list's contents.
void replaceTexts(engine::Array* list, const engine::Object* payload) {
    // Clearing comes before the payload is looked at, so a null payload or one that is not an
    // array leaves the list empty instead of keeping the previous result. For the same reason the
    // payload must not be the list itself.
    list->removeAllObjects();
    const auto* ids = dynamic_cast<const engine::Array*>(payload);
    if (ids == nullptr) {
        return;
    }
    for (engine::Object* id : *ids) {
        // Elements of another type are skipped, so readers of the list can count on engine
        // strings: a payload of two strings and a number leaves two entries.
        if (dynamic_cast<engine::String*>(id) != nullptr) {
            list->addObject(id);
        }
    }
}

}  // namespace

// The arrays are created in the initializer list, before the observers are added, so a handler
// finds its list ready however early its notification comes. Each array is owned through the
// reference that new gives.
KEFacebookAdapter::KEFacebookAdapter()
    : appRequests_(new engine::Array()),
      invitedFriends_(new engine::Array()),
      giftedFriends_(new engine::Array()) {
    Bridge::RegisterNatives();
    centre()->addObserver(this, &KEFacebookAdapter::InviteSucceeded,
                          KEFacebookEvents::FBInviteSuccessNotification());
    // The gifted list is fed by the general app-request success notification, so its contents
    // follow whichever request last posted that, not gift requests alone as far as this class can
    // tell.
    centre()->addObserver(this, &KEFacebookAdapter::GiftSucceeded,
                          KEFacebookEvents::FBAppRequestSuccessNotification());
    centre()->addObserver(this, &KEFacebookAdapter::RequestsLoaded,
                          KEFacebookEvents::FBAppRequestsLoadedNotification());
}

// Gives back the references taken with new in the constructor; objects the arrays still hold are
// left to the arrays.
KEFacebookAdapter::~KEFacebookAdapter() {
    appRequests_->release();
    invitedFriends_->release();
    giftedFriends_->release();
}

// The first call also registers the bridge's natives and the three observers, through the
// constructor; later calls just return the same object.
KEFacebookAdapter* KEFacebookAdapter::GetInstance() {
    static KEFacebookAdapter* instance = new KEFacebookAdapter();  // lives until the process ends
    return instance;
}

// Session and permissions.

bool KEFacebookAdapter::IsLoggedIn() const {
    return Bridge::KEIsLoggedInJni();
}

bool KEFacebookAdapter::IsCachedTokenLoaded() const {
    return Bridge::KEIsCashedTokenLoadedJni();
}

bool KEFacebookAdapter::DoSingleSignOn() {
    // A cached token takes the short way: the session opens without the login dialog and the
    // permission list is left untouched.
    if (IsCachedTokenLoaded()) {
        return OpenSessionWithAllowLoginUI(false);
    }
    engine::Array* permissions = engine::Array::create();
    for (const char* name : {"public_profile", "email", "user_likes"}) {
        permissions->addObject(engine::String::create(name));
    }
    // The permissions are handed over before the session is opened, so that the login dialog
    // started on the next line can ask for them. The returned flag is the bridge's answer to the
    // opening call; the login's outcome arrives separately as a notification.
    SetPermissions(permissions);
    return OpenSessionWithAllowLoginUI(true);
}

bool KEFacebookAdapter::OpenSessionWithAllowLoginUI(bool allowLoginUI) {
    return Bridge::KEOpenSessionWithAllowLoginUIJni(allowLoginUI);
}

void KEFacebookAdapter::CloseSession() {
    Bridge::KECloseSessionJni();
}

void KEFacebookAdapter::SetPermissions(const engine::Array* permissions) {
    Bridge::KESetPermissionsJni(permissions);
}

bool KEFacebookAdapter::HasGranted(const std::string& permission) const {
    return Bridge::KEHasGrantedJni(permission);
}

void KEFacebookAdapter::GetUserPermission(const std::string& permission, bool flag) {
    Bridge::KEGetUserPermissionJni(permission, flag);
}

// Profile and friends.

void KEFacebookAdapter::PopulateUserDetails() {
    Bridge::KEPopulateUserDetailsJni();
}

std::string KEFacebookAdapter::GetUserID() const {
    return Bridge::KEGetUserIDJni();
}

std::string KEFacebookAdapter::GetUserName() const {
    return Bridge::KEGetUserNameJni();
}

std::string KEFacebookAdapter::GetFirstName() const {
    return Bridge::KEGetFirstNameJni();
}

std::string KEFacebookAdapter::GetLastName() const {
    return Bridge::KEGetLastNameJni();
}

std::string KEFacebookAdapter::GetEmail() const {
    return Bridge::KEGetEmailJni();
}

std::string KEFacebookAdapter::GetAccessToken() const {
    return Bridge::KEGetAccessTokenJni();
}

std::string KEFacebookAdapter::GetGender() const {
    return Bridge::KEGetGenderJni();
}

// The argument is ignored; the bridge call takes none, so passing a different text changes
// nothing.
void KEFacebookAdapter::SaveUserProfilePicture(const std::string&) {
    Bridge::KESaveUserProfilePictureJni();
}

void KEFacebookAdapter::SaveFriendsProfilePicture() {
    Bridge::KESaveFriendsProfilePictureJni();
}

void KEFacebookAdapter::PopulateFriendsDetails() {
    Bridge::KEPopulateFriendsDetailsJni();
}

void KEFacebookAdapter::PopulatePlayingFriendsDetails() {
    Bridge::KEPopulatePlayingFriendsDetailsJni();
}

// Refreshes friendsCount_ as a side effect. GetFriendsCount stays at 0 until this or
// GetFriendsName has run, and PopulateFriendsDetails alone does not change it.
std::vector<std::string> KEFacebookAdapter::GetFriendsData() {
    std::vector<std::string> friends = Bridge::KEGetFriendsDataJni();
    friendsCount_ = static_cast<std::int32_t>(friends.size());
    return friends;
}

// Shares friendsCount_ with GetFriendsData, so the count always belongs to whichever of the two
// lists was fetched last.
std::vector<std::string> KEFacebookAdapter::GetFriendsName() {
    std::vector<std::string> friends = Bridge::KEGetFriendsNameJni();
    friendsCount_ = static_cast<std::int32_t>(friends.size());
    return friends;
}

void KEFacebookAdapter::PopulateNonPlayingFriendsDetails() {
    Bridge::KEPopulateNonPlayingFriendsDetailsJni();
}

// The index goes to the bridge as given, without a range check here; GetNonPlayingFriendsCount
// supplies the matching count.
std::string KEFacebookAdapter::GetNonPlayingFriendsName(std::int32_t index) const {
    return Bridge::KEGetNonPlayingFriendsNameJni(index);
}

std::string KEFacebookAdapter::GetNonPlayingFriendsID(std::int32_t index) const {
    return Bridge::KEGetNonPlayingFriendsIDJni(index);
}

std::int32_t KEFacebookAdapter::GetNonPlayingFriendsCount() const {
    return Bridge::KEGetNonPlayingFriendsCountJni();
}

void KEFacebookAdapter::PopulateInvitableFriendsDetails() {
    Bridge::KEPopulateInvitableFriendsDetailsJni();
}

std::string KEFacebookAdapter::GetInvitableFriendsName(std::int32_t index) const {
    return Bridge::KEGetInvitableFriendsNameJni(index);
}

std::string KEFacebookAdapter::GetInvitableFriendsID(std::int32_t index) const {
    return Bridge::KEGetInvitableFriendsIDJni(index);
}

std::int32_t KEFacebookAdapter::GetInvitableFriendsCount() const {
    return Bridge::KEGetInvitableFriendsCountJni();
}

// Publishing.

void KEFacebookAdapter::PublishToFeedInBackground(const engine::Dictionary* post) {
    Bridge::KEPublishToFeedInBackgroundJni(post);
}

void KEFacebookAdapter::PublishToFeed(const engine::Dictionary* post) {
    Bridge::KEPublishToFeedJni(post);
}

// The caller's link is published unchanged, whereas PostOpenGraphStoryBoardInFB assembles one from
// its parts.
void KEFacebookAdapter::PostCustomOpenGraphStoryBoardInFB(const std::string& storyNamespace,
                                                          const std::string& object,
                                                          const std::string& action,
                                                          const std::string& objectLink) {
    Bridge::KEPublishOpenGraphStoryJNI(graphPath(storyNamespace, action), object, objectLink);
}

void KEFacebookAdapter::PostOpenGraphStoryExplicit(const std::string& storyNamespace,
                                                   const std::string& object, const std::string& action,
                                                   const std::string& objectLink,
                                                   const std::string& message) {
    engine::log(engine::LogPriority::Debug, "LMRFB", "*********Inside PostOpenGraphStoryExplicit");
    Bridge::KEPublishOpenGraphStoryExplicitJNI(graphPath(storyNamespace, action), object, objectLink,
                                               message);
}

void KEFacebookAdapter::PostOpenGraphStoryBoardInFB(const std::string& storyNamespace,
                                                    const std::string& baseLink, const std::string& object,
                                                    const std::string& action,
                                                    const std::string& actionSuffix,
                                                    const std::string& pictureLink) {
    // The suffix only refines the actionType sent in the link: "win" with "gold" gives "win_gold",
    // and an empty suffix leaves "win" without a trailing underscore. The graph path below still
    // uses the bare action.
    const std::string actionType = actionSuffix.empty() ? action : action + "_" + actionSuffix;
    using lumora::LMRString;
    // The player name, picture link and action type are percent-encoded because a raw "&" or space
    // in one of them would break up the query. baseLink is joined as it stands, so its final slash
    // has to come from the caller.
    const std::string link = baseLink +
                             "action/action.php?playerName=" + LMRString::percentEncoded(GetUserName()) +
                             "&imageURL=" + LMRString::percentEncoded(pictureLink) +
                             "&actionType=" + LMRString::percentEncoded(actionType);
    Bridge::KEPublishOpenGraphStoryJNI(graphPath(storyNamespace, action), object, link);
}

// Requests, gifts and likes.

void KEFacebookAdapter::SendFrictionlessRequestToSelectedFriends(const char* message,
                                                                 const engine::Array* friendIds) {
    Bridge::KESendFrictionlessRequestToSelectedFriendsJni(message ? message : "", friendIds);
}

void KEFacebookAdapter::SendRequestToSelectedFriends(const char* message, const engine::Array* friendIds) {
    Bridge::KESendRequestToSelectedFriendsJni(message ? message : "", friendIds);
}

void KEFacebookAdapter::SendRequest(const char* message) {
    Bridge::KESendRequestJni(message ? message : "");
}

// Uses the same bridge request as SendRequest; a std::string cannot be null, so no fallback text
// is needed.
void KEFacebookAdapter::InviteFriends(const std::string& message) {
    Bridge::KESendRequestJni(message);
}

void KEFacebookAdapter::SendGiftRequest(const std::string& first, const std::string& second,
                                        const engine::Array* nonGiftableIds) {
    Bridge::KESendGiftRequestWithNonGiftableFriendsJNI(first, second, nonGiftableIds);
}

// Returns nothing itself: getAppRequests shows new records only after the loaded notification has
// run RequestsLoaded.
void KEFacebookAdapter::GetAllAppRequests() {
    Bridge::KEGetAllAppRequestsJNI();
}

// Asks the bridge rather than measuring appRequests_, so the two need not agree at every moment.
std::int32_t KEFacebookAdapter::GetAppRequestCount() const {
    return Bridge::KEGetAppRequestCountJni();
}

void KEFacebookAdapter::GetUserPageLikes() {
    Bridge::KEGetUserPageLikesJni();
}

bool KEFacebookAdapter::GetUserPageLikeStatus(const std::string& page) const {
    return Bridge::KEGetUserPageLikeStatusJni(page);
}

void KEFacebookAdapter::ShowFBLikeButton(const std::string& pageLink, float x, float y) {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    // One design unit becomes twice the resolution factor in pixels, and the screen offset is
    // added unscaled. With a factor of 1.5, an offset of 10 and x = 100, the result is 10 + 3 *
    // 100 = 310; the cast then drops any fraction.
    const float factor = 2.0f * settings->getResolutionHandler();
    const auto xPixels =
        static_cast<std::int32_t>(static_cast<float>(settings->getscreenWidthOffset()) + factor * x);
    const auto yPixels =
        static_cast<std::int32_t>(static_cast<float>(settings->getscreenHeightOffset()) + factor * y);
    Bridge::KEShowFBLikeButtonJni(pageLink, xPixels, yPixels);
}

void KEFacebookAdapter::HideFBLikeButton() {
    Bridge::KEHideFBLikeButtonJni();
}

// App events and ads.

void KEFacebookAdapter::FbLogPurchase(double amount, const std::string& currency,
                                      const std::string& contentId) {
    Bridge::KEFbLogPurchaseJni(amount, currency, contentId);
}

void KEFacebookAdapter::FbLogEvent(const std::string& eventName, double value,
                                   const engine::Dictionary* parameters) {
    Bridge::KEFbKELogEventJni(eventName, value, parameters);
}

void KEFacebookAdapter::InitializeFBAdBanner(const std::string& first, const std::string& second) {
    Bridge::KEInitializeFBAdBannerJni(first, second);
}

void KEFacebookAdapter::InitializeFBInterstitial(const std::string& first, const std::string& second) {
    Bridge::KEInitializeFBInterstitialJni(first, second);
}

void KEFacebookAdapter::ShowFBBanner(bool flag) {
    Bridge::KEShowFBBannerJni(flag);
}

void KEFacebookAdapter::HideFBBanner() {
    Bridge::KEHideFBBannerJni();
}

void KEFacebookAdapter::ShowFBInterstitial() {
    Bridge::KEShowFBInterstitialJni();
}

// The lists.

void KEFacebookAdapter::InviteSucceeded(engine::Object* ids) {
    replaceTexts(invitedFriends_, ids);
}

void KEFacebookAdapter::GiftSucceeded(engine::Object* ids) {
    replaceTexts(giftedFriends_, ids);
}

// Replaces the earlier records even when the payload is null or not an array, which leaves the
// list empty. Unlike replaceTexts it keeps elements of any type, so readers must check what each
// record is.
void KEFacebookAdapter::RequestsLoaded(engine::Object* requests) {
    appRequests_->removeAllObjects();
    const auto* records = dynamic_cast<const engine::Array*>(requests);
    if (records == nullptr) {
        return;
    }
    for (engine::Object* record : *records) {
        appRequests_->addObject(record);
    }
}

// Empties the arrays in place instead of making new ones, so pointers obtained from the getters
// stay valid and the observers remain registered.
void KEFacebookAdapter::Reset() {
    friendsCount_ = 0;
    appRequests_->removeAllObjects();
    invitedFriends_->removeAllObjects();
    giftedFriends_->removeAllObjects();
    Bridge::ResetForTesting();
}

}  // namespace kestrane
