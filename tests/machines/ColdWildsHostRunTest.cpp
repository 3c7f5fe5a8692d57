// The cold-wilds machines played by the host headless with --machine, from scripted stops: ICEAGE's
// losing spin with the ice wild shows the bear, a bird in flight and the wild on its cell; HARMONY
// with the pick after every losing spin shows the pick, takes a touch on a bird and pays on Collect.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "game/analytics/AnalyticManager.h"
#include "game/machines/GHExpandingWildsAnimation.h"
#include "game/machines/GameMachineFactory.h"
#include "game/machines/RandomWildBird.h"
#include "game/machines/WildFireBirdsController.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/popups/InstantMoneyScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace machines_test {
namespace {

// When, in the run's frames (from 1), the machine showed what the screenshots must hold.
struct Moments {
    std::uint64_t start = 0;  // the director's frame count before the run
    int frame = 0;
    int bear = 0;
    int birdInFlight = 0;
    engine::Point birdAt;
    int wildShown = 0;
    engine::Point wildAt;
    engine::Point bearAt;
};
Moments moments;

class WatchedMachine : public oxb::ZivaDurudMachine {
public:
    using ZivaDurudMachine::ZivaDurudMachine;
    void Update(std::int64_t milliseconds) override {
        moments.frame = static_cast<int>(engine::Director::instance().frameCount() - moments.start);
        ZivaDurudMachine::Update(milliseconds);
        if (moments.bear == 0 && iceWildAnimation != nullptr && iceWildAnimation->GetAnimationInitiated()) {
            moments.bear = moments.frame;
            moments.bearAt = iceWildAnimation->GetStartPoint();
        }
        const oxb::RandomWildBird* first = wildBirds->GetBird(0);
        if (first != nullptr && moments.birdInFlight == 0 && !first->IsAnimationCompleted()) {
            moments.birdInFlight = moments.frame + 24;  // halfway along its flight
        }
        if (first != nullptr && moments.birdInFlight == moments.frame) {
            const lumora::LMRBasicObject* bird = first->GetBird();
            moments.birdAt = {bird->GetCenterX(), bird->GetCenterY()};
        }
        if (first != nullptr && moments.wildShown == 0 && first->IsAnimationCompleted()) {
            moments.wildShown = moments.frame + 2;
            moments.wildAt = first->GetTarget();
        }
    }
};

class ColdWildsHostRunTest : public testing_support::ShellHostTest {
protected:
    void SetUp() override {
        ShellHostTest::SetUp();
        moments = Moments{};
    }
    void TearDown() override {
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws({});
        kestrane::KEUserDataManager::GetInstance()->Reset();
        oxb::GameData::DropInstanceForTesting();
        ShellHostTest::TearDown();
    }
    // The fixture under the machine's name with the shared art, and the sheets (with the pick's
    // frequency) in the run's documents folder.
    static std::vector<std::string> prepare(testing_support::ShellHostRun& run, const std::string& name,
                                            int instantMoneyRounds, std::vector<std::string> windows) {
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        const fs::path documents = run.documents().path();
        fs::copy(fixtureDir() / "Game", documents / name, fs::copy_options::recursive);
        for (const char* shared : {"SymbolsAndAnimations", "WildAnimation"}) {
            fs::copy(fixtureDir() / shared, documents / shared, fs::copy_options::recursive);
        }
        std::string sheets = readText(fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json");
        const std::string rounds = "\"instantMoneyRounds\": 40";
        sheets.replace(sheets.find(rounds), rounds.size(),
                       "\"instantMoneyRounds\": " + std::to_string(instantMoneyRounds));
        // Twelve prizes of 300, so that whichever bird is touched pays 300.
        const std::size_t from = sheets.find('[', sheets.find("\"InstantMoney\""));
        std::string prizes = "[";
        for (int i = 1; i <= 12; ++i) {
            prizes +=
                (i > 1 ? ", " : "") + std::string("{\"id\": ") + std::to_string(i) + ", \"value\": 300}";
        }
        sheets.replace(from, sheets.find(']', from) - from + 1, prizes + "]");
        run.documents().write("sheets.json", sheets);
        run.machineFactory(
            [windows](const std::string& machine, int type, std::int64_t coins, const std::string& file) {
                // The factory sets the type, the record and the sheets; the watched class plays.
                oxb::GenericGlimmerhallMachine* made =
                    oxb::GameMachineFactory::CreateForHost(machine, type, coins, file);
                made->release();
                oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
                std::vector<std::int32_t> stops;
                for (const std::string& window : windows) {
                    stops.push_back(window == "wild" ? 16 : windowStop(window));
                }
                kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws(stops);
                return static_cast<oxb::GenericGlimmerhallMachine*>(new WatchedMachine(machine));
            });
        return {"--machine", name, "--coins", "50000", "--sheets", run.documents().file("sheets.json")};
    }
    static testing_support::Rgba at(const testing_support::ShellHostRun& run, int frame,
                                    engine::Point point) {
        // Screenshots come every second frame.
        const testing_support::HostShot shot = run.shot(frame + (frame % 2));
        EXPECT_TRUE(shot.ok()) << frame;
        return shot.ok() ? shot.atDesign(point.x, point.y) : testing_support::Rgba{};
    }
    slots_test::SlotStateGuard engineState_;
};

TEST_F(ColdWildsHostRunTest, IceAgeShowsTheBearABirdInFlightAndItsWild) {
    testing_support::ShellHostRun run("ColdWildsIceAge");
    // Reel 4's wild in its top row, a losing grid elsewhere.
    run.arguments(prepare(run, "ICEAGE", 40, {"loss", "loss", "loss", "wild", "loss"}));
    run.frames(700).screenshotEvery(2).script("120 down 0 600 150\n124 move 0 600 300\n128 up 0 600 420\n");
    moments.start = engine::Director::instance().frameCount();
    ASSERT_EQ(run.run(), 0) << run.output();
    ASSERT_GT(moments.bear, 0);
    ASSERT_GT(moments.birdInFlight, moments.bear);
    ASSERT_GT(moments.wildShown, moments.birdInFlight);
    ASSERT_LT(moments.wildShown, 690);
    // The fixture's bear is blue, its bird yellow and its wild lime: each over the reels.
    const testing_support::Rgba bear = at(run, moments.bear + 4, moments.bearAt);
    EXPECT_GT(bear.b, 200) << testing_support::describe(bear);
    EXPECT_LT(bear.r, 120) << testing_support::describe(bear);
    const testing_support::Rgba bird = at(run, moments.birdInFlight, moments.birdAt);
    EXPECT_GT(bird.r, 230) << testing_support::describe(bird);
    EXPECT_GT(bird.g, 200) << testing_support::describe(bird);
    EXPECT_LT(bird.b, 100) << testing_support::describe(bird);
    const testing_support::Rgba wild = at(run, moments.wildShown, moments.wildAt);
    EXPECT_TRUE(testing_support::rgbNear(wild, 120, 255, 0, 70)) << testing_support::describe(wild);
    std::printf("bear %d bird %d wild %d\n", moments.bear, moments.birdInFlight, moments.wildShown);
}

TEST_F(ColdWildsHostRunTest, HarmonyOpensThePickTakesATouchAndPaysOnCollect) {
    testing_support::ShellHostRun run("ColdWildsHarmony");
    run.arguments(prepare(run, "HARMONY", 1, {"loss", "loss", "loss", "loss", "loss"}));
    testing_support::AnalyticsRecording analytics;
    // A swipe spins; the pick opens after the losing result; a touch on the fourth bird (its
    // settled place, window pixels), then Collect (centred under the panel without a session).
    run.frames(1000).screenshotEvery(2).script(
        "120 down 0 600 150\n124 move 0 600 300\n128 up 0 600 420\n"
        "640 down 0 696 270\n641 up 0 696 270\n"
        "840 down 0 480 470\n841 up 0 480 470\n");
    ASSERT_EQ(run.run(), 0) << run.output();
    const oxb::User* record = oxb::User::GetInstance();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getTotalNonWinningSpins(), 1);
    EXPECT_TRUE(record->getAchievements() != nullptr &&
                record->getAchievements()->objectForKey("ach_025") != nullptr);
    const std::vector<std::string> sources = analytics.inHouse("economy|source_coins", 2);
    EXPECT_EQ(std::count(sources.begin(), sources.end(), "Instant_money_free|300"), 1);
    // The host's own Java part got the Kontagent events: the vendor log holds them, once each adapter.
    const std::string vendors = run.document("AnalyticsVendors.log");
    const std::string event = R"("eventName":"Instant_money_free","extra":"","key":"main")";
    EXPECT_NE(vendors.find(event), std::string::npos) << vendors;
    EXPECT_EQ(vendors.find(event), vendors.rfind(event));
    // The pick with its settled birds (orange), the touched bird's prize panel (green), then the
    // machine again once Collect has closed it.
    const testing_support::HostShot pick = run.shot(620);
    ASSERT_TRUE(pick.ok());
    EXPECT_TRUE(testing_support::rgbNear(pick.atDesign(348.0f, 185.0f), 255, 150, 0, 40))
        << testing_support::describe(pick.atDesign(348.0f, 185.0f));
    const testing_support::HostShot panel = run.shot(820);
    ASSERT_TRUE(panel.ok());
    EXPECT_TRUE(testing_support::rgbNear(panel.atDesign(200.0f, 146.0f), 0, 96, 48, 8))
        << testing_support::describe(panel.atDesign(200.0f, 146.0f));
    const testing_support::HostShot after = run.shot(1000);
    ASSERT_TRUE(after.ok());
    EXPECT_FALSE(testing_support::rgbNear(after.atDesign(200.0f, 146.0f), 0, 96, 48, 8));
}

}  // namespace
}  // namespace machines_test
