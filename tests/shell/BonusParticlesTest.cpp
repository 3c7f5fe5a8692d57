// The bonus screens' particles: the flying coin's two eased tweens ending once per flight, the
// emerald's touch and reveal, the fountain coin's throw and its gravity above y -10, and the blast
// spark closing a tenth of its way each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/platform/Random.h"
#include "game/offers/BlastParticle.h"
#include "game/offers/Emerald.h"
#include "game/offers/FountainCoin.h"
#include "game/offers/TweeningParticle.h"
#include "tests/support/ShellTestSupport.h"

namespace {

constexpr const char* kSheet = "DailyBonusScreen_00";

// Counts its completions and whether it was hidden when each came.
class CountingParticle : public oxb::TweeningParticle {
public:
    void TweenComplete() override {
        ++completions;
        hiddenAtCompletion = hiddenAtCompletion && !IsVisible();
    }
    int completions = 0;
    bool hiddenAtCompletion = true;
};

class BonusParticlesTest : public testing_support::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        lumora::LMRTextureCache::LoadTexture(std::string(kSheet), false, "png");
        lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(std::string(kSheet), false);
    }
    template <typename Particle>
    static Particle* owned(Particle* particle) {
        return engine::autoreleased(particle);
    }
};

TEST_F(BonusParticlesTest, AFlightTakesItsWholeStepsThenHidesAndCompletesOnce) {
    struct Case {
        float duration;
        int steps;
    };
    for (const Case& c : std::vector<Case>{{0.5f, 0}, {1.9f, 1}, {20.0f, 20}, {52.0f, 52}}) {
        SCOPED_TRACE(c.duration);
        auto* coin = owned(new CountingParticle());
        coin->LoadFrameWithName(std::string("DailyBonusScreen_00/coin/0"));
        coin->AddTweenFrom({100.0f, 80.0f}, {145.0f, 302.0f}, c.duration);
        // Placed and shown at its start, before any step.
        EXPECT_FLOAT_EQ(coin->GetCenterX(), 100.0f);
        EXPECT_FLOAT_EQ(coin->GetCenterY(), 80.0f);
        EXPECT_TRUE(coin->IsVisible());
        int passes = 0;
        while (coin->IsVisible() && passes < 200) {
            lumora::Tweener::UpdateTweens();
            ++passes;
        }
        // Each step moves the coin; the pass after the last step ends both tweens.
        EXPECT_EQ(passes, c.steps + 1);
        EXPECT_EQ(coin->completions, 1);
        EXPECT_TRUE(coin->hiddenAtCompletion);
        if (c.steps > 0) {
            EXPECT_NEAR(coin->GetCenterX(), 145.0f, 1e-3);
            EXPECT_NEAR(coin->GetCenterY(), 302.0f, 1e-3);
        }
        lumora::Tweener::UpdateTweens();
        EXPECT_EQ(coin->completions, 1);
        EXPECT_FALSE(lumora::Tweener::IsTweenerActive());
    }
}

// A second flight after the first completes once more; a stopped flight never completes, and the
// next flight after it still needs both of its own tweens.
TEST_F(BonusParticlesTest, EachFlightCompletesOnceAndAStoppedOneNever) {
    auto* coin = owned(new CountingParticle());
    coin->AddTweenFrom({0.0f, 0.0f}, {10.0f, 10.0f}, 3.0f);
    for (int i = 0; i < 4; ++i) {
        lumora::Tweener::UpdateTweens();
    }
    ASSERT_EQ(coin->completions, 1);
    coin->AddTweenFrom({10.0f, 10.0f}, {0.0f, 0.0f}, 2.0f);
    EXPECT_TRUE(coin->IsVisible());
    for (int i = 0; i < 3; ++i) {
        lumora::Tweener::UpdateTweens();
    }
    EXPECT_EQ(coin->completions, 2);

    coin->AddTweenFrom({0.0f, 0.0f}, {5.0f, 5.0f}, 1.0f);
    lumora::Tweener::UpdateTweens();
    coin->StopTweens();
    for (int i = 0; i < 3; ++i) {
        lumora::Tweener::UpdateTweens();
    }
    EXPECT_EQ(coin->completions, 2);
    EXPECT_TRUE(coin->IsVisible());
    coin->AddTweenFrom({0.0f, 0.0f}, {5.0f, 5.0f}, 0.0f);
    lumora::Tweener::UpdateTweens();
    EXPECT_EQ(coin->completions, 3);
    EXPECT_FALSE(coin->IsVisible());
}

// A touch takes a hidden emerald only on its picture; the reveal leaves the picture half
// transparent over the value, the pick hides it. Either way the value shows in yellow.
TEST_F(BonusParticlesTest, AnEmeraldTakesOneTouchOnItsPictureAndShowsItsValue) {
    auto* picture = owned(new lumora::LMRBasicObject());
    picture->LoadFrameWithName(std::string("DailyBonusScreen_00/Emerald"));
    picture->SetCenter(140.0f, 190.0f);  // 20 design points square
    auto* emerald = owned(new oxb::Emerald(picture, 2500));
    EXPECT_FALSE(emerald->EmeraldTouched(151, 190));
    EXPECT_FALSE(emerald->IsRevealed());
    EXPECT_EQ(emerald->GetLabel(), nullptr);
    EXPECT_TRUE(emerald->EmeraldTouched(149, 181));
    EXPECT_TRUE(emerald->IsRevealed());
    EXPECT_FALSE(picture->IsVisible());
    ASSERT_NE(emerald->GetLabel(), nullptr);
    EXPECT_EQ(emerald->GetLabel()->getEngineLabel()->string(), "2500");
    EXPECT_FLOAT_EQ(emerald->GetLabel()->GetOrigin().x, 140.0f);
    EXPECT_FLOAT_EQ(emerald->GetLabel()->GetOrigin().y, 190.0f);
    EXPECT_FALSE(emerald->EmeraldTouched(140, 190));  // already revealed

    auto* other = owned(new lumora::LMRBasicObject());
    other->LoadFrameWithName(std::string("DailyBonusScreen_00/Emerald"));
    other->SetCenter(180.0f, 190.0f);
    auto* shown = owned(new oxb::Emerald(other, 0));
    shown->ShowEmerald();
    EXPECT_TRUE(shown->IsRevealed());
    EXPECT_TRUE(other->IsVisible());
    EXPECT_FLOAT_EQ(other->GetAlpha(), 0.5f);
    ASSERT_NE(shown->GetLabel(), nullptr);
    EXPECT_EQ(shown->GetLabel()->getEngineLabel()->string(), "0");
    EXPECT_FALSE(shown->EmeraldTouched(180, 190));
}

// Thrown from x 210..269 at 8..12 a frame, leaning to its side; gravity pulls only above y -10,
// so a coin placed lower keeps its speed until it has risen past -10, and finishes only falling
// back below it.
TEST_F(BonusParticlesTest, AFountainCoinFeelsGravityOnlyAboveItsFloor) {
    engine::Random::seedAll(77);
    for (int i = 0; i < 200; ++i) {
        auto* coin = owned(new oxb::FountainCoin());
        coin->PlayAnimationWithName(std::string("DailyBonusScreen_00/coin"), 0.3f, -1);
        coin->ResetCoin(-10);
        const float x = coin->GetCenterX();
        ASSERT_GE(x, 210.0f);
        ASSERT_LE(x, 269.0f);
        ASSERT_GE(coin->GetSpeedY(), 8.0f);
        ASSERT_LE(coin->GetSpeedY(), 12.0f);
        ASSERT_LT(coin->GetFrame(), coin->GetMaxFrames());
        if (x <= 240.0f) {
            ASSERT_LT(coin->GetSpeedX(), 0.0f);
            ASSERT_LT(coin->GetAccelerationX(), 0.0f);
        } else {
            ASSERT_GE(coin->GetSpeedX(), 0.0f);
            ASSERT_GE(coin->GetAccelerationX(), 0.0f);
        }
    }

    auto* atFloor = owned(new oxb::FountainCoin());
    atFloor->ResetCoin(-10);
    const float speed = atFloor->GetSpeedY();
    const float lean = atFloor->GetSpeedX();
    atFloor->UpdateCoin();
    EXPECT_NEAR(atFloor->GetCenterY(), -10.0f + speed, 1e-4);  // the first move at the starting speed
    EXPECT_FLOAT_EQ(atFloor->GetSpeedY(), speed - 0.5f);
    EXPECT_FLOAT_EQ(atFloor->GetSpeedX(),
                    oxb::FountainCoin::Clamp(lean + atFloor->GetAccelerationX(), -5, 5));
    // The tilt of the move just made, in radians.
    EXPECT_FLOAT_EQ(atFloor->GetRotation(), std::atan2(speed, lean));

    auto* deep = owned(new oxb::FountainCoin());
    deep->ResetCoin(-1000);
    const float deepSpeed = deep->GetSpeedY();
    int frames = 0;
    while (deep->GetCenterY() <= -10.0f && frames < 1000) {
        EXPECT_FLOAT_EQ(deep->GetSpeedY(), deepSpeed);
        EXPECT_FALSE(deep->IsFinished());
        deep->UpdateCoin();
        ++frames;
    }
    EXPECT_EQ(frames, static_cast<int>(std::ceil(990.0f / deepSpeed + 1e-4f)));
    while (!deep->IsFinished() && frames < 2000) {
        deep->UpdateCoin();
        ++frames;
    }
    ASSERT_TRUE(deep->IsFinished());
    EXPECT_LT(deep->GetCenterY(), -10.0f);
    EXPECT_LT(deep->GetSpeedY(), 0.0f);
    EXPECT_FLOAT_EQ(oxb::FountainCoin::Clamp(-7.0f, -5.0f, 5.0f), -5.0f);
    EXPECT_FLOAT_EQ(oxb::FountainCoin::Clamp(7.0f, -5.0f, 5.0f), 5.0f);
}

// A spark aims 50 to 89 points away, covers a tenth of what is left each frame and finishes
// within 5 of its target; one aimed within 5 finishes on its first advance.
TEST_F(BonusParticlesTest, ABlastSparkClosesATenthOfItsWayEachFrame) {
    engine::Random::seedAll(5);
    for (int i = 0; i < 50; ++i) {
        auto* spark = owned(new oxb::BlastParticle());
        spark->Launch(200, 150);
        const float distance = std::hypot(spark->GetTargetX() - 200.0f, spark->GetTargetY() - 150.0f);
        ASSERT_GE(distance, 49.99f);
        ASSERT_LT(distance, 89.01f);
        ASSERT_GE(spark->GetScale(), 0.4f - 1e-6f);
        ASSERT_LE(spark->GetScale(), 1.0f + 1e-6f);
        float before = distance;
        int frames = 0;
        while (!spark->IsFinished() && frames < 100) {
            spark->TweenParticle();
            const float left = std::hypot(spark->GetTargetX() - spark->GetCenterX(),
                                          spark->GetTargetY() - spark->GetCenterY());
            ASSERT_NEAR(left, before * 0.9f, 1e-2f);
            before = left;
            ++frames;
        }
        ASSERT_TRUE(spark->IsFinished());
        // 0.9^k of 50..89 falls below 5 after 22 to 27 frames.
        EXPECT_GE(frames, 22);
        EXPECT_LE(frames, 28);
    }
    auto* near = owned(new oxb::BlastParticle());
    near->Launch(100, 100);
    near->Aim(103.0f, 104.0f);
    near->TweenParticle();
    EXPECT_TRUE(near->IsFinished());
}

}  // namespace
