// The game's reel display inside the machine: its motion constants and quick stop, anticipation on
// the bonus symbols, the wild's art by reel, the camera, texture counts, and the frame at rest.
#include "tests/machines/GameMachineTestSupport.h"

#include <cstdlib>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/textures/Image.h"
#include "studio/slots/ResultObject.h"

namespace machines_test {
namespace {

// References the texture cache holds for the name; 0 when it holds none.
int textureCount(const std::string& name) {
    // A negative answer from the cache is raised to 0, so callers can test for "held" and "gone"
    // by comparing with 0 alone.
    return std::max(0, lumora::LMRTextureCache::GetInstance()->referenceCountForName(name));
}

TEST_F(GameMachineTest, QuickStopKeepsSpeedAndStopsLeftToRight) {
    TestMachine* machine = load();
    oxb::CustomReelTweener* reels = machine->reels();
    EXPECT_FLOAT_EQ(reels->getTweenFactorVelocityMax(), 15.0f);
    EXPECT_FLOAT_EQ(reels->getTweenFactorAccelerationDelta(), 0.5f);
    EXPECT_FLOAT_EQ(reels->getTweenFactorStopPeakDistance(), -20.0f);
    EXPECT_EQ(reels->getMinReelsToBufferForQuickStop(), 6);
    script({{"loss"}});
    machine->SpinButtonAction();
    // The reels need some frames of motion first, so that the second press meets a spin under way
    // instead of the start of one.
    frames(12);
    machine->SpinButtonAction();  // a press while spinning asks for the quick stop
    ASSERT_TRUE(reels->getIsQuickStop());
    // Each reel still running must be further along than its left neighbour, which is what makes
    // the stops fall from left to right. Counting starts at 1 because reel 0 has no neighbour to
    // compare with, and reels already stopping are passed over.
    for (int reel = 1; reel < 5; ++reel) {
        if (!reels->IsReelStopped(reel) && !reels->IsReelStopping(reel)) {
            EXPECT_GT(reels->GetReelOffset(reel), reels->GetReelOffset(reel - 1)) << reel;
        }
    }
    // Reels are entered at the first frame in which they are seen stopped, and those stopping
    // within one frame go in by index. If a reel never stops, the 2000-frame limit ends the loop
    // and the short list fails the comparison below.
    std::vector<int> order;
    float fastest = 0.0f;
    for (int i = 0; i < 2000 && order.size() < 5; ++i) {
        frames(1);
        for (int reel = 0; reel < 5; ++reel) {
            // The sign is dropped so that movement in either direction counts towards the top
            // speed.
            fastest = std::max(fastest, std::fabs(reels->GetReelVelocity(reel)));
            if (reels->IsReelStopped(reel) && std::find(order.begin(), order.end(), reel) == order.end()) {
                order.push_back(reel);
            }
        }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    // Speeds are sampled only after the quick stop was asked for, so the two bounds together say
    // that it neither pushes a reel past the maximum of 15 nor slows them all to 10 or less.
    EXPECT_LE(fastest, 15.0f);
    EXPECT_GT(fastest, 10.0f);
}

TEST_F(GameMachineTest, AnticipationFollowsTheBonusSymbols) {
    struct Case {
        const char* what;
        std::vector<std::string> windows;
        std::vector<bool> anticipated;
    };
    const std::vector<Case> cases = {
        {"fire on the first three reels marks the two after", {"effects"}, {false, false, false, true, true}},
        {"two reels of fire mark none",
         {"effects", "effects", "loss", "loss", "loss"},
         {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a machine of its own, and the stack is reset at the end of the case, so
        // no spin state passes from one case to the next.
        TestMachine* machine = load();
        script({c.windows});
        machine->SpinButtonAction();
        oxb::CustomReelTweener* reels = machine->reels();
        // No frame has run since the press, so the marks must already be set when SpinButtonAction
        // returns.
        for (int reel = 0; reel < 5; ++reel) {
            EXPECT_EQ(reels->IsReelAnticipated(reel), c.anticipated[static_cast<std::size_t>(reel)]) << reel;
        }
        if (c.anticipated[3]) {
            // A quick stop leaves the first anticipated reel and those after it whole.
            frames(5);
            // The strips are copied by value before the second press, so a change made in place
            // would still show. The names follow the reel indexes: reel 3 is the fourth from the
            // left.
            const std::vector<int> third = reels->GetMovingStrip(3);
            const std::vector<int> fourth = reels->GetMovingStrip(4);
            machine->SpinButtonAction();
            EXPECT_EQ(reels->GetMovingStrip(3), third);
            EXPECT_EQ(reels->GetMovingStrip(4), fourth);
        }
        ASSERT_TRUE(runUntilIdle(machine));
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(GameMachineTest, WildArtByReelAndTheCamera) {
    TestMachine* machine = load();
    const oxb::CustomReelTweener* reels = machine->reels();
    // Symbol 9 is drawn with key 10 on reels 0, 2 and 4, but with 9f on reel 1 and 9i on reel 3.
    // Symbol 4 keeps its own key on every reel.
    const std::vector<std::string> wildKeys = {"10", "9f", "10", "9i", "10"};
    for (int reel = 0; reel < 5; ++reel) {
        EXPECT_EQ(reels->GetSymbolKeyForReel(reel, 9, 0), wildKeys[static_cast<std::size_t>(reel)]);
        EXPECT_EQ(reels->GetSymbolKeyForReel(reel, 4, 0), "4");
    }
    EXPECT_NE(reels->GetSymbolForReel(1, 9, 0), reels->GetSymbolForReel(3, 9, 0));
    EXPECT_EQ(reels->GetSymbolForReel(0, 9, 0), reels->GetSymbolForReel(0, 10, 0));
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    // Values other than zero show that running frames with the machine open leaves the camera
    // where it was put.
    settings->setCameraX(3.0f);
    settings->setCameraY(-4.0f);
    frames(2);
    EXPECT_FLOAT_EQ(settings->getCameraX(), 3.0f);
    EXPECT_FLOAT_EQ(settings->getCameraY(), -4.0f);
    // The settings object is shared by the whole process, so the camera goes back to zero for the
    // tests that follow.
    settings->setCameraX(0.0f);
    settings->setCameraY(0.0f);
}

TEST_F(GameMachineTest, TextureCountsBalanceOverAVisit) {
    const std::string symbols =
        lumora::LMRFileSaverAdapter::GetFilePathInDocuments(oxb::CustomReelTweener::kSharedSymbolFolder) +
        "/symbols";
    const std::string border = oxb::CustomReelTweener::kBorderSheet;
    // Both counts must start at zero, or references left from elsewhere would hide whether this
    // visit gives back what it took.
    ASSERT_EQ(textureCount(symbols), 0);
    ASSERT_EQ(textureCount(border), 0);
    TestMachine* machine = load();
    EXPECT_GT(textureCount(symbols), 0);
    EXPECT_GT(textureCount(border), 0);
    machine->ExitScreen();
    frames(2);
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
    EXPECT_EQ(textureCount(symbols), 0);
    EXPECT_EQ(textureCount(border), 0);
}

// A bonus machine's reels over the machine's share its border sheet: the one closing first leaves
// the frames the other still draws.
TEST_F(GameMachineTest, TheBorderSheetStaysUntilTheLastReelsLetItGo) {
    const std::string border = oxb::CustomReelTweener::kBorderSheet;
    const auto* cache = lumora::LMRSpriteFrameCache::GetInstance();
    // A new name object is made for each lookup, so none is kept across the frames run in between.
    const auto shadow = [] { return engine::String::create(oxb::CustomReelTweener::kBorderFrame); };
    TestMachine* lower = load();
    TestMachine* upper = load();
    ASSERT_EQ(stack()->GetScreenCount(), 2u);
    upper->ExitScreen();
    frames(2);
    ASSERT_EQ(stack()->GetTopScreen(), lower);
    EXPECT_GT(textureCount(border), 0);
    EXPECT_TRUE(cache->ContainsSpriteFramesWithName(shadow()));
    // The remaining machine runs on after the upper one has gone, while its border frames must
    // still be there.
    frames(2);  // drawn from them
    lower->ExitScreen();
    frames(2);
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
    EXPECT_EQ(textureCount(border), 0);
    EXPECT_FALSE(cache->ContainsSpriteFramesWithName(shadow()));
}

// At rest after a winning spin every cell shows its evaluated symbol's colour (wilds by their
// reel's art) and the win-line marker shows the frame of the line on show.
TEST_F(GameMachineTest, TheFrameAtRestShowsTheEvaluatedGrid) {
    struct Look {
        const char* key;
        std::uint8_t r, g, b;
    };
    const std::vector<Look> looks = {{"0", 200, 0, 0},      {"1", 0, 200, 0},    {"2", 0, 0, 200},
                                     {"3", 200, 200, 0},    {"4", 200, 0, 200},  {"5", 0, 200, 200},
                                     {"6", 255, 128, 0},    {"7", 128, 0, 255},  {"8", 0, 128, 64},
                                     {"10", 128, 128, 128}, {"11", 128, 64, 0},  {"12", 64, 128, 255},
                                     {"13", 255, 64, 128},  {"14", 96, 96, 0},   {"15", 160, 220, 255},
                                     {"16", 255, 96, 32},   {"9f", 255, 40, 40}, {"9i", 40, 120, 255}};
    TestMachine* machine = load();
    script({{"threeFours", "effects", "threeFours", "effects", "loss"}});
    machine->SpinButtonAction();
    // A negative index means no line is on show yet; the loop stops at the first frame that shows
    // one.
    for (int i = 0; i < 2000 && machine->shownWinLine < 0; ++i) {
        frames(1);
    }
    ASSERT_GE(machine->shownWinLine, 0);
    ASSERT_TRUE(machine->lastSpinResult != nullptr);
    // shownWinLine is an index into the winning lines of this result, not a line number, so the id
    // has to be looked up.
    const int lineId = machine->lastSpinResult->winningLines[machine->shownWinLine].lineId;
    EXPECT_EQ(machine->winLineDisplay->GetFrame(), lineId + 1);
    readBack();
    // The picture is written only when the environment variable names a folder for it.
    if (const char* keep = std::getenv("GLH_SHELL_SHOTS")) {
        fs::create_directories(keep);
        engine::Image::writePng((fs::path(keep) / "GameMachineAtRest.png").string(),
                                testing_support::kShellWidth, testing_support::kShellHeight,
                                gl_.pixels().data(), true);
    }
    const std::vector<int> cells = grid(machine);
    const oxb::CustomReelTweener* reels = machine->reels();
    for (int cell = 0; cell < 20; ++cell) {
        // Cells run row by row across five reels, so cell 7 is on reel 2 in the second row.
        const int reel = cell % 5;
        const std::string key = reels->GetSymbolKeyForReel(reel, cells[static_cast<std::size_t>(cell)], 0);
        const auto look =
            std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return key == l.key; });
        // This must stop the test, since the iterator is dereferenced below. The table has no key
        // 9 because wilds resolve to 10, 9f or 9i.
        ASSERT_NE(look, looks.end()) << key;
        const engine::Point at = reels->GetPositionOfSymbol(cell);
        // Off the centre, clear of the line through it and of the box round it.
        const testing_support::Rgba pixel = designPixel(at.x + 9.0f, at.y + 9.0f);
        EXPECT_TRUE(testing_support::rgbNear(pixel, look->r, look->g, look->b, 6))
            << "cell " << cell << " key " << key << " shows " << testing_support::describe(pixel);
    }
}

}  // namespace
}  // namespace machines_test
