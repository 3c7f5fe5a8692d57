// End to end, headless: the host plays the fixture machine of a documents folder from a script, ten
// taps on the spin button and then a long press; and a machine it cannot play ends the run.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/host/HostOptions.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/Image.h"
#include "tests/slots_gl/ReelTestSupport.h"
#include "tests/support/AssetgenRun.h"
#include "tests/support/PackManifest.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;

// The fixture machine in documents/Fixture, and the skin's font in an app package made the way the
// build makes the game's.
class MachineRunTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path fixtures = fs::path(GLH_FIXTURES_DIR) / "slots";
        const fs::path machine = fs::path(documents_.path()) / "Fixture";
        fs::create_directories(machine);
        for (const auto& entry : fs::directory_iterator(fixtures / "Reels")) {
            if (entry.path().extension() != ".py") {
                fs::copy_file(entry.path(), machine / entry.path().filename());
            }
        }
        for (const char* file : {"SkinDefinition.json", "skin-hd.png", "skin-hd.json"}) {
            fs::copy_file(fixtures / "Skin" / file, machine / file);
        }
        const fs::path fonts = fs::path(documents_.path()) / "package";
        fs::create_directories(fonts);
        fs::copy_file(fs::path(GLH_DEJAVU_DIR) / "DejaVuSans.ttf", fonts / "BatmanForeverAlternate.ttf");
        package_ = documents_.file("package.zip");
        const std::string command = "python3 '" + std::string(GLH_REFERENCE_DIR) +
                                    "/../../tools/make_package.py' '" + fonts.string() + "' '" + package_ +
                                    "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        previousPackage_ = engine::FileUtils::packagePath();
        engine::FileUtils::setPackagePath(package_);
    }
    void TearDown() override { engine::FileUtils::setPackagePath(previousPackage_); }

    int runHost(const std::vector<std::string>& extra, std::string& errors) {
        std::vector<std::string> arguments = {"--headless", "--documents", documents_.path()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        host::GameHost gameHost(host::HostOptions::parse(arguments));
        std::ostringstream out;
        std::ostringstream err;
        const int code = gameHost.run(out, err);
        errors = err.str();
        return code;
    }

    // The grids of the history, in order: each entry's three rows of five ids.
    std::vector<std::vector<int>> loggedGrids() const {
        std::vector<std::vector<int>> grids;
        const std::string log = documents_.read("GAME_LOG");
        const std::regex entry("\n\\d\\d:\\d\\d:\\d\\d:((\n(\\d+, ){5}){3})");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), entry); it != std::sregex_iterator();
             ++it) {
            std::vector<int> grid;
            std::istringstream ids((*it)[1].str());
            std::string id;
            while (ids >> id) {
                grid.push_back(std::stoi(id));
            }
            grids.push_back(grid);
        }
        return grids;
    }

    testing_support::TempDocuments documents_;
    std::string package_;
    std::string previousPackage_;
};

// The symbol whose part or win-animation colour the pixel shows, -1 for anything else.
int symbolOfColour(const testing_support::Rgba& pixel) {
    const std::string key = reels_test::keyOfColour(pixel);
    if (key.rfind("win5/", 0) == 0) {
        return 5;
    }
    return key.empty() || !std::isdigit(static_cast<unsigned char>(key[0])) ? -1 : std::stoi(key);
}

}  // namespace

TEST_F(MachineRunTest, TapsSpinTheMachineTheScreenShowsTheLoggedGridAndALongPressStartsAutoSpin) {
    // The spin button sits at (420, 40) in design points: (840, 560) in window pixels, y down.
    std::ostringstream script;
    int frame = 120;  // once the loading transition has shown the machine
    for (int tap = 0; tap < 10; ++tap, frame += 250) {
        script << frame << " down 0 840 560\n" << frame + 2 << " up 0 840 560\n";
    }
    const int atRest = frame - 10;  // 240 frames after the tenth tap
    script << frame << " down 0 840 560\n" << frame + 90 << " up 0 840 560\n";
    documents_.write("script.txt", script.str());
    std::string errors;
    ASSERT_EQ(runHost({"--machine", "Fixture", "--coins", "1000000", "--seed", "7", "--script",
                       documents_.file("script.txt"), "--frames", std::to_string(frame + 2400),
                       "--screenshots", documents_.file("shots"), "--screenshot-every", "10"},
                      errors),
              0)
        << errors;

    const std::vector<std::vector<int>> grids = loggedGrids();
    ASSERT_GE(grids.size(), 10u);
    // Auto-spin waits for each result's cycle of win lines (twenty of them here, a second each).
    EXPECT_GE(grids.size(), 13u) << "auto-spin should go on without taps";
    char name[64];
    std::snprintf(name, sizeof name, "shots/frame_%06d.png", atRest);
    const std::string bytes = documents_.read(name);
    engine::Image shot;
    ASSERT_TRUE(shot.decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_EQ(shot.width(), 960);
    // Cell (reel c, row r) is centred at (150 + 40c, 230 - 40r) in design points; the sample sits a
    // little off the centre, clear of the win line drawn through it and of the box around it.
    const std::vector<int>& tenth = grids[9];
    for (int cell = 0; cell < 15; ++cell) {
        const int x = 2 * (150 + 40 * (cell % 5)) + 12;
        const int y = 640 - 2 * (230 - 40 * (cell / 5)) + 12;
        const std::uint8_t* p = &shot.pixels()[static_cast<std::size_t>((y * shot.width() + x) * 4)];
        const testing_support::Rgba pixel{p[0], p[1], p[2], 255};
        EXPECT_EQ(symbolOfColour(pixel), tenth[static_cast<std::size_t>(cell)])
            << "cell " << cell << " shows " << testing_support::describe(pixel);
    }
}

TEST_F(MachineRunTest, AMachineThatCannotBePlayedEndsTheRunWithItsReason) {
    struct Case {
        const char* machine;
        const char* reason;
    };
    for (const Case& c : {Case{"Missing", "cannot read"}, Case{"../Fixture", "not one path segment"}}) {
        SCOPED_TRACE(c.machine);
        std::string errors;
        EXPECT_EQ(runHost({"--machine", c.machine, "--frames", "200"}, errors), 2);
        EXPECT_NE(errors.find(std::string("machine ") + c.machine + " refused"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    }
}

TEST(HostOptions, MachineAndCoins) {
    const host::HostOptions plain = host::HostOptions::parse({});
    EXPECT_EQ(plain.machine, "");
    EXPECT_EQ(plain.coins, 10000);
    const host::HostOptions chosen =
        host::HostOptions::parse({"--machine", "Fixture", "--coins", "9000000000"});
    EXPECT_EQ(chosen.machine, "Fixture");
    EXPECT_EQ(chosen.coins, 9000000000LL);
    for (const char* bad : {"-1", "12x", "9223372036854775808"}) {
        EXPECT_NE(host::HostOptions::parse({"--coins", bad}).error, "") << bad;
        EXPECT_NE(host::HostOptions::parse({"--machine-type", bad}).error, "") << bad;
    }
    EXPECT_EQ(plain.machineType, -1);
    const host::HostOptions typed =
        host::HostOptions::parse({"--machine", "Fixture", "--machine-type", "1", "--sheets", "sheets"});
    EXPECT_EQ(typed.machineType, 1);
    EXPECT_EQ(typed.sheets, "sheets");
}

// A machine folder made by assetgen plays through the slot engine's skin loader: its skin's frames
// stand where its source puts them, and its buttons show their enabled looks.
TEST_F(MachineRunTest, AGeneratedMachineShowsItsSkinWhereItsSourceSaysAndItsButtonsEnabled) {
    const std::string machine = documents_.file("FruitMachine");
    // The shared symbol sheet goes into the machine folder, as its archive would be unpacked there.
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"sheet", testing_support::assetgenFixture("Symbols.json"), "--out", machine},
             {"machine", testing_support::assetgenFixture("FruitMachine.json"), "--out", documents_.path(),
              "--symbols", machine}}) {
        const auto result = testing_support::runAssetgen(command);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    std::string errors;
    ASSERT_EQ(runHost({"--machine", "FruitMachine", "--frames", "130", "--screenshots",
                       documents_.file("shots"), "--screenshot-every", "130"},
                      errors),
              0)
        << errors;
    auto decode = [](const std::string& bytes, engine::Image& image) {
        return image.decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    engine::Image shot;
    ASSERT_TRUE(decode(documents_.read("shots/frame_000130.png"), shot));
    ASSERT_EQ(shot.width(), 960);  // the HD sheet one to one
    engine::Image sheet;
    ASSERT_TRUE(decode(documents_.read("FruitMachine/FruitMachineSkin-hd.png"), sheet));
    auto rgb = [](const engine::Image& image, int x, int y) {
        const std::uint8_t* p = &image.pixels()[static_cast<std::size_t>((y * image.width() + x) * 4)];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };

    // The canvas is the design area: a centre in the source is a centre on screen, in points.
    const testing_support::PackManifest manifest(documents_.path());
    const testing_support::ManifestFrame background = manifest.frame("FruitMachineSkin/Frame");
    EXPECT_EQ(rgb(shot, background.probeX + 2, background.probeY + 2),
              (std::array<int, 3>{background.r, background.g, background.b}));
    struct Button {
        const char* name;
        int x, y;
    };
    for (const Button& button : {Button{"Spin", 420, 40}, Button{"BetUp", 100, 40}}) {
        // Which of the button's frames the screen shows: the one its pixels match best.
        int shown = -1;
        long fewest = -1;
        for (int state = 0; state < 3; ++state) {
            const testing_support::ManifestFrame frame =
                manifest.frame(std::string("FruitMachineSkin/") + button.name + "/0" + std::to_string(state));
            ASSERT_TRUE(frame.found) << button.name;
            const int left = 2 * button.x - frame.width / 2;
            const int top = 640 - 2 * button.y - frame.height / 2;
            long differences = 0;
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    differences += rgb(shot, left + x, top + y) != rgb(sheet, frame.x + x, frame.y + y);
                }
            }
            if (fewest < 0 || differences < fewest) {
                fewest = differences;
                shown = state;
            }
        }
        EXPECT_EQ(shown, 1) << button.name << ": the machine buttons' frames are disabled, enabled, held";
        EXPECT_LT(fewest, 50) << button.name;
    }
}
