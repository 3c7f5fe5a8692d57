// The social network's native callbacks as the Java side calls them: from the Java part's thread,
// queued, and delivered on the GL thread at the next frame, with their payloads; the bridge's kept
// lists and their caps; the adapter's three lists filled before any other observer hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/java/JavaNatives.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEFacebookBridge.h"
#include "studio/services/platform/KEFacebookEvents.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::JavaValue;
using kestrane::KEFacebookAdapter;
using kestrane::KEFacebookAudienceNetworkEvents;
using kestrane::KEFacebookBridge;
using kestrane::KEFacebookEvents;

std::vector<std::string> allNames() {
    return {KEFacebookEvents::FBSessionLoginSuccess(),
            KEFacebookEvents::FBSessionLoginFail(),
            KEFacebookEvents::FBUserDataRecievedNotification(),
            KEFacebookEvents::FBFriendsDataReceivedNotification(),
            KEFacebookEvents::FBNonPlayingFriendsDataReceivedNotification(),
            KEFacebookEvents::FBInvitableFriendsDataReceivedNotification(),
            KEFacebookEvents::FBInviteSuccessNotification(),
            KEFacebookEvents::FBAppRequestSuccessNotification(),
            KEFacebookEvents::FBFeedPublishSuccessNotification(),
            KEFacebookEvents::FBUserImageReceivedNotification(),
            KEFacebookEvents::FBAppRequestsLoadedNotification(),
            KEFacebookEvents::FBUserLikesFetchedNotification(),
            KEFacebookEvents::FBUserPermisionFetchedNotification(),
            KEFacebookEvents::FBClearAppRequestNotification(),
            KEFacebookAudienceNetworkEvents::KEFBBannerLoadedNotification(),
            KEFacebookAudienceNetworkEvents::KEFBBannerLoadFailNotification(),
            KEFacebookAudienceNetworkEvents::KEFBBannerClickedNotification(),
            KEFacebookAudienceNetworkEvents::KEFBInterstitialLoadedNotification(),
            KEFacebookAudienceNetworkEvents::KEFBInterstitialLoadFailNotification(),
            KEFacebookAudienceNetworkEvents::KEFBInterstitialClickedNotification(),
            KEFacebookAudienceNetworkEvents::KEFBInterstitialClosedNotification()};
}

// Every delivery of the names as "name", "name:text" or "name:count:element|element|...", a
// dictionary element as its "key=value" entries in order.
class PayloadLog {
public:
    // The listeners write straight into entries_ through its address, so the log has to stay where
    // it was built for as long as it listens. A name passed in twice would be logged twice for
    // each delivery.
    explicit PayloadLog(const std::vector<std::string>& names) {
        for (const std::string& name : names) listeners_.push_back(new Listener(name, &entries_));
    }
    // Each listener is unsubscribed under the name it registered with before its reference is
    // given up, so the centre has no call left to make into it.
    ~PayloadLog() {
        for (Listener* listener : listeners_) {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(listener,
                                                                                      listener->name);
            listener->release();
        }
    }
    const std::vector<std::string>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    // Tries String, then Dictionary, then Array, and calls itself for what the containers hold: an
    // array of the strings a and b becomes "2:a|b". Other types become "?", and so does a null
    // pointer, because a dynamic_cast of null yields null.
    static std::string describe(const engine::Object* object) {
        if (const auto* text = dynamic_cast<const engine::String*>(object))
            return text->text();
        if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(object)) {
            std::string entries;
            for (const engine::Dictionary::Entry& entry : *dictionary) {
                entries += (entries.empty() ? "" : " ") + entry.key + "=" + describe(entry.value);
            }
            return entries;
        }
        const auto* array = dynamic_cast<const engine::Array*>(object);
        if (array == nullptr)
            return "?";
        std::string elements;
        for (std::size_t i = 0; i < array->count(); ++i)
            elements += (i ? "|" : "") + describe(array->objectAt(i));
        // The count in front separates lists whose joined text is the same: no elements gives
        // "0:", one empty string gives "1:".
        return std::to_string(array->count()) + ":" + elements;
    }
    // Subscribes itself on construction and keeps the name, because heard is given only the
    // payload and could not otherwise say which notification came.
    struct Listener : engine::Object {
        Listener(std::string listened, std::vector<std::string>* log)
            : name(std::move(listened)), entries(log) {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(this, &Listener::heard,
                                                                                   name);
        }
        void heard(engine::Object* payload) {
            // A null payload leaves the bare name, while an empty string still adds the colon, so
            // a row can tell the two apart.
            entries->push_back(payload ? name + ":" + describe(payload) : name);
        }
        std::string name;
        std::vector<std::string>* entries;
    };
    std::vector<std::string> entries_;
    std::vector<Listener*> listeners_;
};

// The adapter and the notification centre are singletons that outlive a test, so both ends of a
// test clear the adapter and empty the queue. A test runs its callbacks through callBack, then
// calls deliver to play the next frame on its own thread.
class KEFacebookBridgeTest : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        adapter()->Reset();
        deliver();
    }
    void TearDown() override {
        // Delivery comes before Reset because it can fill the adapter's lists; the other way
        // round, those ids would stay in the adapter after the test.
        deliver();
        adapter()->Reset();
        DesktopFilesTest::TearDown();
    }
    static KEFacebookAdapter* adapter() { return KEFacebookAdapter::GetInstance(); }
    static void deliver() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    }
    // The callback as the Java side calls it, on the Java part's thread; back once it has run.
    void callBack(const char* native, std::vector<std::string> texts = {}) {
        std::vector<JavaValue> arguments;
        for (std::string& text : texts) arguments.push_back(JavaValue::text(std::move(text)));
        // The arguments are captured by value, so the posted call works on its own copy.
        javaPart_->postCallback([native, arguments] {
            engine::JavaNatives::call(KEFacebookBridge::kJavaClass, native, arguments);
        });
        // On return the callback has run and its notification is queued. Consecutive callBack
        // calls therefore queue in the order they are written, and deliver cannot race them.
        javaPart_->waitForCallbacks();
    }
    // The cast is unchecked, so the array must hold nothing but String objects, as the invited and
    // gifted lists do. The order of the array is kept.
    static std::vector<std::string> texts(const engine::Array* array) {
        std::vector<std::string> found;
        for (const engine::Object* object : *array)
            found.push_back(static_cast<const engine::String*>(object)->text());
        return found;
    }
};

// The rows share one adapter and one bridge and are not independent. Gifted and request rows build
// on what earlier rows left, so moving, adding or removing one changes what later rows must
// expect.
TEST_F(KEFacebookBridgeTest, EachCallbackPostsItsNotificationAndPayloadAtTheNextFrame) {
    adapter();  // registers the natives, as the first use of the adapter does
    struct Call {
        const char* native;
        std::vector<std::string> texts;
    };
    struct Row {
        const char* what;
        std::vector<Call> calls;
        std::vector<std::string> delivered;
    };
    // Invited ids are read up to each comma: "a,b,c," gives a, b and c, "a,b,c" loses c, "," gives
    // one empty id and "abc" gives none. Each call starts a new list, so the counts do not add up
    // from row to row.
    const std::string invited = KEFacebookEvents::FBInviteSuccessNotification() + ":";
    // Gifted ids are read backwards, each being the text after a comma: ",a,b,c" gives c, b, a.
    // They are appended to those already gifted, so ",d" then delivers four. In "x," nothing
    // follows the comma and x has no comma before it, so just an empty fifth id is added.
    const std::string gifted = KEFacebookEvents::FBAppRequestSuccessNotification() + ":";
    // Both login callbacks send the same name and text, and a row that runs both hears it twice:
    // repeats in the queue are not merged.
    const std::string success = KEFacebookEvents::FBSessionLoginSuccess() + ":true";
    // clang-format off
    const std::vector<Row> rows = {
        {"both login callbacks succeed", {{"nativeLogInSuccessCallBack", {}}, {"nativeSessionStateOpenedCallBack", {}}},
         {success, success}},
        {"login fails", {{"nativeLogInFailCallBack", {}}}, {KEFacebookEvents::FBSessionLoginFail() + ":false"}},
        {"invited, each id followed by a comma", {{"nativeInvitedCallBack", {"a,b,c,"}}}, {invited + "3:a|b|c"}},
        {"invited, text after the last comma", {{"nativeInvitedCallBack", {"a,b,c"}}}, {invited + "2:a|b"}},
        {"invited, a lone comma", {{"nativeInvitedCallBack", {","}}}, {invited + "1:"}},
        {"invited, no comma", {{"nativeInvitedCallBack", {"abc"}}}, {invited + "0:"}},
        {"invited, non-BMP text whole", {{"nativeInvitedCallBack", {"\xF0\x9F\x8E\xB0" "1,"}}},
         {invited + "1:\xF0\x9F\x8E\xB0" "1"}},
        {"gifted, found from the end", {{"nativeGiftedCallBack", {",a,b,c"}}}, {gifted + "3:c|b|a"}},
        {"gifted, every id of the run", {{"nativeGiftedCallBack", {",d"}}}, {gifted + "4:c|b|a|d"}},
        {"gifted, a lone comma, text before the first", {{"nativeGiftedCallBack", {"x,"}}},
         {gifted + "5:c|b|a|d|"}},
        {"a request load",
         {{"nativeGetRequestResponseCallBack", {}},
          {"nativeGetRequestCallBack", {"Ann \"A\"", "1", "Coins!", "r1"}},
          {"nativeGetRequestCallBack", {"Ben", "2", "Play", "r2"}},
          {"nativeGotRequestsCallBack", {}}},
         {KEFacebookEvents::FBAppRequestsLoadedNotification() +
          R"(:2:name=Ann "A" id=1 message=Coins! request_id=r1|name=Ben id=2 message=Play request_id=r2)"}},
        {"a second load without a response keeps the first's records",
         {{"nativeGetRequestCallBack", {"Cy", "3", "Hi", "r3"}}, {"nativeGotRequestsCallBack", {}}},
         {KEFacebookEvents::FBAppRequestsLoadedNotification() +
          R"(:3:name=Ann "A" id=1 message=Coins! request_id=r1|name=Ben id=2 message=Play request_id=r2|)"
          R"(name=Cy id=3 message=Hi request_id=r3)"}},
        {"a cleared request", {{"nativeClearAppRequestCallBack", {"r1"}}},
         {KEFacebookEvents::FBClearAppRequestNotification() + ":r1"}},
        {"a picture", {{"nativeImageCallBack", {"/pictures/1-hd.jpeg"}}},
         {KEFacebookEvents::FBUserImageReceivedNotification()}},
        {"answers without payload",
         {{"nativeUserDetailsCallBack", {}}, {"nativeFriendsCallBack", {}}, {"nativeNonPlayingFriendsCallBack", {}},
          {"nativeInvitableFriendsCallBack", {}}, {"nativePublishedCallBack", {}},
          {"nativeGetUserLikesRequestCallBack", {}}, {"nativeGetUserPermisionRequestCallBack", {}}},
         {KEFacebookEvents::FBUserDataRecievedNotification(), KEFacebookEvents::FBFriendsDataReceivedNotification(),
          KEFacebookEvents::FBNonPlayingFriendsDataReceivedNotification(),
          KEFacebookEvents::FBInvitableFriendsDataReceivedNotification(),
          KEFacebookEvents::FBFeedPublishSuccessNotification(), KEFacebookEvents::FBUserLikesFetchedNotification(),
          KEFacebookEvents::FBUserPermisionFetchedNotification()}},
        {"ads",
         {{"nativeInterstitialAdLoadedCallBack", {}}, {"nativeInterstitialAdClickedCallBack", {}},
          {"nativeInterstitialAdClosedCallBack", {}}, {"nativeInterstitialAdFailedCallBack", {}},
          {"nativeBannerLoadedCallBack", {}}, {"nativeBannerAdClickedCallBack", {}},
          {"nativeBannerAdFailedCallBack", {}}},
         {KEFacebookAudienceNetworkEvents::KEFBInterstitialLoadedNotification(),
          KEFacebookAudienceNetworkEvents::KEFBInterstitialClickedNotification(),
          KEFacebookAudienceNetworkEvents::KEFBInterstitialClosedNotification(),
          KEFacebookAudienceNetworkEvents::KEFBInterstitialLoadFailNotification(),
          KEFacebookAudienceNetworkEvents::KEFBBannerLoadedNotification(),
          KEFacebookAudienceNetworkEvents::KEFBBannerClickedNotification(),
          KEFacebookAudienceNetworkEvents::KEFBBannerLoadFailNotification()}},
    };
    // clang-format on
    PayloadLog log(allNames());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The listeners stay subscribed for the whole table, so the entries of the row before have
        // to be emptied here.
        log.clear();
        for (const Call& call : row.calls) callBack(call.native, call.texts);
        EXPECT_TRUE(log.entries().empty());  // queued: nothing reaches the game off the GL thread
        deliver();
        EXPECT_EQ(log.entries(), row.delivered);
    }
    // The picture notification carries no payload, so the path is fetched from the bridge. It was
    // set several rows earlier and must still be there after the later callbacks and deliveries.
    EXPECT_EQ(KEFacebookBridge::KEGetImagePathJni(), "/pictures/1-hd.jpeg");
}

// Traced with a cap of 3: gifting "first" and then ",0,1,2" builds first, 2, 1, 0, and dropping
// from the front leaves 2, 1, 0. Requests 0 to 3 are appended as they come, and dropping the
// oldest leaves 1, 2, 3.
TEST_F(KEFacebookBridgeTest, PendingRequestsAndGiftedIdsKeepTheNewestTenThousand) {
    adapter();
    testing_support::LogCapture logged;
    std::string ids;
    // Each id has its comma in front, the form the gifted callback reads. This run alone fills the
    // list exactly, so it is the earlier "first" that takes it one over.
    for (std::size_t i = 0; i < KEFacebookBridge::kMaxKept; ++i) ids += "," + std::to_string(i);
    callBack("nativeGiftedCallBack", {",first"});
    callBack("nativeGiftedCallBack", {ids});
    callBack("nativeGetRequestResponseCallBack");
    // The inclusive bound sends kMaxKept + 1 records, one more than is kept.
    for (std::size_t i = 0; i <= KEFacebookBridge::kMaxKept; ++i) {
        // Called directly on the test's thread, without a post and a wait for each record. The
        // earlier callBack calls have returned, so none of this test's callbacks runs at the same
        // time.
        KEFacebookBridge::nativeGetRequestCallBack("n", std::to_string(i), "m", "r");
    }
    callBack("nativeGotRequestsCallBack");
    deliver();
    const std::vector<std::string> gifted = texts(adapter()->getGiftedFriends());
    ASSERT_EQ(gifted.size(), KEFacebookBridge::kMaxKept);
    EXPECT_EQ(gifted.front(), std::to_string(KEFacebookBridge::kMaxKept - 1));  // "first" dropped
    EXPECT_EQ(gifted.back(), "0");
    const engine::Array* requests = adapter()->getAppRequests();
    ASSERT_EQ(requests->count(), KEFacebookBridge::kMaxKept);
    const auto* oldest = static_cast<const engine::Dictionary*>(requests->objectAt(0));
    EXPECT_EQ(static_cast<const engine::String*>(oldest->objectForKey("id"))->text(), "1");
    // Each list went over its cap once, by one entry, so each message must appear exactly once.
    EXPECT_EQ(logged.count("oldest gifted ids dropped"), 1u);
    EXPECT_EQ(logged.count("oldest pending requests dropped"), 1u);
}

// The adapter heard first: another observer of the same notification finds the lists already new.
TEST_F(KEFacebookBridgeTest, TheAdaptersListsAreNewWhenOtherObserversHear) {
    adapter();
    // Reads the adapter's lists inside its own callback. Reading them after deliver would not tell
    // whether the adapter was updated before or after this observer was called.
    struct Counter : engine::Object {
        void heard(engine::Object*) {
            invited = KEFacebookAdapter::GetInstance()->getInvitedFriends()->count();
            gifted = KEFacebookAdapter::GetInstance()->getGiftedFriends()->count();
        }
        // 99 matches none of the counts expected below, so a callback that never came fails the
        // check instead of passing by chance.
        std::size_t invited = 99, gifted = 99;
    };
    auto* counter = new Counter();
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    centre->addObserver(counter, &Counter::heard, KEFacebookEvents::FBInviteSuccessNotification());
    // One method serves both names, so each delivery refreshes both counts.
    centre->addObserver(counter, &Counter::heard, KEFacebookEvents::FBAppRequestSuccessNotification());
    callBack("nativeInvitedCallBack", {"a,b,"});
    deliver();
    EXPECT_EQ(counter->invited, 2u);
    EXPECT_EQ(texts(adapter()->getInvitedFriends()), (std::vector<std::string>{"a", "b"}));
    callBack("nativeGiftedCallBack", {",x,y,z"});
    deliver();
    EXPECT_EQ(counter->gifted, 3u);
    // An invitation that reached nobody leaves the list empty.
    callBack("nativeInvitedCallBack", {""});
    deliver();
    // The count falls from 2 to 0, so an invitation replaces the old list, and the notification is
    // sent even when no id was found.
    EXPECT_EQ(counter->invited, 0u);
    // The centre was given this raw pointer once for each name, so both subscriptions go before
    // the release.
    centre->removeObserver(counter, KEFacebookEvents::FBInviteSuccessNotification());
    centre->removeObserver(counter, KEFacebookEvents::FBAppRequestSuccessNotification());
    counter->release();
}

}  // namespace
