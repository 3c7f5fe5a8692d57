/*
 * Carries calls from the game into static methods of one Java class and turns that class's reports
 * back into notifications. Outgoing functions pair a method name with a JNI signature and go
 * through JavaPart, in many cases by way of the small helpers at the top. Incoming callbacks
 * either post an event at once or first update BridgeState, which holds the picture path, pending
 * requests and gifted ids under one mutex. Requests arrive in steps: one callback empties the
 * list, another adds a request per call, and a third posts the collected list. RegisterNatives
 * binds the callbacks to their Java names.
 */
#include "studio/services/platform/KEFacebookBridge.h"

#include <deque>
#include <mutex>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/java/JavaArguments.h"
#include "engine/java/JavaNatives.h"
#include "engine/java/JavaPart.h"
#include "engine/platform/Log.h"
#include "studio/services/platform/KEFacebookEvents.h"

namespace kestrane {
namespace {

using engine::JavaPart;
using engine::JavaValue;

constexpr const char* kClass = KEFacebookBridge::kJavaClass;
constexpr const char* kTag = "LMRFB";
constexpr const char* kTextArray = "[Ljava/lang/String;";

JavaValue text(const std::string& value) {
    return JavaValue::text(value);
}

// The signature has to describe the Java method exactly, and the arguments have to follow it in
// number, order and kind, since the compiler checks none of this. The defaults fit a method that
// takes nothing and returns nothing, so such callers pass the name alone.
void callVoid(const char* method, const std::string& signature = "()V",
              const std::vector<JavaValue>& arguments = {}) {
    JavaPart::callStaticVoid(kClass, method, signature, arguments);
}

std::string callText(const char* method) {
    return JavaPart::callStaticText(kClass, method, "()Ljava/lang/String;");
}

// Serves the getters that read one entry of a Java-side list; the index is passed on as it is,
// with no range check on this side.
std::string callTextAt(const char* method, std::int32_t index) {
    return JavaPart::callStaticText(kClass, method, "(I)Ljava/lang/String;", {JavaValue::integer(index)});
}

std::int32_t callInt(const char* method) {
    return JavaPart::callStaticInt(kClass, method, "()I");
}

// The line goes through "%s" rather than serving as the format itself, so a percent sign in it is
// printed and not read as a conversion.
void debugLine(const char* line) {
    engine::log(engine::LogPriority::Debug, kTag, "%s", line);
}

// One app request as Java reported it. nativeGetRequestCallBack fills it by position, and all four
// fields are strings, so reordering them here would still compile but put values under the wrong
// keys.
struct Request {
    std::string name, id, message, requestId;
};

// What the callbacks keep between calls; one mutex, never held while posting.
struct BridgeState {
    // Guards the three fields below. It is not recursive, so a function that holds it must not
    // call another one that locks it.
    std::mutex mutex;
    // Empty until the first nativeImageCallBack; each later report replaces it.
    std::string picturePath;
    // Filled one by one by nativeGetRequestCallBack and emptied by
    // nativeGetRequestResponseCallBack. Posting the list leaves it in place.
    std::deque<Request> pendingRequests;
    // Grows across calls of nativeGiftedCallBack, repeated ids included; outside of tests only the
    // cap removes entries.
    std::deque<std::string> giftedIds;
};

// C++ initialises a local static once even when several threads arrive together, so the first use
// may come from either the GL thread or a Java thread.
BridgeState& state() {
    static BridgeState* shared = new BridgeState();  // callbacks may come while the process ends
    return *shared;
}

// Drops the oldest entries past the cap, with one log line for the lot.
template <typename T>
void capOldest(std::deque<T>& kept, const char* what) {
    // A list of exactly kMaxKept entries is left alone. Callers hold the state mutex, because this
    // both reads and changes the shared deque.
    if (kept.size() <= KEFacebookBridge::kMaxKept) {
        return;
    }
    // New entries are added at the back, so the front holds the oldest. With 10003 entries and a
    // cap of 10000, dropped is 3 and the first three go. Once the pending requests are full, each
    // further one pushes out one entry and writes its own warning.
    const std::size_t dropped = kept.size() - KEFacebookBridge::kMaxKept;
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(dropped));
    engine::log(engine::LogPriority::Warn, kTag, "%zu oldest %s dropped past %zu", dropped, what,
                KEFacebookBridge::kMaxKept);
}

// Payloads are made off the GL thread, so never autoreleased: the notification holds the only
// reference once posted.
void post(const std::string& name) {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(name);
}

// Takes over the caller's reference: the payload must be freshly made and must not be touched
// after this call. The release has to follow the post, since releasing first could destroy the
// object before the notification has hold of it.
void postGiving(const std::string& name, engine::Object* payload) {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, payload);
    payload->release();
}

// Returns an array the caller owns, ready to hand to postGiving. An empty list gives an empty
// array, not null.
engine::Array* newIdArray(const std::vector<std::string>& ids) {
    auto* array = new engine::Array();
    array->reserve(ids.size());
    for (const std::string& id : ids) {
        auto* string = new engine::String(id);
        array->addObject(string);
        // The array keeps its own reference from addObject, so the one from new is given up here;
        // without this each string would leak.
        string->release();
    }
    return array;
}

}  // namespace

// Session and permissions.

bool KEFacebookBridge::KEIsLoggedInJni() {
    debugLine("[LMRFB] KEIsLoggedInJni");
    return JavaPart::callStaticBoolean(kClass, "IsLoggedIn", "()Z");
}

bool KEFacebookBridge::KEIsCashedTokenLoadedJni() {
    debugLine("[LMRFB] KEIsCashedTokenLoadedJni");
    return JavaPart::callStaticBoolean(kClass, "IsCashedTokenLoaded", "()Z");
}

bool KEFacebookBridge::KEOpenSessionWithAllowLoginUIJni(bool allowLoginUI) {
    debugLine("[LMRFB] OpenSessionWithAllowLoginUI");
    return JavaPart::callStaticBoolean(kClass, "OpenSessionWithAllowLoginUI", "(Z)Z",
                                       {JavaValue::boolean(allowLoginUI)});
}

void KEFacebookBridge::KECloseSessionJni() {
    callVoid("CloseSession");
}

void KEFacebookBridge::KESetPermissionsJni(const engine::Array* permissions) {
    // The signature comes out as "([Ljava/lang/String;)V", a single String array and no result.
    callVoid("SetPermissions", std::string("(") + kTextArray + ")V",
             {engine::JavaArguments::textArray(permissions)});
}

bool KEFacebookBridge::KEHasGrantedJni(const std::string& permission) {
    return JavaPart::callStaticBoolean(kClass, "HasGranted", "(Ljava/lang/String;)Z", {text(permission)});
}

void KEFacebookBridge::KEGetUserPermissionJni(const std::string& permission, bool flag) {
    callVoid("GetUserPermission", "(Ljava/lang/String;Z)V", {text(permission), JavaValue::boolean(flag)});
}

// Profile and friends.

void KEFacebookBridge::KEPopulateUserDetailsJni() {
    callVoid("PopulateUserDetails");
}

std::string KEFacebookBridge::KEGetUserIDJni() {
    return callText("GetUserID");
}

std::string KEFacebookBridge::KEGetUserNameJni() {
    return callText("GetUserName");
}

std::string KEFacebookBridge::KEGetFirstNameJni() {
    return callText("GetFirstName");
}

std::string KEFacebookBridge::KEGetLastNameJni() {
    return callText("GetLastName");
}

std::string KEFacebookBridge::KEGetEmailJni() {
    return callText("GetEmail");
}

std::string KEFacebookBridge::KEGetAccessTokenJni() {
    return callText("GetAccessToken");
}

std::string KEFacebookBridge::KEGetGenderJni() {
    return callText("GetGender");
}

void KEFacebookBridge::KESaveUserProfilePictureJni() {
    callVoid("SaveUserProfilePicture");
}

void KEFacebookBridge::KESaveFriendsProfilePictureJni() {
    callVoid("SaveFriendsProfilePicture");
}

void KEFacebookBridge::KEPopulateFriendsDetailsJni() {
    callVoid("PopulateFriendsDetails");
}

void KEFacebookBridge::KEPopulatePlayingFriendsDetailsJni() {
    callVoid("PopulatePlayingFriendsDetails");
}

std::vector<std::string> KEFacebookBridge::KEGetFriendsDataJni() {
    return JavaPart::callStaticTextArray(kClass, "GetFriendsData", std::string("()") + kTextArray);
}

std::vector<std::string> KEFacebookBridge::KEGetFriendsNameJni() {
    return JavaPart::callStaticTextArray(kClass, "GetFriendsName", std::string("()") + kTextArray);
}

std::int32_t KEFacebookBridge::KEGetFriendsCountJni() {
    return callInt("GetFriendsCount");
}

void KEFacebookBridge::KEPopulateNonPlayingFriendsDetailsJni() {
    callVoid("PopulateNonPlayingFriendsDetails");
}

std::string KEFacebookBridge::KEGetNonPlayingFriendsNameJni(std::int32_t index) {
    return callTextAt("GetNonPlayingFriendsName", index);
}

std::string KEFacebookBridge::KEGetNonPlayingFriendsIDJni(std::int32_t index) {
    return callTextAt("GetNonPlayingFriendsID", index);
}

// Count, name and id are separate calls into Java with nothing held between them, so they fit
// together only while the Java-side list stays unchanged. The invitable friends below work the
// same way.
std::int32_t KEFacebookBridge::KEGetNonPlayingFriendsCountJni() {
    return callInt("GetNonPlayingFriendsCount");
}

void KEFacebookBridge::KEPopulateInvitableFriendsDetailsJni() {
    callVoid("PopulateInvitableFriendsDetails");
}

std::string KEFacebookBridge::KEGetInvitableFriendsNameJni(std::int32_t index) {
    return callTextAt("GetInvitableFriendsName", index);
}

std::string KEFacebookBridge::KEGetInvitableFriendsIDJni(std::int32_t index) {
    return callTextAt("GetInvitableFriendsID", index);
}

std::int32_t KEFacebookBridge::KEGetInvitableFriendsCountJni() {
    return callInt("GetInvitableFriendsCount");
}

void KEFacebookBridge::KERemoveImageJni(const std::string& path) {
    callVoid("RemoveImage", "(Ljava/lang/String;)V", {text(path)});
}

std::string KEFacebookBridge::KEGetImagePathJni() {
    // The returned string is copied before the lock is released, so a Java thread storing a new
    // path cannot change it halfway through the read.
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().picturePath;
}

// Publishing.

void KEFacebookBridge::KEPublishToFeedInBackgroundJni(const engine::Dictionary* post) {
    // The dictionary is split so that a key and its value sit at the same index in the two arrays;
    // they must be passed in this order, because both have the same type and a swap would still
    // match the signature. Inside this body the parameter post hides the helper of that name.
    const auto [keys, values] = engine::JavaArguments::keysAndValues(post);
    callVoid("PublishToFeedInBackground", std::string("(") + kTextArray + kTextArray + ")V", {keys, values});
}

void KEFacebookBridge::KEPublishToFeedJni(const engine::Dictionary* post) {
    const auto [keys, values] = engine::JavaArguments::keysAndValues(post);
    callVoid("PublishToFeed", std::string("(") + kTextArray + kTextArray + ")V", {keys, values});
}

void KEFacebookBridge::KEPublishOpenGraphStoryJNI(const std::string& graphPath, const std::string& object,
                                                  const std::string& link) {
    // The Java name keeps its KE prefix here and in the explicit variant below, while the other
    // methods called from this class go without it.
    callVoid("KEPublishOpenGraphStory", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {text(graphPath), text(object), text(link)});
}

void KEFacebookBridge::KEPublishOpenGraphStoryExplicitJNI(const std::string& graphPath,
                                                          const std::string& object, const std::string& link,
                                                          const std::string& message) {
    // Uses callStatic directly because its result can be tested, whereas callVoid gives nothing
    // back. The debug line is thus written only when that result counts as true.
    const auto called =
        JavaPart::callStatic(kClass, "KEPublishOpenGraphStoryExplicit",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                             {text(graphPath), text(object), text(link), text(message)});
    if (called) {
        debugLine("*********Inside jni publish Explicit");
    }
}

// Requests, gifts and likes.

void KEFacebookBridge::KESendRequestJni(const std::string& message) {
    // The Java method is called Invite, so a search for the C++ name will not find it on the Java
    // side.
    callVoid("Invite", "(Ljava/lang/String;)V", {text(message)});
}

void KEFacebookBridge::KESendRequestToSelectedFriendsJni(const std::string& message,
                                                         const engine::Array* friendIds) {
    callVoid("SendRequestToSelectedFriends", std::string("(Ljava/lang/String;") + kTextArray + ")V",
             {text(message), engine::JavaArguments::textArray(friendIds)});
}

void KEFacebookBridge::KESendFrictionlessRequestToSelectedFriendsJni(const std::string& message,
                                                                     const engine::Array* friendIds) {
    callVoid("SendFrictionlessRequestToSelectedFriends",
             std::string("(Ljava/lang/String;") + kTextArray + ")V",
             {text(message), engine::JavaArguments::textArray(friendIds)});
}

void KEFacebookBridge::KESendGiftRequestJNI(const std::string& first, const std::string& second,
                                            const std::string& giftableFriends) {
    // Shares the Java name SendGiftRequest with the function below. Only the signature tells the
    // two overloads apart: the third parameter is a String here and a String array there.
    callVoid("SendGiftRequest", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {text(first), text(second), text(giftableFriends)});
}

void KEFacebookBridge::KESendGiftRequestWithNonGiftableFriendsJNI(const std::string& first,
                                                                  const std::string& second,
                                                                  const engine::Array* nonGiftableIds) {
    callVoid("SendGiftRequest", std::string("(Ljava/lang/String;Ljava/lang/String;") + kTextArray + ")V",
             {text(first), text(second), engine::JavaArguments::textArray(nonGiftableIds)});
}

void KEFacebookBridge::KESendRequestForGiftJNI(const std::string& first, const std::string& second) {
    callVoid("SendRequestForGift", "(Ljava/lang/String;Ljava/lang/String;)V", {text(first), text(second)});
}

// Calling the parameter text, as the header does, would hide the helper text() that the body
// needs.
void KEFacebookBridge::KEClearOneGiftRequestJNI(const std::string& value) {
    callVoid("ClearOneGiftRequest", "(Ljava/lang/String;)V", {text(value)});
}

void KEFacebookBridge::KEGetAllAppRequestsJNI() {
    callVoid("GetAllAppRequests");
}

std::int32_t KEFacebookBridge::KEGetAppRequestCountJni() {
    return callInt("GetAppRequestCount");
}

void KEFacebookBridge::KEGetUserPageLikesJni() {
    callVoid("GetUserPageLikes");
}

bool KEFacebookBridge::KEGetUserPageLikeStatusJni(const std::string& page) {
    // The Java name differs in word order from the C++ one, so the two have to be matched by this
    // string.
    return JavaPart::callStaticBoolean(kClass, "GetUserLikeStatusOfPage", "(Ljava/lang/String;)Z",
                                       {text(page)});
}

void KEFacebookBridge::KEShowFBLikeButtonJni(const std::string& pageLink, std::int32_t x, std::int32_t y) {
    // x and y are both plain ints in the signature, so swapping them would go unnoticed by the
    // compiler and by the JNI lookup alike.
    callVoid("ShowFBLikeButton", "(Ljava/lang/String;II)V",
             {text(pageLink), JavaValue::integer(x), JavaValue::integer(y)});
}

void KEFacebookBridge::KEHideFBLikeButtonJni() {
    callVoid("HideFBLikeButton");
}

// App events and ads.

void KEFacebookBridge::KEFbLogPurchaseJni(double amount, const std::string& currency,
                                          const std::string& contentId) {
    // The amount travels as a Java double, the D at the head of the signature, and the two texts
    // follow in the order of the C++ parameters.
    callVoid("FbLogPurchase", "(DLjava/lang/String;Ljava/lang/String;)V",
             {JavaValue::doubleFloating(amount), text(currency), text(contentId)});
}

void KEFacebookBridge::KEFbKELogEventJni(const std::string& eventName, double value,
                                         const engine::Dictionary* parameters) {
    const auto [keys, values] = engine::JavaArguments::keysAndValues(parameters);
    // The Java order is not the C++ order: the keys and values come first, then the event name,
    // then the number. The signature reads
    // "([Ljava/lang/String;[Ljava/lang/String;Ljava/lang/String;D)V", and the argument list must
    // keep to it.
    callVoid("FbLogEvent", std::string("(") + kTextArray + kTextArray + "Ljava/lang/String;D)V",
             {keys, values, text(eventName), JavaValue::doubleFloating(value)});
}

void KEFacebookBridge::KEInitializeFBAdBannerJni(const std::string& first, const std::string& second) {
    callVoid("InitializeFBAdBanner", "(Ljava/lang/String;Ljava/lang/String;)V", {text(first), text(second)});
}

void KEFacebookBridge::KEInitializeFBInterstitialJni(const std::string& first, const std::string& second) {
    callVoid("InitializeFBInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V",
             {text(first), text(second)});
}

void KEFacebookBridge::KEShowFBBannerJni(bool flag) {
    callVoid("ShowFBBanner", "(Z)V", {JavaValue::boolean(flag)});
}

void KEFacebookBridge::KEHideFBBannerJni() {
    callVoid("HideFBBanner");
}

void KEFacebookBridge::KEShowFBInterstitialJni() {
    callVoid("ShowFBInterstitial");
}

// Native callbacks.

void KEFacebookBridge::nativeLogInSuccessCallBack() {
    postGiving(KEFacebookEvents::FBSessionLoginSuccess(), new engine::String("true"));
}

// Posts the same event and payload as nativeLogInSuccessCallBack. Listeners cannot tell the two
// apart, and if Java reports both they are notified twice.
void KEFacebookBridge::nativeSessionStateOpenedCallBack() {
    postGiving(KEFacebookEvents::FBSessionLoginSuccess(), new engine::String("true"));
}

void KEFacebookBridge::nativeLogInFailCallBack() {
    // The payload is the text "false", not a boolean object, matching the "true" that goes with
    // the success event.
    postGiving(KEFacebookEvents::FBSessionLoginFail(), new engine::String("false"));
}

void KEFacebookBridge::nativeUserDetailsCallBack() {
    post(KEFacebookEvents::FBUserDataRecievedNotification());
}

void KEFacebookBridge::nativeFriendsCallBack() {
    post(KEFacebookEvents::FBFriendsDataReceivedNotification());
}

void KEFacebookBridge::nativeNonPlayingFriendsCallBack() {
    post(KEFacebookEvents::FBNonPlayingFriendsDataReceivedNotification());
}

void KEFacebookBridge::nativeInvitableFriendsCallBack() {
    post(KEFacebookEvents::FBInvitableFriendsDataReceivedNotification());
}

// Collects the text in front of each comma. For "a,b," it finds the comma at 1 and takes "a",
// moves start to 2, finds the comma at 3 and takes "b", then stops. "a,b" without the final comma
// yields only "a", and two commas in a row yield an empty id.
void KEFacebookBridge::nativeInvitedCallBack(const std::string& ids) {
    std::vector<std::string> invited;
    std::size_t start = 0;
    // The loop step searches from start, which the body has just moved past the comma; searching
    // from the comma itself would find it again forever.
    for (std::size_t comma = ids.find(','); comma != std::string::npos; comma = ids.find(',', start)) {
        invited.push_back(ids.substr(start, comma - start));
        start = comma + 1;
    }
    // Posted even when no id was found, with an empty array as payload.
    postGiving(KEFacebookEvents::FBInviteSuccessNotification(), newIdArray(invited));
}

// Walks backwards, so ids come out last first. For ",a,b" end starts at 4, the comma at 2 gives
// "b", then end is 2 and the comma at 0 gives "a". That comma sets end to 0, which ends the loop.
void KEFacebookBridge::nativeGiftedCallBack(const std::string& ids) {
    std::vector<std::string> found;
    std::size_t end = ids.size();
    // The test keeps end - 1 from wrapping around at zero, which would make rfind start again from
    // the back of the string.
    while (end > 0) {
        const std::size_t comma = ids.rfind(',', end - 1);
        if (comma == std::string::npos) {
            break;
        }
        found.push_back(ids.substr(comma + 1, end - comma - 1));
        end = comma;
    }
    // A copy of the whole kept list, ids from earlier calls included, and not just those found
    // now. It is taken inside the lock so that the array can be built and posted outside it.
    std::vector<std::string> all;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        std::deque<std::string>& gifted = state().giftedIds;
        gifted.insert(gifted.end(), found.begin(), found.end());
        // Runs after the insert and before the copy, so the posted list never exceeds kMaxKept
        // either.
        capOldest(gifted, "gifted ids");
        all.assign(gifted.begin(), gifted.end());
    }
    postGiving(KEFacebookEvents::FBAppRequestSuccessNotification(), newIdArray(all));
}

void KEFacebookBridge::nativePublishedCallBack() {
    post(KEFacebookEvents::FBFeedPublishSuccessNotification());
}

void KEFacebookBridge::nativeImageCallBack(const std::string& path) {
    {
        // The path is stored before the event is posted, so a listener that then calls
        // KEGetImagePathJni finds this path or a newer one. The inner block ends the lock first: a
        // listener run during the post that asked for the path would otherwise wait on a mutex its
        // own thread holds.
        std::lock_guard<std::mutex> lock(state().mutex);
        state().picturePath = path;
    }
    post(KEFacebookEvents::FBUserImageReceivedNotification());
}

// Starts a new round by dropping what the previous one collected. It posts nothing; listeners hear
// of requests through nativeGotRequestsCallBack.
void KEFacebookBridge::nativeGetRequestResponseCallBack() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().pendingRequests.clear();
}

void KEFacebookBridge::nativeGetRequestCallBack(const std::string& name, const std::string& id,
                                                const std::string& message, const std::string& requestId) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // The four texts fill Request by position, in the order its fields are declared.
    state().pendingRequests.push_back({name, id, message, requestId});
    capOldest(state().pendingRequests, "pending requests");
}

// Ends a round by posting an array with one dictionary per pending request, oldest first. The
// pending list is copied and not emptied, so a second call without
// nativeGetRequestResponseCallBack in between posts the same requests again. With none pending,
// the array is empty.
void KEFacebookBridge::nativeGotRequestsCallBack() {
    std::vector<Request> requests;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Copying lets the lock go before the objects are built, so other callbacks are not held
        // up and the loop below works on data no other thread can change.
        requests.assign(state().pendingRequests.begin(), state().pendingRequests.end());
    }
    auto* records = new engine::Array();
    records->reserve(requests.size());
    for (const Request& request : requests) {
        auto* record = new engine::Dictionary();
        // Pairs each dictionary key with a pointer to its field, which spares copying the strings.
        // The pointers stay valid because requests outlives the loop. Listeners look values up by
        // these exact keys; note "request_id" for the field requestId.
        const std::pair<const char*, const std::string*> fields[] = {{"name", &request.name},
                                                                     {"id", &request.id},
                                                                     {"message", &request.message},
                                                                     {"request_id", &request.requestId}};
        for (const auto& [key, value] : fields) {
            auto* string = new engine::String(*value);
            record->setObject(string, key);
            string->release();
        }
        records->addObject(record);
        // The same ownership step as for the strings: records now keeps the dictionary, so the
        // reference from new is given up.
        record->release();
    }
    postGiving(KEFacebookEvents::FBAppRequestsLoadedNotification(), records);
}

void KEFacebookBridge::nativeClearAppRequestCallBack(const std::string& value) {
    // The payload is an LMRString here, where the other text payloads in these callbacks are
    // engine::String, so a listener has to treat it as that type.
    postGiving(KEFacebookEvents::FBClearAppRequestNotification(), new lumora::LMRString(value));
}

void KEFacebookBridge::nativeGetUserLikesRequestCallBack() {
    post(KEFacebookEvents::FBUserLikesFetchedNotification());
}

void KEFacebookBridge::nativeGetUserPermisionRequestCallBack() {
    post(KEFacebookEvents::FBUserPermisionFetchedNotification());
}

void KEFacebookBridge::nativeInterstitialAdLoadedCallBack() {
    // The ad callbacks take their event names from KEFacebookAudienceNetworkEvents, not from
    // KEFacebookEvents as the callbacks above do.
    post(KEFacebookAudienceNetworkEvents::KEFBInterstitialLoadedNotification());
}

void KEFacebookBridge::nativeInterstitialAdClickedCallBack() {
    post(KEFacebookAudienceNetworkEvents::KEFBInterstitialClickedNotification());
}

void KEFacebookBridge::nativeInterstitialAdClosedCallBack() {
    post(KEFacebookAudienceNetworkEvents::KEFBInterstitialClosedNotification());
}

void KEFacebookBridge::nativeInterstitialAdFailedCallBack() {
    post(KEFacebookAudienceNetworkEvents::KEFBInterstitialLoadFailNotification());
}

void KEFacebookBridge::nativeBannerLoadedCallBack() {
    post(KEFacebookAudienceNetworkEvents::KEFBBannerLoadedNotification());
}

void KEFacebookBridge::nativeBannerAdClickedCallBack() {
    post(KEFacebookAudienceNetworkEvents::KEFBBannerClickedNotification());
}

void KEFacebookBridge::nativeBannerAdFailedCallBack() {
    post(KEFacebookAudienceNetworkEvents::KEFBBannerLoadFailNotification());
}

// Binds each callback to its Java name through a small adapter that unpacks the arguments. Later
// calls do nothing, and call_once makes a thread arriving at the same time wait until the
// registration is complete.
void KEFacebookBridge::RegisterNatives() {
    static std::once_flag once;
    std::call_once(once, [] {
        using Arguments = std::vector<JavaValue>;
        // A missing argument becomes an empty string, so a call with too few arguments still
        // reaches its callback and never reads past the vector.
        const auto textAt = [](const Arguments& arguments, std::size_t i) {
            return i < arguments.size() ? arguments[i].asText() : std::string();
        };
        const auto plain = [](const char* method, void (*callback)()) {
            // The adapter captures the function pointer by value, because it is called long after
            // this function's locals are gone. It returns an empty JavaValue, as the callbacks
            // themselves have no result.
            engine::JavaNatives::registerNative(kClass, method, [callback](const Arguments&) {
                callback();
                return JavaValue();
            });
        };
        const auto oneText = [textAt](const char* method, void (*callback)(const std::string&)) {
            engine::JavaNatives::registerNative(kClass, method, [callback, textAt](const Arguments& a) {
                callback(textAt(a, 0));
                return JavaValue();
            });
        };
        // The strings are the names the Java side calls by, odd spellings included, so renaming a
        // C++ callback must leave its string alone unless the Java name changes too.
        plain("nativeLogInSuccessCallBack", &nativeLogInSuccessCallBack);
        plain("nativeSessionStateOpenedCallBack", &nativeSessionStateOpenedCallBack);
        plain("nativeLogInFailCallBack", &nativeLogInFailCallBack);
        plain("nativeUserDetailsCallBack", &nativeUserDetailsCallBack);
        plain("nativeFriendsCallBack", &nativeFriendsCallBack);
        plain("nativeNonPlayingFriendsCallBack", &nativeNonPlayingFriendsCallBack);
        plain("nativeInvitableFriendsCallBack", &nativeInvitableFriendsCallBack);
        oneText("nativeInvitedCallBack", &nativeInvitedCallBack);
        oneText("nativeGiftedCallBack", &nativeGiftedCallBack);
        plain("nativePublishedCallBack", &nativePublishedCallBack);
        oneText("nativeImageCallBack", &nativeImageCallBack);
        plain("nativeGetRequestResponseCallBack", &nativeGetRequestResponseCallBack);
        // Registered by hand because it takes four texts, which neither adapter above covers. The
        // order is name, id, message, request id.
        engine::JavaNatives::registerNative(kClass, "nativeGetRequestCallBack", [textAt](const Arguments& a) {
            nativeGetRequestCallBack(textAt(a, 0), textAt(a, 1), textAt(a, 2), textAt(a, 3));
            return JavaValue();
        });
        plain("nativeGotRequestsCallBack", &nativeGotRequestsCallBack);
        oneText("nativeClearAppRequestCallBack", &nativeClearAppRequestCallBack);
        plain("nativeGetUserLikesRequestCallBack", &nativeGetUserLikesRequestCallBack);
        plain("nativeGetUserPermisionRequestCallBack", &nativeGetUserPermisionRequestCallBack);
        plain("nativeInterstitialAdLoadedCallBack", &nativeInterstitialAdLoadedCallBack);
        plain("nativeInterstitialAdClickedCallBack", &nativeInterstitialAdClickedCallBack);
        plain("nativeInterstitialAdClosedCallBack", &nativeInterstitialAdClosedCallBack);
        plain("nativeInterstitialAdFailedCallBack", &nativeInterstitialAdFailedCallBack);
        plain("nativeBannerLoadedCallBack", &nativeBannerLoadedCallBack);
        plain("nativeBannerAdClickedCallBack", &nativeBannerAdClickedCallBack);
        plain("nativeBannerAdFailedCallBack", &nativeBannerAdFailedCallBack);
    });
}

// Clears the kept data under one lock, so no callback sees it half reset. Registered natives stay
// registered, and a later RegisterNatives still does nothing.
void KEFacebookBridge::ResetForTesting() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().picturePath.clear();
    state().pendingRequests.clear();
    state().giftedIds.clear();
}

}  // namespace kestrane
