// The social-network adapter against the local social network of the desktop's Java part: the
// login order, stories and feed posts with their graph paths and links, the like button's pixels,
// friends, requests, gifts, app events and ads, and the network's session kept across runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "app/desktop/DesktopFacebookManager.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/Image.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEFacebookBridge.h"
#include "studio/services/platform/KEFacebookEvents.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/NotificationLog.h"

namespace {

using desktop::DesktopFacebookManager;
using desktop::RecordedCall;
using kestrane::KEFacebookAdapter;
using kestrane::KEFacebookEvents;
using Session = DesktopFacebookManager::Session;
using Login = DesktopFacebookManager::Login;

// The raw string leaves the backslashes to the JSON parser, so the name becomes Ann "Lucky"
// O\Hale, with characters that need care in links and across the Java border. Playing and
// non-playing friends alternate: 1 and 3 play, 2 and 4 do not, so a list that forgot to filter
// gives wrong entries as well as a wrong count.
const char kFixture[] = R"({
  "profile": {"id": "100004512345678", "name": "Ann \"Lucky\" O\\Hale", "first_name": "Ann", "last_name": "O\\Hale",
              "email": "ann@example.com", "gender": "female"},
  "friends": [{"id": "1", "name": "Bo", "plays": true}, {"id": "2", "name": "Cy", "plays": false},
              {"id": "3", "name": "Di", "plays": true}, {"id": "4", "name": "Ed", "plays": false}],
  "requests": [{"name": "Bo", "id": "1", "message": "Coins!", "request_id": "r1"},
               {"name": "Di", "id": "3", "message": "Play", "request_id": "r2"}]
})";

class KEFacebookAdapterTest : public testing_support::DesktopFilesTest {
protected:
    // The base fixture comes first, then the network's data, and the shared adapter is reset last
    // so that it starts without anything from an earlier test. The login delay of zero keeps the
    // tests from waiting on the simulated dialog.
    void SetUp() override {
        DesktopFilesTest::SetUp();
        ASSERT_TRUE(DesktopFacebookManager::setFixture(kFixture));
        DesktopFacebookManager::setLoginDelayMilliseconds(0);
        adapter()->Reset();
    }
    // The screen settings belong to a shared object and are put back for every test, although only
    // the like button test changes them. Outstanding answers are delivered before the adapter is
    // reset, so that none of them can fill its lists afterwards. The base comes last because
    // answers() still needs the Java part.
    void TearDown() override {
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        settings->setscreenWidthOffset(0);
        settings->setscreenHeightOffset(0);
        settings->setResolutionHandler(1.0f);
        answers();
        adapter()->Reset();
        DesktopFilesTest::TearDown();
    }
    static KEFacebookAdapter* adapter() { return KEFacebookAdapter::GetInstance(); }
    // What the Java side answered meanwhile, delivered as the next frame would.
    void answers() {
        // The wait has to come first: notifications fired by a callback that finishes after the
        // processing would stay queued until the next round.
        javaPart_->waitForCallbacks();
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    }
    // The calls are copied before the reset that clears them. The fixture and the zero delay are
    // then set again, so a test can go on after taking the calls. Other scripted settings are left
    // to the caller.
    static std::vector<RecordedCall> takeCalls() {
        std::vector<RecordedCall> calls = DesktopFacebookManager::calls();
        DesktopFacebookManager::reset();
        DesktopFacebookManager::setFixture(kFixture);
        DesktopFacebookManager::setLoginDelayMilliseconds(0);
        return calls;
    }
    // The array comes from create(), so the pool owns it and callers need not release it.
    static engine::Array* ids(std::vector<std::string> texts) {
        engine::Array* array = engine::Array::create();
        for (const std::string& text : texts) array->addObject(engine::String::create(text));
        return array;
    }
    static Json::Value array(std::vector<std::string> texts) {
        Json::Value value(Json::arrayValue);
        for (const std::string& text : texts) value.append(text);
        return value;
    }
    static std::vector<std::string> methods(const std::vector<Json::Value>& lines) {
        std::vector<std::string> found;
        for (const Json::Value& line : lines) found.push_back(line["method"].asString());
        return found;
    }
};

TEST_F(KEFacebookAdapterTest, SignOnAsksForPermissionsAndTheDialogOnlyWithoutACachedToken) {
    // Without a token the permissions have to be set before the session opens with its dialog.
    // They cross as one bracketed text, not as three arguments.
    adapter()->DoSingleSignOn();
    EXPECT_EQ(takeCalls(),
              (std::vector<RecordedCall>{{"IsCashedTokenLoaded", {}},
                                         {"SetPermissions", {"[public_profile,email,user_likes]"}},
                                         {"OpenSessionWithAllowLoginUI", {"true"}}}));
    // With a cached token no permissions are asked, and the session opens with the dialog
    // forbidden.
    DesktopFacebookManager::setSession(Session::CachedToken);
    adapter()->DoSingleSignOn();
    EXPECT_EQ(takeCalls(), (std::vector<RecordedCall>{{"IsCashedTokenLoaded", {}},
                                                      {"OpenSessionWithAllowLoginUI", {"false"}}}));
}

// The dialog's outcomes; a login that succeeded leaves a token, so the next run (a new process on
// the same documents) opens without the dialog and with the same grants.
TEST_F(KEFacebookAdapterTest, TheLoginDialogsOutcomesAndTheTokenKeptForTheNextRun) {
    // The field heard lists the expected notifications with their payload, token says whether a
    // login remains afterwards, and email whether that permission was granted.
    struct Case {
        const char* what;
        Login login;
        bool emailRefused;
        std::vector<std::string> heard;
        bool token;
        bool email;
    };
    // The log writes an entry with a payload as name, colon, payload, so these texts check both
    // which notification came and the boolean it carried.
    const std::string success = KEFacebookEvents::FBSessionLoginSuccess() + ":true";
    const std::string fail = KEFacebookEvents::FBSessionLoginFail() + ":false";
    const Case cases[] = {
        {"succeeds", Login::Succeeds, false, {success}, true, true},
        {"e-mail refused", Login::Succeeds, true, {success}, true, false},
        {"fails", Login::Fails, false, {fail}, false, false},
        {"cancelled", Login::Cancelled, false, {fail}, false, false},
        {"never answers", Login::Silent, false, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one documents folder, and the row with the refused e-mail leaves a token
        // just before the failing row, which expects none. Each row therefore has to start from no
        // session.
        DesktopFacebookManager::setSession(Session::None);
        DesktopFacebookManager::scriptLogin(c.login);
        DesktopFacebookManager::setEmailRefused(c.emailRefused);
        testing_support::NotificationLog log(
            {KEFacebookEvents::FBSessionLoginSuccess(), KEFacebookEvents::FBSessionLoginFail()});
        adapter()->DoSingleSignOn();
        answers();
        // A dialog that never answers posts nothing at all, so for that row the expected list is
        // empty rather than a failure.
        EXPECT_EQ(log.entries(), c.heard);
        EXPECT_EQ(adapter()->IsLoggedIn(), c.token);
        // The token is a file in the documents folder, which is what lets it outlast the process.
        EXPECT_EQ(documents_.exists(DesktopFacebookManager::kTokenFile), c.token);
        EXPECT_EQ(adapter()->HasGranted("email"), c.email);
        // Refusing the e-mail does not fail the login: the other permissions are granted whenever
        // there is a token.
        EXPECT_EQ(adapter()->HasGranted("user_likes"), c.token);

        // The next run.
        takeCalls();
        // The refusal is scripted again because takeCalls() has reset the network, and the grants
        // are compared once more below.
        DesktopFacebookManager::setEmailRefused(c.emailRefused);
        log.clear();
        EXPECT_EQ(adapter()->IsCachedTokenLoaded(), c.token);
        // A token on disk is not yet an open session. The player counts as logged in only after
        // the sign-on below, which uses the token without a dialog.
        EXPECT_FALSE(adapter()->IsLoggedIn());
        if (c.token) {
            adapter()->DoSingleSignOn();
            answers();
            EXPECT_EQ(log.entries(), std::vector<std::string>{success});
            EXPECT_TRUE(adapter()->IsLoggedIn());
            EXPECT_EQ(adapter()->HasGranted("email"), c.email);
        }
    }
    // Closing the session forgets the token.
    adapter()->CloseSession();
    EXPECT_FALSE(adapter()->IsLoggedIn());
    EXPECT_FALSE(adapter()->IsCachedTokenLoaded());
}

TEST_F(KEFacebookAdapterTest, APermissionAskedLaterAnswersThroughItsCallback) {
    DesktopFacebookManager::setEmailRefused(true);
    DesktopFacebookManager::setSession(Session::Open);
    testing_support::NotificationLog log({KEFacebookEvents::FBUserPermisionFetchedNotification()});
    adapter()->GetUserPermission("email", true);
    answers();
    // The notification comes although the permission was refused, so it means only that the
    // request was answered. A listener has to ask HasGranted for the outcome.
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_FALSE(adapter()->HasGranted("email"));
    adapter()->GetUserPermission("user_friends", true);
    answers();
    EXPECT_TRUE(adapter()->HasGranted("user_friends"));
}

TEST_F(KEFacebookAdapterTest, TheProfileAndFriendsComeFromTheOpenSession) {
    EXPECT_EQ(adapter()->GetUserID(), "");  // no session, no profile
    EXPECT_EQ(adapter()->GetFriendsCount(), 0);
    DesktopFacebookManager::setSession(Session::Open);
    EXPECT_EQ(adapter()->GetUserID(), "100004512345678");
    EXPECT_EQ(adapter()->GetUserName(), "Ann \"Lucky\" O\\Hale");
    EXPECT_EQ(adapter()->GetLastName(), "O\\Hale");
    EXPECT_EQ(adapter()->GetEmail(), "ann@example.com");
    EXPECT_EQ(adapter()->GetGender(), "female");
    EXPECT_EQ(adapter()->GetFriendsCount(), 0);  // counted by a fetch only
    // Only friends marked as playing are listed. This call is also the fetch that sets the count,
    // which is why the count was 0 just before and is 2 just after.
    EXPECT_EQ(adapter()->GetFriendsName(), (std::vector<std::string>{"Bo", "Di"}));
    EXPECT_EQ(adapter()->GetFriendsCount(), 2);
    EXPECT_EQ(adapter()->GetFriendsData(), (std::vector<std::string>{"1", "3"}));
    // The invitable friends are the ones who do not play, Cy and Ed, so index 0 has id "2" and
    // index 1 has id "4".
    ASSERT_EQ(adapter()->GetInvitableFriendsCount(), 2);
    EXPECT_EQ(adapter()->GetInvitableFriendsName(1), "Ed");
    EXPECT_EQ(adapter()->GetInvitableFriendsID(0), "2");
    EXPECT_EQ(adapter()->GetNonPlayingFriendsID(1), "4");
    // With two entries the valid indexes are 0 and 1. One past the end and a negative index both
    // answer an empty text.
    EXPECT_EQ(adapter()->GetInvitableFriendsName(2), "");
    EXPECT_EQ(adapter()->GetInvitableFriendsName(-1), "");

    testing_support::NotificationLog log({KEFacebookEvents::FBUserDataRecievedNotification(),
                                          KEFacebookEvents::FBFriendsDataReceivedNotification(),
                                          KEFacebookEvents::FBInvitableFriendsDataReceivedNotification(),
                                          KEFacebookEvents::FBNonPlayingFriendsDataReceivedNotification()});
    adapter()->PopulateUserDetails();
    adapter()->PopulateFriendsDetails();
    adapter()->PopulateInvitableFriendsDetails();
    adapter()->PopulateNonPlayingFriendsDetails();
    answers();
    // The four requests are answered in the order they were made, one notification each, so the
    // whole list can be compared at once.
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{KEFacebookEvents::FBUserDataRecievedNotification(),
                                        KEFacebookEvents::FBFriendsDataReceivedNotification(),
                                        KEFacebookEvents::FBInvitableFriendsDataReceivedNotification(),
                                        KEFacebookEvents::FBNonPlayingFriendsDataReceivedNotification()}));
    // Scripted silent, as a request the network never answers.
    log.clear();
    // From here the requests still go out but bring no callback, and the adapter must not report
    // data it never received.
    DesktopFacebookManager::setProfileAnswered(false);
    DesktopFacebookManager::setFriendsAnswered(false);
    adapter()->PopulateUserDetails();
    adapter()->PopulateFriendsDetails();
    answers();
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(KEFacebookAdapterTest, TheSavedPictureIsAJpegItsCallbackNames) {
    DesktopFacebookManager::setSession(Session::Open);
    testing_support::NotificationLog log({KEFacebookEvents::FBUserImageReceivedNotification()});
    adapter()->SaveUserProfilePicture("unused");
    answers();
    ASSERT_EQ(log.entries().size(), 1u);
    // The callback leaves the path with the bridge, so it can be read only after answers(). The
    // file name is built from the profile's id, and the argument "unused" does not appear in it.
    const std::string path = kestrane::KEFacebookBridge::KEGetImagePathJni();
    EXPECT_EQ(path, documents_.file(std::string(DesktopFacebookManager::kPictureFolder) +
                                    "/100004512345678-hd.jpeg"));
    const auto bytes = engine::FileUtils::readFile(path);
    ASSERT_TRUE(bytes.has_value());
    engine::Image image;
    // Decoding the bytes proves that the content is a JPEG and not just a file with that
    // extension.
    ASSERT_TRUE(image.decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    EXPECT_EQ(image.width(), 160);
}

TEST_F(KEFacebookAdapterTest, StoriesGoToTheGraphPathOfTheirActionWithTheirLinks) {
    DesktopFacebookManager::setSession(Session::Open);
    // The graph path is "me/", the first argument, a colon and the action, so this call gives
    // me/glimmerhallslots:share. The link passes through unchanged.
    adapter()->PostCustomOpenGraphStoryBoardInFB("glimmerhallslots", "obj", "share", "https://s/link");
    adapter()->PostOpenGraphStoryExplicit("glimmerhallslots", "obj", "win", "https://s/l2", "Look \"here\"");
    adapter()->PostOpenGraphStoryBoardInFB("glimmerhallslots", "https://stories.example/", "obj", "share", "",
                                           "p.png");
    // Compared with the call before, the fifth argument is filled and the picture is a full
    // address whose colon, slashes and blank need escaping.
    adapter()->PostOpenGraphStoryBoardInFB("glimmerhallslots", "https://stories.example/", "obj", "share",
                                           "win", "https://pics/a b.png");
    const std::vector<Json::Value> lines = DesktopFacebookManager::logLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["graphPath"].asString(), "me/glimmerhallslots:share");
    EXPECT_EQ(lines[0]["link"].asString(), "https://s/link");
    EXPECT_EQ(lines[1]["method"].asString(), "KEPublishOpenGraphStoryExplicit");
    EXPECT_EQ(lines[1]["graphPath"].asString(), "me/glimmerhallslots:win");
    EXPECT_EQ(lines[1]["message"].asString(), "Look \"here\"");
    // The player's name is percent-encoded for the query: a blank becomes %20, a quote %22 and the
    // backslash %5C. Left raw, such characters could break the link.
    const std::string player = "playerName=Ann%20%22Lucky%22%20O%5CHale";
    EXPECT_EQ(lines[2]["link"].asString(),
              "https://stories.example/action/action.php?" + player + "&imageURL=p.png&actionType=share");
    EXPECT_EQ(lines[3]["graphPath"].asString(), "me/glimmerhallslots:share");
    // The extra text is joined to the action with an underscore, giving share_win, but only in the
    // link: the graph path above still ends in share. When the extra text is empty, as in the
    // third story, no underscore is added.
    EXPECT_EQ(lines[3]["link"].asString(),
              "https://stories.example/action/action.php?" + player +
                  "&imageURL=https%3A%2F%2Fpics%2Fa%20b.png&actionType=share_win");
}

TEST_F(KEFacebookAdapterTest, FeedPostsAndAppEventsCrossAsParallelArrays) {
    engine::Dictionary* post = engine::Dictionary::create();
    post->setObject(engine::String::create("Won \"big\""), "caption");
    // The last four bytes are one UTF-8 character that needs two UTF-16 units in a Java string, so
    // this checks that the conversion keeps such characters whole.
    post->setObject(engine::String::create("a\xF0\x9F\x8E\xB0"), "description");
    adapter()->PublishToFeedInBackground(post);
    adapter()->FbLogEvent("level_up", 2.5, engine::Dictionary::create());
    adapter()->FbLogEvent("spin", 1.0, post);
    adapter()->FbLogPurchase(4.99, "USD", "coins_1");
    const std::vector<Json::Value> lines = DesktopFacebookManager::logLines();
    ASSERT_EQ(lines.size(), 4u);
    // The dictionary crosses as two arrays in which equal positions belong together, so values[1]
    // is the text stored under "description".
    EXPECT_EQ(lines[0]["keys"], array({"caption", "description"}));
    EXPECT_EQ(lines[0]["values"][1].asString(), "a\xF0\x9F\x8E\xB0");
    // An event without parameters sends two empty arrays, not null.
    EXPECT_EQ(lines[1]["keys"], Json::Value(Json::arrayValue));
    EXPECT_EQ(lines[1]["values"], Json::Value(Json::arrayValue));
    EXPECT_EQ(lines[1]["name"].asString(), "level_up");
    EXPECT_EQ(lines[1]["value"].asDouble(), 2.5);
    EXPECT_EQ(lines[2]["values"][0].asString(), "Won \"big\"");
    EXPECT_EQ(lines[3]["amount"].asDouble(), 4.99);
    EXPECT_EQ(lines[3]["currency"].asString(), "USD");
    EXPECT_EQ(lines[3]["contentId"].asString(), "coins_1");
}

TEST_F(KEFacebookAdapterTest, InvitationsGiftsAndRequestsAnswerThroughTheBridgesLists) {
    DesktopFacebookManager::setSession(Session::Open);
    // The lists hold what the Java side reports back, so each one is checked only after answers()
    // has delivered the callbacks.
    adapter()->SendFrictionlessRequestToSelectedFriends("Play Glimmerhall with me!", ids({"2", "4"}));
    answers();
    ASSERT_EQ(adapter()->getInvitedFriends()->count(), 2u);
    adapter()->SendGiftRequest("coins", "gift", ids({"3"}));
    answers();
    ASSERT_EQ(adapter()->getGiftedFriends()->count(), 1u);
    // The gift went to friend "3" but the entry reads "1", so this list must not be read as the
    // ids of the recipients.
    EXPECT_EQ(static_cast<const engine::String*>(adapter()->getGiftedFriends()->objectAt(0))->text(), "1");
    // The count is available before any requests have been loaded, and asking for it leaves no
    // line in the log compared below.
    EXPECT_EQ(adapter()->GetAppRequestCount(), 2);
    adapter()->GetAllAppRequests();
    adapter()->GetAllAppRequests();  // each load starts from a response: no doubles
    answers();
    ASSERT_EQ(adapter()->getAppRequests()->count(), 2u);
    const auto* second = static_cast<const engine::Dictionary*>(adapter()->getAppRequests()->objectAt(1));
    // The requests keep the order of the network's data, so the second entry is r2.
    EXPECT_EQ(static_cast<const engine::String*>(second->objectForKey("request_id"))->text(), "r2");
    EXPECT_EQ(methods(DesktopFacebookManager::logLines()),
              (std::vector<std::string>{"SendFrictionlessRequestToSelectedFriends", "SendGiftRequest",
                                        "GetAllAppRequests", "GetAllAppRequests"}));
    EXPECT_EQ(DesktopFacebookManager::logLines()[0]["friendIds"], array({"2", "4"}));
}

TEST_F(KEFacebookAdapterTest, TheLikeButtonsPixelsAndTheAdsAnswers) {
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    // Offsets of different sign and a fractional factor are chosen so that a swapped axis, a lost
    // sign or a missing factor would give other pixels.
    settings->setscreenWidthOffset(30);
    settings->setscreenHeightOffset(-8);
    settings->setResolutionHandler(1.25f);
    adapter()->ShowFBLikeButton("https://page", 0, 0);
    // The factor is twice the resolution value, 2 x 1.25 = 2.5. So x is 30 + 25.75 = 55.75, cut to
    // 55 where rounding would give 56, and y is -8 + 10 = 2.
    adapter()->ShowFBLikeButton("https://page", 10.3f, 4);
    adapter()->HideFBLikeButton();
    testing_support::NotificationLog log(
        {kestrane::KEFacebookAudienceNetworkEvents::KEFBBannerLoadedNotification(),
         kestrane::KEFacebookAudienceNetworkEvents::KEFBInterstitialLoadedNotification(),
         kestrane::KEFacebookAudienceNetworkEvents::KEFBInterstitialClosedNotification()});
    adapter()->InitializeFBAdBanner("banner", "b");
    adapter()->ShowFBBanner(true);
    adapter()->HideFBBanner();
    adapter()->InitializeFBInterstitial("inter", "i");
    adapter()->ShowFBInterstitial();
    answers();
    // Showing and hiding the banner bring none of the observed notifications. Showing the
    // interstitial brings its closed notification, because the local network ends the ad by
    // itself.
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{
                  kestrane::KEFacebookAudienceNetworkEvents::KEFBBannerLoadedNotification(),
                  kestrane::KEFacebookAudienceNetworkEvents::KEFBInterstitialLoadedNotification(),
                  kestrane::KEFacebookAudienceNetworkEvents::KEFBInterstitialClosedNotification()}));
    const std::vector<Json::Value> lines = DesktopFacebookManager::logLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0]["x"].asInt(), 30);  // (0, 0): the offsets
    EXPECT_EQ(lines[0]["y"].asInt(), -8);
    EXPECT_EQ(lines[1]["x"].asInt(), 55);  // 30 + 2.5 x 10.3, whole part
    EXPECT_EQ(lines[1]["y"].asInt(), 2);   // -8 + 2.5 x 4
    EXPECT_EQ(methods(lines),
              (std::vector<std::string>{"ShowFBLikeButton", "ShowFBLikeButton", "HideFBLikeButton",
                                        "InitializeFBAdBanner", "ShowFBBanner", "HideFBBanner",
                                        "InitializeFBInterstitial", "ShowFBInterstitial"}));
}

TEST_F(KEFacebookAdapterTest, AMissingJavaClassAnswersTheDefaults) {
    DesktopFacebookManager::setSession(Session::Open);
    // The session stays open on the network's side, so the defaults below can come only from the
    // class that cannot be found.
    javaPart_->setClassMissing(kestrane::KEFacebookBridge::kJavaClass, true);
    EXPECT_FALSE(adapter()->IsLoggedIn());
    EXPECT_FALSE(adapter()->DoSingleSignOn());
    EXPECT_EQ(adapter()->GetUserID(), "");
    EXPECT_TRUE(adapter()->GetFriendsData().empty());
    EXPECT_EQ(adapter()->GetFriendsCount(), 0);
    EXPECT_EQ(adapter()->GetInvitableFriendsCount(), 0);
    EXPECT_FALSE(adapter()->HasGranted("email"));
    // Even a null post must return quietly here.
    adapter()->PublishToFeedInBackground(nullptr);
    // No call got as far as the Java side, which shows that the answers above are the adapter's
    // and the bridge's own fallbacks.
    EXPECT_TRUE(DesktopFacebookManager::calls().empty());
    // The class is put back before TearDown, which resets the adapter and waits for callbacks.
    javaPart_->setClassMissing(kestrane::KEFacebookBridge::kJavaClass, false);
}

}  // namespace
