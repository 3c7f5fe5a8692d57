// The daily bonus played in the game as the host runs it, headless in this process with the fixture
// package, against the local server on loopback. A first run collects a new player's welcome. The
// second, two server days later, opens the bonus from the lobby's button, picks three emeralds,
// watches the reveal and the celebration and collects: the balance and the server's offsets rise by
// the win; reopened, the popup counts down to the next game, and an hour on the host's clock later
// an hour less. The third buys the bought game from the countdown through the sandbox store; the HUD
// opens it over the lobby and its picks report the paid source. A frame hook watches the popup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/offers/DailyBonusScreen.h"
#include "game/offers/Emerald.h"
#include "game/shell/base/GHButton.h"
#include "game/state/User.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/LocalGameServer.h"

namespace {

using oxb::DailyBonusScreen;
using testing_support::HostShot;
using testing_support::ShellHostRun;
using testing_support::shotNear;

// Window pixels of the fixture's pieces: the lobby's bonus button (240, 20), emeralds 2 to 4 of the
// first row (180, 220 and 260 at y 190), Collect (290, 85), BuyNow (240, 60).
const std::string kThroughLogin = "890 down 0 560 440\n890 up 0 560 440\n";
std::string tap(int frame, int x, int y) {
    return std::to_string(frame) + " down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " up 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string bonusButton(int frame) {
    return tap(frame, 480, 600);
}
std::string threePicks(int frame) {
    return tap(frame, 360, 260) + tap(frame + 10, 440, 260) + tap(frame + 20, 520, 260);
}

// What the hook saw of the topmost daily bonus popup, frame by frame.
struct Watch {
    int opened = 0, thirdPick = 0, celebration = 0, collected = 0, closed = 0;
    int total = 0;
    bool bought = false;
    bool buyVisible = false;
    long long coinsBefore = -1, coinsAfter = -1;
    std::vector<std::string> statusAt;  // the status label's text at the frames asked
    std::vector<int> emeraldValues;
    const DailyBonusScreen* current = nullptr;
};

const DailyBonusScreen* topBonus() {
    const lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    for (std::size_t i = stack->GetScreenCount(); i-- > 0;) {
        if (const auto* popup = dynamic_cast<const DailyBonusScreen*>(stack->GetScreenAt(i))) {
            return popup;
        }
    }
    return nullptr;
}

std::string textOf(const lumora::LMRBMFontLabel* label) {
    return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string() : "";
}

// The coins of every "User.setOffsetData" the server recorded ({"coins": {"Value": {"N": "2800"}}}).
long long offsetCoins(const testing_support::LocalGameServer& server) {
    long long sum = 0;
    for (const Json::Value& params : server.paramsOf("User.setOffsetData")) {
        sum += std::stoll(params[1]["coins"]["Value"].get("N", "0").asString());
    }
    return sum;
}

class DailyBonusHostRunTest : public testing_support::ShellHostTest {
protected:
    void SetUp() override {
        ShellHostTest::SetUp();
        ASSERT_TRUE(server_.start());
        setenv("GLH_SERVER_URL", server_.baseUrl().c_str(), 1);
        setenv("GLH_RECEIPT_KEY_FILE", server_.receiptKeyFile().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("GLH_SERVER_URL");
        unsetenv("GLH_RECEIPT_KEY_FILE");
        ShellHostTest::TearDown();
    }
    // The hook: the popup's moments, the balance around it and the status texts at `statusFrames`.
    static std::function<void(std::uint64_t)> watch(Watch& seen, std::vector<int> statusFrames,
                                                    std::function<void(std::uint64_t)> more = nullptr) {
        return [&seen, statusFrames, more](std::uint64_t frame64) {
            const int frame = static_cast<int>(frame64);
            const DailyBonusScreen* popup = topBonus();
            const oxb::User* user = oxb::User::GetInstance();
            if (popup != nullptr && popup != seen.current) {
                seen.current = popup;
                if (seen.opened == 0 || popup->isBought()) {
                    seen.opened = frame;
                    seen.bought = popup->isBought();
                    seen.coinsBefore = user != nullptr ? user->getCoins() : -1;
                    seen.emeraldValues.clear();
                    for (std::size_t e = 0; e < popup->GetEmeralds()->count(); ++e) {
                        seen.emeraldValues.push_back(popup->GetEmerald(e)->GetValue());
                    }
                }
            }
            if (popup == nullptr && seen.current != nullptr) {
                seen.current = nullptr;
                seen.closed = frame;
                seen.coinsAfter = user != nullptr ? user->getCoins() : -1;
            }
            if (popup != nullptr) {
                if (seen.thirdPick == 0 && popup->GetPicks() == 3) {
                    seen.thirdPick = frame;
                    seen.total = popup->GetTotal();
                }
                if (seen.celebration == 0 && popup->IsCelebrating()) {
                    seen.celebration = frame;
                }
                if (seen.collected == 0 && popup->IsCollected()) {
                    seen.collected = frame;
                }
                seen.buyVisible = seen.buyVisible ||
                                  (popup->GetBuyButton() != nullptr && popup->GetBuyButton()->IsVisible());
                for (int at : statusFrames) {
                    if (at == frame) {
                        seen.statusAt.push_back(textOf(popup->GetStatusLabel()));
                    }
                }
            }
            if (more) {
                more(frame64);
            }
        };
    }

    testing_support::LocalGameServer server_;
};

TEST_F(DailyBonusHostRunTest, PickRevealCollectThenTheCountdownAndTheBoughtGame) {
    ShellHostRun run("daily-bonus");
    // Each start in step with the server, so the script's and the hook's frames meet the same
    // screens however slow the machine.
    run.game().screenshotEvery(1000);
    // A new player: the welcome is collected; the tutorial it leads to ends the run.
    run.inStepWith(server_).frames(1100).script(kThroughLogin + tap(1000, 480, 464));
    ASSERT_EQ(run.run(), 0) << run.output();

    // Two days on, the free game is due. A new start of the program: the process's shell state
    // begins again, the documents stay. The starter pack goes with the back key.
    constexpr long long kTwoDaysOn = testing_support::kStillClock + 2 * 86400;
    run.inStepWith(server_, kTwoDaysOn);
    testing_support::resetShellState();
    // The game's launch makes the analytics clients; recording ones stand in for the in-house client.
    std::optional<testing_support::AnalyticsRecording> analytics;
    analytics.emplace(testing_support::AnalyticsRecording::Options{false});
    const auto dailySources = [&analytics] {
        std::vector<std::string> found;
        for (const std::string& source : analytics->inHouse("economy|source_coins", 2)) {
            if (source.rfind("daily_bonus", 0) == 0)
                found.push_back(source);
        }
        return found;
    };
    Watch free;
    std::string script = kThroughLogin + "1000 back\n" + bonusButton(1100) + threePicks(1150) +
                         "1172 screenshot picks\n1215 screenshot reveal\n1321 screenshot mid-zoom\n"
                         "1400 screenshot celebration\n" +
                         tap(1760, 580, 470) + "1900 screenshot collected\n" + bonusButton(1950) +
                         "2000 screenshot countdown\n2010 clock +3600\n" +
                         "2040 screenshot countdown-later\n";
    run.frames(2050).script(script).frameHook(watch(free, {2000, 2040}, [this](std::uint64_t frame) {
        if (frame == 1100) {
            server_.clearRequests();  // the offsets from here on are the bonus's
        }
    }));
    ASSERT_EQ(run.run(), 0) << run.output();
    ASSERT_GT(free.opened, 1100) << run.output();
    EXPECT_FALSE(free.bought);
    ASSERT_GT(free.thirdPick, free.opened);
    EXPECT_LE(free.thirdPick, 1172);
    // The pick's own frame counts down first: the celebration comes in the 149th frame from it.
    EXPECT_EQ(free.celebration - free.thirdPick, 148);
    ASSERT_GT(free.total, 0);
    ASSERT_GT(free.collected, free.celebration);
    EXPECT_LE(free.closed - free.collected, 52 + 12);
    EXPECT_EQ(free.coinsAfter - free.coinsBefore, free.total);
    // Collect saved the offsets to the server: they carry the win.
    EXPECT_EQ(offsetCoins(server_), free.total);
    EXPECT_EQ(dailySources(), std::vector<std::string>{"daily_bonus_free|" + std::to_string(free.total)});
    // Reopened: the next game in a day, an hour less after an hour on the clock, the bought game on offer.
    ASSERT_EQ(free.statusAt.size(), 2u);
    EXPECT_EQ(free.statusAt[0].substr(0, 22), "Next Bonus Game In\n23:") << free.statusAt[0];
    EXPECT_EQ(free.statusAt[1].substr(0, 22), "Next Bonus Game In\n22:") << free.statusAt[1];
    EXPECT_TRUE(free.buyVisible);

    const HostShot picks(run.documents().file("shots/picks.png"));
    const HostShot reveal(run.documents().file("shots/reveal.png"));
    const HostShot midZoom(run.documents().file("shots/mid-zoom.png"));
    const HostShot celebration(run.documents().file("shots/celebration.png"));
    const HostShot collected(run.documents().file("shots/collected.png"));
    const HostShot countdown(run.documents().file("shots/countdown.png"));
    ASSERT_TRUE(picks.ok() && reveal.ok() && midZoom.ok() && celebration.ok() && collected.ok() &&
                countdown.ok());
    // Picked emeralds are gone, the others whole; after the reveal the others are half transparent.
    EXPECT_FALSE(shotNear(picks, 185, 195, 0, 200, 100, 30));
    EXPECT_TRUE(shotNear(picks, 305, 195, 0, 200, 100));
    EXPECT_FALSE(shotNear(reveal, 305, 195, 0, 200, 100, 30));
    EXPECT_TRUE(reveal.atDesign(305, 195).g > 80 && reveal.atDesign(305, 195).g < 160)
        << testing_support::describe(reveal.atDesign(305, 195));
    // The win's panel grows about the centre: small two frames in (about the centre only), whole later.
    EXPECT_TRUE(midZoom.anyNear(440, 300, 520, 340, 0, 96, 48, 12));
    EXPECT_FALSE(shotNear(midZoom, 195, 180, 0, 96, 48, 12));
    EXPECT_TRUE(shotNear(celebration, 195, 180, 0, 96, 48, 12));
    EXPECT_TRUE(celebration.anyNear(552, 460, 608, 480, 0, 255, 255, 12));  // Collect, fountain coins or not
    // Collected: the popup has gone and the lobby's frame is no longer tinted green.
    EXPECT_FALSE(shotNear(collected, 240, 290, 125, 252, 0, 20));
    EXPECT_TRUE(shotNear(countdown, 240, 60, 255, 128, 0, 12));  // BuyNow

    // A new start, after the last one's hour on the clock: the countdown, and BuyNow buys the
    // bought game, which the HUD opens; the confirmation over it goes with the back key.
    run.inStepWith(server_, kTwoDaysOn + 3600 + 60);
    server_.clearRequests();
    testing_support::resetShellState();
    analytics.emplace(testing_support::AnalyticsRecording::Options{false});
    Watch paid;
    run.frames(1500).script(kThroughLogin + "1000 back\n" + bonusButton(1100) + "1160 screenshot offer\n" +
                            tap(1170, 480, 520) + "1330 back\n" + threePicks(1380) +
                            "1402 screenshot bought\n");
    run.frameHook(watch(paid, {1150}));
    ASSERT_EQ(run.run(), 0) << run.output();
    ASSERT_EQ(paid.statusAt.size(), 1u);
    EXPECT_EQ(paid.statusAt[0].substr(0, 19), "Next Bonus Game In\n");
    EXPECT_EQ(server_.requests("InappPurchase.validateGPInAppPurchase").size(), 1u);
    ASSERT_TRUE(paid.bought);
    // The bought table's values, ten times the free one's and more.
    for (int value : paid.emeraldValues) {
        EXPECT_GE(value, 20000);
    }
    ASSERT_GT(paid.thirdPick, paid.opened);
    EXPECT_EQ(dailySources(), std::vector<std::string>{"daily_bonus_paid|" + std::to_string(paid.total)});
    const HostShot offer(run.documents().file("shots/offer.png"));
    const HostShot bought(run.documents().file("shots/bought.png"));
    ASSERT_TRUE(offer.ok() && bought.ok());
    EXPECT_TRUE(shotNear(offer, 240, 60, 255, 128, 0, 12));
    EXPECT_TRUE(shotNear(bought, 305, 195, 0, 200, 100));
}

}  // namespace
