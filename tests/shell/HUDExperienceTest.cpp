#include <gtest/gtest.h>

#include "engine/platform/Random.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/hud/Particle.h"
#include "game/shell/popups/LevelUpScreen.h"
#include "game/social/ExplicitOGPopUp.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace {

using testing_support::HUDTest;
using testing_support::setHUDSheet;

// Levels of "HUDSheets.json": level L ends at the L-th xpRequired (100, 300, 600, 1000, 1500, 2100,
// 2800, 3600, 4500, 5500, 6600, 7800); reaching L pays row L - 1: 1000 x (L - 1) coins,
// (L - 1) % 3 + 1 tokens and 10 x (L - 1) points.
class HUDExperienceTest : public HUDTest {
protected:
    engine::Array* queue() { return oxb::GameUtils::GetInstance()->getPopupQueue(); }
};

TEST_F(HUDExperienceTest, ASpinsExperienceCountsItsSymbolHits) {
    setProgress(1, 0);
    hud()->SetCurrentScreen(oxb::ScreenMachine);
    ASSERT_DOUBLE_EQ(hud()->GetXPSymbolFactor(),
                     static_cast<double>(0.1f));  // xpFactor 10, in single precision
    hud()->OnHitXPIncrimentSymbol(100, 100);
    hud()->OnHitXPIncrimentSymbol(120, 100);
    EXPECT_EQ(hud()->GetParticles()->count(), 6u);  // three per hit
    hud()->XPIncrimentOnSpin(100);
    EXPECT_EQ(user_->getXP(), 120);
    EXPECT_FALSE(hud()->GetMeterNeedsUpdate());  // the meter waits for the first particle
    EXPECT_EQ(hud()->GetXPSymbolHits(), 0);

    hud()->XPIncrimentOnSpin(100);  // no hit: 100, and the meter moves at once
    EXPECT_EQ(user_->getXP(), 220);
    EXPECT_TRUE(hud()->GetMeterNeedsUpdate());
}

TEST_F(HUDExperienceTest, ParticlesFlyToTheMeterAndStartIt) {
    setProgress(1, 0);
    // One launched right of x 500 is out of bounds at once; one from the bar reaches the meter.
    hud()->OnHitXPIncrimentSymbol(600, 100);
    hud()->Update();
    EXPECT_EQ(hud()->GetParticles()->count(), 0u);
    EXPECT_TRUE(hud()->GetMeterNeedsUpdate());

    updates(400);  // the meter settles
    ASSERT_FALSE(hud()->GetMeterNeedsUpdate());
    hud()->OnHitXPIncrimentSymbol(240, 100);
    int flight = 0;
    while (hud()->GetParticles()->count() > 0 && flight < 600) {
        hud()->Update();
        ++flight;
    }
    EXPECT_LT(flight, 600) << "the particles never arrived";
    EXPECT_TRUE(hud()->GetMeterNeedsUpdate());
    // Seeded the same way, the flight replays.
    engine::Random::seedAll(7);
    hud()->OnHitXPIncrimentSymbol(240, 100);
    std::vector<float> first;
    for (engine::Object* p : *hud()->GetParticles()) {
        first.push_back(static_cast<oxb::Particle*>(p)->velocityX);
    }
    engine::Random::seedAll(7);
    hud()->OnHitXPIncrimentSymbol(240, 100);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(static_cast<oxb::Particle*>(hud()->GetParticles()->objectAt(i + 3))->velocityX,
                        first[i]);
    }
}

// Finished particles are used again by later hits: seeded alike, a hit's particles then fly exactly
// as the first ones did, none starting with an earlier flight's scale, speed limit or arrival.
TEST_F(HUDExperienceTest, AHitAfterEarlierFlightsFliesAsTheFirstDid) {
    setProgress(1, 0);
    hud()->SetCurrentScreen(oxb::ScreenMachine);
    const auto flight = [this] {
        engine::Random::seedAll(7);
        hud()->OnHitXPIncrimentSymbol(240, 100);
        std::vector<std::vector<float>> steps;
        for (int step = 0; step < 600 && hud()->GetParticles()->count() > 0; ++step) {
            std::vector<float> state;
            for (engine::Object* object : *hud()->GetParticles()) {
                const auto* particle = static_cast<const oxb::Particle*>(object);
                state.insert(state.end(),
                             {particle->GetCenterX(), particle->GetCenterY(), particle->GetXScale(),
                              particle->GetWidth(), particle->velocityX, particle->velocityY,
                              particle->maxSpeed, particle->isFinished ? 1.0f : 0.0f});
            }
            steps.push_back(std::move(state));
            hud()->Update();
        }
        return steps;
    };
    const std::vector<std::vector<float>> first = flight();
    ASSERT_GT(first.size(), 2u);
    ASSERT_EQ(hud()->GetParticles()->count(), 0u) << "the first particles never arrived";
    EXPECT_EQ(flight(), first);
    EXPECT_EQ(flight(), first);
}

TEST_F(HUDExperienceTest, LevelsNineToElevenQueueOnePopupWithTheSums) {
    for (const bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "signed out");
        removeHUDPlayerAndReinstall();
        testing_support::setSocialSession(loggedIn);
        user_->AddCoins(2000000);  // a max bet of 500,000, over the limit of 250,000
        setProgress(9, 4000);
        ASSERT_EQ(hud()->GetCurrentLevel(), 9);
        hud()->XPIncrimentOnSpin(2000);
        hud()->CalculateProgressFactors();
        EXPECT_EQ(user_->getLevel(), 11);
        EXPECT_EQ(hud()->GetPendingLevelUps(), 2);
        EXPECT_EQ(analytics_->linesOf("tracker TrackLevelUp"),
                  std::vector<std::string>{"tracker TrackLevelUp 9|11|0"});
        EXPECT_TRUE(hud()->pendingAchievements().empty());  // 11 is no tenth level

        hud()->AddLevelUpPopUp();
        ASSERT_EQ(queue()->count(), loggedIn ? 2u : 1u);
        auto* popup = dynamic_cast<oxb::LevelUpScreen*>(queue()->objectAt(0));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->level(), 11);
        EXPECT_EQ(popup->coinBonus(), 19000);  // 9,000 + 10,000
        EXPECT_EQ(popup->tokenBonus(), 3);     // 1 + 2
        EXPECT_EQ(popup->pointsBonus(), 190);  // 90 + 100
        if (loggedIn) {
            auto* share = dynamic_cast<oxb::ExplicitOGPopUp*>(queue()->objectAt(1));
            ASSERT_NE(share, nullptr);
            EXPECT_EQ(share->kind(), "LevelUp");
            EXPECT_EQ(share->number(), 11);
        }
        EXPECT_EQ(user_->getCoins(), 2000000);  // the popup hands the rewards out
        EXPECT_EQ(hud()->pendingAchievements(), std::vector<std::string>{"ach_012"});  // level 10's
        hud()->AddLevelUpPopUp();  // caught up: nothing more
        EXPECT_EQ(queue()->count(), loggedIn ? 2u : 1u);
    }
}

TEST_F(HUDExperienceTest, AnOrdinaryLevelOverTheBetLimitIsCreditedSilently) {
    user_->AddCoins(2000000);
    setProgress(4, 900);
    const int tokens = user_->getTokens();
    hud()->XPIncrimentOnSpin(200);  // 1,100: level 5, paid by row 4
    hud()->CalculateProgressFactors();
    hud()->AddLevelUpPopUp();
    EXPECT_EQ(queue()->count(), 0u);
    EXPECT_EQ(user_->getCoins(), 2000000 + 4000);
    EXPECT_EQ(user_->getTokens(), tokens + 2);
    EXPECT_DOUBLE_EQ(user_->getRewardPoints(), 40.0);
    EXPECT_EQ(hud()->GetDisplayedTokens(), user_->getTokens());
    EXPECT_EQ(analytics_->inHouse("kestranerewards|source_free", 3),
              std::vector<std::string>{"level_up|40|"});
    EXPECT_EQ(user_->offsetSendCounter(), 0);  // the offsets went with the save

    // Under the limit the same level shows its popup.
    removeHUDPlayerAndReinstall();
    user_->AddCoins(1000);
    setProgress(4, 900);
    hud()->XPIncrimentOnSpin(200);
    hud()->CalculateProgressFactors();
    hud()->AddLevelUpPopUp();
    EXPECT_EQ(queue()->count(), 1u);
}

TEST_F(HUDExperienceTest, CoinRewardsAreRoundedToTensByTheirLastDigit) {
    struct Case {
        const char* bonus;
        const char* factor;
        long long credited;
    };
    const Case cases[] = {
        {"3579", "0.1", 3940}, {"3575", "0", 3570}, {"3570", "0", 3570}, {"3576", "0", 3580}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        removeHUDPlayerAndReinstall();
        setHUDSheet("ruinRate",
                    std::string(R"([{"id": 1, "xpRequired": 100, "levelUpBonus": )") + c.bonus +
                        R"(, "zephTokenAwarded": 0, "krcPoints": 0}, {"id": 2, "xpRequired": 300}])");
        setHUDSheet("KRCBenefits",
                    std::string(R"([{"benefit": "levelUpBonus", "tier0": )") + c.factor + "}]");
        user_->AddCoins(2000000);
        setProgress(1, 50);
        hud()->XPIncrimentOnSpin(100);
        hud()->CalculateProgressFactors();
        hud()->AddLevelUpPopUp();
        EXPECT_EQ(user_->getCoins() - 2000000, c.credited);
    }
}

TEST_F(HUDExperienceTest, TheMeterSweepsOncePerLevelAndThenCreeps) {
    setProgress(4, 800);  // half of level 4: 10 of a 20-unit meter
    ASSERT_DOUBLE_EQ(hud()->GetMeterFullLength(), 20.0);
    ASSERT_DOUBLE_EQ(hud()->GetMeterLength(), 10.0);
    hud()->XPIncrimentOnSpin(1300);  // 2,100 is the end of level 6: level 7 at 0 of its 700
    hud()->XPIncrimentOnSpin(70);    // 2,170: a tenth of level 7
    hud()->CalculateProgressFactors();
    ASSERT_EQ(hud()->GetPendingLevelUps(), 3);
    ASSERT_DOUBLE_EQ(hud()->GetMeterTargetLength(), 2.0);
    std::vector<double> trace;
    int labelChangeAt = -1;
    while (hud()->GetMeterNeedsUpdate() && trace.size() < 500) {
        hud()->Update();
        trace.push_back(hud()->GetMeterLength());
        if (labelChangeAt < 0 && text(hud()->GetLevelLabel2()) == "LEVEL 7") {
            labelChangeAt = static_cast<int>(trace.size());
        }
    }
    // Three sweeps at 2 a step: 10 to 20 (5 steps), then 0 to 20 twice (10 each); the level texts
    // change at the end of the first; then 0.1 a step to 2.
    ASSERT_GE(trace.size(), 25u + 20u);
    EXPECT_EQ(labelChangeAt, 5);
    EXPECT_DOUBLE_EQ(trace[3], 18.0);
    EXPECT_DOUBLE_EQ(trace[4], 0.0);
    EXPECT_DOUBLE_EQ(trace[14], 0.0);
    EXPECT_DOUBLE_EQ(trace[24], 0.0);
    EXPECT_NEAR(trace[25], 0.1, 1e-6);
    EXPECT_DOUBLE_EQ(trace.back(), 2.0);
    EXPECT_NEAR(static_cast<double>(trace.size()), 25 + 20, 1);
    EXPECT_FLOAT_EQ(hud()->GetLevelMeterFill()->GetDrawRectHeight(), 2.0f);
}

TEST_F(HUDExperienceTest, LevelsWithoutASpanShowAnEmptyOrFullMeter) {
    struct Case {
        const char* name;
        const char* rows;
        long long xp;
        double target;
    };
    const Case cases[] = {
        {"no rows", "[]", 50, 0.0},
        {"rows out of order", R"([{"id": 2, "xpRequired": 200}, {"id": 1, "xpRequired": 300}])", 150, 0.0},
        {"flat top level", R"([{"id": 1, "xpRequired": 100}, {"id": 2, "xpRequired": 100}])", 100, 20.0},
        {"above the top", R"([{"id": 1, "xpRequired": 100}])", 500, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeHUDPlayerAndReinstall();
        setHUDSheet("ruinRate", c.rows);
        setProgress(1, c.xp);
        hud()->CalculateProgressFactors();
        EXPECT_DOUBLE_EQ(hud()->GetMeterTargetLength(), c.target);
    }
}

}  // namespace
