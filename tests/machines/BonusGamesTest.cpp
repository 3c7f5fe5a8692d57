// The fire-bonus and ice-bonus games played: landing and intro, the multiplier and its bar, the end
// and the return, both bonuses of one spin, a bonus folder that cannot be played, and the pay table
// after a return.
#include "game/competition/JackpotInfoPopUp.h"
#include "game/machines/Multiplier.h"
#include "tests/machines/BonusGamesTestSupport.h"
#include "tests/support/LumoraDisplay.h"

namespace machines_test {
namespace {

using oxb::ColdWildsBonusMachine;

// What each completed free spin was paid with, won, and left on the bar.
struct Spun {
    std::vector<int> paidWith;
    std::vector<std::int64_t> wins;
    std::vector<int> shown;
};

template <typename Base>
class RecordingBonus : public Base {
public:
    using Base::Base;
    Spun spun;
    void OnFreeSpinCompletion() override {
        if (this->IsFreeSpinCompletionHeld()) {
            Base::OnFreeSpinCompletion();
            return;
        }
        // No step since this spin's evaluation: the multiplier it was paid with.
        const int paying = this->GetPayingMultiplier();
        Base::OnFreeSpinCompletion();
        spun.paidWith.push_back(paying);
        spun.wins.push_back(this->lastSpinResult->totalWin);
        spun.shown.push_back(this->GetMultiplierBar()->GetShownMultiplier());
    }
};

class BonusGamesPlayTest : public BonusGamesTest {
protected:
    // A landing machine, loaded, quick, with its first-frame popups (the jackpot's information)
    // closed.
    ColdMachine* landing(const char* name, oxb::GameUtils::machineTypes type) {
        setType(type);
        ColdMachine* machine = loadCold(name);
        quicken(machine);
        closeCovers(machine);
        return machine;
    }
    static void closeCovers(const lumora::LMRGameScreen* below) {
        for (int i = 0; i < 200 && stack()->GetTopScreen() != below; ++i) {
            if (auto* popup = dynamic_cast<oxb::PopUp*>(stack()->GetTopScreen())) {
                if (!popup->IsTweening()) {
                    popup->ClosePopUp();
                }
            }
            frames(1);
        }
    }
    // Plays the bonus to its end with one window per free spin (then whatever is drawn),
    // dismissing its celebrations as a player would.
    static void playBonus(ColdWildsBonusMachine* bonus, const std::vector<std::string>& windows) {
        std::vector<std::int32_t> draws;
        for (const std::string& window : windows) {
            for (int reel = 0; reel < 5; ++reel) {
                draws.push_back(windowStop(window));
            }
        }
        stops(draws);
        quicken(bonus);
        for (int i = 0; i < 20000 && !bonus->IsBonusEnded(); ++i) {
            frames(1);
            dismissCelebration(bonus);
        }
    }
};

// Each landing machine and bonus: the machine stops drawing, the intro opens on its third frame
// with its sound, and its end opens the bonus machine of the bonus's name at the landing bet, with
// the bonus round counted and the machine's story posted.
TEST_F(BonusGamesPlayTest, ALandingPlaysTheIntroThenOpensTheBonusAtTheLandingBet) {
    struct Case {
        const char* machine;
        oxb::GameUtils::machineTypes type;
        const char* window;
        const char* bonusName;
        const char* introSound;
        std::vector<std::string> stories;
    };
    const std::vector<Case> cases = {
        {"RUVIROZUV",
         oxb::GameUtils::TypeRuvirozuv,
         "fireFour",
         "glh_mac_FireBonus",
         "fire_bonus_intro.wav",
         {"o13"}},
        {"RUVIROZUV",
         oxb::GameUtils::TypeRuvirozuv,
         "iceFour",
         "glh_mac_IceBonus",
         "ice_bonus_intro.wav",
         {}},
        {"ICEAGE",
         oxb::GameUtils::TypeIceAge,
         "fireFour",
         "glh_mac_FireBonus",
         "fire_bonus_intro.wav",
         {"o14"}},
        {"ICEAGE", oxb::GameUtils::TypeIceAge, "iceFour", "glh_mac_IceBonus", "ice_bonus_intro.wav", {"o34"}},
        {"HARMONY",
         oxb::GameUtils::TypeHarmony,
         "fireFour",
         "glh_mac_FireBonus",
         "fire_bonus_intro.wav",
         {"o10"}},
        {"HARMONY",
         oxb::GameUtils::TypeHarmony,
         "iceFour",
         "glh_mac_IceBonus",
         "ice_bonus_intro.wav",
         {"o30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + c.window);
        ColdMachine* machine = landing(c.machine, c.type);
        machine->data()->ForceSetCurrentBet(7);
        machine->data()->ForceSetCurrentBetLines(25);
        const long long rounds = user_->getBonusRounds();
        const std::size_t posted = storyCount();
        stops(all(bonusStop(c.window)));
        machine->SpinButtonAction();
        ASSERT_TRUE(frameUntil([&] { return machine->IsBonusIntroPending(); }));
        EXPECT_FALSE(machine->IsBonusReady());
        clearSounds();
        frames(1);
        readBack();
        EXPECT_TRUE(gl_.litBox().empty()) << "the machine draws while its bonus is pending";
        ASSERT_TRUE(frameUntil(
            [] { return dynamic_cast<oxb::BonusGameIntro*>(stack()->GetTopScreen()) != nullptr; }, 10));
        EXPECT_EQ(machine->GetBonusIntroFrames(), oxb::ZivaDurudMachine::kIntroFrame + 1);
        const std::vector<std::string> played = effects();
        EXPECT_NE(std::find(played.begin(), played.end(), c.introSound), played.end());
        ColdWildsBonusMachine* bonus = awaitBonus();
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->getSlotMachineName(), c.bonusName);
        EXPECT_EQ(bonus->getSlotMachineDataManager()->GetBetAmountPerLine(), 7);
        EXPECT_EQ(bonus->getSlotMachineDataManager()->GetBetLines(), 25);
        EXPECT_EQ(bonus->freeSpinsRemaining, 8);
        EXPECT_EQ(user_->getBonusRounds(), rounds + 1);
        EXPECT_EQ(storiesSince(posted), c.stories);
        EXPECT_EQ(oxb::GameUtils::GetInstance()->getMachineInstance(), machine);
        testing_support::ScreenStackScope::reset();
        resetBonusState();
    }
}

// The multiplier over short sequences: fire wins are paid with the value they raise it to and a
// loss lowers it; ice losses raise it and a win is paid with it, then lowers it. The bar's pip
// follows each change and both stay within 1 to 8.
TEST_F(BonusGamesPlayTest, TheMultiplierFollowsWinsAndLossesAndTheBarShowsIt) {
    struct Case {
        const char* what;
        bool ice;
        std::vector<std::string> windows;
        std::vector<int> paidWith;
        std::vector<int> shown;
        const char* achievement;  // unlocked on reaching 5, or null
    };
    const std::string W = "threeFours";
    const std::string L = "loss";
    const std::vector<Case> cases = {
        {"fire: three wins and a loss", false, {W, W, W, L}, {2, 3, 4, 5}, {2, 3, 4, 3}, nullptr},
        {"fire: four wins", false, {W, W, W, W}, {2, 3, 4, 5}, {2, 3, 4, 5}, "ach_026"},
        {"fire: at 8 it stays",
         false,
         {W, W, W, W, W, W, W, W},
         {2, 3, 4, 5, 6, 7, 8, 8},
         {2, 3, 4, 5, 6, 7, 8, 8},
         "ach_026"},
        {"ice: three losses and a win", true, {L, L, L, W}, {1, 2, 3, 4}, {2, 3, 4, 3}, nullptr},
        {"ice: a win at 1", true, {W}, {1}, {1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        (c.ice ? state->iceBonusFreeSpins : state->fireBonusFreeSpins) = static_cast<int>(c.windows.size());
        state->setCurrentBetAmount(2);
        state->setCurrentBetLines(30);
        auto* fire = c.ice ? nullptr : new RecordingBonus<oxb::FireBonusMachine>();
        auto* ice = c.ice ? new RecordingBonus<oxb::IceBonusMachine>() : nullptr;
        ColdWildsBonusMachine* bonus = c.ice ? static_cast<ColdWildsBonusMachine*>(push(ice))
                                             : static_cast<ColdWildsBonusMachine*>(push(fire));
        ASSERT_FALSE(bonus->IsRefused()) << bonus->GetRefusal();
        EXPECT_EQ(bonus->GetMultiplierBar()->GetShownMultiplier(), 1);
        playBonus(bonus, c.windows);
        const Spun spun = c.ice ? ice->spun : fire->spun;
        EXPECT_EQ(spun.paidWith, c.paidWith);
        EXPECT_EQ(spun.shown, c.shown);
        for (std::size_t i = 0; i < spun.wins.size() && i < c.windows.size(); ++i) {
            const std::int64_t base = c.windows[i] == W ? kThreeFoursBonus * 2 : 0;  // bet 2 a line
            EXPECT_EQ(spun.wins[i], base * spun.paidWith[i]) << "spin " << i;
        }
        EXPECT_EQ(c.achievement != nullptr && unlocked(c.achievement), c.achievement != nullptr);
        testing_support::ScreenStackScope::reset();
        resetBonusState();
    }
}

// The pips: after an increase from 3x, 3x shrinks to half size and 4x grows to full size over 10
// drawn frames, while the fill is cut at 4x's centre at once (read back on the screen); the same
// downwards, and nothing beyond the ends.
TEST_F(BonusGamesPlayTest, ThePipsChangeSizeOverTenFramesAndTheFillIsCutAtTheNewPip) {
    for (const oxb::bonusTypes type : {oxb::BonusFire, oxb::BonusIce}) {
        SCOPED_TRACE(type == oxb::BonusFire ? "fire" : "ice");
        auto* bar = new oxb::MultiplierBar(type, {240, 160});
        EXPECT_EQ(bar->GetShownMultiplier(), 1);
        bar->DecreaseMultiplier();
        EXPECT_EQ(bar->GetShownMultiplier(), 1);
        bar->IncreaseMultiplier();
        bar->IncreaseMultiplier();
        for (int i = 0; i < 12; ++i) {
            gl_.beginDirectDrawing();
            bar->Draw();
        }
        bar->IncreaseMultiplier();
        EXPECT_EQ(bar->GetShownMultiplier(), 4);
        std::vector<float> shrinking;
        std::vector<float> growing;
        for (int i = 0; i < 12; ++i) {
            gl_.beginDirectDrawing();
            bar->Draw();
            shrinking.push_back(bar->GetPip(3)->GetScale());
            growing.push_back(bar->GetPip(4)->GetScale());
        }
        EXPECT_NEAR(shrinking[0], 0.95f, 1e-4f);
        EXPECT_NEAR(growing[0], 0.55f, 1e-4f);
        EXPECT_LT(growing[8], 1.0f);
        EXPECT_FLOAT_EQ(growing[9], 1.0f);
        EXPECT_FLOAT_EQ(shrinking[9], 0.5f);
        EXPECT_FLOAT_EQ(growing[11], 1.0f);
        EXPECT_FALSE(bar->GetPip(4)->IsScalingUp());
        // The fill's cut edge at the new pip's centre, read back with the pips hidden.
        for (int i = 1; i <= 8; ++i) {
            bar->GetPip(i)->SetVisible(false);
        }
        gl_.beginDirectDrawing();
        bar->Draw();
        readBack();
        const float pipCentre = bar->GetPip(4)->GetCenterY();
        const oxb::Multiplier* pip = bar->GetPip(3);
        const float x = pip->GetCenterX();
        const bool fire = type == oxb::BonusFire;
        const testing_support::Rgba filled = designPixel(x, pipCentre + (fire ? -2.0f : 2.0f));
        const testing_support::Rgba empty = designPixel(x, pipCentre + (fire ? 2.0f : -2.0f));
        EXPECT_TRUE(testing_support::rgbNear(filled, fire ? 240 : 64, fire ? 112 : 176, fire ? 32 : 240, 4))
            << testing_support::describe(filled);
        EXPECT_FALSE(testing_support::rgbNear(empty, fire ? 240 : 64, fire ? 112 : 176, fire ? 32 : 240, 4))
            << testing_support::describe(empty);
        for (int i = 0; i < 8; ++i) {
            bar->IncreaseMultiplier();
        }
        EXPECT_EQ(bar->GetShownMultiplier(), 8);
        bar->release();
    }
}

// A landing through to the return, for each bonus: "Freespins Left : 7" while the first free spin's
// reels turn; the end popup shows the free spins' total with "bonuswin.wav", then the end sound;
// 60 frames after it is dismissed the cold-wilds machine is back with touch on, counting the
// player's coins plus the landing win, which the player record then receives once.
TEST_F(BonusGamesPlayTest, TheBonusEndsWithItsTotalAndHandsBackWithTheLandingWin) {
    struct Case {
        const char* window;
        const char* endSound;
        std::int64_t total;  // at 5 a line: L, W, L, L, W, L, L, L
        oxb::YouWonStyle style;
    };
    // Fire: the wins are paid with 2 and 2 (a loss comes between); ice: with 2, then 3.
    const std::vector<Case> cases = {
        {"fireFourWin", "fire_bonus_end.wav", 2 * 5 * kThreeFoursBonus * 2, oxb::YouWonFireBonus},
        {"iceFour", "ice_bonus_end.wav", 5 * kThreeFoursBonus * 5, oxb::YouWonIceBonus}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        ColdMachine* machine = landing("ICEAGE", oxb::GameUtils::TypeIceAge);
        machine->data()->ForceSetCurrentBet(5);
        machine->data()->ForceSetCurrentBetLines(30);
        const long long start = user_->getCoins();
        lumora::LMRTextureCache* textures = lumora::LMRTextureCache::GetInstance();
        const std::string sheet = lumora::LMRFileSaverAdapter::GetFilePathInDocuments(kSheets[0]);
        // Outstanding loads (no entry: none).
        const auto held = [&] { return std::max(0, textures->referenceCountForName(sheet)); };
        const int loads = held();
        std::vector<std::int32_t> draws = all(bonusStop(c.window));
        for (const char* window :
             {"loss", "threeFours", "loss", "loss", "threeFours", "loss", "loss", "loss"}) {
            for (int reel = 0; reel < 5; ++reel) {
                draws.push_back(windowStop(window));
            }
        }
        stops(draws);
        machine->SpinButtonAction();
        ASSERT_TRUE(frameUntil([&] { return machine->IsBonusIntroPending(); }));
        const std::int64_t landingWin = machine->lastSpinResult->totalWin;
        EXPECT_EQ(landingWin > 0, std::string(c.window) == "fireFourWin");
        EXPECT_EQ(machine->userCoins, start - 150) << "the landing win is held out";
        ColdWildsBonusMachine* bonus = awaitBonus();
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(held(), loads + 1) << "the bonus loads its own textures";
        quicken(bonus);
        ASSERT_TRUE(frameUntil([&] { return bonus->spinCycleState == kestrane::Spinning; }));
        EXPECT_EQ(bonus->GetWinLabel()->getEngineLabel()->string(), "Freespins Left : 7");
        oxb::YouWonPopUp* popup = nullptr;
        ASSERT_TRUE(frameUntil(
            [&] {
                dismissCelebration(bonus);
                popup = dynamic_cast<oxb::YouWonPopUp*>(stack()->GetTopScreen());
                return bonus->IsBonusEnded() && popup != nullptr;
            },
            20000));
        EXPECT_EQ(popup->getAmount(), c.total);
        EXPECT_EQ(bonus->GetBonusTotalWin(), c.total);
        EXPECT_EQ(popup->getStyle(), c.style);
        const std::vector<std::string> played = effects();
        const auto win = std::find(played.begin(), played.end(), "bonuswin.wav");
        ASSERT_NE(win, played.end());
        EXPECT_NE(std::find(win, played.end(), c.endSound), played.end());
        EXPECT_EQ(user_->getCoins(), start - 150 + c.total) << "the bonus paid what it showed, once";
        ASSERT_TRUE(frameUntil([&] { return !popup->IsTweening(); }));
        popup->ClosePopUp();
        ASSERT_TRUE(frameUntil([&] { return stack()->GetTopScreen() == bonus; }));
        int waited = 0;
        while (machine->IsBonusIntroPending() && waited < 200) {
            frames(1);
            ++waited;
        }
        EXPECT_NEAR(waited, oxb::ColdWildsBonusMachine::kEndFrames, 2);
        frames(1);
        EXPECT_FALSE(testing_support::isStacked(bonus));
        EXPECT_EQ(held(), loads) << "and gives them back";
        EXPECT_EQ(stack()->GetTopScreen(), machine);
        EXPECT_FALSE(machine->IsBonusIntroPending());
        EXPECT_TRUE(machine->IsBonusReady());
        EXPECT_TRUE(machine->touchState);
        EXPECT_EQ(machine->userCoins, user_->getCoins() + landingWin);
        EXPECT_FALSE(kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive);
        ASSERT_TRUE(runUntilIdle(machine));
        EXPECT_EQ(user_->getCoins(), start - 150 + c.total + landingWin);
        testing_support::ScreenStackScope::reset();
        resetBonusState();
    }
}

// Both bonuses in one spin: the fire bonus plays, then the ice bonus as a landing of its own (its
// intro on the third frame), and only then does the machine take its landing win back.
TEST_F(BonusGamesPlayTest, BothBonusesOfOneSpinPlayFireThenIce) {
    ColdMachine* machine = landing("ICEAGE", oxb::GameUtils::TypeIceAge);
    const long long rounds = user_->getBonusRounds();
    const std::size_t posted = storyCount();
    stops(all(bonusStop("bothFour")));
    machine->SpinButtonAction();
    std::vector<std::string> played;
    for (int bonus = 0; bonus < 2; ++bonus) {
        ColdWildsBonusMachine* open = awaitBonus(1000);
        ASSERT_NE(open, nullptr) << "bonus " << bonus;
        played.push_back(open->getSlotMachineName());
        quicken(open);
        ASSERT_TRUE(frameUntil(
            [&] {
                dismissCelebration(open);
                return !testing_support::isStacked(open);
            },
            30000));
        if (bonus == 0) {
            EXPECT_TRUE(machine->IsBonusIntroPending()) << "the ice bonus comes next";
            EXPECT_FALSE(machine->IsBonusReady());
            ASSERT_TRUE(frameUntil(
                [] { return dynamic_cast<oxb::BonusGameIntro*>(stack()->GetTopScreen()) != nullptr; }, 10));
            EXPECT_EQ(machine->GetBonusIntroFrames(), oxb::ZivaDurudMachine::kIntroFrame + 1);
        }
    }
    EXPECT_EQ(played, (std::vector<std::string>{"glh_mac_FireBonus", "glh_mac_IceBonus"}));
    EXPECT_EQ(user_->getBonusRounds(), rounds + 2);
    EXPECT_EQ(storiesSince(posted), (std::vector<std::string>{"o14", "o34"}));
    EXPECT_TRUE(machine->IsBonusReady());
    EXPECT_FALSE(oxb::GameUtils::GetInstance()->iceBonusPending);
    EXPECT_EQ(machine->userCoins, user_->getCoins());
    ASSERT_TRUE(runUntilIdle(machine));
}

// A bonus folder that cannot be played ends the bonus at once: the refusal is reported and the
// landing machine goes on as after a bonus of 0, and spins again.
TEST_F(BonusGamesPlayTest, ABonusFolderThatCannotBePlayedEndsTheBonusAtOnce) {
    struct Case {
        const char* what;
        void (*damage)(const fs::path& folder);
    };
    const std::vector<Case> cases = {
        {"no folder", [](const fs::path& folder) { fs::remove_all(folder); }},
        {"unreadable definition",
         [](const fs::path& folder) {
             std::ofstream(folder / "SymbolDefinition.json") << "{\"Symbols\": [";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage(fs::path(documents_.path()) / "glh_mac_FireBonus");
        auto* reports = testing_support::ErrorReports::create();
        ColdMachine* machine = landing("ICEAGE", oxb::GameUtils::TypeIceAge);
        machine->data()->ForceSetCurrentBet(5);
        machine->data()->ForceSetCurrentBetLines(30);
        const long long start = user_->getCoins();
        stops(all(bonusStop("fireFour")));
        machine->SpinButtonAction();
        ASSERT_TRUE(frameUntil([&] { return machine->IsBonusIntroPending(); }));
        ASSERT_TRUE(frameUntil([&] { return !machine->IsBonusIntroPending(); }, 600));
        EXPECT_TRUE(machine->IsBonusReady());
        EXPECT_TRUE(machine->touchState);
        frames(2);
        EXPECT_EQ(stack()->GetTopScreen(), machine);
        testing_support::ErrorReports::frame();
        std::vector<std::string> refusals;
        std::copy_if(
            reports->texts.begin(), reports->texts.end(), std::back_inserter(refusals),
            [](const std::string& text) { return text.find("Machine_Data_Error") != std::string::npos; });
        // The machine's refusal (a definition that is not JSON is reported by its reader too).
        ASSERT_FALSE(refusals.empty());
        for (const std::string& text : refusals) {
            EXPECT_NE(text.find("glh_mac_FireBonus"), std::string::npos) << text;
        }
        reports->stop();
        ASSERT_TRUE(runUntilIdle(machine));
        EXPECT_EQ(user_->getCoins(), start - 150);
        stops(all(windowStop("threeFours")));
        machine->SpinButtonAction();
        ASSERT_TRUE(runUntilIdle(machine));
        EXPECT_EQ(user_->getCoins(), start - 300 + kThreeFoursBase * 5);
        testing_support::ScreenStackScope::reset();
        resetBonusState();
        installBonusFolder("glh_mac_FireBonus",
                           fixtureDir() / "BonusGames" / "glh_mac_FireBonus" / "SymbolDefinition.json");
    }
}

// The pay table follows the machine that plays: the bonus pays by its own table (three times the
// machine's), and the machine's next spin after the return by the machine's.
TEST_F(BonusGamesPlayTest, AfterTheReturnTheMachinePaysByItsOwnTable) {
    ColdMachine* machine = landing("ICEAGE", oxb::GameUtils::TypeIceAge);
    machine->data()->ForceSetCurrentBet(1);
    machine->data()->ForceSetCurrentBetLines(30);
    std::vector<std::int32_t> draws = all(bonusStop("iceFour"));
    for (int spin = 0; spin < 8; ++spin) {
        for (int reel = 0; reel < 5; ++reel) {
            draws.push_back(windowStop("threeFours"));
        }
    }
    stops(draws);
    machine->SpinButtonAction();
    ColdWildsBonusMachine* bonus = awaitBonus();
    ASSERT_NE(bonus, nullptr);
    quicken(bonus);
    ASSERT_TRUE(frameUntil(
        [&] {
            dismissCelebration(bonus);
            return bonus->IsBonusEnded();
        },
        30000));
    // Ice at 1 a line: every spin wins and is paid with 1, by the bonus's table.
    EXPECT_EQ(bonus->GetBonusTotalWin(), 8 * kThreeFoursBonus);
    ASSERT_TRUE(frameUntil(
        [&] {
            dismissCelebration(bonus);
            return !testing_support::isStacked(bonus);
        },
        30000));
    ASSERT_TRUE(runUntilIdle(machine));
    const long long before = user_->getCoins();
    stops(all(windowStop("threeFours")));
    machine->SpinButtonAction();
    ASSERT_TRUE(runUntilIdle(machine));
    EXPECT_EQ(machine->lastSpinResult->totalWin, kThreeFoursBase);
    EXPECT_EQ(user_->getCoins(), before - 30 + kThreeFoursBase);
}

}  // namespace
}  // namespace machines_test
