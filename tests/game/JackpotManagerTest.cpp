// The jackpot tier manager against the real local server: the four records of each reply, what a
// hit and a winner send, strict reading of the reply's numbers, and failures changing nothing.
#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "game/competition/RuvirozuvJackpotManager.h"
#include "game/state/User.h"
#include "tests/game/GameStateFixture.h"

namespace oxb_test {
namespace {

using oxb::RuvirozuvJackpotManager;
using oxb::TierInfo;

Json::Value jsonValue(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

class JackpotManagerTest : public testing_support::GameServerTest {
protected:
    void SetUp() override {
        GameServerTest::SetUp();
        RuvirozuvJackpotManager::GetInstance()->ResetForTesting();
        server_.freezeClock(kNow);
        user_ = new oxb::User();
        user_->setFirstName("Rose");
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user_);
        user_->release();
    }
    void TearDown() override {
        GameServerTest::TearDown();
        RuvirozuvJackpotManager::GetInstance()->ResetForTesting();
    }
    // Asks for the tiers and waits for the reply's notification (or the failure's quiet).
    void update(const std::function<void()>& call) {
        updates_.clear();
        call();
        pumpUntil([&] { return updates_.count(RuvirozuvJackpotManager::kUpdateSuccess) > 0; },
                  "the tiers' reply");
    }
    static RuvirozuvJackpotManager* manager() { return RuvirozuvJackpotManager::GetInstance(); }

    testing_support::NotificationLog updates_{{RuvirozuvJackpotManager::kUpdateSuccess}};
    oxb::User* user_ = nullptr;
};

TEST_F(JackpotManagerTest, EachReplyFillsTheFourRecordsAndAHitRestartsItsTier) {
    EXPECT_FALSE(manager()->IsLoaded());
    update([] { manager()->UpdateJackpot(); });
    EXPECT_TRUE(manager()->IsLoaded());
    for (int i = 0; i < RuvirozuvJackpotManager::kTierCount; ++i) {
        const TierInfo tier = manager()->GetTierInfo(i);
        EXPECT_EQ(tier.tierKey, "tier" + std::to_string(i + 1));
        EXPECT_EQ(tier.startTime, kNow);
        EXPECT_EQ(tier.winTime, 0);
    }
    server_.advanceClock(50);
    update([] { manager()->JackpotHit("major"); });
    EXPECT_EQ(manager()->GetTierInfo(2).startTime, kNow + 50);
    EXPECT_EQ(manager()->GetTierInfo(1).startTime, kNow);
    Json::Value sent = server_.paramsOf("JackpotBonus.resetJackpot");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], jsonValue(R"(["major", null])"));
}

TEST_F(JackpotManagerTest, AWinnerSendsThePlayerTheTierTheAmountAndTheFirstName) {
    // No recent hit of that tier: the server refuses, and the failure changes nothing.
    manager()->SetWinner("900", "2");
    pumpUntil([&] { return server_.paramsOf("JackpotBonus.setJackpot").size() == 1; }, "the winner call");
    pumpFor(200);
    EXPECT_EQ(updates_.count(RuvirozuvJackpotManager::kUpdateSuccess), 0);
    EXPECT_FALSE(manager()->IsLoaded());
    // Ids and amounts of digits travel as numbers.
    EXPECT_EQ(server_.paramsOf("JackpotBonus.setJackpot")[0],
              jsonValue("[" + gameId_ + R"(, 2, 900, "Rose", null])"));

    // The shipped "mini" tier: 5 % of a 50,000 pot at most.
    update([] { manager()->JackpotHit("mini"); });
    update([] { manager()->SetWinner("2500", "mini"); });
    const TierInfo mini = manager()->GetTierInfo(0);
    EXPECT_EQ(mini.userId, gameId_);
    EXPECT_EQ(mini.firstName, "Rose");
    EXPECT_EQ(mini.coins, 2500);
    EXPECT_EQ(mini.winTime, kNow);
}

TEST_F(JackpotManagerTest, AReplyWithoutATierLeavesItEmptyAndStillTells) {
    update([] { manager()->UpdateJackpot(); });
    server_.addFault("JackpotBonus.updateJackpot", "missingData");
    update([] { manager()->UpdateJackpot(); });
    const TierInfo third = manager()->GetTierInfo(2);
    EXPECT_EQ(third.tierKey, "tier3");
    EXPECT_EQ(third.startTime, 0);
    EXPECT_EQ(third.firstName, "");
    EXPECT_EQ(third.userId, "");
    EXPECT_EQ(third.coins, 0);
    EXPECT_EQ(third.winTime, 0);
}

// Negative or non-numeric numbers read 0 (never a huge unsigned amount further on), with one error
// report for the whole reply; missing ones read 0 quietly.
TEST_F(JackpotManagerTest, ReplyNumbersAreReadStrictly) {
    struct Case {
        const char* tier1;
        std::int64_t startTime, coins, winTime;
        int reports;
    } cases[] = {
        {R"({"startTime": 1700000000, "coins": 500, "winTime": 1700000100})", 1700000000, 500, 1700000100, 0},
        {R"({"startTime": -5, "coins": "12x", "winTime": 1.5})", 0, 0, 0, 1},
        {R"({"coins": "-100"})", 0, 0, 0, 1},
        {R"({"firstName": "Ann"})", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier1);
        testing_support::NotificationLog reports({kestrane::KEInhouseErrorEvents::AddToQueue()});
        engine::Dictionary* reply = parseObject(std::string(R"({"tier1": )") + c.tier1 + "}");
        manager()->UpdateJackpotSuccess(reply);
        deliver();
        const TierInfo tier = manager()->GetTierInfo(0);
        EXPECT_EQ(tier.startTime, c.startTime);
        EXPECT_EQ(tier.coins, c.coins);
        EXPECT_EQ(tier.winTime, c.winTime);
        EXPECT_EQ(static_cast<int>(reports.entries().size()), c.reports);
    }
}

TEST_F(JackpotManagerTest, OnlyWinsAfterItsCreationAreNewToIt) {
    for (int i = 0; i < RuvirozuvJackpotManager::kTierCount; ++i) {
        EXPECT_EQ(manager()->GetAnnouncedWinTime(i), kNow);
    }
    manager()->SetAnnouncedWinTime(1, kNow + 9);
    EXPECT_EQ(manager()->GetAnnouncedWinTime(1), kNow + 9);
}

}  // namespace
}  // namespace oxb_test
