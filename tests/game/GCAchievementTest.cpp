/*
 * Sends achievement updates to a scripted client and counts how often each one goes out. The
 * fixture puts the client in the service's place, resets the singleton and restores the former
 * client afterwards. Answers arrive asynchronously, so the tests that send wait for the client to
 * be idle before they read its updates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/platform/GCAchievement.h"
#include "game/platform/ScriptedAchievementsClient.h"
#include "tests/support/LogCapture.h"

namespace {

using AmazonGames::ErrorCode;

class GCAchievementTest : public testing::Test {
protected:
    void SetUp() override {
        client_ = std::make_shared<oxb::ScriptedAchievementsClient>();
        previous_ = AmazonGames::AchievementsClientInterface::setClient(client_);
        oxb::GCAchievement::GetInstance()->Reset();
    }
    void TearDown() override {
        // Waits first, so that no answer is still under way when the client is replaced.
        client_->waitUntilIdle();
        AmazonGames::AchievementsClientInterface::setClient(previous_);
    }
    // Also checks that every update reports full progress, 100, with tag 0.
    std::vector<std::string> sent() const {
        std::vector<std::string> ids;
        for (const auto& update : client_->updates()) {
            EXPECT_EQ(update.progress, 100.0f);
            EXPECT_EQ(update.developerTag, 0);
            ids.push_back(update.achievementId);
        }
        return ids;
    }

    std::shared_ptr<oxb::ScriptedAchievementsClient> client_;
    std::shared_ptr<AmazonGames::AchievementsClient> previous_;
};

TEST_F(GCAchievementTest, AFailedUpdateIsSentAgainAtMostThreeTimes) {
    struct Case {
        std::vector<ErrorCode> answers;
        std::size_t sends;
        bool dropped;
    };
    const ErrorCode failed = AmazonGames::ACHIEVEMENTS_ERROR_NETWORK;
    // One send and three resends make four at most. Three failures still end in success on the
    // fourth send; with four the update is dropped, and a fifth answer is never asked for.
    const Case cases[] = {
        {{}, 1, false},
        {{failed, AmazonGames::ACHIEVEMENTS_NO_ERROR}, 2, false},
        {{failed, failed, failed}, 4, false},
        {{failed, failed, failed, failed}, 4, true},
        {{failed, failed, failed, failed, failed}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.size());
        // A new client for each case keeps earlier updates and unused answers out of the count.
        client_ = std::make_shared<oxb::ScriptedAchievementsClient>();
        AmazonGames::AchievementsClientInterface::setClient(client_);
        client_->scriptErrors(c.answers);
        testing_support::LogCapture log;
        oxb::GCAchievement::GetInstance()->UpdateAchievement("ach_009");
        client_->waitUntilIdle();
        EXPECT_EQ(sent(), std::vector<std::string>(c.sends, "ach_009"));
        EXPECT_EQ(log.contains("achievement ach_009 still fails"), c.dropped);
    }
    // A new update of the same achievement starts with its resends again.
    client_->scriptErrors({failed});
    oxb::GCAchievement::GetInstance()->UpdateAchievement("ach_009");
    client_->waitUntilIdle();
    // Four sends from the last case, plus one that fails and its resend.
    EXPECT_EQ(sent().size(), 6u);
}

TEST_F(GCAchievementTest, WithoutAServiceNothingIsSent) {
    AmazonGames::AchievementsClientInterface::setClient(nullptr);
    oxb::GCAchievement::GetInstance()->UpdateAchievement("ach_010");
    EXPECT_TRUE(client_->updates().empty());
}

}  // namespace
