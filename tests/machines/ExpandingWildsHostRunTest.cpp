// End to end: the program itself, headless, opens the fixture as CREATION and as COOLDOWN in the
// expanding-wilds class, with a seed (found here) whose first spin lands a wild on reel 2 only; its
// screenshots show the fire bird over reel 2, then the result with the drawn symbols.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Random.h"
#include "studio/slots/ReelStopGenerator.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/TempDocuments.h"

namespace machines_test {
namespace {

using testing_support::HostShot;

constexpr int kWild = 9;
constexpr int kFreeSpin = 10;
constexpr int kFireReel = 1;
constexpr int kIceReel = 3;
constexpr int kSwipeFrame = 480;  // once the default-bet notice has gone
constexpr int kFrames = 900;
constexpr int kShotEvery = 5;

// The fixture's strips, as "SymbolDefinition.json" gives them.
std::vector<std::vector<int>> fixtureStrips() {
    std::vector<std::vector<int>> strips;
    engine::Dictionary* definition =
        testing_support::parseObject(readText(fixtureDir() / "Game" / "SymbolDefinition.json"));
    for (const engine::Object* reel : *static_cast<engine::Array*>(definition->objectForKey("Reels"))) {
        std::vector<int> strip;
        for (const engine::Object* id : *static_cast<const engine::Array*>(reel)) {
            strip.push_back(static_cast<const engine::String*>(id)->intValue());
        }
        strips.push_back(strip);
    }
    return strips;
}

// The first spin's grid for a seed of the host's --seed: the spin stream as the slot engine seeds
// it, one draw per reel, each reel showing four places from its stop.
std::vector<int> firstGrid(std::uint32_t seed, const std::vector<std::vector<int>>& strips) {
    engine::Random::Mt19937 stream;
    stream.seed(seed);
    stream.discard(kestrane::ReelStopGenerator::kDiscardedAfterSeeding);
    std::vector<int> grid(20);
    for (std::size_t reel = 0; reel < 5; ++reel) {
        const std::vector<int>& strip = strips[reel];
        const int stop = kestrane::DrawInRangeByRemainder([&stream] { return stream.next(); }, 0,
                                                          static_cast<std::int32_t>(strip.size()) - 1);
        for (std::size_t row = 0; row < 4; ++row) {
            grid[row * 5 + reel] = strip[(static_cast<std::size_t>(stop) + row) % strip.size()];
        }
    }
    return grid;
}

bool hasId(const std::vector<int>& grid, int reel, int id) {
    for (int row = 0; row < 4; ++row) {
        if (grid[static_cast<std::size_t>(row * 5 + reel)] == id) {
            return true;
        }
    }
    return false;
}

// The window rectangle of reel 2, with a margin for the animation's overhang.
constexpr int kReelLeft = 330, kReelRight = 450, kReelTop = 80, kReelBottom = 470;

// Pixels of reel 2's rectangle that show a frame of the fire wild's animation (start, bird,
// explosion, loop; or the bird only), each frame a flat shade of its own.
int flamePixels(const HostShot& shot, bool birdOnly = false) {
    using Shades = std::vector<std::array<int, 3>>;
    auto shadesOf = [](const std::vector<std::pair<std::array<int, 3>, int>>& animations) {
        Shades all;
        for (const auto& [base, frames] : animations) {
            for (int i = 0; i < frames; ++i) {
                all.push_back({std::min(255, base[0] + 20 * i), std::min(255, base[1] + 20 * i),
                               std::min(255, base[2] + 20 * i)});
            }
        }
        return all;
    };
    static const Shades fire =
        shadesOf({{{255, 90, 0}, 4}, {{255, 200, 0}, 4}, {{255, 40, 0}, 4}, {{255, 120, 40}, 2}});
    static const Shades bird = shadesOf({{{255, 200, 0}, 4}});
    const Shades& shades = birdOnly ? bird : fire;
    int count = 0;
    for (int y = kReelTop; y < kReelBottom; y += 2) {
        for (int x = kReelLeft; x < kReelRight; x += 2) {
            const testing_support::Rgba pixel = shot.at(x, y);
            for (const auto& shade : shades) {
                if (testing_support::rgbNear(pixel, static_cast<std::uint8_t>(shade[0]),
                                             static_cast<std::uint8_t>(shade[1]),
                                             static_cast<std::uint8_t>(shade[2]), 2)) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// The first grid the history logged: four rows of five ids.
std::vector<int> loggedGrid(const std::string& log) {
    std::vector<int> grid;
    const std::regex entry("\n\\d\\d:\\d\\d:\\d\\d:((\n(\\d+, ){5}){4})");
    std::smatch match;
    if (std::regex_search(log, match, entry)) {
        std::istringstream ids(match[1].str());
        std::string id;
        while (ids >> id) {
            grid.push_back(std::stoi(id));
        }
    }
    return grid;
}

class ExpandingWildsHostRunTest : public testing::TestWithParam<const char*> {};

TEST_P(ExpandingWildsHostRunTest, TheProgramPlaysTheBirdOverReelTwoAndThenTheDrawnResult) {
    const std::string machine = GetParam();
    const std::vector<std::vector<int>> strips = fixtureStrips();
    std::uint32_t seed = 0;
    std::vector<int> expected;
    for (std::uint32_t candidate = 1; candidate < 5000 && expected.empty(); ++candidate) {
        const std::vector<int> grid = firstGrid(candidate, strips);
        int freeSpins = 0;
        for (int id : grid) {
            freeSpins += id == kFreeSpin ? 1 : 0;
        }
        if (hasId(grid, kFireReel, kWild) && !hasId(grid, kIceReel, kWild) && freeSpins < 4) {
            seed = candidate;
            expected = grid;
        }
    }
    ASSERT_FALSE(expected.empty());

    testing_support::TempDocuments documents;
    const fs::path folder = documents.path();
    fs::copy(fixtureDir() / "Game", folder / machine, fs::copy_options::recursive);
    for (const char* shared : {"SymbolsAndAnimations", "WildAnimation"}) {
        fs::copy(fixtureDir() / shared, folder / shared, fs::copy_options::recursive);
    }
    // The host's display is HD: it reads the wild sheets' pictures under their HD names, as the
    // served art has them.
    for (const auto& entry : fs::directory_iterator(folder / "WildAnimation")) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".png" && stem.find("-hd") == std::string::npos) {
            fs::copy_file(entry.path(), entry.path().parent_path() / (stem + "-hd.png"));
        }
    }
    documents.write("script.txt", std::to_string(kSwipeFrame) + " down 0 600 150\n" +
                                      std::to_string(kSwipeFrame + 4) + " move 0 600 300\n" +
                                      std::to_string(kSwipeFrame + 8) + " up 0 600 420\n");
    const std::string sheets = (fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json").string();
    const std::string command = "GLH_PACKAGE=" GLH_SHELL_PACKAGE " ASAN_OPTIONS=detect_leaks=0 " GLH_GAME_EXE
                                " --headless --documents '" +
                                documents.path() + "' --machine " + machine + " --sheets '" + sheets +
                                "' --coins 50000 --seed " + std::to_string(seed) + " --script '" +
                                documents.file("script.txt") + "' --frames " + std::to_string(kFrames) +
                                " --screenshots '" + documents.file("shots") + "' --screenshot-every " +
                                std::to_string(kShotEvery) + " > '" + documents.file("out.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << documents.read("out.txt");
    // The seed did what it was chosen for.
    ASSERT_EQ(loggedGrid(documents.read("GAME_LOG")), expected);

    auto shot = [&](int frame) {
        char name[64];
        std::snprintf(name, sizeof name, "shots/frame_%06d.png", frame);
        return HostShot(documents.file(name));
    };
    if (const char* keep = std::getenv("GLH_SHELL_SHOTS")) {
        std::error_code failed;
        const fs::path target = fs::path(keep) / ("ExpandingWilds" + machine);
        fs::create_directories(target, failed);
        fs::copy(documents.file("shots"), target,
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive, failed);
    }
    int firstFlame = -1;
    int lastFlame = -1;
    int birdFrames = 0;
    for (int frame = kSwipeFrame; frame <= kFrames; frame += kShotEvery) {
        const HostShot picture = shot(frame);
        ASSERT_TRUE(picture.ok()) << frame;
        if (flamePixels(picture) > 200) {
            firstFlame = firstFlame < 0 ? frame : firstFlame;
            lastFlame = frame;
        }
        birdFrames += flamePixels(picture, true) > 200 ? 1 : 0;
    }
    ASSERT_GT(firstFlame, kSwipeFrame) << "no fire over reel 2";
    EXPECT_GT(birdFrames, 0) << "no bird over reel 2";
    // The result, the fire's loop still over reel 2: the other reels show what was drawn (the
    // expanded column is the evaluation's only), and reel 2 is no column of wilds.
    const HostShot result = shot(lastFlame);
    for (int cell = 0; cell < 20; ++cell) {
        const int reel = cell % 5;
        const int row = cell / 5;
        const int id = expected[static_cast<std::size_t>(cell)];
        const int x = 300 + 90 * reel;
        const int y = 140 + 90 * row;
        if (reel == kFireReel) {
            EXPECT_FALSE(testing_support::rgbNear(result.at(x + 18, y + 18), 255, 40, 40, 8))
                << "row " << row;
            continue;
        }
        if (id == kWild) {
            continue;  // each reel's wild has a look of its own
        }
        const std::array<std::uint8_t, 3> look = symbolLooks().at(std::to_string(id));
        // Two samples off the cell's centre, clear of a win line through it.
        const bool shows =
            testing_support::rgbNear(result.at(x + 18, y + 18), look[0], look[1], look[2], 8) ||
            testing_support::rgbNear(result.at(x - 18, y + 18), look[0], look[1], look[2], 8);
        EXPECT_TRUE(shows) << "cell " << cell << " id " << id << " shows "
                           << testing_support::describe(result.at(x + 18, y + 18));
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, ExpandingWildsHostRunTest, testing::Values("CREATION", "COOLDOWN"));

}  // namespace
}  // namespace machines_test
