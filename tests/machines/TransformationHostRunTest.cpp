// The hold-and-respin machine played by the headless host from a script: a tap on Spin lands five
// bonus symbols beside a winning line, the prize panel rises, a respin lands one more symbol, the
// next lands none and the prize popup shows. Screenshots of each moment are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "engine/scene/Director.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/machines/TransformationTestSupport.h"

namespace machines_test {
namespace {

// Frames at which the played round reached each moment, kept past the run.
struct Moments {
    int frame = 0;
    int firstStop = -1;
    int lastStop = -1;
    int lineShown = -1;
    int panelHalfRisen = -1;
    int respinParticle = -1;
    int stepAfterRespin = -1;
    int popup = -1;
    long long coinsAtPopup = 0;
    long long prize = 0;
    engine::Point particle;
    engine::Rect reveal;
    int rise = 0;
    float halfRise = 0.0f;
};
Moments moments;

class PlayedMachine : public TestTransformation {
public:
    using TestTransformation::TestTransformation;
    void LoadContent() override {
        TestTransformation::LoadContent();
        skipLevelUpPopup = true;
    }
    void Update(std::int64_t milliseconds) override {
        TestTransformation::Update(milliseconds);
        // The host names its screenshots by the director's frames.
        moments.frame = static_cast<int>(engine::Director::instance().frameCount());
        oxb::TransformationBonusTable* panel = table();
        if (moments.lineShown < 0 && shownWinLine >= 0 && getReelStripSimulator()->getAreLinesShown()) {
            moments.lineShown = moments.frame;
        }
        if (_bonusactive && moments.panelHalfRisen < 0 &&
            panel->GetRise() * 2 >= panel->GetRevealRect().size.height) {
            moments.panelHalfRisen = moments.frame;
            moments.reveal = panel->GetRevealRect();
            moments.halfRise = static_cast<float>(panel->GetRise());
        }
        // The particle where a screenshot catches it.
        if (isFreeSpinMode && moments.respinParticle < 0 && panel->GetParticle()->IsVisible() &&
            moments.frame % 5 == 0) {
            moments.respinParticle = moments.frame;
            moments.particle = {panel->GetParticle()->GetCenterX(), panel->GetParticle()->GetCenterY()};
            moments.stepAfterRespin = panel->GetCurrentStep();
        }
        if (moments.popup < 0 && dynamic_cast<oxb::YouWonPopUp*>(stack()->GetTopScreen()) != nullptr) {
            moments.popup = moments.frame;
            moments.coinsAtPopup = oxb::User::GetInstance()->getCoins();
            moments.prize = static_cast<oxb::YouWonPopUp*>(stack()->GetTopScreen())->getAmount();
        }
    }
    void ReelStopAction(int reel) override {
        TestTransformation::ReelStopAction(reel);
        if (moments.firstStop < 0) {
            moments.firstStop = moments.frame;
        }
        if (reel == 15 && moments.lastStop < 0) {
            moments.lastStop = moments.frame;
        }
    }
    static lumora::LMRScreenManager* stack() { return lumora::EngineUtils::GetInstance()->screenManager; }
};

class TransformationHostRunTest : public machines_test::MachineHostRunTest {
protected:
    void SetUp() override {
        MachineHostRunTest::SetUp();
        moments = Moments{};
    }
    // The screenshot at or just after the frame (one every 5 frames, counted from the first update).
    static int shotAfter(int frame) { return (frame / 5 + 1) * 5; }
};

TEST_F(TransformationHostRunTest, AFiveSymbolTriggerPlaysItsBonusToThePrizePopup) {
    testing_support::ShellHostRun run("Transformation");
    // The Spin button at (430, 35) in design points.
    run.frames(1300).screenshotEvery(5).script("120 down 0 860 570\n122 up 0 860 570\n");
    run.start([] {
        installTransformationFixture(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(""));
        auto* user = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        user->release();
        user->AddCoins(1000000);
        oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
        // Five bonus symbols beside lines 0 and 4 of 2s; a respin landing reel 13; one landing none.
        std::vector<std::int32_t> draws;
        for (const std::vector<std::string>& grid :
             {bonusOn({5, 6, 9, 10, 15}, "twoLines"), bonusOn({13}, "twoLines"),
              std::vector<std::string>(16, "twoLines")}) {
            for (const std::string& name : grid) {
                draws.push_back(transformationStop(name));
            }
        }
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws(draws);
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new PlayedMachine("TRANSFORMATION"));
    });
    ASSERT_EQ(run.run(), 0) << run.output();
    ASSERT_GT(moments.firstStop, 0);
    ASSERT_GT(moments.lastStop, moments.firstStop);
    ASSERT_GT(moments.panelHalfRisen, moments.lastStop);
    ASSERT_GT(moments.respinParticle, moments.panelHalfRisen);
    ASSERT_GT(moments.popup, moments.respinParticle);
    EXPECT_EQ(moments.stepAfterRespin, 1);
    const auto near = [](const testing_support::HostShot& shot, float x, float y, int r, int g, int b) {
        const testing_support::Rgba pixel = shot.atDesign(x, y);
        return testing_support::rgbNear(pixel, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                        static_cast<std::uint8_t>(b), 16)
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << testing_support::describe(pixel);
    };

    // Mid-way through the stops: reel 0, the first to stop, rests on its 2 (blue).
    const testing_support::HostShot stops = run.shot(shotAfter((moments.firstStop + moments.lastStop) / 2));
    ASSERT_TRUE(stops.ok());
    EXPECT_TRUE(near(stops, 150.0f, 250.0f, 0, 60, 220));

    // The panel half risen: its table shows just above the panel's lower edge, beside the steps.
    const testing_support::HostShot rising = run.shot(shotAfter(moments.panelHalfRisen));
    ASSERT_TRUE(rising.ok());
    const float x = moments.reveal.origin.x + moments.reveal.size.width / 2.0f + 27.0f;
    EXPECT_TRUE(near(rising, x, moments.reveal.origin.y + 20.0f, 30, 60, 130));
    EXPECT_FALSE(near(rising, x, moments.reveal.origin.y + moments.reveal.size.height - 10.0f, 30, 60, 130));

    // The respin's particle on its way from reel 13's cell to the next step, the step already lit.
    const testing_support::HostShot particle = run.shot(moments.respinParticle);
    ASSERT_TRUE(particle.ok());
    EXPECT_TRUE(near(particle, moments.particle.x, moments.particle.y, 255, 60, 60));

    // The prize popup over the machine, the prize counted before it showed: the charge, three
    // results of two lines of 2s (30 x 250 each) and step 1's twice the bet.
    const testing_support::HostShot popup = run.shot(shotAfter(moments.popup) + 40);
    ASSERT_TRUE(popup.ok());
    EXPECT_EQ(moments.prize, 2 * 10000);
    EXPECT_EQ(moments.coinsAtPopup, 1000000 - 10000 + 3 * 2 * 30 * 250 + 2 * 10000);
}

}  // namespace
}  // namespace machines_test
