// The progressive jackpot's displays on the game's own pack: the meter (needle, tier for a bet,
// count-up, growth, winner banner), a hit and the mini-game against the local server, the win
// popup, the winner screen and the tiers' information popup. Time is the fixed engine clock; rand() is
// seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/text/BitmapFontLabel.h"
#include "game/analytics/AnalyticManager.h"
#include "game/competition/FinalCoinAnim.h"
#include "game/competition/JackpotAnnouncePopUp.h"
#include "game/competition/JackpotCountUp.h"
#include "game/competition/JackpotInfoPopUp.h"
#include "game/competition/JackpotMiniGame.h"
#include "game/competition/JackpotWinPopUp.h"
#include "game/competition/JackpotWinnerScreen.h"
#include "game/competition/ProgressiveJackpot.h"
#include "game/competition/RuvirozuvJackpotManager.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/support/AnalyticsRecording.h"
#include "tests/support/JackpotMeterLayout.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace machines_test {
namespace {

using oxb::JackpotCountUp;
using oxb::JackpotMiniGame;
using oxb::ProgressiveJackpot;
using oxb::RuvirozuvJackpotManager;

// Seconds since the epoch. Start and win times in the replies are in this unit, while the engine
// clock takes milliseconds, so each use on the clock multiplies by 1000.
constexpr long long kNow = 1700000000;

// Four tiers: bet limits growing tenfold, prizes from 10,000, and the growth rate given.
std::string sheets(int perSecond) {
    // The rows come out with limits 1,000, 10,000, 100,000 and 1,000,000 and prizes 10,000,
    // 100,000, 1,000,000 and 10,000,000. The amounts expected throughout the tests follow from
    // these, so a change here moves them all.
    std::string rows;
    const char* ids[] = {"mini", "minor", "major", "grand"};
    long long limit = 1000;
    long long prize = 10000;
    for (int i = 0; i < 4; ++i, limit *= 10, prize *= 10) {
        rows += std::string(i ? "," : "") + R"({"id": ")" + ids[i] + R"(", "name": ")" + ids[i] +
                R"(", "betMinRange": 0, "betMaxRange": )" + std::to_string(limit) + R"(, "defaultPrize": )" +
                std::to_string(prize) + R"(, "coinsPerSecond": )" + std::to_string(perSecond) +
                R"(, "timeLimit": 3600, "jackpot1x": 10, "jackpot2x": 20, "jackpot3x": 30, "jackpot4x": 40,
                   "jackpot5x": 50, "botWinpercent": 30})";
    }
    return R"({"progressiveJackpot": [)" + rows +
           R"(], "feeds": [{"id": "f_7", "name": "Jackpot!", "caption": "I won %s coins!", "description": "d",
              "picture": "p", "link": "l"}]})";
}

class JackpotScreensTest : public testing_support::ShellTest {
protected:
    // The clock is fixed before the manager is reset, because the manager compares wins with the
    // time it was made. With this order that time is exactly kNow. The sheets and the seed also
    // have to be in place before a test builds a meter or a game.
    void SetUp() override {
        ShellTest::SetUp();
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        std::vector<std::string> folders = engine::FileUtils::assetFolders();
        folders.insert(folders.begin(), GLH_GAME_PACK_DIR);
        engine::FileUtils::setAssetFolders(folders);
        testing_support::setShellSheets(sheets(0));
        engine::Random::rand().seed(61);
        makeUser();
        RuvirozuvJackpotManager::GetInstance()->ResetForTesting();
    }
    // The player, owned by the user-data manager.
    void makeUser() {
        // The release gives up the reference from new, so user_ is a borrowed pointer that stays
        // good only while the user-data manager holds the player.
        user_ = new oxb::User();
        user_->setFirstName("Rose");
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user_);
        user_->release();
    }
    void TearDown() override {
        RuvirozuvJackpotManager::GetInstance()->ResetForTesting();
        ShellTest::TearDown();
    }

    static RuvirozuvJackpotManager* manager() { return RuvirozuvJackpotManager::GetInstance(); }
    static void setNow(long long seconds) { engine::Clock::setFixedMilliseconds(seconds * 1000); }
    // A reply of the server as the manager reads it: every tier started at the time given.
    static void reply(long long startTime, const std::string& tier1Win = "") {
        std::string tiers = "{";
        for (int i = 1; i <= 4; ++i) {
            tiers += std::string(i > 1 ? "," : "") + "\"tier" + std::to_string(i) + "\": {\"startTime\": \"" +
                     std::to_string(startTime) + "\"" + (i == 1 && !tier1Win.empty() ? "," + tier1Win : "") +
                     "}";
        }
        manager()->UpdateJackpotSuccess(testing_support::parseObject(tiers + "}"));
    }
    // A meter laid out as the machine lays out "ProgressiveJackpot".
    static ProgressiveJackpot* makeMeter() {
        // The caller holds the only reference the tests count on and must release the meter at its
        // end.
        auto* meter = new ProgressiveJackpot();
        testing_support::layOutJackpotMeter(meter);
        return meter;
    }
    // A missing label reads as an empty string, so a comparison fails with a message instead of
    // crashing the run.
    static std::string labelText(const lumora::LMRBMFontLabel* label) {
        return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                      : std::string();
    }
    // This steps the meter alone: neither the engine's frames nor the clock advance, so the pot
    // cannot grow while the updates run.
    static void updates(ProgressiveJackpot* meter, int count) {
        for (int i = 0; i < count; ++i) {
            meter->Update();
        }
    }
    // Frames until the popup has grown in.
    template <typename Screen>
    static Screen* grown(Screen* screen) {
        // The wait is bounded at 60 frames, and the screen is returned even if it is still
        // tweening then. Tests that touch blocks or close a popup go through here first, so that
        // they act on a screen at its full size.
        push(screen);
        for (int i = 0; i < 60 && screen->IsTweening(); ++i) {
            frames(1);
        }
        return screen;
    }

    // Replaced whenever makeUser runs again, so a test should read it after SetUp has finished.
    oxb::User* user_ = nullptr;
};

TEST_F(JackpotScreensTest, TheNeedleSwingsToTheClassOfTheSpinAndBackAfterItsIdleFrames) {
    reply(kNow);
    ProgressiveJackpot* meter = makeMeter();
    lumora::LMRBasicObject* needle = meter->GetNeedle();
    ASSERT_NE(needle, nullptr);
    // At rest at exactly 85 it does not wobble.
    updates(meter, 40);
    EXPECT_EQ(needle->GetRotation(), 85.0f);

    // The values sit at the edges of the classes: 4999 still gives 35 and 5000 gives 15, and
    // 9999999 gives -45 where 10000000 gives -65. Each class is 20 degrees on from the one before,
    // and everything from ten million up shares the last.
    const struct {
        std::int64_t value;
        int target;
    } classes[] = {{0, 35},        {4999, 35},     {5000, 15},      {14999, 15},     {499999, -5},
                   {1999999, -25}, {9999999, -45}, {10000000, -65}, {150000000, -65}};
    for (const auto& c : classes) {
        EXPECT_EQ(ProgressiveJackpot::NeedleTargetFor(c.value), c.target) << c.value;
    }

    // The needle has 50 degrees to go, from 85 to 35. At half a degree an update that is 100
    // updates, so after 99 it stands at 85 - 49.5 = 35.5 and the hundredth brings it to rest.
    meter->UpdateSpinValue(4999);
    EXPECT_TRUE(meter->IsNeedleMoving());
    EXPECT_EQ(meter->GetIdleCountdown(), ProgressiveJackpot::kIdleFrames);
    updates(meter, 99);
    EXPECT_FLOAT_EQ(needle->GetRotation(), 35.5f) << "half a degree a frame";
    updates(meter, 1);
    EXPECT_FALSE(meter->IsNeedleMoving());
    EXPECT_EQ(needle->GetRotation(), 35.0f);
    // At rest it trembles within two and a half degrees of its angle while the idle frames run out.
    float low = 35.0f;
    float high = 35.0f;
    // One update short of the full idle time, so the needle must still be at rest after the loop.
    // The single update that follows uses up the last idle frame and starts the swing, which heads
    // for 55 and not straight for the resting 85.
    for (int i = 0; i < ProgressiveJackpot::kIdleFrames - 1; ++i) {
        meter->Update();
        low = std::min(low, needle->GetRotation());
        high = std::max(high, needle->GetRotation());
    }
    EXPECT_EQ(low, 32.5f);
    EXPECT_EQ(high, 37.5f);
    EXPECT_FALSE(meter->IsNeedleMoving());
    meter->Update();
    EXPECT_TRUE(meter->IsNeedleMoving());
    EXPECT_EQ(meter->GetNeedleTarget(), 55);

    // A hit sends it to -80; the end of the mini-game back to rest.
    meter->ShowJackpot();
    EXPECT_EQ(meter->GetNeedleTarget(), -80);
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        ProgressiveJackpot::kWinnerSetNotification);
    frames(1);
    EXPECT_EQ(meter->GetNeedleTarget(), 85);
    // ShowJackpot put popups into the queue shared through GameUtils. They are dropped here
    // because this test does not play them.
    oxb::GameUtils::GetInstance()->getPopupQueue()->removeAllObjects();
    meter->release();
}

TEST_F(JackpotScreensTest, TheBetPlaysTheFirstTierWhoseLimitIsAboveIt) {
    reply(kNow - 100);
    testing_support::setShellSheets(sheets(10));
    ProgressiveJackpot* meter = makeMeter();
    // A limit is exclusive: 999 plays tier 0 and 1000 already plays tier 1. Bets beyond the last
    // limit of 1,000,000 stay on tier 3, and the closing bet of 1 checks that the meter also comes
    // down again. The qualify flag is passed in and drives only the light, so it varies freely
    // against the tier.
    const struct {
        std::int64_t bet;
        bool qualifies;
        int tier;
    } cases[] = {{999, false, 0},     {1000, false, 1},     {99999, true, 2},
                 {10000000, true, 3}, {20000000, false, 3}, {1, true, 0}};
    long long prize = 10000;
    for (const auto& c : cases) {
        meter->OnBetAmountChanged(c.bet, c.qualifies);
        EXPECT_EQ(meter->GetTierIndex(), c.tier) << c.bet;
        EXPECT_EQ(meter->GetTierIndicator()->GetFrame(), c.tier) << c.bet;
        EXPECT_EQ(meter->GetQualifyLight()->GetFrame(), c.qualifies ? 0 : 1) << c.bet;
        // The default prize is tenfold per tier. For the bet of 99999, tier 2, this gives 10,000 *
        // 10 * 10 = 1,000,000, and with 100 seconds at 10 coins the meter must show 1,001,000.
        long long tierPrize = prize;
        for (int i = 0; i < c.tier; ++i) tierPrize *= 10;
        // The new tier's live amount at once: its prize and 100 seconds of growth.
        EXPECT_EQ(meter->GetAmount().shown, static_cast<std::uint64_t>(tierPrize + 1000)) << c.bet;
        EXPECT_EQ(labelText(meter->GetAmountLabel()), oxb::GameUtils::FormatCoinsForHUD(tierPrize + 1000));
    }
    meter->release();
}

TEST_F(JackpotScreensTest, ACountUpTakesASixtiethOfTheGapAStepAndEndsOnTheTarget) {
    // A gap of 600 gives a step of 600 / 60 = 10. A gap of 30 would divide to 0, so the step is
    // raised to 1 and the count takes 30 frames. A target below the shown amount is taken in one
    // go, and the step of 0 in that row means that no step is checked.
    const struct {
        std::uint64_t from, to;
        std::int64_t step;
        int frames;
    } cases[] = {{1000, 1600, 10, 60}, {1000, 1030, 1, 30}, {1000, 1001, 1, 1}, {5000, 4000, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        JackpotCountUp amount;
        amount.Jump(c.from);
        amount.target = c.to;
        int frames = 0;
        // CountUp returns true for each call that moves the amount, the one reaching the target
        // included, and false once there is nothing left to do. The number of true results is
        // therefore the number of frames a player sees it move.
        while (amount.CountUp()) {
            ++frames;
            if (frames == 1 && c.step != 0) {
                EXPECT_EQ(amount.shown, c.from + static_cast<std::uint64_t>(c.step));
            }
            // Stops a count that does not reach its target from looping for ever.
            ASSERT_LE(frames, 100);
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(amount.shown, c.to);
        EXPECT_EQ(amount.step, 0) << "the next count takes a step of its own";
    }
}

TEST_F(JackpotScreensTest, ThePotGrowsEverySecondAndAPauseJumpsToTheLiveAmount) {
    testing_support::setShellSheets(sheets(10));
    reply(kNow);
    ProgressiveJackpot* meter = makeMeter();
    EXPECT_EQ(meter->GetAmount().target, 10000u);
    setNow(kNow + 1);
    meter->Update();
    EXPECT_EQ(meter->GetAmount().target, 10010u) << "one second's growth";
    // The gap is 10 coins, so the step is 1 and ten updates are enough to reach the target. The
    // clock stands still meanwhile, which keeps the target where it is.
    updates(meter, 10);
    EXPECT_EQ(meter->GetAmount().shown, 10010u);
    // Five seconds away: the target jumps to the live amount and the label counts up to it.
    setNow(kNow + 6);
    // From 10,010 to 10,060 is a gap of 50, again a step of 1, so the label needs 50 updates. It
    // is still behind after this one, and the 60 further on cover the rest.
    meter->Update();
    EXPECT_EQ(meter->GetAmount().target, 10060u);
    EXPECT_LT(meter->GetAmount().shown, 10060u);
    updates(meter, 60);
    EXPECT_EQ(meter->GetAmount().shown, 10060u);
    EXPECT_EQ(labelText(meter->GetAmountLabel()), oxb::GameUtils::FormatCoinsForHUD(10060));
    meter->release();

    // A start in the future shows the default prize, not a wrapped-around amount.
    reply(kNow + 1000);
    // The clock is at kNow + 6, which is 994 seconds before the start. The amount is unsigned, so
    // negative growth must be held at zero before it is added. A new meter is made because the
    // amount is taken up at once when a meter is laid out.
    meter = makeMeter();
    EXPECT_EQ(meter->GetAmount().shown, 10000u);
    meter->release();
}

TEST_F(JackpotScreensTest, AWinAfterTheManagerWasMadeIsAnnouncedOnceAndGuestForNoName) {
    // Made at kNow: an older win is no news.
    reply(kNow, R"("winTime": ")" + std::to_string(kNow - 5) + R"(", "coins": "700", "firstName": "Old")");
    // The update is called directly here, so a missing banner means the win was judged old and not
    // that the notification had yet to arrive.
    ProgressiveJackpot* meter = makeMeter();
    meter->OnJackpotUpdate();
    EXPECT_EQ(meter->GetBanner(), nullptr);

    reply(kNow, R"("winTime": ")" + std::to_string(kNow + 30) + R"(", "coins": "1234567", "firstName": "")");
    frames(1);  // the meter hears "JackpotUpdateSuccess"
    oxb::JackpotAnnouncePopUp* banner = meter->GetBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(labelText(banner->GetNameLabel()), "Guest");
    EXPECT_EQ(labelText(banner->GetAmountLabel()), oxb::GameUtils::FormatCoinsForHUD(1234567));
    // The announced time is kept by the manager for each tier and not by the meter. That is what
    // keeps the same win quiet when the next reply brings it again.
    EXPECT_EQ(manager()->GetAnnouncedWinTime(0), kNow + 30);
    // The same win again is not announced again, even once the banner has gone.
    updates(meter, 230);
    EXPECT_EQ(meter->GetBanner(), nullptr);
    reply(kNow, R"("winTime": ")" + std::to_string(kNow + 30) + R"(", "coins": "1234567")");
    frames(1);
    EXPECT_EQ(meter->GetBanner(), nullptr);
    meter->release();
}

TEST_F(JackpotScreensTest, TheBannerSlidesInStaysAndIsGoneOnIts227thUpdate) {
    auto* banner = new oxb::JackpotAnnouncePopUp();
    const float start = banner->GetBackground()->GetCenterY();
    EXPECT_EQ(start, 256.0f + 56.0f);
    banner->SetJackpot(5000, "Ava");
    // It moves 54 units in the first 27 updates, from 312 to 258, and is still there at update
    // 200. That leaves 27 updates to go out, and the 227th ends it. The assertion inside the loop
    // names the update at which a banner ended too early.
    for (int update = 1; update <= 226; ++update) {
        banner->Update();
        ASSERT_TRUE(banner->IsPopUpActive()) << update;
        if (update == 27) {
            EXPECT_EQ(banner->GetBackground()->GetCenterY(), start - 54.0f) << "27 updates in";
        }
        if (update == 200) {
            EXPECT_EQ(banner->GetBackground()->GetCenterY(), start - 54.0f) << "on show";
        }
    }
    banner->Update();
    EXPECT_FALSE(banner->IsPopUpActive());
    banner->release();
}

TEST_F(JackpotScreensTest, WithoutATierRowTheMeterDoesNothing) {
    // Without a "progressiveJackpot" table there is no row to index. Each entry point is called
    // once to show that it returns early: the needle does not start and a hit queues no popup.
    testing_support::setShellSheets(R"({"feeds": []})");
    ProgressiveJackpot* meter = makeMeter();
    EXPECT_EQ(meter->GetTierCount(), 0u);
    meter->Update();
    meter->UpdateSpinValue(100);
    meter->OnBetAmountChanged(5000, true);
    meter->ShowJackpot();
    EXPECT_FALSE(meter->IsNeedleMoving());
    EXPECT_EQ(oxb::GameUtils::GetInstance()->getPopupQueue()->count(), 0u);
    meter->release();
}

// The mini-game and the win popup, with the server that takes the winner.
class JackpotGameTest : public JackpotScreensTest {
protected:
    // The base SetUp made its player before the server's player id was stored. So the id is stored
    // first, then the user-data manager is reset and a second player made, to which user_ points
    // from then on. The hit flag is raised as a real hit would leave it, so that a test can see it
    // cleared.
    void SetUp() override {
        JackpotScreensTest::SetUp();
        lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        lumora::LMRUserDefaults::standardUserDefaults()->setString(server_.newPlayerOfTheGame(), "KE_ID_KEY");
        kestrane::KEUserDataManager::GetInstance()->Reset();
        makeUser();
        oxb::GameUtils::GetInstance()->setJackpotHit(true);
    }
    // Frames, a little apart, until the condition holds.
    static bool framesUntil(const std::function<bool()>& done, int limit = 500) {
        // Replies come from a server in real time while the engine clock is fixed, so the short
        // sleep gives them time to arrive. The default 500 rounds wait at least 2.5 seconds, and
        // the condition is tried once more after the last frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Opens the next closed block of a kind (1 cross, 2 diamond) by a touch on its centre.
    static int pick(JackpotMiniGame* game, int kind) {
        // The index is returned whether or not the game accepted the touch, so a caller can check
        // that a touch was ignored. With no closed block of the kind left the result is -1, which
        // is not a valid block.
        for (int i = 0; i < JackpotMiniGame::kBlocks; ++i) {
            if (game->GetKind(i) == kind && !game->IsRevealed(i)) {
                lumora::LMRBasicObject* block = game->GetBlock(i);
                game->HandleTouchEndAtX(static_cast<int>(block->GetCenterX()),
                                        static_cast<int>(block->GetCenterY()));
                return i;
            }
        }
        return -1;
    }
    static oxb::JackpotWinPopUp* queuedWin() {
        // Null unless the queue holds exactly one popup and it is the win popup, so a result
        // queued twice fails the tests too.
        engine::Array* queue = oxb::GameUtils::GetInstance()->getPopupQueue();
        return queue->count() == 1 ? dynamic_cast<oxb::JackpotWinPopUp*>(queue->objectAt(0)) : nullptr;
    }

    // Built with the fixture, before SetUp asks for its base URL, and destroyed after TearDown.
    testing_support::LocalGameServer server_;
};

TEST_F(JackpotGameTest, AHitShowsTheRestartedPotAsSoonAsTheServerAnswersNotAtTheNextPoll) {
    testing_support::setShellSheets(sheets(10));
    server_.freezeClock(kNow);
    manager()->UpdateJackpot();
    ASSERT_TRUE(framesUntil([] { return manager()->IsLoaded(); }, 2000));
    // Both clocks 100 s on: the "mini" pot has grown by 1,000 since the server started it.
    server_.advanceClock(100);
    // The meter works out growth from the engine clock and the server has a clock of its own, so
    // both move by the same 100 seconds: 10,000 + 100 * 10 = 11,000.
    setNow(kNow + 100);
    ProgressiveJackpot* meter = makeMeter();
    EXPECT_EQ(meter->GetAmount().shown, 11000u);

    meter->ShowJackpot();
    engine::Array* queue = oxb::GameUtils::GetInstance()->getPopupQueue();
    // A hit queues two popups, and the mini-game is the second of them.
    ASSERT_EQ(queue->count(), 2u);
    auto* game = dynamic_cast<JackpotMiniGame*>(queue->objectAt(1));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetJackpotAmount(), 11000u) << "the mini-game plays for the pot that was hit";
    // The clock stands still, so no poll falls due while the meter runs its frames: the hit's own
    // reply restarts it.
    EXPECT_TRUE(framesUntil(
        [&] {
            meter->Update();
            return meter->GetAmount().shown != 11000u;
        },
        2000));
    // The restarted pot is below the shown 11,000, so it is taken at once and not counted down.
    // Target and label can therefore be checked right after the wait.
    EXPECT_EQ(meter->GetAmount().target, 10000u);
    EXPECT_EQ(meter->GetAmount().shown, 10000u);
    EXPECT_EQ(labelText(meter->GetAmountLabel()), oxb::GameUtils::FormatCoinsForHUD(10000));
    // The one request is the load at the top of the test, which shows that the restart did not
    // come from a second poll.
    EXPECT_EQ(server_.requests("JackpotBonus.updateJackpot").size(), 1u);
    queue->removeAllObjects();
    meter->release();
}

TEST_F(JackpotGameTest, ThreeCrossesFirstEndTheGameWithNothingToClaim) {
    // The log has to exist before the game is played, or a notification posted on the way would be
    // missed.
    testing_support::NotificationLog told({ProgressiveJackpot::kWinnerSetNotification});
    auto* game = grown(new JackpotMiniGame(2000000, 3));
    int kinds[3] = {0, 0, 0};
    for (int& k : kinds) {
        k = game->GetKind(pick(game, JackpotMiniGame::kCross));
    }
    EXPECT_EQ(game->GetCrossesFound(), 3);
    EXPECT_EQ(game->GetEndCountdown(), JackpotMiniGame::kEndFrames);
    // Two frames more than the countdown, so the result has been queued by the time it is looked
    // at.
    frames(JackpotMiniGame::kEndFrames + 2);
    EXPECT_EQ(told.count(ProgressiveJackpot::kWinnerSetNotification), 1);
    oxb::JackpotWinPopUp* win = queuedWin();
    // A lost game queues the popup as well, with a prize of 0. The server is not told of it, which
    // is checked only after the game has left the stack, when a late call would have been made.
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetPrize(), 0u);
    EXPECT_FALSE(oxb::GameUtils::GetInstance()->getJackpotHit());
    framesUntil([&] { return !testing_support::isStacked(game); });
    EXPECT_FALSE(testing_support::isStacked(game));
    EXPECT_EQ(server_.paramsOf("JackpotBonus.setJackpot").size(), 0u);
}

TEST_F(JackpotGameTest, FiveDiamondsPayTheTiersLargestShareAndTellTheServer) {
    auto* game = grown(new JackpotMiniGame(2000000, 3));
    // Two crosses are one short of ending the game, so the diamonds must still count after them.
    pick(game, JackpotMiniGame::kCross);
    pick(game, JackpotMiniGame::kCross);
    for (int marker = 0; marker < 5; ++marker) {
        EXPECT_FALSE(game->GetMarker(marker)->IsVisible());
        pick(game, JackpotMiniGame::kDiamond);
        EXPECT_TRUE(game->GetMarker(marker)->IsVisible()) << "one marker lit per diamond";
    }
    EXPECT_EQ(game->GetEndCountdown(), JackpotMiniGame::kEndFrames);
    // The last tier's "jackpot5x" is 50 percent, and half of 2,000,000 is 1,000,000.
    EXPECT_EQ(game->PrizeFor(5), 1000000u);
    frames(JackpotMiniGame::kEndFrames + 2);
    ASSERT_NE(queuedWin(), nullptr);
    EXPECT_EQ(queuedWin()->GetPrize(), 1000000u);
    ASSERT_TRUE(framesUntil([&] { return server_.paramsOf("JackpotBonus.setJackpot").size() == 1; }));
    Json::Value expected;
    // The winner is the player's own game id, the one the server made for the fixture.
    const std::string gameId = lumora::LMRUserDefaults::standardUserDefaults()->getString("KE_ID_KEY");
    // The id goes in without quotes, so it is compared as a JSON number. The tier is sent by its
    // id, "grand" for index 3, and the name is the one the fixture gave the player.
    Json::Reader().parse("[" + gameId + R"(, "grand", 1000000, "Rose", null])", expected);
    EXPECT_EQ(server_.paramsOf("JackpotBonus.setJackpot")[0], expected);
    oxb::GameUtils::GetInstance()->getPopupQueue()->removeAllObjects();
}

TEST_F(JackpotGameTest, TheRevealShowsTwoHiddenCrossesAsDiamondsAndIgnoresTouchesAndTheBackKey) {
    auto* game = grown(new JackpotMiniGame(2000000, 0));
    std::vector<int> opened;
    for (int i = 0; i < 3; ++i) {
        opened.push_back(pick(game, JackpotMiniGame::kCross));
    }
    opened.push_back(pick(game, JackpotMiniGame::kDiamond));
    EXPECT_EQ(game->GetDiamondsFound(), 0) << "the third cross ended the game";
    EXPECT_FALSE(game->IsRevealed(opened.back()));
    // The ignored diamond is taken out again, which leaves only the three opened crosses for the
    // frame checks below.
    opened.pop_back();
    backKey();
    frames(1);
    EXPECT_FALSE(game->IsClosing());

    int crossesHidden = 0;
    // Counted before the reveal, because the reveal changes the kind of some blocks. Seven crosses
    // are left after three were opened.
    for (int i = 0; i < JackpotMiniGame::kBlocks; ++i) {
        crossesHidden += !game->IsRevealed(i) && game->GetKind(i) == JackpotMiniGame::kCross ? 1 : 0;
    }
    // This takes the countdown from kEndFrames down to kRevealFrame, the point at which the closed
    // blocks open. The later frames run out the remainder.
    frames(JackpotMiniGame::kEndFrames - JackpotMiniGame::kRevealFrame);
    int shownAsDiamonds = 0;
    for (int i = 0; i < JackpotMiniGame::kBlocks; ++i) {
        lumora::LMRBasicObject* block = game->GetBlock(i);
        if (std::find(opened.begin(), opened.end(), i) != opened.end()) {
            EXPECT_EQ(block->GetFrame(), 1) << "an opened cross keeps its frame";
            continue;
        }
        EXPECT_NE(block->GetFrame(), 0) << "every block is open after the reveal";
        // The reveal sets the kind of the two disguised crosses to 0 and gives them frame 2, so a
        // kind of 0 marks them apart from real diamonds.
        shownAsDiamonds += game->GetKind(i) == 0 ? 1 : 0;
        if (game->GetKind(i) == 0) {
            EXPECT_EQ(block->GetFrame(), 2);
        }
    }
    EXPECT_EQ(shownAsDiamonds, 2);
    EXPECT_EQ(crossesHidden, 7);
    frames(JackpotMiniGame::kRevealFrame + 2);
    ASSERT_NE(queuedWin(), nullptr);
    EXPECT_EQ(queuedWin()->GetPrize(), 0u);
    oxb::GameUtils::GetInstance()->getPopupQueue()->removeAllObjects();
}

TEST_F(JackpotGameTest, TheWinPopupCreditsOnceHoweverItCloses) {
    const long long coins = user_->getCoins();
    struct Case {
        const char* how;
        std::uint64_t prize;
        bool signedIn;
    } cases[] = {{"close", 5000, false}, {"share", 6000, true}, {"back", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The session is set before the popup is built, since it decides whether there is a share
        // button at all.
        testing_support::setSocialSession(c.signedIn);
        testing_support::AnalyticsRecording analytics;
        const long long before = user_->getCoins();
        auto* win = grown(new oxb::JackpotWinPopUp(c.prize));
        EXPECT_EQ(win->GetShareButton() != nullptr, c.signedIn) << "the share button only for the signed in";
        if (std::string(c.how) == "share") {
            win->ShareToFacebook();
        } else if (std::string(c.how) == "close") {
            win->ClosePopUp();
        } else {
            backKey();
            frames(1);
        }
        // Two more closes after each way out: the credit must not repeat, whether the first close
        // came from the button, the share or the back key.
        win->ClosePopUp();
        win->ClosePopUp();
        EXPECT_EQ(user_->getCoins(), before + static_cast<long long>(c.prize));
        // One coin source reported, with the prize.
        const std::vector<std::string> sources = analytics.inHouse("economy|source_coins", 2);
        // A prize of 0 is reported as well, as "jackpot_win|0". The recording is made anew for
        // each case, so earlier reports do not count.
        EXPECT_EQ(std::count(sources.begin(), sources.end(), "jackpot_win|" + std::to_string(c.prize)), 1)
            << testing_support::AnalyticsRecording::joined(sources);
        framesUntil([&] { return !testing_support::isStacked(win); });
    }
    // The three prizes together: 5,000 + 6,000 + 0.
    EXPECT_EQ(user_->getCoins(), coins + 11000);
}

TEST_F(JackpotScreensTest, TheWinnerScreenClosesFiveFramesAfterItsLastCoin) {
    auto* screen = push(new oxb::JackpotWinnerScreen(oxb::JackpotWinnerScreen::kSound));
    frames(1);
    ASSERT_EQ(screen->GetCoins()->count(), static_cast<std::size_t>(oxb::JackpotWinnerScreen::kCoins));
    int frame = 0;
    // The cap ends the loop if a coin does not finish, and the assertion after it then reports the
    // failure.
    while (screen->GetCoins()->count() > 0 && frame < 2000) {
        frames(1);
        ++frame;
    }
    ASSERT_EQ(screen->GetCoins()->count(), 0u) << "every coin is done";
    // The update that takes the last coin already counts one off. Three more leave the screen open
    // and the next one closes it, five in all.
    EXPECT_EQ(screen->GetCloseCountdown(), oxb::JackpotWinnerScreen::kCloseFrames - 1);
    EXPECT_FALSE(screen->IsClosing());
    frames(3);
    EXPECT_FALSE(screen->IsClosing());
    frames(1);
    EXPECT_TRUE(screen->IsClosing()) << "the fifth update from the one that took the last coin";
}

TEST_F(JackpotScreensTest, TheInformationPopupCountsFourTiersAsTheMeterDoes) {
    testing_support::setShellSheets(sheets(10));
    reply(kNow - 10);
    auto* info = grown(new oxb::JackpotInfoPopUp());
    ASSERT_EQ(info->GetTierCount(), 4);
    long long prize = 10000;
    const long long grownBy = 10 * 10;
    for (int tier = 0; tier < 4; ++tier, prize *= 10) {
        EXPECT_EQ(info->GetAmount(tier).shown, static_cast<std::uint64_t>(prize + grownBy));
        EXPECT_EQ(labelText(info->GetLabel(tier)), oxb::GameUtils::FormatCoinsForHUD(prize + grownBy));
    }
    // After a gap of five seconds each tier jumps its target and counts up as the meter does.
    setNow(kNow + 5);
    frames(1);
    // The expected values come from the same count-up type the meter uses. From 10,100 to 10,150
    // the gap of 50 gives a step of 1, so after one frame the popup must show 10,101.
    JackpotCountUp meterLike;
    meterLike.Jump(10000 + grownBy);
    meterLike.target = 10000 + grownBy + 50;
    meterLike.CountUp();
    EXPECT_EQ(info->GetAmount(0).target, meterLike.target);
    EXPECT_EQ(info->GetAmount(0).shown, meterLike.shown);
    // Fifty steps of 1 are needed, the first already taken. All tiers grow at the same rate, so
    // each has the same gap and is done in time.
    frames(60);
    prize = 10000;
    for (int tier = 0; tier < 4; ++tier, prize *= 10) {
        EXPECT_EQ(labelText(info->GetLabel(tier)), oxb::GameUtils::FormatCoinsForHUD(prize + grownBy + 50));
    }
    backKey();
    // The popup leaves the stack some frames after the key and not at once, so it is watched for
    // up to 30 frames.
    ASSERT_TRUE(([&] {
        for (int i = 0; i < 30; ++i) {
            frames(1);
            if (!testing_support::isStacked(info))
                return true;
        }
        return false;
    })())
        << "the back key closes it";
}

}  // namespace
}  // namespace machines_test
