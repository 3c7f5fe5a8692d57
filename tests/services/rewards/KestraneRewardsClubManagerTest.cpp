// The rewards-club manager against the real local server over HTTPS: the signed writes as they
// travel, initialisation for new and existing members and its failures, points that survive failed,
// overlapping and lost writes, and the tier steps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/MD5.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/platform/Clock.h"
#include "studio/services/rewards/KRCEvents.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "tests/support/ClubTestSupport.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/JsonTestHelpers.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotificationLog.h"

namespace club_test {
namespace {

using kestrane::KestraneRewardsClubManager;
using kestrane::KRCEvents;
using testing_support::LocalGameServer;

// These names serve twice: they pick out a method's recorded requests, and they aim a scripted
// fault at one step of the start or of an update.
constexpr const char* kSet = "KestraneRewardClub.setKestraneRewards";
constexpr const char* kUpdate = "KestraneRewardClub.updateKestraneRewards";
constexpr const char* kMember = "KestraneRewardClub.getKestraneRewards";
constexpr const char* kTime = "KestraneRewardClub.getServerTime";
// In seconds. The engine clock takes milliseconds, hence the factor of 1000 in SetUp, while the
// server's clock is frozen to this value as it stands, so seeds can be compared exactly.
constexpr long long kNow = 1700000000;

KestraneRewardsClubManager* club() {
    return KestraneRewardsClubManager::GetInstance();
}

// Reads just the first line and drops its newline, because the key is joined straight into the
// text to be signed. A file that cannot be opened gives an empty text.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// Runs the one shared manager against a server that belongs to the single test. The manager, the
// user defaults and the server addresses are global state, so SetUp and TearDown both reset them.
// The helpers pump frames until the manager's notifications show up in answers_, then compare what
// the manager reports with what the server recorded.
class ClubManagerTest : public testing_support::DesktopFilesTest {
protected:
    // The order matters: the RPC URL is derived from the game server base, so the base has to be
    // set before SetURL reads it. The manager is reset last, once clock, settings and addresses
    // are in place.
    void SetUp() override {
        DesktopFilesTest::SetUp();
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        lumora::ServerAddresses::Reset();
        lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        testing_support::useClubOf(server_);
        server_.freezeClock(kNow);
        club()->Reset();
    }
    // Frames are pumped first so that answers still under way can be delivered before the manager
    // and the addresses are reset. The server is a member and outlives this method.
    void TearDown() override {
        testing_support::pumpFramesFor(30);
        club()->Reset();
        lumora::ServerAddresses::Reset();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }

    // A timeout is recorded as a failure but does not end the test, so the checks after it still
    // run and may fail as a consequence.
    static void pumpUntil(const std::function<bool()>& done, const char* what) {
        EXPECT_TRUE(testing_support::pumpFramesUntil(done, 10000)) << what;
    }
    // Starts the club for the identity and waits for its answer; true when it initialised.
    bool initialise(const std::string& identity, double points = 0, const std::string& firstName = "Ada") {
        // answers_ gathers over the whole test, so a second start must wait for one answer more
        // than there already were. With one earlier answer, the wait ends at a count of two.
        const int before =
            answers_.count(KRCEvents::OnInitialize()) + answers_.count(KRCEvents::OnInitializeFailed());
        club()->Initialize(kestrane::kKRCModeProduction, "ada@example.com", identity, firstName, "Lane",
                           "female", points);
        pumpUntil(
            [&] {
                return answers_.count(KRCEvents::OnInitialize()) +
                           answers_.count(KRCEvents::OnInitializeFailed()) >
                       before;
            },
            "the club's answer");
        // The wait ends on success and on failure alike, so the manager's own state tells the two
        // apart.
        return club()->IsKRCInitialized();
    }
    int updatesAnswered() const {
        return answers_.count(KRCEvents::OnPointUpdateSuccess()) +
               answers_.count(KRCEvents::OnPointUpdateFailed());
    }
    // The number is the total of answers since the test began, not how many more to wait for. If
    // that total is already reached, the call returns at once.
    void waitForUpdates(int answered) {
        pumpUntil([&] { return updatesAnswered() >= answered; }, "the updates' answers");
    }
    // Taken from the server's own record of the member, so a test can hold it against GetPoints()
    // instead of trusting the manager's figure twice.
    double serverTotal(const std::string& identity) const {
        return testing_support::clubMemberOf(server_, identity).points;
    }
    // The "kestranePoints" of each recorded write of the method, oldest first.
    std::vector<std::string> carried(const char* method) const {
        std::vector<std::string> points;
        // The first parameter is the data object and the second its signature. The points stay
        // text so that the six decimals are compared too.
        for (const Json::Value& params : server_.paramsOf(method))
            points.push_back(params[0]["kestranePoints"].asString());
        return points;
    }
    // Signs a member into the club's server directly, as the game would have earlier.
    void existingMember(const std::string& identity, double points) {
        char amount[64];
        // The same text goes into the data and into the signed string. 1000 becomes "1000.000000",
        // and a different format in either place would make the signature disagree with the data.
        std::snprintf(amount, sizeof amount, "%lf", points);
        Json::Value data(Json::objectValue);
        data["email"] = identity;
        data["firstName"] = "Old";
        data["lastName"] = "Name";
        data["gender"] = "male";
        data["kestranePoints"] = amount;
        data["seed"] = Json::Int64(kNow);
        // The signature covers the values in this fixed order with the key at the end. For 1000
        // points that is "2000777|Old|Name|male|1000.000000|1700000000|" followed by the key. The
        // seed is a number in the data but is joined here as text.
        const std::string joined = identity + "|Old|Name|male|" + amount + "|" + std::to_string(kNow) + "|" +
                                   fileText(server_.clubKeyFile());
        Json::Value params(Json::arrayValue);
        params.append(data);
        params.append(lumora::MD5::digestString(joined.c_str()));
        params.append(Json::Value());
        // A failed ASSERT leaves only this helper, and the calling test carries on with the
        // requests uncleared.
        ASSERT_EQ(server_.call(kSet, params)["result"]["status"].asInt(), 200);
        // Forgets this write, so that a test counting kSet requests sees only what the manager
        // itself sends.
        server_.clearRequests();
    }

    LocalGameServer server_{LocalGameServer::Options{"", true}};
    // Listens from before SetUp on, and nothing in the fixture clears it. Tests that start or
    // update more than once therefore compare with an earlier count.
    testing_support::NotificationLog answers_{{KRCEvents::OnInitialize(), KRCEvents::OnInitializeFailed(),
                                               KRCEvents::OnTierUpgrade(), KRCEvents::OnPointUpdateSuccess(),
                                               KRCEvents::OnPointUpdateFailed()}};
};

// The update of 12 points for abc at 812 s, as it goes over the wire.
TEST_F(ClubManagerTest, AnUpdateIsSignedOverItsJoinedValuesAndTheKeyAndSendsThemAsTexts) {
    // Only the server's clock moves to 812, and the engine clock stays at kNow. A seed of "812" in
    // the update thus shows that it comes from the server's time.
    server_.freezeClock(812);
    ASSERT_TRUE(initialise("abc"));
    // Drops the requests of the start, so that the first recorded request checked for its scheme
    // below belongs to the update.
    server_.clearRequests();
    club()->AddPoints(12);
    waitForUpdates(1);
    EXPECT_EQ(answers_.count(KRCEvents::OnPointUpdateSuccess()), 1);

    const Json::Value requests = server_.requests(kUpdate);
    ASSERT_EQ(requests.size(), 1u);
    // The raw text is searched because a parsed Json::Value keeps its members sorted by name and
    // would not show the order in which they were sent.
    const std::string body = requests[0]["body"].asString();
    const std::string digest =
        lumora::MD5::digestString(("abc|12.000000|812|" + fileText(server_.clubKeyFile())).c_str());
    const Json::Value params = server_.paramsOf(kUpdate)[0];
    EXPECT_EQ(params[1].asString(), digest);
    // Three strings, in this order in the text itself.
    const size_t email = body.find("\"email\":\"abc\"");
    const size_t points = body.find("\"kestranePoints\":\"12.000000\"");
    const size_t seed = body.find("\"seed\":\"812\"");
    ASSERT_NE(email, std::string::npos) << body;
    ASSERT_NE(points, std::string::npos) << body;
    ASSERT_NE(seed, std::string::npos) << body;
    EXPECT_LT(email, points);
    EXPECT_LT(points, seed);
    EXPECT_EQ(params[0].size(), 3u);
    EXPECT_EQ(server_.requests()[0]["scheme"].asString(), "https");
    EXPECT_EQ(serverTotal("abc"), 12.0);
    EXPECT_EQ(club()->GetPoints(), 12.0);
}

TEST_F(ClubManagerTest, ANewMemberIsWrittenWithThePendingPointsAndGreetedOnce) {
    testing_support::LogCapture log;
    // The initialise() helper would wait for the answer, but the second call has to arrive while
    // the first start is still running, so both are made directly.
    club()->Initialize(kestrane::kKRCModeProduction, "ada@example.com", "2000777", "Ada|Rose", "Lane",
                       "female", 250);
    // A second start while the first runs is refused.
    club()->Initialize(kestrane::kKRCModeProduction, "ada@example.com", "2000777", "Ada", "Lane", "female",
                       250);
    pumpUntil([&] { return answers_.count(KRCEvents::OnInitialize()) == 1; }, "initialised");
    EXPECT_TRUE(log.contains("[KRC] : ERROR - KRCManager cannot be re-initialized!"));
    // One read of the tier table for two calls shows that the refused start sent nothing of its
    // own.
    EXPECT_EQ(server_.requests("GameData.getKRCGameData").size(), 1u);

    const Json::Value writes = server_.paramsOf(kSet);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][0]["kestranePoints"], "250.000000");
    EXPECT_EQ(writes[0][0]["firstName"], "Ada Rose") << "a | would shift the signed fields";
    // The seed is a number in this write, whereas the update sends it as a string. A string here
    // would make asInt64 throw.
    EXPECT_EQ(writes[0][0]["seed"].asInt64(), kNow);
    EXPECT_TRUE(club()->IsKRCInitialized());
    EXPECT_EQ(club()->GetPoints(), 250.0);
    EXPECT_EQ(serverTotal("2000777"), 250.0);
    // Reading the flag uses it up: the first call answers true and the next one false. Another
    // read placed before this pair would break it.
    EXPECT_TRUE(club()->IsWelcomePopupActive());
    EXPECT_FALSE(club()->IsWelcomePopupActive());

    // The signature and the member's names reach only the debug log, and there hidden.
    const std::string signature = writes[0][1].asString();
    bool blobLogged = false;
    // Other tags are skipped, so the rules apply to the manager's own lines. The signature may
    // appear at debug priority, but the name and the identity must not appear at any priority.
    for (const testing_support::LogCapture::Line& line : log.lines()) {
        if (line.tag != "KestraneRewardsClubManager")
            continue;
        EXPECT_TRUE(line.priority == engine::LogPriority::Debug ||
                    line.text.find(signature) == std::string::npos)
            << line.text;
        EXPECT_EQ(line.text.find("Rose"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("2000777"), std::string::npos) << line.text;
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        if (line.text.rfind("[KRC] : User Blob ", 0) == 0) {
            blobLogged = true;
            EXPECT_EQ(line.priority, engine::LogPriority::Debug);
            EXPECT_NE(line.text.find("\"firstName\":\"***\""), std::string::npos) << line.text;
        }
    }
    // Without this the checks inside the loop would also pass if the blob line were never logged.
    EXPECT_TRUE(blobLogged);
}

TEST_F(ClubManagerTest, AnExistingMemberWithNothingPendingIsReadWithoutAWrite) {
    existingMember("2000777", 1000);
    ASSERT_TRUE(initialise("2000777"));
    EXPECT_EQ(server_.requests(kSet).size(), 0u);
    // The clock is read for the seed of a signed write, so a start that writes nothing must not
    // ask for it.
    EXPECT_EQ(server_.requests(kTime).size(), 0u);
    EXPECT_EQ(club()->GetPoints(), 1000.0);
    EXPECT_FALSE(club()->IsWelcomePopupActive());

    // With points pending, the member write adds them to the server's total.
    club()->EnableReInit();
    // The write carries only the 40 that were pending, not a new total. The server adds them to
    // its 1000, and the manager ends at the same 1040.
    ASSERT_TRUE(initialise("2000777", 40));
    EXPECT_EQ(carried(kSet), std::vector<std::string>{"40.000000"});
    EXPECT_EQ(club()->GetPoints(), 1040.0);
    EXPECT_EQ(serverTotal("2000777"), 1040.0);
}

// 12345678901234567 lies above 2^53, where a double can hold only even whole numbers. Passing
// through one would turn the last digits into 568, so the identity must stay an integer or a text
// all the way.
TEST_F(ClubManagerTest, AnIdentityOfSeventeenDigitsArrivesExact) {
    ASSERT_TRUE(initialise("12345678901234567", 3));
    const Json::Value read = server_.paramsOf(kMember);
    ASSERT_EQ(read.size(), 1u);
    // A number and a string are both accepted for the read; what counts is that the digits come
    // through unchanged.
    EXPECT_TRUE(read[0][0].isUInt64() || read[0][0].isString()) << read[0][0];
    EXPECT_EQ(read[0][0].isString() ? read[0][0].asString() : std::to_string(read[0][0].asUInt64()),
              "12345678901234567");
    EXPECT_EQ(server_.paramsOf(kSet)[0][0]["email"], "12345678901234567");
    EXPECT_EQ(serverTotal("12345678901234567"), 3.0);
}

TEST_F(ClubManagerTest, EveryFailedStepOfTheStartFailsIt) {
    // Each row breaks one thing only: either a method gets a fault or the signing key is changed.
    // A null key leaves the server's own key file in use.
    struct Case {
        const char* name;
        const char* method;  // the method that fails, or none
        const char* kind;
        const char* key;  // the key the game signs with; empty: none set
    };
    // clang-format off
    const Case cases[] = {
        {"another key than the server's", nullptr,                   nullptr,       "ffffffffffffffffffffffffffffffff"},
        {"no key set",                    nullptr,                   nullptr,       ""},
        {"the tier table fails",          "GameData.getKRCGameData", "error",       nullptr},
        {"the member read lacks data",    kMember,                   "missingData", nullptr},
        {"the clock read fails",          kTime,                     "error",       nullptr},
        {"the member write is lost",      kSet,                      "drop",        nullptr},
    };
    // clang-format on
    int identity = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        club()->Reset();
        lumora::DeploymentSettings settings = lumora::ServerAddresses::deployment();
        // The settings are global and outlive a row, so the right key file is put back before a
        // row changes it.
        settings.clubKeyFile = server_.clubKeyFile();
        if (c.key != nullptr) {
            settings.clubKeyFile = documents_.path() + "/other.key";
            std::ofstream(settings.clubKeyFile) << c.key << "\n";
            if (*c.key == '\0')
                settings.clubKeyFile.clear();
        }
        lumora::ServerAddresses::setDeployment(settings);
        if (c.method != nullptr)
            server_.addFault(c.method, c.kind);
        // A fresh member for each row means that a server total of 0 speaks for this row alone:
        // the 5 pending points never arrived.
        const std::string member = "member-" + std::to_string(++identity);
        EXPECT_FALSE(initialise(member, 5));
        // The count covers all rows so far, and it stays at 0 because none of them may succeed.
        EXPECT_EQ(answers_.count(KRCEvents::OnInitialize()), 0);
        EXPECT_EQ(club()->GetPoints(), 0.0);
        EXPECT_EQ(serverTotal(member), 0.0);
        server_.clearFaults();
    }
    // The refused keys were answered 401, the missing one never sent.
    EXPECT_EQ(server_.requests(kSet).size(), 2u);
}

// Sequences of additions with scripted faults: once the club has recovered, the server holds the
// manager's total (a reply lost after the server took the write counts once more: at least once).
TEST_F(ClubManagerTest, PointsSurviveFailedOverlappingAndLostUpdates) {
    // An addition together with the fault that is scripted just before it. With wait false the
    // next addition starts while this one is still unanswered.
    struct Step {
        double points;
        const char* faultMethod;  // null: none
        const char* faultKind;
        bool wait;  // the update's answer comes before the next step
    };
    // The two lists hold the points texts expected on the wire, in order. serverExtra is how much
    // more the server ends up holding than the manager.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool reload;  // the game reloads before the last check
        std::vector<std::string> updates;
        std::vector<std::string> memberWrites;  // after the first
        double serverExtra;
    };
    const Json::Value delay = [] {
        Json::Value extra(Json::objectValue);
        extra["delayMs"] = 400;
        return extra;
    }();
    // Points that failed ride along with the next addition: 5 is dropped, 7 is added, and the next
    // update carries 12. A failed clock read stops the update before it is sent, so only the 12
    // appears. Overlapping additions stay apart as 5 and 7, because the second must neither
    // overtake the first nor send its points again.
    const std::vector<Case> cases = {
        {"an update failing, then the next addition",
         {{5, kUpdate, "drop", true}, {7, nullptr, nullptr, true}},
         false,
         {"5.000000", "12.000000"},
         {},
         0},
        {"a clock read failing",
         {{5, kTime, "error", true}, {7, nullptr, nullptr, true}},
         false,
         {"12.000000"},
         {},
         0},
        {"two overlapping additions",
         {{5, kTime, "delay", false}, {7, nullptr, nullptr, true}},
         false,
         {"5.000000", "7.000000"},
         {},
         0},
        {"a lost reply",
         {{5, kUpdate, "dropReply", true}, {7, nullptr, nullptr, true}},
         false,
         {"5.000000", "12.000000"},
         {},
         5},
        {"a failed update, then a reload", {{5, kUpdate, "drop", true}}, true, {"5.000000"}, {"5.000000"}, 0},
    };
    int identity = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        club()->Reset();
        server_.clearRequests();
        const std::string member = "points-" + std::to_string(++identity);
        ASSERT_TRUE(initialise(member));
        // The answers of earlier cases are still counted, so the expected number starts from where
        // they ended.
        int expectedAnswers = updatesAnswered();
        for (const Step& step : c.steps) {
            if (step.faultMethod != nullptr) {
                Json::Value extra(Json::objectValue);
                if (std::string(step.faultKind) == "delay")
                    extra = delay;
                // The count of 1 spends the fault on this step, and the following addition goes
                // through.
                server_.addFault(step.faultMethod, step.faultKind, 1, extra);
            }
            club()->AddPoints(step.points);
            if (step.wait) {
                waitForUpdates(++expectedAnswers);
            } else {
                // The answer is counted although nobody waits for it yet; the wait after the loop
                // then covers both overlapping updates.
                ++expectedAnswers;
            }
        }
        waitForUpdates(expectedAnswers);
        if (c.reload) {
            // The reload passes no pending points, so the 5 in the second member write can only be
            // the ones kept from the failed update.
            club()->EnableReInit();
            ASSERT_TRUE(initialise(member));
        }
        // Leaves time for a surplus write to turn up before the lists are compared.
        testing_support::pumpFramesFor(50);
        EXPECT_EQ(carried(kUpdate), c.updates);
        std::vector<std::string> memberWrites = carried(kSet);
        // The first member write belongs to the start of this new member and carries no points. A
        // new member is always written, so there is an element to erase.
        memberWrites.erase(memberWrites.begin());
        EXPECT_EQ(memberWrites, c.memberWrites);
        EXPECT_EQ(club()->GetUnsentPoints(), 0.0);
        // With a lost reply the server has already taken 5 and then receives 12, which makes 17,
        // while the manager counts 12. The difference is the 5 in serverExtra.
        EXPECT_EQ(serverTotal(member), club()->GetPoints() + c.serverExtra);
        server_.clearFaults();
    }
}

TEST_F(ClubManagerTest, UnconfirmedPointsAreKeptInTheSettingsForTheNextStart) {
    ASSERT_TRUE(initialise("keeper"));
    server_.addFault(kUpdate, "drop");
    club()->AddPoints(30);
    waitForUpdates(1);
    // Writes the settings out to the file. Without it, dropping the defaults below would lose the
    // 30 points before they could be read again.
    lumora::LMRUserDefaults::standardUserDefaults()->synchronize();
    EXPECT_EQ(lumora::LMRUserDefaults::standardUserDefaults()->getDouble(
                  KestraneRewardsClubManager::UnsentPointsKey("keeper")),
              30.0);

    // A new process: the settings read again from the documents file, a fresh manager.
    lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    // The manager is reset only after the old defaults are gone, and the start that follows passes
    // no points, so the 30 can come only from the settings file.
    club()->Reset();
    ASSERT_TRUE(initialise("keeper"));
    EXPECT_EQ(carried(kSet), (std::vector<std::string>{"0.000000", "30.000000"}));
    EXPECT_EQ(serverTotal("keeper"), 30.0);
    EXPECT_EQ(club()->GetPoints(), 30.0);
    // Once the server has confirmed the points the key must be gone, or the next start would send
    // the same 30 again.
    EXPECT_FALSE(lumora::LMRUserDefaults::standardUserDefaults()->haveString(
        KestraneRewardsClubManager::UnsentPointsKey("keeper")));
}

TEST_F(ClubManagerTest, TiersFollowTheTableAndAnAdditionStepsUpAtMostOnce) {
    ASSERT_TRUE(initialise("climber"));
    // Replaces the table fetched at the start with small round limits, so that the steps do not
    // depend on the server's own table.
    club()->setTierInfoArray(static_cast<engine::Array*>(lumora::LMRJSONParser::ParseData(
        R"([{"id":0,"max_points":100},{"id":1,"max_points":200},{"id":2,"max_points":300},)"
        R"({"id":3,"max_points":400},{"id":4,"max_points":500}])")));
    struct Step {
        double add;
        int tier;
        int upgrades;  // posted by this addition
    };
    // clang-format off
    const Step steps[] = {
        {99,  0, 0},
        {1,   1, 1},   // 100: the first limit
        {90,  1, 0},   // 190
        {20,  2, 1},   // 210: across the row-1 limit
        {190, 4, 1},   // 400: two limits at once, one notice; the tier read afresh
        {100, 4, 0},   // 500: past the last tier, no notice
    };
    // clang-format on
    double total = 0;
    // The additions build up to 99, 100, 190, 210, 400 and 500. The tier is the number of limits
    // reached, held at row 4: at 210 the limits 100 and 200 are reached, which gives tier 2, and
    // 500 still gives 4.
    for (const Step& step : steps) {
        total += step.add;
        SCOPED_TRACE(total);
        const int before = answers_.count(KRCEvents::OnTierUpgrade());
        club()->AddPoints(step.add);
        // The condition never holds, so this simply pumps frames for a short while and the result
        // is ignored. The notices of this addition have to be in before they are counted.
        testing_support::pumpFramesUntil([] { return false; }, 5);
        EXPECT_EQ(answers_.count(KRCEvents::OnTierUpgrade()) - before, step.upgrades);
        EXPECT_EQ(club()->GetTier(), step.tier);
    }
    EXPECT_EQ(club()->GetTierMaxPoints(3), 400.0);
    // An index past either end of the five rows answers 0 instead of reading outside the table.
    EXPECT_EQ(club()->GetTierMaxPoints(5), 0.0);
    EXPECT_EQ(club()->GetTierMaxPoints(-1), 0.0);
}

TEST_F(ClubManagerTest, BeforeInitialisationReadersAnswerNothingAndPointsAreDropped) {
    testing_support::LogCapture log;
    club()->AddPoints(10);
    EXPECT_EQ(club()->GetPoints(), 0.0);
    EXPECT_EQ(club()->GetTier(), 0);
    EXPECT_EQ(club()->GetTierMaxPoints(0), 0.0);
    EXPECT_EQ(club()->GetTierMaxPoints(), nullptr);
    // The line once until the state changes: the bar and the store ask every frame.
    const char* const line = "[KRC] : ERROR - KRCManager not initialized!";
    // Five calls came before this, the addition and four readers, yet they share one logged line.
    EXPECT_EQ(log.count(line), 1u);
    testing_support::pumpFramesFor(50);
    EXPECT_EQ(server_.requests().size(), 0u);
    EXPECT_EQ(club()->GetUnsentPoints(), 0.0);
    // A tier can be set without a start, and GetTier() then answers it. EnableReInit() puts it
    // back to 0 and also lets the error be logged once more.
    club()->SetInitializedTier(2);
    EXPECT_EQ(club()->GetTier(), 2);
    club()->EnableReInit();
    EXPECT_EQ(club()->GetTier(), 0);
    EXPECT_EQ(club()->GetPoints(), 0.0);
    EXPECT_EQ(log.count(line), 2u) << "once more after the club stopped";
}

}  // namespace
}  // namespace club_test
