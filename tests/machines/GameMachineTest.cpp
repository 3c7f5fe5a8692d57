// The game's base machine played on the machine fixture: loading, skin elements, the spin's
// charge and the one credit of each result, reel-stop effects, the counted win, touches and
// buttons.
#include "tests/machines/GameMachineTestSupport.h"

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/platform/Clock.h"
#include "game/machines/CustomEvaluator.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotsButton.h"
#include "tests/support/CallJournal.h"

namespace machines_test {
namespace {

using kestrane::SlotEngineConstants::numCols;

// Plays the base machine on the fixture and compares the player record, the analytics lines and
// the sounds with worked-out values. A typical test calls load() to open the machine, script() to
// fix the windows the reels will stop on, SpinButtonAction() to start, and runUntilIdle() to step
// frames until the spin is over; the window has to be scripted before the press. The record in
// user_ outlives each machine within a test, so loops over cases reset the screen stack between
// machines and compare differences or set the balance afresh.
std::string labelText(const lumora::LMRBMFontLabel* label) {
    return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                  : "<none>";
}

// A record without an achievement collection counts as having none, so this can be asked before
// the first unlock.
bool hasAchievement(const oxb::User* user, const std::string& id) {
    return user->getAchievements() != nullptr && user->getAchievements()->objectForKey(id) != nullptr;
}

// A machine that writes down each result's win as it arrives.
class CountingMachine : public TestMachine {
public:
    using TestMachine::TestMachine;
    // The win is noted before the base handler runs, so nothing that handler does to
    // lastSpinResult can alter the noted number.
    void SpinCompleted() override {
        if (lastSpinResult != nullptr) {
            wins.push_back(lastSpinResult->totalWin);
        }
        TestMachine::SpinCompleted();
    }
    // One entry per completed result, zero for a loss. Free spins add entries too, so there can be
    // more entries than presses of the spin button.
    std::vector<std::int64_t> wins;
};

TEST_F(GameMachineTest, LoadingSetsTheGameUp) {
    // The visit's length comes from the clock: held still, it is the time the test moves it on,
    // however long a loaded machine takes to load.
    struct HeldClock {
        HeldClock() { engine::Clock::setFixedMilliseconds(1798000000000); }
        // Being a destructor, this restores the system clock even when an ASSERT leaves the test
        // early; later tests would otherwise run with time standing still.
        ~HeldClock() { engine::Clock::useSystemTime(); }
    } heldClock;
    oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeTheBattle);
    TestMachine* machine = load();
    ASSERT_FALSE(machine->IsRefused()) << machine->GetRefusal();
    // The "betStructure" row for 12,345 coins: its range, its default bet, and 30 lines.
    EXPECT_EQ(machine->data()->getNumBetAmountOptions(), 6);
    // 50 a line on 30 lines makes the 1,500 that the later tests expect as the charge of one spin.
    EXPECT_EQ(machine->data()->GetBetAmountPerLine(), 50);
    EXPECT_EQ(machine->data()->GetBetLines(), 30);
    EXPECT_EQ(machine->userCoins, kStartCoins);
    EXPECT_EQ(testing_support::soundCallCount("playEffect stage_selection_3.wav once"), 1);
    EXPECT_EQ(kestrane::SlotEngineConstants::minSymbolsForFreespin, 4);
    EXPECT_EQ(kestrane::SlotEngineConstants::numSymbolsForBonus, 4);
    EXPECT_EQ(kestrane::SlotEngineConstants::winAnimDuration, 70);
    EXPECT_NE(dynamic_cast<oxb::CustomEvaluator*>(machine->slotStateEvaluator), nullptr);
    ASSERT_NE(machine->reels(), nullptr);
    // The same object must be registered in the singleton, not merely an equal one: the pointers
    // are compared.
    EXPECT_EQ(kestrane::SlotMachineUtils::GetInstance()->getCurrentReelStripSimulator(), machine->reels());
    EXPECT_EQ(oxb::HUD::GetInstance()->GetCurrentScreen(), oxb::ScreenMachine);
    EXPECT_EQ(analytics_->linesOf("tracker TrackActivityStart"),
              std::vector<std::string>{"tracker TrackActivityStart Game||"});
    // 7,000 ms on the held clock become the 7 in the "Game|7|" line below.
    engine::Clock::advanceMilliseconds(7000);
    machine->ExitScreen();
    frames(2);
    EXPECT_EQ(analytics_->linesOf("tracker TrackActivityEnd"),
              std::vector<std::string>{"tracker TrackActivityEnd Game|7|"});
}

TEST_F(GameMachineTest, SkinElements) {
    TestMachine* machine = load();
    ASSERT_FALSE(machine->IsRefused()) << machine->GetRefusal();
    // "Win Field" at x 100, 200 wide: a label 100 wide whose origin is 50 left of its place.
    ASSERT_NE(machine->winLabel, nullptr);
    EXPECT_FLOAT_EQ(machine->winLabel->GetOrigin().x, 50.0f);
    EXPECT_FLOAT_EQ(machine->winLabel->GetOrigin().y, 300.0f);
    ASSERT_NE(machine->lastWinLabel, nullptr);
    EXPECT_FLOAT_EQ(machine->lastWinLabel->GetOrigin().x, 240.0f);
    // The "isRect" false field is a label all the same, with no picture behind it.
    ASSERT_NE(machine->messageLabel, nullptr);
    EXPECT_EQ(labelText(machine->messageLabel), "");
    EXPECT_EQ(labelText(machine->lineWinLabel), " Line Win");
    // Icons (0,0) at (150, 248), (0,1) at (195, 248), (1,0) at (150, 202).
    const kestrane::ReelStripSimulator* reels = machine->getReelStripSimulator();
    EXPECT_FLOAT_EQ(reels->getAnchorX(), 150.0f);
    EXPECT_FLOAT_EQ(reels->getAnchorY(), 250.0f);
    // The width is the step between columns, 195 - 150 = 45. The height is 45 as well although the
    // rows lie 46 apart (248 - 202), so it can't be derived from the row step.
    EXPECT_FLOAT_EQ(reels->GetIconSize().width, 45.0f);
    EXPECT_FLOAT_EQ(reels->GetIconSize().height, 45.0f);
    // Four path parts a/b/c/d keep a/b.
    EXPECT_EQ(machine->spinButtonAnimationPath, "Buttons/Spin");
    ASSERT_NE(machine->winLineDisplay, nullptr);
    EXPECT_EQ(machine->winLineDisplay->GetFrame(), 0);
    int downLayers = 0;
    bool holdsReels = false;
    // Goes through the display children once for two facts: exactly one lies on layer 0.7, and the
    // reels are among them. The layer is compared exactly, which holds only while it is stored as
    // the same float value.
    for (std::size_t i = 0; i < machine->displayChildCount(); ++i) {
        const lumora::LMRBasicObject* child = machine->displayChildAt(i);
        downLayers += child->GetObjectLayer() == 0.7f ? 1 : 0;
        holdsReels = holdsReels || child == reels;
    }
    EXPECT_EQ(downLayers, 1);
    EXPECT_TRUE(holdsReels);
    // Eight buttons; the spin button has no click sound, the others "button_click.wav".
    ASSERT_EQ(machine->getInteractiveObjects()->count(), 8u);
    for (engine::Object* entry : *machine->getInteractiveObjects()) {
        auto* button = static_cast<kestrane::SlotsButton*>(entry);
        EXPECT_EQ(button->getButtonSound(), button == machine->getSpinButton() ? "" : "button_click.wav");
    }
}

// The counterpart of the reels check in SkinElements: without the holder the machine still loads
// and is not refused, but the reels are missing from its display children.
TEST_F(GameMachineTest, ASkinWithoutAMachineHolderLeavesTheReelsOut) {
    const fs::path skin = fs::path(documents_.path()) / "Game" / "SkinDefinition.json";
    std::string text = readText(skin);
    const std::string holder = "\"Machine Holder\"";
    // The quotes belong to the search text, so only the whole name matches, and only its first
    // occurrence is replaced. If the fixture lost the name, find would give npos and replace would
    // throw.
    text.replace(text.find(holder), holder.size(), "\"Holder Gone\"");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before load() reads it.
    std::ofstream(skin, std::ios::binary) << text;
    TestMachine* machine = load();
    ASSERT_FALSE(machine->IsRefused()) << machine->GetRefusal();
    for (std::size_t i = 0; i < machine->displayChildCount(); ++i) {
        EXPECT_NE(machine->displayChildAt(i), machine->getReelStripSimulator());
    }
}

TEST_F(GameMachineTest, APaidSpinChargesTheRecordOnce) {
    TestMachine* machine = load();
    script({{"loss"}});
    machine->SpinButtonAction();
    // No frame has run yet: the charge and the spin count are due at the press itself, not when
    // the reels stop.
    EXPECT_EQ(user_->getCoins(), kStartCoins - 1500);
    EXPECT_EQ(user_->getTotalSpin(), 1);
    EXPECT_EQ(analytics_->inHouse("economy|sink_coins", 3), std::vector<std::string>{"spin|1500|Game"});
    ASSERT_TRUE(runUntilIdle(machine));
    // Unchanged once the loss has been judged: no second charge and no credit. The machine's own
    // userCoins has to agree with the record.
    EXPECT_EQ(user_->getCoins(), kStartCoins - 1500);
    EXPECT_EQ(machine->userCoins, user_->getCoins());
    EXPECT_TRUE(analytics_->inHouse("economy|source_coins", 1).empty());
}

// Coins end at start - charges + every result's win, each winning result credited by one positive
// AddCoins (one "spin_win" source), and only paid spins count in totalSpin.
TEST_F(GameMachineTest, CoinsAreConservedOverScriptedSequences) {
    // Each entry of spins is the list of windows for one press. paidSpins counts charged spins
    // only, so the free-spin rows have 1 there however many results follow.
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> spins;
        int paidSpins;
        long long startCoins;
        bool autoSpin;
    };
    const std::vector<Case> cases = {
        {"a loss", {{"loss"}}, 1, kStartCoins, false},
        {"five fives on every line", {{"fives"}}, 1, kStartCoins, false},
        {"a win of one line", {{"threeFours"}}, 1, kStartCoins, false},
        {"a free-spin award without a line, then its free spins",
         {{"freeSpinsNoLine"}},
         1,
         kStartCoins,
         false},
        {"a free-spin award with a line", {{"freeSpinsWithLine"}}, 1, kStartCoins, false},
        {"a win, a loss and a win", {{"threeFours"}, {"loss"}, {"fives"}}, 3, kStartCoins, false},
        {"out of coins: no charge, no spin", {{"loss"}}, 0, 200, false},
        {"auto-spin until the coins run short", std::vector<std::vector<std::string>>(8, {"loss"}), 8,
         kStartCoins, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous machine goes first, then the analytics are reset and their lines cleared,
        // so the "spin_win" count below covers this case alone.
        testing_support::ScreenStackScope::reset();
        oxb::AnalyticManager::ResetForTesting();
        analytics_->clear();
        // Adds the difference, negative if need be, so the balance is exactly startCoins whatever
        // the last case left: after the 200-coin row, 12,345 - 200 = 12,145 are added. It happens
        // before the push, so the machine opens on that balance.
        user_->AddCoins(c.startCoins - user_->getCoins());
        user_->setTotalSpin(0);
        auto* machine = push(new CountingMachine("Game"));
        frames(1);
        ASSERT_FALSE(machine->IsRefused());
        machine->skipLevelUpPopup = true;  // its level bonus is not a spin's coins
        // Auto-spin starts its next spin without the test in between, so all eight windows are
        // scripted up front; otherwise each is scripted just before its press.
        if (c.autoSpin) {
            script(c.spins);
            machine->isAutoSpinArmed = true;
            machine->SpinButtonAction();
            // An idle machine may only be between two auto-spins, so the loop also waits for the
            // flag to drop. Eight losses leave 12,345 - 8 x 1,500 = 345, too little for a ninth.
            // The limit of 5,000 frames turns an endless auto-spin into a failure instead of a
            // hang.
            for (int i = 0; i < 5000 && (machine->isAutoSpinOn || machine->spinCycleState != kestrane::Idle);
                 ++i) {
                frames(1);
            }
            ASSERT_FALSE(machine->isAutoSpinOn);
            ASSERT_TRUE(runUntilIdle(machine));
        } else {
            for (const auto& spin : c.spins) {
                script({spin});
                machine->SpinButtonAction();
                ASSERT_TRUE(runUntilIdle(machine));
            }
        }
        // A win may still be waiting for its credit when the reels are idle; it has to reach the
        // record before the coins are compared.
        machine->CreditPendingWinnings();
        std::int64_t won = 0;
        int winning = 0;
        for (std::int64_t win : machine->wins) {
            won += win;
            // Losses are in wins as zeros and must not count here, as only a result that pays gets
            // a "spin_win" line.
            winning += win > 0 ? 1 : 0;
        }
        const long long charges = static_cast<long long>(c.paidSpins) * 1500;
        EXPECT_EQ(user_->getTotalSpin(), c.paidSpins);
        EXPECT_EQ(user_->getCoins(), c.startCoins - charges + won);
        EXPECT_EQ(machine->userCoins, user_->getCoins());
        EXPECT_EQ(
            static_cast<int>(analytics_->linesOf("inhouse Track economy|source_coins|spin_win|").size()),
            winning);
        // Keeps the balance check from passing on nothing: were a winning window to pay 0, the sum
        // above would still add up.
        if (c.spins.size() == 1 && c.spins[0][0] != "loss") {
            EXPECT_GT(won, 0);
        }
    }
}

TEST_F(GameMachineTest, ReelStopEffects) {
    oxb::GameUtils::GetInstance()->setCurrentElementType(oxb::GameUtils::ElementFire);
    TestMachine* machine = load();
    clearSounds();
    testing_support::CallJournal::Clear();
    const long long xpBefore = user_->getXP();
    // Both spins are scripted here; the second window is used by the quick-stopped spin further
    // down.
    script({{"effects"}, {"effects"}});
    machine->SpinButtonAction();
    ASSERT_TRUE(runUntilIdle(machine));
    // Reads as five groups, one per reel, each opened by reel_stop_click. The bonus hits are
    // numbered across the reels: fire 1, 2 and 3 on reels 1 to 3, ice 1, 2 and 3 on reels 3 to 5.
    // The anticipation sound belongs to reels 3 and 4.
    const std::vector<std::string> expected = {"reel_stop_click.wav",
                                               "fire_bonus_symbol_hit_1.wav",
                                               "reel_stop_click.wav",
                                               "bird_symbol_hit_n_randomwild_bird_crash.wav",
                                               "fire_bonus_symbol_hit_2.wav",
                                               "reel_stop_click.wav",
                                               "anticipation.wav",
                                               "fire_bonus_symbol_hit_3.wav",
                                               "ice_bonus_symbol_hit_1.wav",
                                               "reel_stop_click.wav",
                                               "anticipation.wav",
                                               "bear_symbol_hit.wav",
                                               "ice_bonus_symbol_hit_2.wav",
                                               "reel_stop_click.wav",
                                               "ice_bonus_symbol_hit_3.wav"};
    std::vector<std::string> played = effects();
    // Only the opening sounds are compared, since more may follow once the reels are at rest. The
    // size is asserted first because resize would pad a short list with empty names.
    ASSERT_GE(played.size(), expected.size());
    played.resize(expected.size());
    EXPECT_EQ(played, expected);
    // A fire player's experience symbols 0, 1 and 3: four hits, so 1,500 + 1,500 x 1.5 x 4.
    EXPECT_EQ(user_->getXP() - xpBefore, 10500);
    // The next spin counts its bonus symbols from 1 again; a quick stop plays no anticipation.
    clearSounds();
    // The first press starts the spin; the second, with the reels turning, is the quick stop.
    machine->SpinButtonAction();
    machine->SpinButtonAction();
    ASSERT_TRUE(runUntilIdle(machine));
    played = effects();
    // Had the count carried on from the first spin, no sound numbered 1 would play here.
    EXPECT_EQ(std::count(played.begin(), played.end(), "fire_bonus_symbol_hit_1.wav"), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), "anticipation.wav"), 0);
}

TEST_F(GameMachineTest, ExperienceSymbolsByElement) {
    // hits is how many symbols of the window give this element experience. Fire's 0, 1 and 3 land
    // three times on reel 1 and once on reel 5, so 4 hits and 1,500 + 4 x 2,250 = 10,500; ice has
    // 6 and gets 15,000.
    struct Case {
        oxb::GameUtils::elementType element;
        std::size_t hits;
    };
    // The effects window's symbols 0 to 4: 0, 1, 3 on reel 1; 2, 4 on reel 2; 0, 2, 4 on reel 5.
    for (const Case& c : {Case{oxb::GameUtils::ElementFire, 4}, Case{oxb::GameUtils::ElementIce, 6}}) {
        SCOPED_TRACE(c.element);
        testing_support::ScreenStackScope::reset();
        testing_support::CallJournal::Clear();
        oxb::GameUtils::GetInstance()->setCurrentElementType(c.element);
        TestMachine* machine = load();
        // The record is shared by both elements and keeps its experience, so only the change over
        // this one spin is compared.
        const long long xpBefore = user_->getXP();
        script({{"effects"}});
        machine->SpinButtonAction();
        ASSERT_TRUE(runUntilIdle(machine));
        // The spin's 1,500 and 1.5 of it for each hit.
        EXPECT_EQ(user_->getXP() - xpBefore, 1500 + 2250 * static_cast<long long>(c.hits));
    }
}

TEST_F(GameMachineTest, BonusMachinesCountLandingsForAchievements) {
    // Set before load(), so the flag already holds while the machine is being set up.
    kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive = true;
    TestMachine* machine = load();
    testing_support::CallJournal::Clear();
    // Symbols 0 and 4 land twice in each effects spin: the third spin brings the sixth landing.
    for (int spin = 1; spin <= 4; ++spin) {
        script({{"effects"}});
        machine->SpinButtonAction();
        ASSERT_TRUE(runUntilIdle(machine));
        // Two landings a spin give 2, 4 and then 6, so the first two spins must not unlock
        // anything and the third must; the fourth checks that the achievement stays.
        EXPECT_EQ(hasAchievement(user_, "ach_000"), spin >= 3) << spin;
        EXPECT_EQ(hasAchievement(user_, "ach_001"), spin >= 3) << spin;
        EXPECT_FALSE(hasAchievement(user_, "ach_002"));
    }
    // No experience symbol was hit: no particle flies, no hit waits for a spin's experience.
    EXPECT_EQ(oxb::HUD::GetInstance()->GetParticles()->count(), 0u);
    EXPECT_EQ(oxb::HUD::GetInstance()->GetXPSymbolHits(), 0);
}

TEST_F(GameMachineTest, FiveFivesUnlockTheirAchievement) {
    // The smaller win comes first on purpose: the record keeps its achievements between the
    // rounds, so after "fives" the check that "threeFours" unlocks nothing would fail.
    for (const char* window : {"threeFours", "fives"}) {
        SCOPED_TRACE(window);
        TestMachine* machine = load();
        script({{window}});
        machine->SpinButtonAction();
        ASSERT_TRUE(runUntilIdle(machine));
        EXPECT_EQ(hasAchievement(user_, "ach_022"), std::string(window) == "fives");
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(GameMachineTest, TheWinCountsUpInSixtyFrames) {
    TestMachine* machine = load();
    // The amount is set by hand, without a spin, so the count and the credit are tested apart from
    // the reels and no charge enters the coins.
    machine->data()->SetWinningAmount(1234);
    machine->UpdateWinAmount();
    machine->DisplayWinnings();
    // The step is 1,234 / 60 cut to 20, so 60 frames only reach 1,200 and frame 61 shows 1,220.
    // The next step would pass the total, and frame 62 shows exactly 1,234 and ends the count.
    for (int frame = 1; frame <= 61; ++frame) {
        frames(1);
        ASSERT_EQ(machine->winCountShown, 20 * frame) << frame;
        ASSERT_TRUE(machine->isCountingWin);
    }
    frames(1);
    EXPECT_EQ(machine->winCountShown, 1234);
    EXPECT_FALSE(machine->isCountingWin);
    EXPECT_EQ(labelText(machine->winLabel), "Spin Pays 1,234");
    EXPECT_EQ(labelText(machine->lastWinLabel), "1,234");
    // The full amount has been added exactly once, not once per counted step.
    EXPECT_EQ(user_->getCoins(), kStartCoins + 1234);
}

TEST_F(GameMachineTest, AVerticalSwipeSpinsTheIdleMachine) {
    // A swipe goes from (x0, y0) to (x1, y1), and a smaller y at the end means upwards. The rows
    // probe both limits: a rise of 100 is enough (500 to 400) and 99 is not; 39 sideways still
    // counts, while 50 sideways does not even with a rise of 110.
    struct Case {
        int x0, y0, x1, y1;
        bool spins;
    };
    const std::vector<Case> cases = {{400, 500, 420, 390, true},
                                     {400, 500, 450, 390, false},
                                     {400, 500, 400, 401, false},
                                     {400, 500, 361, 400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1));
        TestMachine* machine = load();
        script({{"loss"}});
        machine->HandleTouchAtX(c.x0, c.y0);
        machine->HandleTouchEndAtX(c.x1, c.y1);
        // Read straight after the touch ends, with no frame in between: the swipe itself has to
        // start the spin.
        EXPECT_EQ(machine->spinCycleState == kestrane::Spinning, c.spins);
        if (c.spins) {
            // A swipe while the reels spin does nothing more.
            const long long coins = user_->getCoins();
            // Repeats the very swipe that has just worked; a second spin would show as another
            // charge on the coins.
            machine->HandleTouchAtX(c.x0, c.y0);
            machine->HandleTouchEndAtX(c.x1, c.y1);
            EXPECT_EQ(user_->getCoins(), coins);
        }
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(GameMachineTest, ButtonsWhileSpinningAndBetMaxInAutoSpin) {
    TestMachine* machine = load();
    script({{"loss"}});
    machine->SpinButtonAction();
    // Gives the machine one frame after the press before the button states are read.
    frames(1);
    // The spin button has to stay enabled because a press during the spin is the quick stop; the
    // others, bets included, are locked until the machine is idle.
    for (engine::Object* entry : *machine->getInteractiveObjects()) {
        auto* button = static_cast<kestrane::SlotsButton*>(entry);
        EXPECT_EQ(button->getCurrentState(),
                  button == machine->getSpinButton() ? kestrane::ButtonEnabled : kestrane::ButtonDisabled);
    }
    EXPECT_TRUE(oxb::HUD::GetInstance()->IsDisabled());
    ASSERT_TRUE(runUntilIdle(machine));
    EXPECT_FALSE(oxb::HUD::GetInstance()->IsDisabled());
    // Bet Max during auto-spin sets the bets for the balance again and never spins.
    machine->data()->ForceSetCurrentBetLines(5);
    // Only the flag is set, with no auto-spin running, so any spin or charge after this would come
    // from Bet Max itself.
    machine->isAutoSpinOn = true;
    const long long coins = user_->getCoins();
    machine->BetMaxButtonAction();
    EXPECT_EQ(machine->spinCycleState, kestrane::Idle);
    EXPECT_EQ(user_->getCoins(), coins);
    // The 5 lines forced above are back at 30, which shows that the bets really were set again and
    // not just left alone.
    EXPECT_EQ(machine->data()->GetBetLines(), 30);
    EXPECT_EQ(machine->data()->GetBetAmountPerLine(), 50);
    EXPECT_TRUE(
        analytics_
            ->linesOf("kontagent LogEvent main|slots_game_action|machine_Game|button_press|betmax_button")
            .empty());
    // With auto-spin off the same button raises the bet to 1,000 a line. On 30 lines that is
    // 30,000, more than the 10,845 coins left after the one loss, and the machine stays idle.
    machine->isAutoSpinOn = false;
    machine->BetMaxButtonAction();
    EXPECT_EQ(machine->spinCycleState, kestrane::Idle);
    EXPECT_EQ(machine->data()->GetBetAmountPerLine(), 1000);
}

}  // namespace
}  // namespace machines_test
