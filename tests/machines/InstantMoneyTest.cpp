// The instant-money pick and its opening on HARMONY: the seeded prize shuffle against a python3
// reference, which touches pick, the count-up of the prize, one payment on Collect with its post
// or login, and the count of losing spins that opens it.
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/machines/popups/Bird.h"
#include "game/machines/popups/InstantMoneyScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/social/FBLoginScreen.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "tests/machines/ColdWildsTestSupport.h"
#include "tests/support/PythonReference.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace machines_test {
namespace {

class InstantMoneyTest : public ColdWildsTest {
protected:
    oxb::InstantMoneyScreen* open() {
        auto* screen = push(new oxb::InstantMoneyScreen());
        frames(1);
        return screen;
    }
    // Frames until every bird has settled and the popup has grown.
    static bool settleBirds(oxb::InstantMoneyScreen* screen) {
        for (int i = 0; i < 200; ++i) {
            frames(1);
            bool all = !screen->IsTweening();
            for (std::size_t b = 0; b < screen->GetBirds()->count(); ++b) {
                all = all && screen->GetBird(b)->IsSettled();
            }
            if (all) {
                return true;
            }
        }
        return false;
    }
    // The settled fire bird's centre, where a touch picks it.
    static engine::Point birdAt(const oxb::InstantMoneyScreen* screen, std::size_t index) {
        const lumora::LMRBasicObject* sprite = screen->GetBird(index)->GetSprite();
        return {sprite->GetCenterX(), sprite->GetCenterY()};
    }
    static void touchDesign(engine::Point at) {
        const engine::Point window = testing_support::windowPointOf(at.x, at.y);
        down(window.x, window.y);
        up(window.x, window.y);
        frames(1);
    }
    static void collect(oxb::InstantMoneyScreen* screen) {
        oxb::GHButton* button = screen->GetCollectButton();
        touchDesign({button->GetCenterX(), button->GetCenterY()});
    }
    // Frames until the panel has grown to its full size.
    static void untilPanelGrown(oxb::InstantMoneyScreen* screen) {
        for (int i = 0; i < 400 && screen->GetZoom() != 2.0f; ++i) {
            frames(1);
        }
    }
};

TEST_F(InstantMoneyTest, TheSeededShuffleIsTheReferenceShuffle) {
    const std::vector<std::vector<int>> sheets = {
        {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70},  // only the first 12 take part
        {100, 200, 300, 400, 500, 600, 700, 800},                 // eight rows: four birds carry nothing
    };
    for (const std::vector<int>& prizes : sheets) {
        SCOPED_TRACE(prizes.size());
        setSheets(1, prizes);
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(4242);
        std::vector<std::string> arguments = {"4242"};
        for (int prize : prizes) {
            arguments.push_back(std::to_string(prize));
        }
        const testing_support::ReferenceResult reference =
            testing_support::runPythonReference("instant_money_shuffle.py", arguments);
        ASSERT_EQ(reference.exitCode, 0) << reference.output;
        const std::vector<std::string> lines = testing_support::outputLines(reference.output);
        oxb::InstantMoneyScreen* screen = open();
        ASSERT_EQ(screen->GetBirds()->count(), 12u);
        for (std::size_t bird = 0; bird < 12; ++bird) {
            const int expected = bird < prizes.size() ? std::stoi(lines[bird]) : 0;
            EXPECT_EQ(screen->GetBird(bird)->GetValue(), expected) << bird;
        }
        screen->ExitScreen();
        frames(2);
    }
}

// Touches choose a bird only once it has settled, and only one bird; where two overlap the first
// in the layout is the one picked. The close button and the back key do not end the pick.
TEST_F(InstantMoneyTest, OnlyASettledBirdIsPickedAndOnlyOnce) {
    setSheets(1, {11, 22, 33, 44, 55, 66, 77, 88, 99, 110, 121, 132});
    oxb::InstantMoneyScreen* screen = open();
    frames(35);  // grown, birds still in flight
    ASSERT_FALSE(screen->IsTweening());
    touchDesign(birdAt(screen, 5));
    EXPECT_FALSE(screen->IsPicked());
    ASSERT_TRUE(settleBirds(screen));
    backKey();
    frames(1);
    EXPECT_FALSE(screen->IsClosing());
    // Birds 0 and 1 overlap between their centres.
    const engine::Point first = birdAt(screen, 0);
    const engine::Point second = birdAt(screen, 1);
    touchDesign({(first.x + second.x) / 2, first.y});
    ASSERT_TRUE(screen->IsPicked());
    EXPECT_EQ(screen->GetPrize(), screen->GetBird(0)->GetValue());
    for (std::size_t bird = 0; bird < 12; ++bird) {
        EXPECT_TRUE(screen->GetBird(bird)->IsRevealed()) << bird;
    }
    EXPECT_FLOAT_EQ(screen->GetBird(0)->GetSprite()->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(screen->GetBird(1)->GetSprite()->GetAlpha(), 0.5f);
    touchDesign(birdAt(screen, 7));
    EXPECT_EQ(screen->GetPrize(), screen->GetBird(0)->GetValue());
    // Collect does nothing before the panel shows.
    collect(screen);
    EXPECT_FALSE(screen->IsClosing());
}

// The prize counts up once the panel shows: below 60 at once, else by a sixtieth of what is left,
// ending on the prize with commas.
TEST_F(InstantMoneyTest, ThePrizeCountsUpToItsTextWithCommas) {
    for (const int prize : {45, 1234567}) {
        SCOPED_TRACE(prize);
        setSheets(1, std::vector<int>(12, prize));
        oxb::InstantMoneyScreen* screen = open();
        ASSERT_TRUE(settleBirds(screen));
        touchDesign(birdAt(screen, 3));
        ASSERT_TRUE(screen->IsPicked());
        for (int i = 0; i < 200 && !screen->IsPanelShown(); ++i) {
            frames(1);
        }
        ASSERT_TRUE(screen->IsPanelShown());
        std::vector<int> shown = {screen->GetShownAmount()};
        for (int i = 0; i < 2000 && screen->GetShownAmount() != prize; ++i) {
            frames(1);
            shown.push_back(screen->GetShownAmount());
            if (screen->GetShownAmount() != prize) {
                EXPECT_EQ(screen->GetAmountLabel()->getEngineLabel()->string(),
                          std::to_string(screen->GetShownAmount()));
            }
        }
        if (prize < 60) {
            EXPECT_EQ(shown.front(), prize);
        } else {
            // The first step is taken in the frame the panel shows.
            EXPECT_EQ(shown.front(), static_cast<int>(static_cast<float>(prize) / 60.0f));
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        }
        EXPECT_EQ(screen->GetAmountLabel()->getEngineLabel()->string(),
                  oxb::GameUtils::FormatNumberWithComma(prize));
        screen->ExitScreen();
        frames(2);
    }
}

// Collect pays the prize once and closes; with share on it posts "f_5" when signed in, else it
// opens the login screen instead.
TEST_F(InstantMoneyTest, CollectPaysOnceAndPostsOrAsksForALogin) {
    struct Case {
        const char* what;
        bool signedInAtStart;
        bool signedInAtCollect;
        bool posts;
        bool login;
    };
    const Case cases[] = {
        {"no session", false, false, false, false},
        {"signed in", true, true, true, false},
        {"signed out meanwhile", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        oxb::GameUtils::DropInstanceForTesting();
        oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeHarmony);
        testing_support::setSocialSession(c.signedInAtStart);
        setSheets(1, std::vector<int>(12, 700));
        oxb::InstantMoneyScreen* screen = open();
        EXPECT_EQ(screen->IsShare(), c.signedInAtStart);
        ASSERT_TRUE(settleBirds(screen));
        touchDesign(birdAt(screen, 4));
        untilPanelGrown(screen);
        ASSERT_TRUE(screen->IsPanelShown());
        testing_support::setSocialSession(c.signedInAtCollect);
        const long long before = user_->getCoins();
        const std::size_t posts = testing_support::publishedPosts().size();
        collect(screen);
        collect(screen);
        EXPECT_EQ(user_->getCoins(), before + 700);
        const auto published = testing_support::publishedPosts();
        const bool posted =
            published.size() > posts && published.back().method == "PublishToFeedInBackground";
        EXPECT_EQ(posted, c.posts);
        frames(10);
        EXPECT_EQ(dynamic_cast<oxb::FBLoginScreen*>(stack()->GetTopScreen()) != nullptr, c.login);
        EXPECT_FALSE(testing_support::isStacked(screen));
        while (stack()->GetScreenCount() > 0 && stack()->GetTopScreen() != nullptr) {
            stack()->GetTopScreen()->ExitScreen();
            frames(1);
        }
    }
}

// The grown panel over the shade: read back from the surface.
TEST_F(InstantMoneyTest, TheGrownPanelShowsOverTheShade) {
    setSheets(1, std::vector<int>(12, 5000));
    oxb::InstantMoneyScreen* screen = open();
    ASSERT_TRUE(settleBirds(screen));
    touchDesign(birdAt(screen, 8));
    untilPanelGrown(screen);
    ASSERT_EQ(screen->GetZoom(), 2.0f);
    frames(1);
    readBack();
    // The panel (100 x 40 design points at the layout's place) and the shade's corner below it.
    const testing_support::Rgba panel = designPixel(200.0f, 146.0f);
    EXPECT_TRUE(testing_support::rgbNear(panel, 0, 96, 48, 6)) << testing_support::describe(panel);
    const testing_support::Rgba shade = designPixel(130.0f, 60.0f);
    EXPECT_TRUE(testing_support::rgbNear(shade, 0, 0, 0, 6)) << testing_support::describe(shade);
    saveShot("instant-money-panel");
}

// HARMONY counts its losing spins in the player record; every n-th opens the pick.
TEST_F(InstantMoneyTest, LosingSpinsOfHarmonyCountAndEveryNthOpensThePick) {
    struct Case {
        const char* what;
        oxb::GameUtils::machineTypes type;
        int frequency;
        std::vector<int> wins;     // one spin each
        long long counted;         // losing spins counted in the end
        std::vector<int> opensAt;  // spins (from 1) that open the pick
    };
    const Case cases[] = {
        {"HARMONY, every fifth", oxb::GameUtils::TypeHarmony, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10, {5, 10}},
        {"wins neither count nor reset", oxb::GameUtils::TypeHarmony, 5, {0, 0, 40, 0, 0, 0, 90, 0}, 6, {6}},
        {"a frequency of 0", oxb::GameUtils::TypeHarmony, 0, {0, 0, 0, 0, 0, 0}, 6, {}},
        {"ICEAGE", oxb::GameUtils::TypeIceAge, 1, {0, 0, 0}, 0, {}},
        {"THEBATTLE", oxb::GameUtils::TypeTheBattle, 1, {0, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setType(c.type);
        setSheets(c.frequency, {});
        user_->setTotalNonWinningSpins(0);
        ColdMachine* machine = loadCold("HARMONY");
        std::vector<int> opened;
        for (std::size_t spin = 0; spin < c.wins.size(); ++spin) {
            auto* result = new kestrane::ResultObject();
            result->totalWin = c.wins[spin];
            engine::assignRetained(machine->lastSpinResult, result);
            result->release();
            machine->OnSpinCompletion();
            if (dynamic_cast<oxb::InstantMoneyScreen*>(stack()->GetTopScreen()) != nullptr) {
                opened.push_back(static_cast<int>(spin) + 1);
            }
            while (stack()->GetTopScreen() != machine) {
                stack()->GetTopScreen()->ExitScreen();
                frames(1);
            }
        }
        EXPECT_EQ(opened, c.opensAt);
        EXPECT_EQ(user_->getTotalNonWinningSpins(), c.counted);
        // The count lives in the player record's local copy: a new run reads it back.
        auto* again = new oxb::User();
        EXPECT_EQ(again->getTotalNonWinningSpins(), c.counted);
        again->release();
        machine->ExitScreen();
        frames(2);
    }
}

}  // namespace
}  // namespace machines_test
