// The machines' win popups and the bonus title on the shell fixtures: the big-win popup's growth,
// dim, coins, closing and share offer; the you-won popup's styles, buttons, closing, post and slide;
// the bonus intro's phases and its one callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/machines/popups/BigWinPopUp.h"
#include "game/machines/popups/BonusGameIntro.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "game/shell/base/GHButton.h"
#include "game/social/ExplicitOGPopUp.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/support/CallJournal.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace {

using oxb::BigWinPopUp;
using oxb::YouWonPopUp;

engine::Array* queue() {
    return oxb::GameUtils::GetInstance()->getPopupQueue();
}

class WinPopUpsTest : public testing_support::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        testing_support::setShellSheets(R"({"feeds": [
            {"id": "f_2", "NEWcaption": "Big win", "NEWdescription": "won {0} coins"},
            {"id": "f_8", "NEWcaption": "Transformed", "NEWdescription": "transformed {0} coins"}]})");
        oxb::GameData::DropInstanceForTesting();
        user_ = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user_);
        user_->release();
    }
    void TearDown() override {
        ShellTest::TearDown();
        kestrane::KEUserDataManager::GetInstance()->Reset();
        oxb::GameData::DropInstanceForTesting();
    }
    // The session state keeps a sign-in it once saw: each case starts from a new one.
    static void signIn(bool in) {
        oxb::GameUtils::DropInstanceForTesting();
        testing_support::setSocialSession(in);
    }
    // Frames until the popup has counted the given number of fully shown frames.
    template <typename Popup>
    static void framesUntilCounted(Popup* popup, int count) {
        for (int i = 0; i < 400 && popup->getFrameCount() < count; ++i) {
            frames(1);
        }
        ASSERT_EQ(popup->getFrameCount(), count);
    }
    static bool hasChildNamedLike(const lumora::DisplayContainer* container, const std::string& part) {
        for (std::size_t i = 0; i < container->displayChildCount(); ++i) {
            if (container->displayChildAt(i)->GetName().find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The first frame after which the popup stopped growing, within a limit.
    template <typename Popup>
    static int framesUntilGrown(Popup* popup, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (!popup->IsTweening()) {
                return i;
            }
        }
        return -1;
    }
    static bool gone(const lumora::LMRGameScreen* screen) { return !testing_support::isStacked(screen); }
    // Frames until the screen left the stack; the count, or -1.
    static int framesUntilGone(const lumora::LMRGameScreen* screen, int limit = 400) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (gone(screen)) {
                return i;
            }
        }
        return -1;
    }
    static float averageCoinY(engine::Array* coins) {
        float sum = 0.0f;
        for (engine::Object* coin : *coins) {
            sum += static_cast<lumora::LMRBasicObject*>(coin)->GetY();
        }
        return sum / static_cast<float>(coins->count());
    }
    oxb::User* user_ = nullptr;
};

TEST_F(WinPopUpsTest, BigWinShowsTheAmountAndCoinsAndClosesAfterItsFrames) {
    BigWinPopUp* popup = push(new BigWinPopUp(4500, "2a_big_mix.wav", true));
    frames(1);
    EXPECT_EQ(testing_support::soundCallCount("playEffect 2a_big_mix.wav once"), 1);
    EXPECT_EQ(testing_support::soundCallCount("playEffect popup.wav once"), 0);
    EXPECT_NE(testing_support::bitmapLabelWithText(popup, "4,500"), nullptr);
    ASSERT_EQ(popup->getCoins()->count(), 80u);
    // The first 40 coins over the left third, the rest over the right third, all above the top.
    for (std::size_t i = 0; i < 80; ++i) {
        auto* coin = static_cast<lumora::LMRBasicObject*>(popup->getCoins()->objectAt(i));
        const float x = coin->GetCenterX();
        EXPECT_TRUE(i < 40 ? x >= 0 && x < 160 : x >= 320 && x < 480) << i << " at " << x;
        EXPECT_GT(coin->GetCenterY(), 300.0f) << i;
    }
    // Over 50 updates with an overshoot: full size is first reached past a third of the way.
    const int grown = framesUntilGrown(popup);
    EXPECT_GE(grown, 15);
    EXPECT_LE(grown, 50);
    // 80 rotated rays, 20 degrees apart.
    int rays = 0;
    for (std::size_t i = 0; i < popup->displayChildCount(); ++i) {
        if (popup->displayChildAt(i)->GetName() == "Rays") {
            EXPECT_FLOAT_EQ(popup->displayChildAt(i)->GetRotation(),
                            static_cast<float>(rays % 18) * 20.0f + static_cast<float>(rays / 18) * 360.0f);
            ++rays;
        }
    }
    EXPECT_EQ(rays, 80);
    framesUntilCounted(popup, 200);
    EXPECT_FALSE(popup->IsClosing());
    const float before = averageCoinY(popup->getCoins());
    frames(1);
    EXPECT_TRUE(popup->IsClosing());
    frames(1);
    frames(1);
    // Coins fall 3 a frame also while the popup closes.
    EXPECT_FLOAT_EQ(averageCoinY(popup->getCoins()), before - 9.0f);
    EXPECT_GT(framesUntilGone(popup, 20), 0);
}

TEST_F(WinPopUpsTest, BigWinTakesATouchOnlyOnceShownFor100Frames) {
    BigWinPopUp* popup = push(new BigWinPopUp(9000, "1a_big_mix.wav", false));
    frames(10);
    tapDesign(240, 160);  // still growing
    frames(1);
    EXPECT_FALSE(popup->IsClosing());
    framesUntilCounted(popup, 99);
    tapDesign(240, 160);
    EXPECT_FALSE(popup->IsClosing());
    frames(1);
    tapDesign(240, 160);
    EXPECT_TRUE(popup->IsClosing());
}

// The share popup goes to the head of the queue only when signed in, not yet offered and no
// jackpot was hit; it marks the offer made.
TEST_F(WinPopUpsTest, BigWinOffersTheShareAtTheHeadOfTheQueue) {
    struct Case {
        bool signedIn, offered, jackpot, queued;
    };
    const Case cases[] = {{true, false, false, true},
                          {false, false, false, false},
                          {true, true, false, false},
                          {true, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signedIn << c.offered << c.jackpot);
        signIn(c.signedIn);
        oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        state->setIsBigWinOGShown(c.offered);
        state->setJackpotHit(c.jackpot);
        queue()->removeAllObjects();
        auto* waiting = new oxb::ExplicitOGPopUp("LevelUp", 2);
        queue()->addObject(waiting);
        waiting->release();
        BigWinPopUp* popup = push(new BigWinPopUp(6000, "1a_big_mix.wav", true));
        framesUntilCounted(popup, 201);
        ASSERT_TRUE(popup->IsClosing());
        ASSERT_EQ(queue()->count(), c.queued ? 2u : 1u);
        auto* head = static_cast<oxb::ExplicitOGPopUp*>(queue()->objectAt(0));
        EXPECT_EQ(head->kind(), c.queued ? "BigWin" : "LevelUp");
        if (c.queued) {
            EXPECT_EQ(head->number(), 6000);
            EXPECT_TRUE(state->getIsBigWinOGShown());
        }
        framesUntilGone(popup, 20);
    }
    queue()->removeAllObjects();
}

// The machine below darkened to 60 % at full size and less while growing; coins over the popup.
TEST_F(WinPopUpsTest, BigWinDimsTheScreenBelowAndDrawsCoinsOnTop) {
    push(new testing_support::ColourScreen(1.0f, 1.0f, 1.0f));
    BigWinPopUp* popup = push(new BigWinPopUp(7500, "2a_big_mix.wav", true));
    frames(10);
    readBack();
    const testing_support::Rgba growing = designPixel(20, 20);
    EXPECT_GT(growing.r, 155);
    EXPECT_LT(growing.r, 255);
    framesUntilGrown(popup);
    readBack();
    const testing_support::Rgba full = designPixel(20, 20);
    for (std::uint8_t channel : {full.r, full.g, full.b}) {
        EXPECT_NEAR(channel, 153, 2);
    }
    // A coin over the popup's banner shows in the coin's colour: move one there.
    auto* coin = static_cast<lumora::LMRBasicObject*>(popup->getCoins()->objectAt(0));
    coin->SetCenter(240, 190);
    coin->SetFrame(0);
    coin->Pause();
    frames(1);
    readBack();
    const testing_support::Rgba over = designPixel(240, 190);
    EXPECT_GT(over.r, 180);
    EXPECT_GT(over.g, 120);
    EXPECT_LT(over.b, 60);  // the banner below is purple
}

// Style x signed in x share allowed: the buttons, the checkmark and the label, and how it closes.
TEST_F(WinPopUpsTest, YouWonStylesDecideButtonsShareAndClosing) {
    struct Case {
        oxb::YouWonStyle style;
        bool signedIn;
        bool allowed;
        bool collect, share;
        bool closesAlone;  // after 200 frames
        bool touchCloses;  // after 100 frames
    };
    const Case cases[] = {
        {oxb::YouWonPlain, true, true, true, true, false, false},
        {oxb::YouWonPlain, false, true, false, false, true, false},
        {oxb::YouWonPlain, false, false, false, false, true, true},
        {oxb::YouWonPlain, true, false, false, false, true, true},
        {oxb::YouWonFireBonus, true, true, true, false, false, false},
        {oxb::YouWonIceBonus, false, true, true, false, false, false},
        {oxb::YouWonTransformation, true, true, true, true, false, false},
        {oxb::YouWonTransformation, true, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "style " << c.style << " signed in " << c.signedIn << " allowed " << c.allowed);
        signIn(c.signedIn);
        user_->SetSharePost(0);
        user_->SetSharePost(4);
        if (c.allowed) {
            kestrane::KEUserDataManager::GetInstance()->Reset();
            user_ = new oxb::User();
            kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user_);
            user_->release();
        }
        for (bool touch : {false, true}) {
            YouWonPopUp* popup = push(new YouWonPopUp(3000, "2a_mix_c.wav", c.style, false));
            framesUntilGrown(popup);
            EXPECT_EQ(hasChildNamedLike(popup, "Collect"), c.collect);
            EXPECT_EQ(hasChildNamedLike(popup, "Share"), c.share);
            EXPECT_EQ(popup->getShare(), c.share);
            EXPECT_EQ(popup->GetLayoutObjectByName("checkmark")->IsVisible(), c.share);
            EXPECT_EQ(testing_support::bitmapLabelWithText(popup, "Share") != nullptr, c.share);
            EXPECT_NE(testing_support::bitmapLabelWithText(popup, "3,000"), nullptr);
            EXPECT_EQ(popup->getShareKind(), static_cast<int>(c.style) + 1);
            if (touch) {
                framesUntilCounted(popup, 99);
                tapDesign(100, 300);
                EXPECT_FALSE(popup->IsClosing());
                frames(1);
                tapDesign(100, 300);
                EXPECT_EQ(popup->IsClosing(), c.touchCloses);
            } else {
                framesUntilCounted(popup, 200);
                EXPECT_FALSE(popup->IsClosing());
                frames(1);
                EXPECT_EQ(popup->IsClosing(), c.closesAlone);
            }
            if (!popup->IsClosing()) {
                popup->ExitScreen();
            }
            frames(10);
            EXPECT_TRUE(gone(popup));
        }
    }
}

// Collect with the box ticked posts the style's feed and records its kind; unticked posts nothing.
TEST_F(WinPopUpsTest, YouWonCollectPostsTheWinOnlyWithTheBoxTicked) {
    struct Case {
        oxb::YouWonStyle style;
        bool untick;
        const char* text;  // in the post
        int kind;          // recorded
    };
    // The untick first: a post's time outlives the player record it was made with.
    const Case cases[] = {{oxb::YouWonPlain, true, nullptr, 0},
                          {oxb::YouWonPlain, false, "won 4,500 coins", 0},
                          {oxb::YouWonTransformation, false, "transformed 4,500 coins", 4}};
    signIn(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        desktop::DesktopFacebookManager::reset();
        std::filesystem::remove(documents_.file(desktop::DesktopFacebookManager::kLogFile));
        signIn(true);
        kestrane::KEUserDataManager::GetInstance()->Reset();
        user_ = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user_);
        user_->release();
        YouWonPopUp* popup = push(new YouWonPopUp(4500, "1a_mix_a.wav", c.style, false));
        framesUntilGrown(popup);
        if (c.untick) {
            popup->ShareButtonAction();
            EXPECT_FALSE(popup->GetLayoutObjectByName("checkmark")->IsVisible());
        }
        popup->CollectButtonAction();
        const auto posts = testing_support::publishedPosts();
        if (c.text == nullptr) {
            EXPECT_TRUE(posts.empty());
            EXPECT_TRUE(user_->CanSharePost(c.kind));
        } else {
            ASSERT_EQ(posts.size(), 1u);
            std::string texts;
            for (const std::string& value : posts[0].values) texts += value + "\n";
            EXPECT_NE(texts.find(c.text), std::string::npos) << texts;
            EXPECT_FALSE(user_->CanSharePost(c.kind));
        }
        EXPECT_TRUE(popup->IsClosing());
        framesUntilGone(popup, 20);
    }
}

TEST_F(WinPopUpsTest, YouWonOfTheBonusGamesFollowsWithTheirShareOnce) {
    signIn(true);
    for (oxb::YouWonStyle style : {oxb::YouWonFireBonus, oxb::YouWonIceBonus}) {
        for (int round = 0; round < 2; ++round) {
            testing_support::CallJournal::Clear();
            YouWonPopUp* popup = push(new YouWonPopUp(800, "bonuswin.wav", style, true));
            framesUntilGrown(popup);
            popup->CollectButtonAction();
            frames(1);
            auto* offered = dynamic_cast<oxb::ExplicitOGPopUp*>(stack()->GetTopScreen());
            ASSERT_EQ(offered != nullptr, round == 0);
            if (round == 0) {
                EXPECT_EQ(offered->kind(), style == oxb::YouWonFireBonus ? "FireBonus" : "IceBonus");
                EXPECT_EQ(offered->number(), 800);
                offered->ExitScreen();
            }
            frames(20);
        }
    }
}

TEST_F(WinPopUpsTest, YouWonOfNothingMakesNoCoinsAndOffersNothing) {
    signIn(true);
    YouWonPopUp* popup = push(new YouWonPopUp(0, "1a_mix_a.wav", oxb::YouWonPlain, false));
    framesUntilGrown(popup);
    EXPECT_EQ(popup->getCoins()->count(), 0u);
    EXPECT_FALSE(popup->getShare());
    EXPECT_FALSE(hasChildNamedLike(popup, "Share"));
}

TEST_F(WinPopUpsTest, YouWonTransformationReportsItsWinAtLoad) {
    analytics_->clear();
    user_->setLevel(7);
    push(new YouWonPopUp(12000, "planet_7_celebration.wav", oxb::YouWonTransformation, true));
    frames(1);
    EXPECT_EQ(analytics_->inHouse("economy|source_coins", 2),
              std::vector<std::string>{"bonus_round_win|12000"});
    EXPECT_EQ(analytics_->linesOf("kontagent LogEvent main|slots_game_action|"),
              std::vector<std::string>{
                  "kontagent LogEvent "
                  "main|slots_game_action|machine_TRANSFORMATION|scatter_bonus|win_awarded|7|12000|"});
}

// The content stands H x (1 - s) x r lower while the slide runs, and in place once it is in.
TEST_F(WinPopUpsTest, YouWonSlidesUpFromBelow) {
    push(new testing_support::ColourScreen(0.0f, 0.0f, 0.0f));
    YouWonPopUp* popup = push(new YouWonPopUp(2400, "1a_mix_a.wav", oxb::YouWonPlain, false));
    for (int i = 0; i < 30 && popup->GetScale() < 0.75f; ++i) {
        frames(1);
    }
    ASSERT_TRUE(popup->IsTweening());
    readBack();
    // The panel (100 x 60 design points about (240, 160)) has its lower edge at 130; the slide
    // moves it down by 320 x (1 - s) x r in the drawing space, window pixels of the surface.
    const float s = popup->GetScale();
    const float r = lumora::EngineUtils::GetInstance()->getResolutionHandler();
    const engine::Point rest = testing_support::windowPointOf(240, 130);
    const int edge = static_cast<int>(std::lround(rest.y + 320.0f * (1.0f - s) * r));
    ASSERT_LT(edge, testing_support::kShellHeight - 10);
    EXPECT_NEAR(windowPixel(static_cast<int>(rest.x), edge - 3).b, 74, 3);
    EXPECT_NEAR(windowPixel(static_cast<int>(rest.x), edge + 3).b, 0, 3);
    framesUntilGrown(popup);
    for (int i = 0; i < 30 && popup->GetScale() != 1.0f; ++i) {
        frames(1);
    }
    readBack();
    EXPECT_NEAR(designPixel(240, 134).b, 74, 3);
    EXPECT_NEAR(designPixel(240, 126).b, 0, 3);
}

// Phases frame by frame: shrink and fade in the name, then the bonus, hold 60, grow and fade out,
// and one callback in the frame the intro asks to leave.
class IntroTarget : public engine::Object {
public:
    void Done() {
        ++calls;
        if (push) {
            lumora::EngineUtils::GetInstance()->screenManager->AddScreen(
                new testing_support::ColourScreen(0.0f, 1.0f, 0.0f));
        }
    }
    int calls = 0;
    bool push = true;
};

TEST_F(WinPopUpsTest, BonusIntroRunsItsPhasesAndCallsBackOnce) {
    for (oxb::bonusIntroType type : {oxb::BonusIntroFire, oxb::BonusIntroIce}) {
        SCOPED_TRACE(type);
        IntroTarget target;
        auto* intro = push(new oxb::BonusGameIntro(type, &target, &IntroTarget::Done));
        frames(1);
        ASSERT_NE(intro->getNameObject(), nullptr);
        ASSERT_NE(intro->getBackgroundObject(), nullptr);
        readBack();
        const testing_support::Rgba bg = designPixel(20, 20);
        if (type == oxb::BonusIntroFire) {
            EXPECT_GT(bg.r, bg.b);
        } else {
            EXPECT_GT(bg.b, bg.r);
        }
        std::vector<int> phaseFrames(8, 0);
        int frame = 1;
        int exitFrame = 0;
        for (; frame < 400 && target.calls == 0; ++frame) {
            const int phase = intro->getIntroPhase();
            ++phaseFrames[static_cast<std::size_t>(phase)];
            if (phase == 3) {
                EXPECT_FLOAT_EQ(intro->getNameScale(), 1.0f);
                EXPECT_FLOAT_EQ(intro->getBonusScale(), 1.0f);
                EXPECT_NEAR(intro->getNameObject()->GetAlpha(), 1.0f, 0.06f);
                EXPECT_NEAR(intro->getBonusObject()->GetAlpha(), 1.0f, 0.06f);
                EXPECT_FLOAT_EQ(intro->getBackgroundObject()->GetAlpha(), 1.0f);
            }
            frames(1);
            exitFrame = frame;
        }
        EXPECT_EQ(target.calls, 1);
        EXPECT_EQ(phaseFrames[3], 60);
        EXPECT_NEAR(phaseFrames[1], 20, 1);
        EXPECT_NEAR(phaseFrames[2], 20, 1);
        EXPECT_NEAR(phaseFrames[4], 20, 1);
        EXPECT_NEAR(phaseFrames[5], 20, 1);
        EXPECT_NEAR(exitFrame, 142, 3);
        EXPECT_FLOAT_EQ(intro->getNameScale(), 2.0f);
        EXPECT_NEAR(intro->getNameObject()->GetAlpha(), 0.0f, 0.06f);
        // The pushed screen landed above the intro while the intro was still stacked.
        const std::size_t count = stack()->GetScreenCount();
        ASSERT_GE(count, 2u);
        EXPECT_EQ(stack()->GetScreenAt(count - 2), intro);
        frames(3);
        EXPECT_TRUE(gone(intro));
        EXPECT_EQ(target.calls, 1);
        static_cast<lumora::LMRGameScreen*>(stack()->GetTopScreen())->ExitScreen();
        frames(3);
    }
}

}  // namespace
