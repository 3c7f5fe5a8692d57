// The user-data protocol and the record's server calls against the real local server: what each
// call sends, what its answer changes, and what every kind of failure reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/RPC/CallerCookie.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "engine/files/DocumentsFolder.h"
#include "game/state/User.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "tests/game/GameStateFixture.h"
#include "tests/support/SocialNetworkTestSupport.h"

using kestrane::KELoadingEvents;
using kestrane::KEParallelLoadingEvents;
using kestrane::KEUserDataManager;
using lumora::KESequenceController;
using oxb::User;

namespace {

// The log entry of a finished loading step: the sequencer's event name, a colon and the step's
// key, the form in which log_ keeps it.
std::string done(const std::string& key) {
    return KESequenceController::ProcessCompletedEvent() + ":" + key;
}
// The same form for a step that failed. A call reports either this or done() for the same key, so
// the tables below can state both outcomes.
std::string failed(const std::string& key) {
    return KESequenceController::ProcessFailedEvent() + ":" + key;
}

// Shared ground of the protocol tests: the real local server, one shared user-data manager and a
// log of whatever the calls announce. A test puts a record in place, starts a call, pumps frames
// until the answer has been handled and then compares the log, the requests the server saw and the
// record.
class UserDataProtocol : public testing_support::GameServerTest {
protected:
    void SetUp() override {
        GameServerTest::SetUp();
        // Set after the base SetUp. The prefix goes before a social-network id, and the version
        // below is what the save tests expect to find in the platform fields.
        manager()->setPreFix("glh_");
        desktop::DesktopDeviceUtils::setVersionName("1.2.3");
    }
    static KEUserDataManager* manager() { return KEUserDataManager::GetInstance(); }

    // A returning player's record, set up as the loading sequence does (no migration save).
    User* loadRecord(const std::string& recordJson = R"({"firstName":"Ann","blobVersion":10,"coins":800,)"
                                                     R"("xp":100,"tokens":5})") {
        // The returned pointer is borrowed: release() drops the reference from new and the
        // manager's own keeps the record alive until it gets another one. The values are read in
        // before InitUserData() finishes the set-up, and the default record's blobVersion of 10 is
        // the one a migrated record ends with, so nothing is saved here.
        auto* user = new User();
        manager()->setKEUserObject(user);
        user->release();
        user->InitWithDictionary(parseObject(recordJson));
        user->InitUserData();
        return user;
    }

    // Every report, notice and error a call can give.
    testing_support::NotificationLog log_{
        {KESequenceController::ProcessCompletedEvent(), KESequenceController::ProcessFailedEvent(),
         KELoadingEvents::SaveModifiedDataCallCompleted(), KELoadingEvents::SaveOffsetDataCallCompleted(),
         KELoadingEvents::UserIDFetchCompleted(), kestrane::KEInhouseErrorEvents::AddToQueue()}};

    std::vector<std::string> errorTags() const {
        std::vector<std::string> tags;
        for (const std::string& entry : log_.entries()) {
            const std::size_t at = entry.find("\"error_tag\":\"");
            if (at != std::string::npos) {
                // 13 is the length of the searched text, quotes and colon included, so start is
                // the tag's first character. The tag ends at the next quote; one with an escaped
                // quote inside would be cut short, and the tags expected here have none.
                const std::size_t start = at + 13;
                tags.push_back(entry.substr(start, entry.find('"', start) - start));
            }
        }
        return tags;
    }
    // Sets the balances of the server's record of a guest's game id, as a direct call.
    void serverHolds(const std::string& gameId, long long coins, long long tokens, long long xp) const {
        Json::Value item(Json::objectValue);
        // Each balance goes as decimal text under "N", the type mark for a number, so 800 becomes
        // {"coins": {"N": "800"}}.
        item["coins"]["N"] = std::to_string(coins);
        item["tokens"]["N"] = std::to_string(tokens);
        item["xp"]["N"] = std::to_string(xp);
        Json::Value params(Json::arrayValue);
        params.append(gameId);
        params.append(item);
        // ASSERT_TRUE needs a function that returns void and leaves this helper alone: after a
        // failure the calling test is marked failed but carries on.
        ASSERT_TRUE(server_.call("User.setData", params).isMember("result"));
    }
    // Reads the balance straight from the server, past the game's own record. The result is text,
    // and empty when the server has no such field.
    std::string serverBalance(const std::string& gameId, const char* name) const {
        Json::Value params(Json::arrayValue);
        params.append(gameId);
        return server_.call("User.getData", params)["result"]["data"][name]["N"].asString();
    }

    // The log without its error entries, in order of arrival. Errors go through the same log, and
    // errorTags() looks at them separately, so a test can compare the reports with an exact list.
    std::vector<std::string> reports() const {
        std::vector<std::string> kept;
        for (const std::string& entry : log_.entries()) {
            if (entry.find("error_tag") == std::string::npos) {
                kept.push_back(entry);
            }
        }
        return kept;
    }
};

// One row for each server call: how to start it, the parameter types the server must see, and what
// is reported when it succeeds or fails. The table's test runs every row once for each kind of
// answer.
struct CallCase {
    const char* name;
    const char* method;
    std::function<void(UserDataProtocol&)> start;
    std::vector<std::string> paramTypes;
    std::function<bool()> applied;       // after a successful answer
    std::vector<std::string> onSuccess;  // reports and notices, in order
    std::vector<std::string> onFailure;
    const char* failureTag;  // "" for none
    // Decides how an answer without "data" counts: a failure where the call reads that field, a
    // success where the answer alone is enough.
    bool missingDataFails;   // the answer's "data" is read
    // For calls that report nothing: when the answer has been taken.
    std::function<bool()> answered = nullptr;
};

// Crosses each call with six kinds of answer. For every pair it checks the reports in order, the
// error tag, that one request went out, the types of its parameters, and, after a success, the
// change the call was made for. A new server call needs one more row here.
TEST_F(UserDataProtocol, EveryCallItsParametersItsAnswerAndEachFault) {
    const std::string basic = KELoadingEvents::BasicLoading();
    const std::string savedOk = KELoadingEvents::SaveModifiedDataCallCompleted() + ":1";
    const std::string savedFail = KELoadingEvents::SaveModifiedDataCallCompleted() + ":0";
    const std::string offsetOk = KELoadingEvents::SaveOffsetDataCallCompleted() + ":1";
    const std::string offsetFail = KELoadingEvents::SaveOffsetDataCallCompleted() + ":0";
    const std::vector<CallCase> cases = {
        {"game id",
         "User.getGameId",
         [](UserDataProtocol&) {
             // With an id in the settings the manager would reuse it and ask nothing, so the
             // stored one goes first.
             lumora::LMRUserDefaults::standardUserDefaults()->RemoveObjectForKey(
                 KEUserDataManager::kGameIdKey);
             // An identifier made of digits: the row expects it to travel as a string, leading
             // zeros and all, whereas the rows below expect a guest's game id to go as a number.
             desktop::DesktopDeviceUtils::setDeviceIdentifier("0042");
             desktop::DesktopDeviceUtils::setAdvertisingIdentifier("");
             manager()->GetGameIDFromServer();
         },
         {"string", "string", "string", "string", "string", "null"},
         [] { return !manager()->GetKEID().empty(); },
         {KELoadingEvents::UserIDFetchCompleted(), done(basic), done(KELoadingEvents::ParallelLoading())},
         {failed(basic), failed(KELoadingEvents::ParallelLoading())},
         "KEID Creation Failed",
         true},
        {"push key",
         "User.setApnsKey",
         [](UserDataProtocol&) {
             desktop::DesktopDeviceUtils::setPushRegistrationId("push-1");
             manager()->SetAPNSKeyToServer();
         },
         {"number", "string", "string", "null"},
         [] { return true; },
         {done(basic), done(KEParallelLoadingEvents::SetAPNSKey())},
         {failed(basic), failed(KEParallelLoadingEvents::SetAPNSKey())},
         "APNS Key Saving Failed",
         false},
        {"record load",
         "User.getData",
         [](UserDataProtocol&) { manager()->GetUserDataFromServer(); },
         {"number", "null"},
         [] {
             // This load leaves no balance to compare, so the row looks for the loading step's
             // analytics line, which has to be the last one written.
             const std::vector<std::string>& lines = testing_support::GameStateTest::analytics()->lines();
             return !lines.empty() && lines.back() == "inhouse Track sysops|loading|user_data_loading|0|||||";
         },
         {done(basic), done(KEParallelLoadingEvents::LoadUserData())},
         {failed(basic), failed(KEParallelLoadingEvents::LoadUserData())},
         "User Data Read Failed",
         true},
        {"server time",
         "User.getServerTime",
         [](UserDataProtocol&) { manager()->GetServerTime(); },
         {"null"},
         [] { return static_cast<long long>(manager()->GetCurrentServerTime()) == 1800000000; },
         {done(basic), done(KEParallelLoadingEvents::LoadServerTime())},
         {failed(basic), failed(KEParallelLoadingEvents::LoadServerTime())},
         "",
         true},
        {"reward points",
         "User.setRewardPoints",
         [](UserDataProtocol&) { manager()->AddKestraneRewardPoints(0); },
         {"number", "number", "null"},
         [] { return manager()->pendingRewardOffset() == 0.0; },
         {done(basic), done(KEParallelLoadingEvents::LoadUserKRC())},
         {failed(basic), failed(KEParallelLoadingEvents::LoadUserKRC())},
         "",
         true},
        {"reward reset",
         "User.unsetRewardPoints",
         [](UserDataProtocol&) { manager()->ResetKestraneRewardPoints(); },
         {"null"},
         [] { return manager()->GetKestraneRewardPoints() == 0.0; },
         {done(basic), done(KEParallelLoadingEvents::InitializeKRC())},
         {failed(basic), failed(KEParallelLoadingEvents::InitializeKRC())},
         "",
         true},
        {"social profile",
         "Device.syncToFacebook",
         [](UserDataProtocol&) {
             manager()->setPreFix("glh_");  // as the game sets it at start: the record is "glh_S1"
             manager()->SetFacebookID("S1");
             manager()->SyncWithFb();
             // Cleared once the call is started, so that the runs after it deal with the guest's
             // record again. The call itself went out for "glh_S1", which is why the row expects a
             // string where others have a number.
             manager()->SetFacebookID("");
         },
         {"number", "string", "object", "null"},
         [] { return true; },
         {done(KELoadingEvents::FBDataLoading())},
         {failed(KELoadingEvents::FBDataLoading())},
         "SyncWithFB Fail",
         false},
        {"record save",
         "User.setData",
         [](UserDataProtocol&) {
             // A save sends the changed fields, so something has to change first. After the answer
             // the modified fields are empty again and the first save counts as done.
             User::GetInstance()->setLastName("Smith");
             manager()->SaveModifiedUserData();
         },
         {"number", "object", "null"},
         [] {
             return manager()->firstSaveDone() &&
                    User::GetInstance()->GetModifiedUserDataDictionary()->count() == 0;
         },
         {savedOk},
         {savedFail},
         "Save User Data Failed",
         true},
        {"offset save",
         "User.setOffsetData",
         [](UserDataProtocol&) { User::GetInstance()->SaveOffsetsForceFully(); },
         {"number", "object", "null"},
         [] { return User::GetInstance()->GetOffsetUserDataDictionary()->count() == 3; },
         {offsetOk},
         {offsetFail},
         "Save Offset Data Failed",
         false},
        {"record's push key",
         "User.setApnsKey",
         [](UserDataProtocol&) {
             // Here the key comes from the settings and not from the device, unlike the loading
             // step's call in the second row. The call reports nothing, so the row watches
             // isSaving() to learn that the answer was taken.
             lumora::LMRUserDefaults::standardUserDefaults()->setString("stored-key", "PushNotificationKey");
             User::GetInstance()->SetApnsKeyToServer();
         },
         {"number", "string", "string", "null"},
         [] { return true; },
         {},
         {},
         "",
         false,
         [] { return !manager()->isSaving(); }},
        {"machine unlock",
         "User.setUnlockMachines",
         [](UserDataProtocol&) { User::GetInstance()->SetMachineUnlock("ICEAGE", 2); },
         {"number", "string", "null"},
         [] {
             // The loaded record has 5 tokens and the unlock costs 2, which leaves 3.
             return User::GetInstance()->IsMachineUnlocked("ICEAGE") && User::GetInstance()->getTokens() == 3;
         },
         {offsetOk},  // the spent tokens go at once
         {},
         "",
         false,
         [] {
             // Both must hold: the unlock's answer hides the loader and sets off the offsets, and
             // the run is over when those are answered too.
             return kestrane::KEGenericUtils::GetInstance()->loaderCount() == 0 && !manager()->isSaving();
         }},
    };
    // The empty text stands for a plain answer. "delay" is a success that comes late; the others
    // fail, with "missingData" depending on the row.
    const char* const faults[] = {"", "error", "nonJson", "missingData", "drop", "delay"};
    // The player signs in as "S1" (the social profile's case) as the game's sign-in does: a game id
    // asked for with the social-network id, the social network's token for it and the player's key
    // links the two.
    Json::Value signIn(Json::arrayValue);
    for (const char* text : {"device", "S1", "vendor", "advertiser", ""}) signIn.append(text);
    signIn.append(Json::Value());
    // The token is there for this one sign-in and is taken away again below, so the calls of the
    // table go out without it.
    server_.setSocialToken(server_.socialTokenFor("S1"));
    ASSERT_EQ(server_.call("User.getGameId", signIn)["result"]["data"]["id"].asString(), gameId_);
    server_.setSocialToken("");
    for (const CallCase& c : cases) {
        for (const char* fault : faults) {
            SCOPED_TRACE(std::string(c.name) + " / " + (*fault ? fault : "answered"));
            // The first row removes the stored id, so every run puts it back before the manager is
            // reset.
            lumora::LMRUserDefaults::standardUserDefaults()->setString(gameId_,
                                                                       KEUserDataManager::kGameIdKey);
            // Reset comes before the new record, so no earlier run's state is left, such as a
            // first save that already counts as done.
            manager()->Reset();
            loadRecord();
            // The server holds the balances the record was loaded with, as it would after a load: it
            // keeps every balance at 0 or more, and the runs' spends would take a record below.
            serverHolds(gameId_, 800, 5, 100);
            server_.clearFaults();
            server_.setClock(1800000000);
            // Lets what is left of the previous run arrive before the requests and the log are
            // cleared; cleared first, it would be counted in this run.
            pumpFor(5);
            server_.clearRequests();
            log_.clear();
            if (*fault) {
                Json::Value extra(Json::objectValue);
                extra["delayMs"] = 100;
                // The fault holds for one request, and delayMs matters to "delay" alone.
                server_.addFault(c.method, fault, 1, extra);
            }
            c.start(*this);
            const std::string kind = fault;
            // With "missingData", the push key row still expects success because its answer's data
            // is not read, while the server time row expects failure.
            const bool fails =
                !kind.empty() && kind != "delay" && (kind != "missingData" || c.missingDataFails);
            const std::vector<std::string>& expected = fails ? c.onFailure : c.onSuccess;
            if (c.answered) {
                // An empty list of reports would satisfy the other branch's wait at once, so these
                // rows wait for the request and for their own sign that its answer was taken.
                pumpUntil([&] { return server_.requests(c.method).size() == 1 && c.answered(); }, c.name);
                // Longer than the 100 ms delay, so that anything a late answer sets off is still
                // seen.
                pumpFor(kind == "delay" ? 150 : 20);
            } else {
                pumpUntil([&] { return reports().size() >= expected.size(); }, c.name);
                // The wait ends at the expected number of reports; the extra frames let a surplus
                // one arrive and break the comparison.
                pumpFor(20);
            }
            EXPECT_EQ(reports(), expected);
            const std::vector<std::string> tags = errorTags();
            if (fails && *c.failureTag) {
                EXPECT_EQ(tags, std::vector<std::string>{c.failureTag});
            } else {
                EXPECT_TRUE(tags.empty());
            }
            const Json::Value recorded = server_.requests(c.method);
            // Exactly one request, also after a fault: none of these calls repeats itself within
            // the run.
            ASSERT_EQ(recorded.size(), 1u);
            std::vector<std::string> types;
            // The types as the server received them, which shows whether an id went as a number or
            // as a string.
            for (const Json::Value& type : recorded[0]["paramTypes"]) types.push_back(type.asString());
            EXPECT_EQ(types, c.paramTypes);
            if (!fails) {
                EXPECT_TRUE(c.applied());
            }
        }
    }
}

TEST_F(UserDataProtocol, OffsetsGoOnEveryEleventhLocalSaveAndMeasureFromTheAcknowledgedValues) {
    User* user = loadRecord();
    const auto offsetCalls = [&] {
        pumpUntil([] { return !manager()->isSaving(); }, "offsets answered");
        return server_.requests("User.setOffsetData").size();
    };
    // Ten local saves go by without an offset call. AddCoins() below saves as well and so makes
    // the eleventh, which sends the offsets and sets the counter back to 0.
    for (int i = 0; i < 10; ++i) user->SaveUserDataToLocal();
    EXPECT_EQ(offsetCalls(), 0u);
    user->AddCoins(200);  // the eleventh
    EXPECT_EQ(offsetCalls(), 1u);
    EXPECT_EQ(user->offsetSendCounter(), 0);
    // The acknowledged 200 moved the server-known coins to 1,000: nothing is left to send.
    EXPECT_EQ(json(user->GetOffsetUserDataDictionary()), R"({"coins":0,"tokens":0,"xp":0})");
    EXPECT_EQ(server_.paramsOf("User.setOffsetData")[0][1]["coins"]["Value"]["N"].asString(), "200");

    user->SaveUserDataToLocal();
    user->SaveOffsets();  // one save waited: a plain local save
    EXPECT_EQ(offsetCalls(), 1u);
    user->SaveOffsets();  // two waited: it sends
    EXPECT_EQ(offsetCalls(), 2u);

    // Coins the server credited with a purchase do not travel again as offsets.
    user->SetPuchaseValues(500, 3, parseObject(R"({"coins":500,"tokens":3})"));
    EXPECT_EQ(json(user->GetOffsetUserDataDictionary()), R"({"coins":0,"tokens":0,"xp":0})");
    // 800 loaded + 200 won + 500 bought. The purchase raises the balance and the server-known
    // value alike, which is why the offsets stay at 0.
    EXPECT_EQ(user->getCoins(), 1500);

    // Balances stop at the limits of their type.
    user->AddCoins(INT64_MAX);
    // The tokens stand at 5 + 3 = 8, so the sum would pass the 32-bit limit; it stops there
    // instead of wrapping round to a negative number.
    user->AddTokens(INT32_MAX);
    EXPECT_EQ(user->getCoins(), INT64_MAX);
    EXPECT_EQ(user->getTokens(), INT32_MAX);
    // The first of the two brings INT64_MAX down to -1, which is still in range; the second would
    // go below the smallest value and stops at it.
    user->AddCoins(INT64_MIN);
    user->AddCoins(INT64_MIN);
    EXPECT_EQ(user->getCoins(), INT64_MIN);
}

TEST_F(UserDataProtocol, ASaveAskedWhileOneIsInFlightGoesAfterItWithTheLaterChangeOnly) {
    User* user = loadRecord();
    Json::Value delay(Json::objectValue);
    delay["delayMs"] = 300;
    // Held back long enough for the second change and the second save to be asked before the first
    // answer.
    server_.addFault("User.setData", "delay", 1, delay);
    user->setLastName("Smith");
    manager()->SaveModifiedUserData();
    user->setGender("f");
    manager()->SaveModifiedUserData();
    // Waits for the second request as well as for an idle manager, so that the end of the first
    // save is not taken for the end of both.
    pumpUntil([&] { return server_.requests("User.setData").size() == 2 && !manager()->isSaving(); },
              "two saves");
    const Json::Value items = savedItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["lastName"]["Value"]["S"].asString(), "Smith");
    // The first save's fields were fixed when it was asked: a change made while it is out belongs
    // to the next one.
    EXPECT_FALSE(items[0].isMember("gender"));
    EXPECT_EQ(items[1]["gender"]["Value"]["S"].asString(), "f");
    EXPECT_FALSE(items[1].isMember("lastName"));
    // Only the first save of a run carries the platform and version.
    EXPECT_TRUE(items[0].isMember("currentPlatform"));
    EXPECT_FALSE(items[1].isMember("currentPlatform"));

    // The same for offsets.
    server_.addFault("User.setOffsetData", "delay", 1, delay);
    user->AddCoins(10);
    user->SaveOffsetsForceFully();
    user->AddCoins(5);
    user->SaveOffsetsForceFully();
    pumpUntil([&] { return server_.requests("User.setOffsetData").size() == 2 && !manager()->isSaving(); },
              "two offset saves");
    const Json::Value offsets = server_.paramsOf("User.setOffsetData");
    EXPECT_EQ(offsets[0][1]["coins"]["Value"]["N"].asString(), "10");
    // 5 and not 15: the second call measures from the value that the first answer acknowledged, so
    // the 10 already taken are not sent again.
    EXPECT_EQ(offsets[1][1]["coins"]["Value"]["N"].asString(), "5");
}

TEST_F(UserDataProtocol, AFailedFirstSaveSendsThePlatformAgainAndOnlyTheAnswerMovesTheKnownValues) {
    User* user = loadRecord(R"({"firstName":"Ann","blobVersion":10,"applicationPlatforms":["ios"],)"
                            R"("platformVersions":{"ios":"1.0"}})");
    // Refuses the first save. The platform and version belong to the first save that succeeds, so
    // the second has to carry them once more.
    server_.addFault("User.setData", "error");
    user->setLastName("A");
    manager()->SaveModifiedUserData();
    pumpUntil([] { return !manager()->isSaving(); }, "first save");
    // The new platform is sent but not yet entered in the record; that waits for the server's
    // acceptance.
    EXPECT_EQ(json(user->getParameters()->objectForKey("applicationPlatforms")), R"(["ios"])");
    user->setLastName("B");
    manager()->SaveModifiedUserData();
    pumpUntil([] { return !manager()->isSaving(); }, "second save");
    user->setLastName("C");
    manager()->SaveModifiedUserData();
    pumpUntil([] { return !manager()->isSaving(); }, "third save");
    const Json::Value items = savedItems();
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        // The list goes as JSON text under "S", with "android" added behind the "ios" the record
        // came with. Both the refused save and the one after it hold the same text.
        EXPECT_EQ(items[i]["applicationPlatforms_"]["Value"]["S"].asString(), R"(["ios","android"])") << i;
        EXPECT_EQ(items[i]["platformVersions_"]["Value"]["S"].asString(),
                  R"({"ios":"1.0","android":"1.2.3"})")
            << i;
        EXPECT_EQ(items[i]["currentVersion"]["Value"]["S"].asString(), "1.2.3");
    }
    // The second save was accepted, so the third carries its own change without the platform
    // fields, and the record now lists both platforms.
    EXPECT_FALSE(items[2].isMember("applicationPlatforms_"));
    EXPECT_EQ(json(user->getParameters()->objectForKey("applicationPlatforms")), R"(["ios","android"])");
}

TEST_F(UserDataProtocol, StepsAskedWhileTheirCallIsInFlightTakeItsOutcome) {
    loadRecord();
    Json::Value delay(Json::objectValue);
    delay["delayMs"] = 200;
    server_.addFault("User.getServerTime", "delay", 1, delay);
    manager()->GetServerTime();
    manager()->GetServerTime();
    // Each call reports two keys, the basic loading and its own step, so two calls make four
    // reports although one request went out.
    pumpUntil([&] { return reports().size() >= 4; }, "both reported");
    EXPECT_EQ(server_.requests("User.getServerTime").size(), 1u);
    EXPECT_EQ(log_.count(done(KEParallelLoadingEvents::LoadServerTime())), 2);

    // The record's own push key goes after the loading step's, not lost to it.
    server_.addFault("User.setApnsKey", "delay", 1, delay);
    desktop::DesktopDeviceUtils::setPushRegistrationId("device-key");
    lumora::LMRUserDefaults::standardUserDefaults()->setString("stored-key", "PushNotificationKey");
    manager()->SetAPNSKeyToServer();
    User::GetInstance()->SetApnsKeyToServer();
    // Two requests are the point here: the keys differ, so the record's own call cannot share the
    // loading step's answer as the server time calls did.
    pumpUntil([&] { return server_.requests("User.setApnsKey").size() == 2; }, "two keys");
    pumpFor(50);
    const Json::Value keys = server_.paramsOf("User.setApnsKey");
    EXPECT_EQ(keys[0][2].asString(), "device-key");
    EXPECT_EQ(keys[1][2].asString(), "stored-key");
    // The loading step reports; the record's own push key call does not.
    EXPECT_EQ(log_.count(done(KEParallelLoadingEvents::SetAPNSKey())), 1);

    // Reward points asked meanwhile go together after the answer.
    server_.addFault("User.setRewardPoints", "delay", 1, delay);
    manager()->AddKestraneRewardPoints(5);
    // The 5 goes out at once. The 2 and the 1.5 come while it is held back and wait for its
    // answer, then leave as one request of 3.5.
    manager()->AddKestraneRewardPoints(2);
    manager()->AddKestraneRewardPoints(1.5);
    pumpUntil([&] { return log_.count(done(KEParallelLoadingEvents::LoadUserKRC())) == 2; }, "points");
    const Json::Value points = server_.paramsOf("User.setRewardPoints");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0][1].asDouble(), 5.0);
    EXPECT_EQ(points[1][1].asDouble(), 3.5);
    // 5 + 3.5, with nothing pending once both requests are answered.
    EXPECT_EQ(manager()->GetKestraneRewardPoints(), 8.5);
    EXPECT_EQ(manager()->pendingRewardOffset(), 0.0);

    // With the club initialised the points go to it and nothing to the server.
    kestrane::KestraneRewardsClubManager::GetInstance()->SetInitializedTier(1);
    manager()->AddKestraneRewardPoints(4);
    EXPECT_EQ(kestrane::KestraneRewardsClubManager::GetInstance()->GetPoints(), 4.0);
    // The 8.5 counted above no longer shows here: with the club initialised the manager's own
    // points read 0 and the club keeps the count.
    EXPECT_EQ(manager()->GetKestraneRewardPoints(), 0.0);
    pumpFor(30);
    EXPECT_EQ(server_.requests("User.setRewardPoints").size(), 2u);
}

TEST_F(UserDataProtocol, AnUnchangedSecondStartReusesTheGameIdAndSigningInAsksAgain) {
    lumora::LMRUserDefaults::standardUserDefaults()->RemoveObjectForKey(KEUserDataManager::kGameIdKey);
    manager()->Reset();
    desktop::DesktopDeviceUtils::setDeviceIdentifier("vendor-7");
    // Without a stored id or a social-network id both forms are empty, so a caller can tell that
    // there is no player yet.
    EXPECT_EQ(manager()->GetUserId(), "");
    EXPECT_EQ(manager()->GetUserIdWithPrefix(), "");
    manager()->GetGameIDFromServer();
    pumpUntil([&] { return log_.count(KELoadingEvents::UserIDFetchCompleted()) == 1; }, "first id");
    const std::string gameId = manager()->GetKEID();
    ASSERT_FALSE(gameId.empty());
    // The new id also goes to the error tracker, which is ready to send from then on.
    EXPECT_EQ(kestrane::KEInhouseErrorTracker::GetInstance()->userId(), gameId);
    EXPECT_TRUE(kestrane::KEInhouseErrorTracker::GetInstance()->isSendingEnabled());

    manager()->Reset();  // the next start
    // Set again after the reset, as at every start in these tests.
    manager()->setPreFix("glh_");
    manager()->GetGameIDFromServer();
    pumpUntil([&] { return log_.count(KELoadingEvents::UserIDFetchCompleted()) == 2; }, "second start");
    // The completion was reported a second time, but no second request was made: the stored id
    // answered it.
    EXPECT_EQ(server_.requests("User.getGameId").size(), 1u);
    EXPECT_EQ(manager()->GetKEID(), gameId);
    // A guest's id stays bare in both forms. The prefix is for social-network ids, as "glh_S9"
    // shows further down.
    EXPECT_EQ(manager()->GetUserIdWithPrefix(), gameId);

    // Signed in with the local social network, whose token for the id goes with the calls.
    testing_support::setSocialProfile({"S9", "Nia"});
    testing_support::setSocialSession(true);
    manager()->SetFacebookID("S9");
    EXPECT_EQ(manager()->GetUserId(), "S9");
    EXPECT_EQ(manager()->GetUserIdWithPrefix(), "glh_S9");
    // The social id is new to this device, so the stored game id is not simply reused and the
    // server is asked again, now with "S9" as the second parameter.
    manager()->GetGameIDFromServer();
    pumpUntil([&] { return log_.count(KELoadingEvents::UserIDFetchCompleted()) == 3; }, "signed in");
    const Json::Value asked = server_.paramsOf("User.getGameId");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1][1].asString(), "S9");
    EXPECT_EQ(manager()->GetKEID(), gameId);  // the same device keeps its game id
    EXPECT_EQ(lumora::LMRUserDefaults::standardUserDefaults()->getString(KEUserDataManager::kSocialIdKey),
              "S9");
}

TEST_F(UserDataProtocol, QuotesBackslashesAndAccentsArriveIntact) {
    // The two escaped bytes are the UTF-8 form of an accented e. Together with the quotes and
    // backslashes they pass through the encoder, the server and the parser, and have to come out
    // unchanged.
    const std::string name = "Jos\xC3\xA9 \"Pepe\" \\o/";
    testing_support::setSocialProfile({"S1", name, "O'Neil", "jp", "m", "a@b.c"});
    testing_support::setSocialSession(true);
    manager()->SetFacebookID("S1");
    manager()->SyncWithFb();
    User* user = loadRecord();
    user->setFirstName(name);
    manager()->SaveModifiedUserData();
    // Two reports in all, one from the profile's call and one from the save, which may be out at
    // the same time.
    pumpUntil([&] { return reports().size() >= 2; }, "profile and save");
    const Json::Value profile = server_.paramsOf("Device.syncToFacebook")[0][2];
    EXPECT_EQ(profile["firstName"].asString(), name);
    EXPECT_EQ(profile["lastName"].asString(), "O'Neil");
    EXPECT_EQ(profile["fbId"].asString(), "S1");
    EXPECT_EQ(savedItems()[0]["firstName"]["Value"]["S"].asString(), name);
}

TEST_F(UserDataProtocol, TheServerClockFollowsTheDeviceClockAndTheDayEdgesFollowIt) {
    User* user = loadRecord();
    const long long T = 1750000000;
    server_.setClock(T);
    manager()->GetServerTime();
    pumpUntil([&] { return reports().size() >= 2; }, "server time");
    // The server is not asked again: the manager moves the time it was given by as much as the
    // device's clock advances.
    engine::Clock::advanceMilliseconds(60 * 1000);
    EXPECT_EQ(static_cast<long long>(manager()->GetCurrentServerTime()), T + 60);
    const long long now = T + 60;

    struct DayCase {
        long long sinceLast;
        int daysBefore;
        int daysAfter;
    };
    // The day counter against the time since the last bonus: after 30 h 2 becomes 3, after 50 h it
    // falls back to 0, and after 10 h it stays. A counter of 5 does not grow further, and exactly
    // 86400 s is not yet a new day.
    const DayCase days[] = {
        {30 * 3600, 2, 3}, {50 * 3600, 2, 0}, {10 * 3600, 2, 2}, {30 * 3600, 5, 5}, {86400, 2, 2}};
    for (const DayCase& c : days) {
        user->setLastProgressiveBonusTime(now - c.sinceLast);
        user->setProgressiveBonusDays(c.daysBefore);
        EXPECT_EQ(user->GetProgressiveBonusDaysCount(), c.daysAfter) << c.sinceLast;
    }
    // One second past the day, the smallest step at which the bonus time is moved on to now.
    user->setLastProgressiveBonusTime(now - 86401);
    user->SetProgressiveBonusTime();
    EXPECT_EQ(user->getLastProgressiveBonusTime(), now);

    struct ShareCase {
        const char* lastOffered;  // shareTimes entry, "" for none
        int kind;
        bool canShare;
    };
    // Both texts are named variables because the table keeps only their c_str() pointers, which
    // would dangle if the strings were temporaries.
    const std::string at86399 = std::to_string(now - 86399);
    const std::string at86400 = std::to_string(now - 86400);
    // A share is free again at exactly 86400 s and not at 86399. A kind without an entry may be
    // shared, but 5 and -1 are refused for lying outside 0 to 4.
    const ShareCase shares[] = {{at86399.c_str(), 0, false},
                                {at86400.c_str(), 0, true},
                                {"", 2, true},
                                {at86400.c_str(), 5, false},
                                {at86400.c_str(), -1, false}};
    for (const ShareCase& c : shares) {
        engine::Dictionary* times = engine::Dictionary::create();
        // keys has five names, so a kind outside 0 to 4 must not be used as an index. Those rows
        // keep an empty dictionary, which shows that the refusal comes from the kind and not from
        // a stored time.
        if (*c.lastOffered && c.kind >= 0 && c.kind <= 4) {
            const char* const keys[] = {"normalWinShareShownTime", "emeraldShareShownTime",
                                        "fireBonusShareShownTime", "iceBonusShareShownTime",
                                        "scatterBonusShareShownTime"};
            times->setObject(lumora::LMRString::createWithString(c.lastOffered), keys[c.kind]);
        }
        user->setShareTimes(times);
        EXPECT_EQ(user->CanSharePost(c.kind), c.canShare) << c.lastOffered << " " << c.kind;
    }
    // Records the share at the present time, so the same kind is closed again at once.
    user->SetSharePost(3);
    EXPECT_FALSE(user->CanSharePost(3));

    // A bought daily bonus has its own interval run out already.
    user->SetDailyBonusPurchasedFlag(true);
    // The flag moves the last bonus time a full day back, which makes the bonus due; clearing the
    // flag starts the interval afresh from now.
    EXPECT_EQ(user->getLastDailyBonusTime(), now - 86400);
    user->SetDailyBonusPurchasedFlag(false);
    EXPECT_EQ(user->getLastDailyBonusTime(), now);
}

TEST_F(UserDataProtocol, DailyBonusTimeTheLocalIntervalAndTheRetriesThatEndAfterThree) {
    User* user = loadRecord();
    server_.setClock(1750000000);
    manager()->GetServerTime();
    pumpUntil([&] { return reports().size() >= 2; }, "server time");
    const long long now = static_cast<long long>(manager()->GetCurrentServerTime());
    oxb::GameUtils* session = oxb::GameUtils::GetInstance();

    // The server says due (its record has no time), the record's own interval has 500 s to run.
    user->setLastDailyBonusTime(now - 86400 + 500);
    user->GetDailyBonusTimeRemaining();
    // Asking takes the session out of sync until the answer comes, so the waits below cannot be
    // met by an earlier state.
    EXPECT_FALSE(session->getDailyBonusInSync());
    pumpUntil([&] { return session->getDailyBonusInSync(); }, "in sync");
    // The later of the two wins: the server calls the bonus due, but the record's own 500 s still
    // have to pass, so the bonus stays inactive.
    EXPECT_EQ(session->getNextDailyBonusTime(), now + 500);
    EXPECT_FALSE(session->getDailyBonusActive());
    EXPECT_EQ(server_.paramsOf("User.getDailyBonusTime")[0][0].asString(), gameId_);

    // 90000 s is more than the day's 86400, so the server and the record agree that the bonus is
    // due.
    user->setLastDailyBonusTime(now - 90000);
    user->GetDailyBonusTimeRemaining();
    pumpUntil([&] { return session->getDailyBonusInSync(); }, "due");
    EXPECT_TRUE(session->getDailyBonusActive());

    server_.clearRequests();
    // Five errors are ready but three requests are made, so it is the retry limit that ends the
    // attempts and not a lack of errors.
    server_.addFault("User.getDailyBonusTime", "error", 5);
    user->GetDailyBonusTimeRemaining();
    pumpUntil([&] { return user->dailyBonusFailureCount() == 3; }, "three failures");
    pumpFor(50);
    EXPECT_EQ(server_.requests("User.getDailyBonusTime").size(), 3u);
    EXPECT_FALSE(session->getDailyBonusInSync());
    // Removes the two errors that were not used, so that the next question is answered.
    server_.clearFaults();
    user->GetDailyBonusTimeRemaining();
    pumpUntil([&] { return session->getDailyBonusInSync(); }, "in sync again");
    // A good answer sets the count back to 0, and the next trouble gets its three attempts again.
    EXPECT_EQ(user->dailyBonusFailureCount(), 0);
}

TEST_F(UserDataProtocol, UnlocksKeepTheLoaderCountedAndSendTheSpentTokens) {
    User* user = loadRecord();
    serverHolds(gameId_, 800, 5, 100);  // the spends stay within what the server holds
    testing_support::setSocialSession(true);
    std::string stories = "[";
    // Builds a sheet of 21 stories, "o1" to "o21"; the posts checked below are picked from it by
    // machine.
    for (int id = 1; id <= 21; ++id) {
        stories += (id > 1 ? "," : "") + std::string(R"({"object":"o)") + std::to_string(id) +
                   R"(","action":"unlock"})";
    }
    setSheet("OpenGraph", stories + "]");
    kestrane::KEGenericUtils* device = kestrane::KEGenericUtils::GetInstance();
    user->SetMachineUnlock("ICEAGE", 3);
    user->SetMachineUnlock("COOLDOWN", 1);
    user->SetMachineUnlock("NOSUCHMACHINE", 1);
    EXPECT_TRUE(user->IsMachineUnlocked("ICEAGE"));
    // 5 - 3 - 1 - 1: the tokens are spent when the unlock is asked, before any answer.
    EXPECT_EQ(user->getTokens(), 0);
    // Each unlock adds one to the loader's count, so the loader stays up until the last of the
    // three is answered.
    EXPECT_EQ(device->loaderCount(), 3);
    pumpUntil([&] { return device->loaderCount() == 0; }, "loader hidden");
    pumpUntil([] { return !manager()->isSaving(); }, "offsets");
    const Json::Value unlocks = server_.paramsOf("User.setUnlockMachines");
    ASSERT_EQ(unlocks.size(), 3u);
    EXPECT_EQ(unlocks[1][1].asString(), "COOLDOWN");
    // Two answered unlocks forced the offsets; the refused one kept its machine and its spend.
    EXPECT_EQ(server_.requests("User.setOffsetData").size(), 2u);
    EXPECT_TRUE(user->IsMachineUnlocked("NOSUCHMACHINE"));
    EXPECT_EQ(analytics()->linesOf("inhouse Track game_action|machine_unlock|").front(),
              "inhouse Track game_action|machine_unlock|ICEAGE||||800|100|0");
    // The machines' stories (21 and 18); a machine without a story posts none.
    const auto posts = testing_support::publishedPosts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].object, "o21");
    EXPECT_EQ(posts[1].object, "o18");

    user->SetAchievementUnlock("firstSpin");
    // The repeat must not queue a second notice for the same achievement. The played platform
    // below is likewise entered once.
    user->SetAchievementUnlock("firstSpin");
    EXPECT_EQ(oxb::HUD::GetInstance()->pendingAchievements(), std::vector<std::string>{"firstSpin"});
    user->AddPlayedPlatform();
    user->AddPlayedPlatform();
    EXPECT_EQ(user->getPlatformsPlayed()->count(), 1u);
}

TEST_F(UserDataProtocol, ARecordSavedToTheServerComesBackAfterRestartingBoth) {
    // A new player: the server has no record, the migration saves the whole record.
    const auto load = [&](int loadsBefore) {
        auto* user = new User();
        manager()->setKEUserObject(user);
        user->release();
        manager()->GetUserDataFromServer();
        // The log is not cleared between the two loads, so the wait compares against the number of
        // loads already reported.
        pumpUntil(
            [&] { return log_.count(done(KEParallelLoadingEvents::LoadUserData())) == loadsBefore + 1; },
            "loaded");
        user->InitUserData();
        pumpUntil([] { return !manager()->isSaving(); }, "migration saved");
        return user;
    };
    User* user = load(0);
    EXPECT_EQ(server_.requests("User.setData").size(), 1u);
    user->AddCoins(4200);
    user->AddXP(77);
    // Coins and xp travel as offsets here, while the name and the achievement go with the
    // changed-fields save that follows.
    user->SaveOffsetsForceFully();
    const std::string name = "Zoe \"Z\"";
    user->setFirstName(name);
    user->SetAchievementUnlock("bigWin");
    manager()->SaveModifiedUserData();
    pumpUntil([] { return !manager()->isSaving(); }, "saved");

    // Stopped with a clean exit code and started again, so the record read below has to come from
    // what the server stored.
    ASSERT_EQ(server_.stop(), 0);
    ASSERT_TRUE(server_.start());
    // The restarted server's address is asked for anew and handed to the RPC client before the
    // next load; the old one need not hold any longer.
    lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
    lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
    manager()->Reset();
    User* fresh = load(1);
    EXPECT_EQ(fresh->getCoins(), 4200);
    EXPECT_EQ(fresh->getXP(), 77);
    EXPECT_EQ(fresh->getBlobVersion(), 10);
    // The name is compared in escaped form, since that is how the record holds a text read from
    // the server.
    EXPECT_EQ(fresh->getFirstName(), lumora::LMRJSONParser::EscapeString(name));
    EXPECT_NE(fresh->getAchievements()->objectForKey("bigWin"), nullptr);
    // Nothing was migrated again.
    EXPECT_EQ(server_.requests("User.setData").size(), 0u);
}

// The server sets the balances a changed-fields save carries and adds the offsets to them: with the
// offsets' reply held back, a changed-fields save asked meanwhile must not reach the server first.
TEST_F(UserDataProtocol, AChangedFieldsSaveWaitsForTheOffsetsSoNoBalanceCountsTwice) {
    auto* user = new User();
    manager()->setKEUserObject(user);
    user->release();
    manager()->GetUserDataFromServer();
    pumpUntil([&] { return log_.count(done(KEParallelLoadingEvents::LoadUserData())) == 1; }, "loaded");
    user->InitUserData();
    pumpUntil([] { return !manager()->isSaving(); }, "migration saved");

    Json::Value extra(Json::objectValue);
    extra["delayMs"] = 300;
    // Holds the offsets' answer back for 300 ms, so that the changed-fields save is asked while
    // they are still out.
    server_.addFault("User.setOffsetData", "delay", 1, extra);
    user->AddCoins(4200);
    user->SaveOffsetsForceFully();
    user->setFirstName("Zoe");
    manager()->SaveModifiedUserData();
    pumpUntil([] { return !manager()->isSaving(); }, "saved");
    // The first of the two is the migration's save, so the second is the one this test is about.
    pumpUntil([&] { return server_.requests("User.setData").size() >= 2u; }, "the changed fields went");
    pumpFor(50);

    // The changed fields followed the offsets' reply and left the acknowledged coins out.
    const Json::Value saves = server_.requests("User.setData");
    const std::string last = saves[saves.size() - 1].toStyledString();
    EXPECT_EQ(last.find("coins"), std::string::npos) << last;

    const long long coins = user->getCoins();
    manager()->Reset();
    auto* fresh = new User();
    manager()->setKEUserObject(fresh);
    fresh->release();
    manager()->GetUserDataFromServer();
    pumpUntil([&] { return log_.count(done(KEParallelLoadingEvents::LoadUserData())) == 2; }, "loaded again");
    fresh->InitUserData();
    // Had the save carried the coins ahead of the offsets, the server would have set 4200 and then
    // added 4200, and this load would read 8400.
    EXPECT_EQ(fresh->getCoins(), coins);
}

TEST_F(UserDataProtocol, TheManagersLocalSaveWaitsForTheSetUpAndKeepsThePendingPoints) {
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    auto* user = new User();
    manager()->setKEUserObject(user);
    user->release();
    // This record has not been through InitUserData(), so the save does nothing; otherwise an
    // empty record could replace the good one on the device.
    manager()->SaveUserDataToLocal();
    EXPECT_EQ(settings->getCCObject(KEUserDataManager::kLocalDataKey), nullptr);

    loadRecord();
    server_.addFault("User.setRewardPoints", "error");
    manager()->AddKestraneRewardPoints(12.5);
    // Two reports, for the basic loading and for the reward step, mark the refusal as handled.
    pumpUntil([&] { return reports().size() >= 2; }, "points refused");
    manager()->SaveUserDataToLocal();
    const auto* local =
        dynamic_cast<engine::Dictionary*>(settings->getCCObject(KEUserDataManager::kLocalDataKey));
    ASSERT_NE(local, nullptr);
    // The whole record is written and not just the changes, so a field added to it changes this
    // count.
    EXPECT_EQ(local->count(), 44u);
    // Refused points stay counted as pending and are not sent again.
    EXPECT_DOUBLE_EQ(settings->getDouble(KEUserDataManager::kRewardOffsetKey), 12.5);
    EXPECT_EQ(server_.requests("User.setRewardPoints").size(), 1u);
    EXPECT_NE(documents_.read(lumora::LMRUserDefaults::kFileName).find("KRC_OFFSET_POINTS"),
              std::string::npos);
}

// Offsets still unsent when a session ends (a quit, a kill, a delta whose reply was lost after the
// server applied it) go at the next start, each once, before the record is read; after a further
// session that plays, the server's record, the local one and a run without the fault agree.
TEST_F(UserDataProtocol, OffsetsLeftByAnEndedSessionCountOnceAndBothRecordsAgree) {
    // The four endings differ in what the server learned before the session ended. The amounts
    // played are the same in each, and that is what makes the final comparison possible.
    struct Case {
        const char* name;
        bool lostReply;   // the session's last delta applied, its reply lost
        bool resendSame;  // and sent again in the same session before it ended
    };
    const Case cases[] = {
        {"nothing lost", false, false},
        {"a quit with offsets unsent", false, false},
        {"a kill after a lost reply", true, false},
        {"a lost reply sent again, then a kill", true, true},
    };
    std::vector<std::pair<std::string, std::string>> players;  // game id, key
    constexpr int kLoaded = 30000;                             // ms: each wait, on a loaded machine
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
        // Without a social-network id the record is the bare game id's.
        const std::string player = server_.newPlayerOfTheGame();
        // The key is kept beside the id because the server is asked for each player's record again
        // after the last case.
        players.emplace_back(player, server_.callerKey());
        settings->setString(player, "KE_ID_KEY");
        // One start of the game: reset, a new record, the load and its set-up. It counts the loads
        // already logged and waits for one more, so it can be used again in later sessions and
        // cases.
        const auto start = [&] {
            manager()->Reset();
            manager()->setPreFix("glh_");
            auto* user = new User();
            manager()->setKEUserObject(user);
            user->release();
            const int loads = log_.count(done(KEParallelLoadingEvents::LoadUserData()));
            manager()->GetUserDataFromServer();
            pumpUntil([&] { return log_.count(done(KEParallelLoadingEvents::LoadUserData())) == loads + 1; },
                      "loaded", kLoaded);
            user->InitUserData();
            pumpUntil([] { return !manager()->isSaving(); }, "migration saved", kLoaded);
            return user;
        };
        const auto serverBalance = [&](const char* name) {
            Json::Value params(Json::arrayValue);
            params.append(player);
            return server_.call("User.getData", params)["result"]["data"][name]["N"].asString();
        };

        User* user = start();
        for (int spin = 0; spin < 14; ++spin) {  // offsets go with the eleventh save
            // Spins 0, 3, 6, 9 and 12 lose 100 and the other nine win 350, so the session nets
            // 3150 - 500 = 2650 coins.
            user->AddCoins(spin % 3 == 0 ? -100 : 350);
            user->AddXP(20);
        }
        pumpUntil([] { return !manager()->isSaving(); }, "offsets answered", kLoaded);
        if (c.lostReply) {
            // The server applies the delta but its reply is lost, so the game cannot know whether
            // the amounts were counted.
            server_.addFault("User.setOffsetData", "dropReply");
            user->SaveOffsetsForceFully();
            pumpUntil([] { return !manager()->isSaving(); }, "the reply lost", kLoaded);
            // The unanswered delta keeps its key. Sending it again under that key is what lets the
            // server see that it has already counted it.
            EXPECT_FALSE(manager()->sentOffsetKey().empty());
            if (c.resendSame) {
                server_.addFault("User.setOffsetData", "dropReply");
                user->SaveOffsetsForceFully();
                pumpUntil([] { return !manager()->isSaving(); }, "lost again", kLoaded);
            }
        }
        if (std::string(c.name) != "nothing lost") {
            user->AddCoins(1234);  // never sent in this session
            user->AddXP(5);
        } else {
            user->AddCoins(1234);
            user->AddXP(5);
            user->SaveOffsetsForceFully();
            pumpUntil([] { return !manager()->isSaving(); }, "sent", kLoaded);
        }
        // The balances the player saw last, unsent amounts included; the next session has to begin
        // with exactly these.
        const long long coins = user->getCoins();
        const long long xp = user->getXP();

        // The next session reads what the last one left, then plays on.
        User* next = start();
        EXPECT_EQ(next->getCoins(), coins);
        EXPECT_EQ(next->getXP(), xp);
        for (int spin = 0; spin < 12; ++spin) {
            next->AddCoins(-50);
            next->AddXP(10);
        }
        next->SaveOffsetsForceFully();
        pumpUntil([] { return !manager()->isSaving(); }, "played", kLoaded);
        // Twelve spins at -50 coins and +10 xp make -600 and +120.
        EXPECT_EQ(next->getCoins(), coins - 600);
        EXPECT_EQ(serverBalance("coins"), std::to_string(coins - 600));
        EXPECT_EQ(serverBalance("xp"), std::to_string(xp + 120));
        // A delta sent more than once went under one key.
        std::vector<std::string> keys;
        for (const Json::Value& params : server_.paramsOf("User.setOffsetData")) {
            // The id may have been sent as text or as a number, so both forms are compared. The
            // other players' deltas are in the same list and must be left out.
            if ((params[0].isString() && params[0].asString() == player) ||
                (params[0].isIntegral() && std::to_string(params[0].asInt64()) == player)) {
                keys.push_back(params[1]["offsetId"]["Value"]["S"].asString());
            }
        }
        std::vector<std::string> distinct = keys;
        // std::unique drops equal neighbours only, so the keys have to be sorted first.
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        // The surplus is the number of repeats: a delta whose reply was lost goes again at the
        // next start, 1 repeat, and one also resent within its session goes three times, 2
        // repeats.
        EXPECT_EQ(keys.size() - distinct.size(), c.lostReply ? (c.resendSame ? 2u : 1u) : 0u);
    }
    // The same totals whatever was lost: each case played the same amounts.
    const auto coinsOf = [&](const std::pair<std::string, std::string>& player) {
        // The server is asked in the name of the player whose record is read, so that player's key
        // goes in first.
        server_.setCallerKey(player.second);
        Json::Value params(Json::arrayValue);
        params.append(player.first);
        return server_.call("User.getData", params)["result"]["data"]["coins"]["N"].asString();
    };
    ASSERT_EQ(players.size(), 4u);
    for (std::size_t i = 1; i < players.size(); ++i) {
        // Every case plays 2650 + 1234 - 600 = 3284 coins, so each total has to match the one
        // where nothing was lost.
        EXPECT_EQ(coinsOf(players[i]), coinsOf(players[0])) << players[i].first;
    }
}

TEST_F(UserDataProtocol, ADeltaTheServerRefusesForItsBoundsIsTakenBackAndTheServersBalancesTakenOver) {
    // The record says 5 tokens; another device spent them on the server, which holds 1.
    User* user = loadRecord();
    serverHolds(gameId_, 800, 1, 100);
    // The record goes from 5 to 3 tokens, but the server would go from 1 to -1, below the 0 it
    // keeps every balance at or above.
    user->AddTokens(-2);
    user->AddCoins(300);
    user->SaveOffsetsForceFully();
    pumpUntil([&] { return user->getTokens() == 1 && !manager()->isSaving(); }, "the server's tokens");
    // Refused whole: the win went with the spend, and nothing changed on the server.
    EXPECT_EQ(serverBalance(gameId_, "tokens"), "1");
    EXPECT_EQ(serverBalance(gameId_, "coins"), "800");
    // 800 and not 1100: the 300 coins were in the refused delta and are taken back together with
    // the spend.
    EXPECT_EQ(user->getCoins(), 800);
    EXPECT_EQ(json(user->GetOffsetUserDataDictionary()), R"({"coins":0,"tokens":0,"xp":0})");
    EXPECT_EQ(errorTags(), std::vector<std::string>{"Save Offset Data Failed"});

    // Play goes on from the server's balances: the next delta is taken, and nothing is refused again.
    user->AddTokens(-1);
    user->AddCoins(50);
    user->SaveOffsetsForceFully();
    pumpUntil([] { return !manager()->isSaving(); }, "the next delta");
    // 1 - 1 = 0 is accepted, so a balance may be spent down to nothing.
    EXPECT_EQ(serverBalance(gameId_, "tokens"), "0");
    EXPECT_EQ(serverBalance(gameId_, "coins"), "850");
    EXPECT_EQ(user->getTokens(), 0);
    EXPECT_EQ(user->getCoins(), 850);
    EXPECT_EQ(errorTags().size(), 1u);
    // One refused and one accepted: the refused delta is not sent again.
    EXPECT_EQ(server_.requests("User.setOffsetData").size(), 2u);
}

// Documents kept across a server that began anew: the kept key proves nothing there, so the record
// read is refused for the key; the game asks for a game id once more and reads that id's record.
TEST_F(UserDataProtocol, ARecordReadRefusedForAnUnknownKeyAsksForAGameIdAgain) {
    // Written before the manager's reset and the first read. The stream is a temporary, so the
    // file is closed and complete when the statement ends.
    std::ofstream(engine::DocumentsFolder::path() + "/" + lumora::CallerCookie::kDocument)
        << R"({"host": "127.0.0.1", "key": ")" << std::string(64, 'a') << R"("})";
    lumora::LMRUserDefaults::standardUserDefaults()->setString("1000999", KEUserDataManager::kGameIdKey);
    manager()->Reset();
    auto* user = new User();
    manager()->setKEUserObject(user);
    user->release();
    manager()->GetUserDataFromServer();
    pumpUntil([&] { return log_.count(done(KEParallelLoadingEvents::LoadUserData())) == 1; }, "the record");
    // The refused read is not reported as a failure, since the step goes on with a new id and
    // reports its outcome once.
    EXPECT_EQ(log_.count(failed(KEParallelLoadingEvents::LoadUserData())), 0);
    ASSERT_EQ(server_.requests("User.getGameId").size(), 1u);
    const std::string gameId = manager()->GetKEID();
    EXPECT_NE(gameId, "1000999");
    EXPECT_EQ(lumora::LMRUserDefaults::standardUserDefaults()->getString(KEUserDataManager::kGameIdKey),
              gameId);
    const Json::Value reads = server_.paramsOf("User.getData");
    // The first read is the refused one; the second goes out by itself for the id just received,
    // which has also replaced the stored one.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1][0].asString(), gameId);
    // The new key is kept: the next read is taken at once.
    manager()->GetUserDataFromServer();
    pumpUntil([&] { return log_.count(done(KEParallelLoadingEvents::LoadUserData())) == 2; }, "read again");
    EXPECT_EQ(server_.requests("User.getGameId").size(), 1u);
    // One more read and no further question for an id: the third read went straight through.
    EXPECT_EQ(server_.paramsOf("User.getData").size(), 3u);
}

}  // namespace
