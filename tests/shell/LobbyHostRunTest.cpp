// The lobby as a player meets it in the real program, headless, with the fixture package against
// the local server's configuration: through the splash, the loading and the login screen. A first
// run collects a new player's welcome (its tutorial cannot be left); the second, on the same
// documents and server, closes the starter pack and then drags the strip, lets it snap, scrolls
// with the right arrow, drags back and taps the playable tile, which opens its machine through the
// machine loading screen. Named screenshots are checked at sampled pixels: each tile's icon has a
// colour of its own, 310 window pixels from the next (155 design points).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/LocalGameServer.h"
#include "tests/support/PackManifest.h"
#include "tests/support/PythonReference.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/TempDocuments.h"

namespace {

using testing_support::describe;
using testing_support::HostShot;
using testing_support::rgbNear;

struct Colour {
    std::uint8_t r, g, b;
};
constexpr Colour kBackdrop{20, 40, 80};

// A served icon's own colour where the lobby shows it at y 110, just under the tile's title bar:
// its ground along the top, the picture's probe in the served pictures' manifest.
Colour iconColour(const char* machine) {
    const testing_support::PackManifest served(GLH_SERVED_PACK_DIR "/pictures");
    const Json::Value& colour = served.root()["pictures"][std::string("icons/") + machine + ".png"]["colour"];
    return {static_cast<std::uint8_t>(colour[0].asInt()), static_cast<std::uint8_t>(colour[1].asInt()),
            static_cast<std::uint8_t>(colour[2].asInt())};
}

class LobbyHostRunTest : public testing::Test {
protected:
    // One run of the program on the shared documents folder, in step with the server from the
    // moment given, so the script's frames meet the same screens however slow the machine; its
    // exit code.
    int run(const std::string& name, const std::string& script, int frames, long long at) {
        folder_.write(name + ".script", script);
        std::string lockstep;
        for (const std::string& argument : testing_support::lockstepArguments(server_, at)) {
            lockstep += " " + argument;
        }
        const std::string command =
            "GLH_SERVER_URL=" + server_.baseUrl() +
            " GLH_PACKAGE=" GLH_SHELL_PACKAGE " ASAN_OPTIONS=detect_leaks=0 " + GLH_GAME_EXE " --headless" +
            lockstep + " --documents " + folder_.file("docs") + " --frames " + std::to_string(frames) +
            " --script " + folder_.file(name + ".script") + " --screenshots " +
            folder_.file(name + "-shots") + " --screenshot-every 100 --screen-log " +
            folder_.file(name + ".screens") + " >" + folder_.file(name + ".out") + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The screen log's class names, and the frame each came on top.
    std::vector<std::string> screens(const std::string& name) const {
        std::vector<std::string> names;
        for (const std::string& line : testing_support::outputLines(folder_.read(name + ".screens"))) {
            names.push_back(line.substr(line.find(' ') + 1));
        }
        return names;
    }
    std::uint64_t frameOf(const std::string& name, const std::string& screen) const {
        for (const std::string& line : testing_support::outputLines(folder_.read(name + ".screens"))) {
            if (line.substr(line.find(' ') + 1) == screen)
                return std::stoull(line);
        }
        return 0;
    }
    HostShot shot(const std::string& name, const std::string& shotName) const {
        return HostShot(folder_.file(name + "-shots/" + shotName + ".png"));
    }
    static testing::AssertionResult shows(const HostShot& shot, int x, int y, Colour colour) {
        if (rgbNear(shot.at(x, y), colour.r, colour.g, colour.b, 8))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "at " << x << "," << y << ": " << describe(shot.at(x, y));
    }

    testing_support::LocalGameServer server_;
    testing_support::TempDocuments folder_;
};

// The login screen's later button at window (560, 440), the welcome's Collect at (480, 464); the
// right arrow at (930, 300); CREATION's tile, the only one ready to play, at (160, 280).
TEST_F(LobbyHostRunTest, DragSnapArrowAndATapOnAReadyTileOpenItsMachine) {
    ASSERT_TRUE(server_.start());
    const std::string throughLogin = "890 down 0 560 440\n890 up 0 560 440\n";
    ASSERT_EQ(run("first", throughLogin + "1000 down 0 480 464\n1001 up 0 480 464\n", 1100,
                  testing_support::kStillClock),
              0)
        << folder_.read("first.out");
    const std::vector<std::string> first = screens("first");
    ASSERT_GE(first.size(), 2u) << folder_.read("first.screens");
    EXPECT_EQ(std::vector<std::string>(first.end() - 2, first.end()),
              (std::vector<std::string>{"WelcomeScreen", "TutorialScreen"}));

    // Drag 60 design points left, let go, and the strip snaps onto the next tile.
    const std::string lobby =
        "1000 back\n"
        "1100 screenshot rest\n"
        "1110 down 0 480 300\n1112 move 0 460 300\n1114 move 0 420 300\n1116 move 0 360 300\n"
        "1118 screenshot mid-drag\n"
        "1120 up 0 360 300\n"
        "1200 screenshot snapped\n"
        "1210 down 0 930 300\n1211 up 0 930 300\n"
        "1300 screenshot arrow\n"
        "1310 down 0 120 300\n1312 move 0 300 300\n1314 move 0 600 300\n1316 move 0 880 300\n"
        "1318 up 0 880 300\n"
        "1490 screenshot home\n"
        "1500 down 0 160 280\n1501 up 0 160 280\n"
        "1520 screenshot machine-loading\n"
        "1700 screenshot machine\n";
    // A minute after the first start, which played 1100 frames.
    ASSERT_EQ(run("second", throughLogin + lobby, 1710, testing_support::kStillClock + 60), 0)
        << folder_.read("second.out");
    // The welcome was collected: only the starter pack comes over the lobby, then the machine
    // with its first bet popup.
    EXPECT_EQ(screens("second"),
              (std::vector<std::string>{"SplashScreen", "KELoadingScreen", "FBLoginScreen",
                                        "MachineSelectionScreen", "NPSPopUp", "MachineSelectionScreen",
                                        "ExpandingWildsMachine", "DefaultBetUIPopUp"}))
        << folder_.read("second.screens");
    EXPECT_GT(frameOf("second", "ExpandingWildsMachine"), 1500u);

    const HostShot rest = shot("second", "rest");
    const HostShot midDrag = shot("second", "mid-drag");
    const HostShot snapped = shot("second", "snapped");
    const HostShot arrow = shot("second", "arrow");
    const HostShot home = shot("second", "home");
    const HostShot loading = shot("second", "machine-loading");
    const HostShot machine = shot("second", "machine");
    ASSERT_TRUE(rest.ok() && midDrag.ok() && snapped.ok() && arrow.ok() && home.ok() && loading.ok() &&
                machine.ok());
    const Colour creation = iconColour("creation");
    const Colour coolDown = iconColour("cooldown");
    const Colour theBattle = iconColour("thebattle");
    const Colour ruvirozuv = iconColour("ruvirozuv");
    // At rest on the first tile; CREATION reaches to x 285, COOLDOWN starts at 345.
    EXPECT_TRUE(shows(rest, 200, 110, creation));
    EXPECT_TRUE(shows(rest, 470, 110, coolDown));
    // Mid-drag the strip follows the finger, 120 pixels: the gap between the two, then COOLDOWN.
    EXPECT_TRUE(shows(midDrag, 200, 110, kBackdrop));
    EXPECT_TRUE(shows(midDrag, 250, 110, coolDown));
    // Snapped one tile on, and the arrow one more.
    EXPECT_TRUE(shows(snapped, 160, 110, coolDown));
    EXPECT_TRUE(shows(snapped, 470, 110, theBattle));
    EXPECT_TRUE(shows(arrow, 160, 110, theBattle));
    EXPECT_TRUE(shows(arrow, 470, 110, ruvirozuv));
    EXPECT_TRUE(shows(home, 160, 110, creation));
    // The machine loading screen shows CREATION's icon on its backdrop; the machine comes with the
    // HUD in its machine form, whose home button is red (dimmed by the bet popup).
    EXPECT_TRUE(shows(loading, 480, 140, creation));
    EXPECT_TRUE(shows(loading, 480, 20, kBackdrop));
    const testing_support::Rgba homeButton = machine.at(50, 36);
    EXPECT_GT(homeButton.r, 2 * homeButton.g) << describe(homeButton);
    const testing_support::Rgba lobbyButton = rest.at(50, 36);
    EXPECT_LT(lobbyButton.r, 2 * lobbyButton.g) << describe(lobbyButton);
}

}  // namespace
