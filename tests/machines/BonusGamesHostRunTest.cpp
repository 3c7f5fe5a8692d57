// An ICEAGE fire-bonus landing played by the host headless from scripted stops: the intro, the
// bonus machine with its bar at 1x, a win raising it to 2x, the end popup, and ICEAGE again, each
// read back from the screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "game/machines/ColdWildsBonusMachine.h"
#include "game/machines/GameMachineFactory.h"
#include "game/machines/Multiplier.h"
#include "game/machines/popups/BonusGameIntro.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace machines_test {
namespace {

// When, in the run's frames (from 1), the screen showed each moment, and where the pips stood.
struct BonusMoments {
    std::uint64_t start = 0;
    int frame = 0;
    int intro = 0;
    int bonus = 0;
    int raised = 0;
    int popup = 0;
    int back = 0;
    engine::Point pip1;
    engine::Point pip2;
};
BonusMoments seen;

// The landing machine watches the stack above it each frame (it is updated while covered).
class WatchedLanding : public oxb::ZivaDurudMachine {
public:
    using ZivaDurudMachine::ZivaDurudMachine;
    void Update(std::int64_t milliseconds) override {
        seen.frame = static_cast<int>(engine::Director::instance().frameCount() - seen.start);
        ZivaDurudMachine::Update(milliseconds);
        lumora::LMRGameScreen* top = lumora::EngineUtils::GetInstance()->screenManager->GetTopScreen();
        const auto once = [](int& moment, int delay) {
            if (moment == 0) {
                moment = seen.frame + delay;
            }
        };
        if (dynamic_cast<oxb::BonusGameIntro*>(top) != nullptr) {
            once(seen.intro, 60);  // both parts of the title in
        }
        if (auto* bonus = dynamic_cast<oxb::ColdWildsBonusMachine*>(top)) {
            once(seen.bonus, 20);
            seen.pip1 = {bonus->GetMultiplierBar()->GetPip(1)->GetCenterX(),
                         bonus->GetMultiplierBar()->GetPip(1)->GetCenterY()};
            seen.pip2 = {bonus->GetMultiplierBar()->GetPip(2)->GetCenterX(),
                         bonus->GetMultiplierBar()->GetPip(2)->GetCenterY()};
            if (bonus->GetBonusMultiplier() == 2) {
                once(seen.raised, 20);  // the pip has grown
            }
        }
        if (dynamic_cast<oxb::YouWonPopUp*>(top) != nullptr && seen.bonus != 0) {
            once(seen.popup, 60);
        }
        if (top == this && seen.popup != 0 && !IsBonusIntroPending()) {
            once(seen.back, 20);
        }
    }
};

class BonusGamesHostRunTest : public MachineHostRunTest {
protected:
    void SetUp() override {
        MachineHostRunTest::SetUp();
        seen = BonusMoments{};
    }
    // The shot at or after the frame (screenshots every `every` frames).
    static testing_support::HostShot shotAt(const testing_support::ShellHostRun& run, int frame, int every) {
        return run.shot((frame + every - 1) / every * every);
    }
};

TEST_F(BonusGamesHostRunTest, AnIceAgeLandingPlaysTheFireBonusAndComesBack) {
    testing_support::ShellHostRun run("BonusGamesIceAge");
    const fs::path documents = run.documents().path();
    fs::copy(fixtureDir() / "Game", documents / "ICEAGE", fs::copy_options::recursive);
    fs::copy_file(fixtureDir() / "ColdBonus" / "SymbolDefinition.json",
                  documents / "ICEAGE" / "SymbolDefinition.json", fs::copy_options::overwrite_existing);
    for (const char* folder : {"glh_mac_FireBonus", "glh_mac_IceBonus"}) {
        fs::copy(fixtureDir() / "Game", documents / folder, fs::copy_options::recursive);
        fs::copy_file(fixtureDir() / "BonusGames" / folder / "SymbolDefinition.json",
                      documents / folder / "SymbolDefinition.json", fs::copy_options::overwrite_existing);
    }
    for (const char* shared : {"SymbolsAndAnimations", "WildAnimation"}) {
        fs::copy(fixtureDir() / shared, documents / shared, fs::copy_options::recursive);
    }
    // No level table: no level-up popup over the return.
    std::string sheets = readText(fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json");
    sheets.replace(sheets.find("\"ruinRate\""), 10, "\"noLevels\"");
    run.documents().write("sheets.json", sheets);
    run.machineFactory([](const std::string& machine, int type, std::int64_t coins, const std::string& file) {
        oxb::GenericGlimmerhallMachine* made =
            oxb::GameMachineFactory::CreateForHost(machine, type, coins, file);
        made->release();
        oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
        // The landing, then the bonus's free spins: a loss, a win (1x to 2x), then losses.
        std::vector<std::int32_t> stops;
        const std::vector<std::string> spins = {"loss", "threeFours", "loss", "loss",
                                                "loss", "loss",       "loss", "loss"};
        for (int reel = 0; reel < 5; ++reel) {
            stops.push_back(readWindowStops(fixtureDir() / "ColdBonus" / "windows.json").at("fireFour"));
        }
        for (const std::string& spin : spins) {
            for (int reel = 0; reel < 5; ++reel) {
                stops.push_back(windowStop(spin));
            }
        }
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws(stops);
        return static_cast<oxb::GenericGlimmerhallMachine*>(new WatchedLanding(machine));
    });
    run.arguments(
        {"--machine", "ICEAGE", "--coins", "50000", "--sheets", run.documents().file("sheets.json")});
    constexpr int kEvery = 10;
    // A swipe spins; the end popup (on screen from about frame 2620) is collected at 2800.
    run.frames(3200).screenshotEvery(kEvery).script(
        "120 down 0 600 150\n124 move 0 600 300\n128 up 0 600 420\n2800 down 0 600 480\n2801 up 0 600 480\n");
    seen.start = engine::Director::instance().frameCount();
    ASSERT_EQ(run.run(), 0) << run.output();
    std::printf("intro %d bonus %d raised %d popup %d back %d\n", seen.intro, seen.bonus, seen.raised,
                seen.popup, seen.back);
    ASSERT_GT(seen.intro, 0);
    ASSERT_GT(seen.bonus, seen.intro);
    ASSERT_GT(seen.raised, seen.bonus);
    ASSERT_GT(seen.popup, seen.raised);
    ASSERT_GT(seen.back, seen.popup);
    ASSERT_LT(seen.back, 3200);

    // The fire intro's background and title over a machine that draws nothing.
    const testing_support::HostShot intro = shotAt(run, seen.intro, kEvery);
    ASSERT_TRUE(intro.ok());
    EXPECT_TRUE(testing_support::rgbNear(intro.atDesign(40.0f, 40.0f), 192, 48, 16, 12))
        << testing_support::describe(intro.atDesign(40.0f, 40.0f));
    EXPECT_TRUE(testing_support::rgbNear(intro.atDesign(240.0f, 190.0f), 255, 255, 0, 12))
        << testing_support::describe(intro.atDesign(240.0f, 190.0f));
    // The bonus machine with its bar: 1x at full size (its colour beside the half-size pips' edge),
    // then 2x after the win.
    const auto pipLit = [](const testing_support::HostShot& shot, engine::Point pip, int i) {
        // 13 design points off the centre: inside a full-size pip (18), outside a half-size one (9).
        const testing_support::Rgba at = shot.atDesign(pip.x + 13.0f, pip.y);
        return testing_support::rgbNear(at, static_cast<std::uint8_t>(30 * i),
                                        static_cast<std::uint8_t>(255 - 25 * i), 90, 12);
    };
    const testing_support::HostShot bonus = shotAt(run, seen.bonus, kEvery);
    ASSERT_TRUE(bonus.ok());
    EXPECT_TRUE(pipLit(bonus, seen.pip1, 1));
    EXPECT_FALSE(pipLit(bonus, seen.pip2, 2));
    const testing_support::HostShot raised = shotAt(run, seen.raised, kEvery);
    ASSERT_TRUE(raised.ok());
    EXPECT_TRUE(pipLit(raised, seen.pip2, 2));
    EXPECT_FALSE(pipLit(raised, seen.pip1, 1));
    // The end popup: the fire bonus's congratulation over the panel with the total; then ICEAGE's
    // reels with neither popup nor bar.
    const testing_support::HostShot popup = shotAt(run, seen.popup, kEvery);
    ASSERT_TRUE(popup.ok());
    EXPECT_TRUE(testing_support::rgbNear(popup.atDesign(195.0f, 135.0f), 32, 40, 74, 12))
        << testing_support::describe(popup.atDesign(195.0f, 135.0f));
    EXPECT_TRUE(testing_support::rgbNear(popup.atDesign(215.0f, 200.0f), 192, 64, 16, 12))
        << testing_support::describe(popup.atDesign(215.0f, 200.0f));
    const testing_support::HostShot back = shotAt(run, seen.back, kEvery);
    ASSERT_TRUE(back.ok());
    EXPECT_FALSE(testing_support::rgbNear(back.atDesign(195.0f, 135.0f), 32, 40, 74, 12));
    EXPECT_FALSE(pipLit(back, seen.pip1, 1));
}

}  // namespace
}  // namespace machines_test
