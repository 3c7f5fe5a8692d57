// The machine's celebrations and popup queue on the machine fixture: the win's multiple of the
// total bet choosing the popup and its sound in and out of free spins, the rate-us counting, the
// queue shown one popup after another on the real screen stack, and the out-of-coins offers.
#include "app/desktop/DesktopMiscManager.h"
#include "tests/machines/GameMachineTestSupport.h"

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/machines/popups/BigWinPopUp.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "game/offers/OutOfCoinsScreen.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/popups/LevelUpScreen.h"
#include "game/shell/popups/RateUsScreen.h"
#include "game/social/ExplicitOGPopUp.h"
#include "studio/services/events/InAppOfferVO.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/gamedata/sheets/MobileDefaultsVO.h"
#include "studio/slots/ResultObject.h"
#include "tests/support/JsonTestHelpers.h"
#include "tests/support/OpenedScreens.h"

namespace machines_test {
namespace {

std::string labelText(const lumora::LMRBMFontLabel* label) {
    return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                  : "<none>";
}

engine::Array* queue() {
    return oxb::GameUtils::GetInstance()->getPopupQueue();
}

class CelebrationTest : public GameMachineTest {
protected:
    // The machine at rest with a total bet of 300 (10 a line on 30 lines).
    TestMachine* loadAtBet300() {
        TestMachine* machine = load();
        EXPECT_FALSE(machine->IsRefused()) << machine->GetRefusal();
        machine->data()->ForceSetCurrentBet(10);
        machine->data()->ForceSetCurrentBetLines(30);
        machine->data()->SetTotalBet();
        EXPECT_EQ(machine->data()->GetTotalBet(), 300);
        return machine;
    }
    // A result of the given win, already credited, as the result display leaves it.
    static void result(TestMachine* machine, std::int64_t win) {
        if (machine->lastSpinResult != nullptr) {
            machine->lastSpinResult->release();
        }
        machine->lastSpinResult = new kestrane::ResultObject();
        machine->lastSpinResult->totalWin = win;
        machine->winningsCredited = true;
    }
    static lumora::LMRGameScreen* top() { return stack()->GetTopScreen(); }
    // Closes the popup on top and runs frames until it has left the stack.
    static void dismissTop() {
        auto* popup = dynamic_cast<oxb::PopUp*>(top());
        ASSERT_NE(popup, nullptr);
        popup->ClosePopUp();
        for (int i = 0; i < 30 && isTopStill(popup); ++i) {
            frames(1);
        }
    }
    static bool isTopStill(const lumora::LMRGameScreen* screen) { return testing_support::isStacked(screen); }
};

// Each win at total bet 300 against the popup class and the sound it was given; a free spin builds
// the big win as not outside free spins and waits in ShowingPopups until the popup is gone.
TEST_F(CelebrationTest, TheWinsMultipleChoosesThePopupAndItsSound) {
    struct Row {
        std::int64_t win;
        const char* kind;  // "big", "won" or ""
        const char* sound;
    };
    const Row rows[] = {{7500, "big", "2a_big_mix.wav"}, {6000, "big", "1a_big_mix.wav"},
                        {5999, "won", "1a_mix_b.wav"},   {3000, "won", "2a_mix_c.wav"},
                        {2400, "won", "1a_mix_a.wav"},   {2399, "", ""}};
    lumora::LMRUserDefaults::standardUserDefaults()->setBool(true, oxb::RateUsScreen::kRateUsShownKey);
    TestMachine* machine = loadAtBet300();
    for (bool freeSpins : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.win << (freeSpins ? " in free spins" : ""));
            result(machine, row.win);
            machine->isFreeSpinMode = freeSpins;
            machine->spinCycleState = freeSpins ? kestrane::FreeSpinResult : kestrane::ShowingResult;
            machine->stateCountdown = 50;
            const std::size_t depth = stack()->GetScreenCount();
            if (freeSpins) {
                machine->OnFreeSpinCompletion();
            } else {
                machine->OnSpinCompletion();
            }
            EXPECT_EQ(queue()->count(), 0u);
            if (*row.kind == '\0') {
                EXPECT_EQ(stack()->GetScreenCount(), depth);
                EXPECT_NE(machine->spinCycleState, oxb::GenericGlimmerhallMachine::ShowingPopups);
                continue;
            }
            frames(1);
            ASSERT_EQ(stack()->GetScreenCount(), depth + 1);
            EXPECT_EQ(machine->spinCycleState, oxb::GenericGlimmerhallMachine::ShowingPopups);
            if (std::string(row.kind) == "big") {
                auto* popup = dynamic_cast<oxb::BigWinPopUp*>(top());
                ASSERT_NE(popup, nullptr);
                EXPECT_EQ(popup->getWinAmount(), row.win);
                EXPECT_EQ(popup->getTweenInSound(), row.sound);
                EXPECT_EQ(popup->getOutsideFreeSpins(), !freeSpins);
            } else {
                auto* popup = dynamic_cast<oxb::YouWonPopUp*>(top());
                ASSERT_NE(popup, nullptr);
                EXPECT_EQ(popup->getAmount(), row.win);
                EXPECT_EQ(popup->getStyle(), oxb::YouWonPlain);
            }
            EXPECT_EQ(testing_support::soundCallCount(std::string("playEffect ") + row.sound + " once"), 1);
            clearSounds();
            dismissTop();
            EXPECT_EQ(stack()->GetScreenCount(), depth);
            EXPECT_EQ(machine->spinCycleState, freeSpins ? kestrane::FreeSpinResult : kestrane::Idle);
            EXPECT_EQ(machine->stateCountdown, 0);
        }
    }
    machine->isFreeSpinMode = false;
    EXPECT_EQ(user_->getTotalFreeSpins(), 6);
    const std::string bigWin =
        "kontagent LogEvent main|slots_game_action|machine_Game|big_win|big_win_awarded|";
    EXPECT_EQ(analytics_->textsAfter(bigWin),
              (std::vector<std::string>{level() + "|7500|", level() + "|6000|", level() + "|7500|",
                                        level() + "|6000|"}));
    EXPECT_EQ(analytics_->linesOf("kontagent LogEvent main|slots_game_action|machine_Game|super_win|").size(),
              6u);
    const std::vector<desktop::RecordedCall> vibrations(10, {"VibrateDevice", {"500"}});
    std::vector<desktop::RecordedCall> calls = desktop::DesktopMiscManager::calls();
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const auto& call) { return call.method != "VibrateDevice"; }),
                calls.end());
    EXPECT_EQ(calls, vibrations);
}

TEST_F(CelebrationTest, WinsBeyondFloatPrecisionAreJudgedExactly) {
    // 2^25 + 1 coins at a bet of 2^25 / 20: exactly 20 times and one coin, not rounded below.
    const std::int64_t bet = (std::int64_t{1} << 25) / 8;
    EXPECT_TRUE(oxb::GenericGlimmerhallMachine::CelebrationFor(bet * 20, bet).bigWin);
    EXPECT_FALSE(oxb::GenericGlimmerhallMachine::CelebrationFor(bet * 20 - 1, bet).bigWin);
    EXPECT_STREQ(oxb::GenericGlimmerhallMachine::CelebrationFor(bet * 20 - 1, bet).sound, "1a_mix_b.wav");
    const std::int64_t huge = std::int64_t{1} << 40;
    EXPECT_STREQ(oxb::GenericGlimmerhallMachine::CelebrationFor(huge * 8 - 1, huge).sound, "");
    EXPECT_STREQ(oxb::GenericGlimmerhallMachine::CelebrationFor(huge * 8, huge).sound, "1a_mix_a.wav");
}

// A losing spin empties the last-win text; it shows the level-up popup alone when the spin's
// experience gained a level, and nothing otherwise. The engine's after-spin step runs the
// completion and then sets Idle, so the machine is idle either way, under the popup if one came.
TEST_F(CelebrationTest, ALosingSpinEmptiesTheLastWinAndShowsOnlyALevelGained) {
    // The content fixture's sheets with a level table: level 2 from 100 experience.
    engine::Dictionary* sheets =
        testing_support::parseObject(readText(fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json"));
    sheets->setObject(
        testing_support::parseObject(R"({"rows": [{"id": 1, "xpRequired": 100},)"
                                     R"({"id": 2, "xpRequired": 1000}, {"id": 3, "xpRequired": 5000}]})")
            ->objectForKey("rows"),
        "ruinRate");
    kestrane::KEGameDataManager::GetInstance()->setGameData(sheets);
    for (bool levelGained : {false, true}) {
        SCOPED_TRACE(levelGained ? "a level gained" : "no level gained");
        TestMachine* machine = loadAtBet300();
        machine->skipLevelUpPopup = false;
        oxb::HUD::GetInstance()->CalculateProgressFactors();
        if (levelGained) {
            user_->AddXP(150);
            oxb::HUD::GetInstance()->CalculateProgressFactors();
        }
        machine->lastWinLabel->SetText("1,234");
        result(machine, 0);
        const std::size_t depth = stack()->GetScreenCount();
        // An empty queue leaves the state as it is.
        machine->spinCycleState = kestrane::ShowingResult;
        machine->DisplayPopUps();
        EXPECT_EQ(machine->spinCycleState, kestrane::ShowingResult);
        // The result's last frame: the engine's after-spin step.
        machine->stateCountdown = 1;
        frames(1);
        EXPECT_EQ(labelText(machine->lastWinLabel), "");
        EXPECT_EQ(queue()->count(), 0u);
        EXPECT_EQ(machine->spinCycleState, kestrane::Idle);
        if (levelGained) {
            ASSERT_EQ(stack()->GetScreenCount(), depth + 1);
            auto* levelUp = dynamic_cast<oxb::LevelUpScreen*>(top());
            ASSERT_NE(levelUp, nullptr);
            EXPECT_EQ(levelUp->level(), 2);
            dismissTop();
            EXPECT_EQ(top(), machine);
            EXPECT_EQ(machine->spinCycleState, kestrane::Idle);
        } else {
            EXPECT_EQ(stack()->GetScreenCount(), depth);
            EXPECT_EQ(top(), machine);
        }
        testing_support::ScreenStackScope::reset();
        queue()->removeAllObjects();
    }
}

// "BigWinCount" over six big wins, the prompt queued right after the fifth big win's popup, and
// earlier entries of the queue after both; no counting once the prompt was answered.
TEST_F(CelebrationTest, EveryFifthBigWinQueuesTheRatingPrompt) {
    TestMachine* machine = loadAtBet300();
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        result(machine, 6000);
        queue()->removeAllObjects();
        auto* earlier = new oxb::ExplicitOGPopUp("LevelUp", 3);
        queue()->addObject(earlier);
        earlier->release();
        machine->AddBigWinPopUp("1a_big_mix.wav");
        EXPECT_EQ(settings->getInt(oxb::GenericGlimmerhallMachine::kBigWinCountKey), expected[i]);
        EXPECT_FALSE(settings->getBool(oxb::GenericGlimmerhallMachine::kRateUsActiveKey, false));
        const bool prompt = i == 4;
        ASSERT_EQ(queue()->count(), prompt ? 3u : 2u);
        EXPECT_EQ(queue()->objectAt(0), earlier);
        EXPECT_NE(dynamic_cast<oxb::BigWinPopUp*>(queue()->objectAt(1)), nullptr);
        if (prompt) {
            EXPECT_NE(dynamic_cast<oxb::RateUsScreen*>(queue()->objectAt(2)), nullptr);
        }
    }
    settings->setBool(true, oxb::RateUsScreen::kRateUsShownKey);
    settings->setInt(4, oxb::GenericGlimmerhallMachine::kBigWinCountKey);
    queue()->removeAllObjects();
    machine->AddBigWinPopUp("1a_big_mix.wav");
    EXPECT_EQ(settings->getInt(oxb::GenericGlimmerhallMachine::kBigWinCountKey), 4);
    EXPECT_EQ(queue()->count(), 1u);
    queue()->removeAllObjects();
}

// The queue on the real stack: each popup pushed with the machine's dismissal, the next one in the
// frame its predecessor's callback runs, and the machine back to Idle after the last.
TEST_F(CelebrationTest, TheQueueShowsOnePopupAfterAnother) {
    TestMachine* machine = loadAtBet300();
    lumora::LMRUserDefaults::standardUserDefaults()->setInt(4,
                                                            oxb::GenericGlimmerhallMachine::kBigWinCountKey);
    auto* earlier = new oxb::ExplicitOGPopUp("LevelUp", 7);
    queue()->addObject(earlier);
    earlier->release();
    result(machine, 7500);
    machine->spinCycleState = kestrane::ShowingResult;
    const std::size_t depth = stack()->GetScreenCount();
    machine->OnSpinCompletion();
    EXPECT_EQ(queue()->count(), 2u);  // the prompt and the earlier entry wait
    std::vector<std::string> shown;
    for (int step = 0; step < 3; ++step) {
        frames(1);
        ASSERT_EQ(stack()->GetScreenCount(), depth + 1) << step;
        lumora::LMRGameScreen* screen = top();
        shown.push_back(dynamic_cast<oxb::BigWinPopUp*>(screen)       ? "big win"
                        : dynamic_cast<oxb::RateUsScreen*>(screen)    ? "rate us"
                        : dynamic_cast<oxb::ExplicitOGPopUp*>(screen) ? "earlier"
                                                                      : "other");
        EXPECT_EQ(machine->spinCycleState, oxb::GenericGlimmerhallMachine::ShowingPopups);
        static_cast<oxb::PopUp*>(screen)->ClosePopUp();
        // The closing popup's last draw calls back: the successor is stacked in that frame.
        int guard = 0;
        while (top() == screen && guard++ < 30) {
            frames(1);
        }
        EXPECT_LT(guard, 30);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"big win", "rate us", "earlier"}));
    frames(1);
    EXPECT_EQ(stack()->GetScreenCount(), depth);
    EXPECT_EQ(machine->spinCycleState, kestrane::Idle);
    EXPECT_EQ(machine->stateCountdown, 0);
    EXPECT_EQ(queue()->count(), 0u);
}

// The out-of-coins flow: the low product against the balance, then the purchase history and the
// current offer pick the screen; the balance and the record stay as they were.
TEST_F(CelebrationTest, OutOfCoinsOpensTheFittingOffer) {
    struct Row {
        long long balance;
        int purchases;
        bool starterOffer;
        bool cartSwitch;
        const char* message;
        const char* pushed;  // the screen opened, as OpenedScreens names it
    };
    const Row rows[] = {
        {250, 0, false, false, "Out Of Coins", "OutOfCoinsScreen 0"},
        {300, 0, false, false, "Out Of Coins", "OutOfCoinsScreen 0"},
        {301, 0, false, false, "Low on Coins", "OutOfCoinsScreen 1"},
        {250, 0, true, false, "Out Of Coins", "NPSPopUp"},
        {250, 2, true, true, "Out Of Coins", "PurchaseScreen 0 "},
        {301, 2, false, false, "Low on Coins", "OutOfCoinsScreen 1"},
    };
    // Value objects start autoreleased: the event is kept for the test, the offer by the event.
    auto* event = new kestrane::LTEMEventVO();
    event->retain();
    auto* offer = new kestrane::InAppOfferVO();
    offer->offerType = 1;
    event->setInAppOfferVO(offer);
    TestMachine* machine = loadAtBet300();
    const std::int32_t bets[] = {10, 20, 50};
    const std::int32_t lines[] = {1, 10, 30};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.balance << " " << row.pushed);
        machine->data()->SetBetValues(bets, 3);
        machine->data()->SetBetlinesValues(lines, 3);
        oxb::GameUtils::GetInstance()->currentLTEvent = row.starterOffer ? event : nullptr;
        user_->setMonetizationCount(row.purchases);
        auto* defaults = dynamic_cast<kestrane::MobileDefaultsVO*>(
            oxb::GameData::GetInstance()->getMobileDefaults()->objectAt(0));
        ASSERT_NE(defaults, nullptr);
        defaults->showOOCPurchaseCartSpender = row.cartSwitch;
        machine->userCoins = row.balance;
        const std::string before = testing_support::json(user_->GetModifiedUserDataDictionary());
        const long long coins = user_->getCoins();
        testing_support::OpenedScreens opened;
        machine->HandleOutOfCoinsFlow();
        EXPECT_EQ(labelText(machine->messageLabel), row.message);
        EXPECT_EQ(opened.all(), std::vector<std::string>{row.pushed});
        EXPECT_EQ(machine->userCoins, row.balance);
        EXPECT_EQ(user_->getCoins(), coins);
        EXPECT_EQ(testing_support::json(user_->GetModifiedUserDataDictionary()), before);
        // The offers have neither the starter pack's art nor "outOfCoins" rows here: those leave
        // at once, as they do without their content; the store stays.
        frames(1);
        auto* popup = dynamic_cast<oxb::PopUp*>(top());
        if (std::string(row.pushed).rfind("PurchaseScreen", 0) == 0) {
            ASSERT_NE(popup, nullptr);
        }
        if (popup != nullptr) {
            popup->ExitScreen();
        }
        frames(2);
    }
    oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
    event->release();
}

}  // namespace
}  // namespace machines_test
