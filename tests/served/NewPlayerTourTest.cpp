// A new player's first minutes as make play shows them: the program, headless, with the game's
// own package against the local server of the built data, scripted by the play tour: the welcome
// popup, the tutorial's cover over the lobby with the first machine's tile above it, the first
// machine with the tutorial's pages over its level meter and then its tokens, and the first spin.
// Seeded, so each frame waits for the server's answers: the script's fixed frames then meet the
// same screens however loaded the machine is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/HostShot.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/TempDocuments.h"

namespace {

using testing_support::HostShot;

// Window pixels (origin top left) of the game's pack, as the tour shows them at 960 x 640.
struct Spot {
    int x, y;
};
constexpr Spot kCollect{390, 450};     // the welcome popup's button
constexpr Spot kLogin{850, 600};       // the lobby's login button, under the popups' covers
constexpr Spot kFirstTile{50, 330};    // CREATION's tile frame
constexpr Spot kSecondTile{360, 330};  // COOLDOWN's
constexpr Spot kMeter{520, 20};        // the HUD's level meter in a machine: its frame above the window
constexpr Spot kTokens{644, 36};       // the HUD's token display: its gem (the digits have clear gaps)
constexpr Spot kSpin{840, 560};        // the tutorial's spin button

int brightness(const testing_support::Rgba& pixel) {
    return pixel.r + pixel.g + pixel.b;
}

testing::AssertionResult bright(const HostShot& shot, Spot spot) {
    const testing_support::Rgba pixel = shot.at(spot.x, spot.y);
    if (brightness(pixel) > 250) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << spot.x << "," << spot.y << " is " << testing_support::describe(pixel);
}

testing::AssertionResult covered(const HostShot& shot, Spot spot) {
    const testing_support::Rgba pixel = shot.at(spot.x, spot.y);
    if (brightness(pixel) < 120) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << spot.x << "," << spot.y << " is " << testing_support::describe(pixel);
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(NewPlayerTour, WelcomeTutorialAndTheFirstMachineToTheFirstSpin) {
    testing_support::LocalGameServer server;
    ASSERT_TRUE(server.start());
    testing_support::TempDocuments documents;
    const std::string shots = documents.file("shots");
    const std::string command = "GLH_SERVER_URL=" + server.baseUrl() +
                                " GLH_PACKAGE=" GLH_GAME_PACKAGE " ASAN_OPTIONS=detect_leaks=0 " GLH_GAME_EXE
                                " --headless --seed 1 --frames 1600 --screenshot-every 20 --screenshots " +
                                shots + " --script " GLH_PLAY_TOUR " --documents " + documents.file("docs") +
                                " >" + documents.file("out.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readText(documents.file("out.txt"));

    auto shot = [&](int frame) {
        char name[64];
        std::snprintf(name, sizeof name, "/frame_%06d.png", frame);
        return HostShot(shots + name);
    };
    const HostShot welcome = shot(1000);
    const HostShot lobbyTutorial = shot(1060);
    const HostShot meterPage = shot(1220);
    const HostShot tokenPage = shot(1280);
    const HostShot spinPage = shot(1340);
    ASSERT_TRUE(welcome.ok() && lobbyTutorial.ok() && meterPage.ok() && tokenPage.ok() && spinPage.ok());
    EXPECT_TRUE(bright(welcome, kCollect));
    EXPECT_TRUE(covered(welcome, kLogin));
    EXPECT_TRUE(bright(lobbyTutorial, kFirstTile));
    EXPECT_TRUE(covered(lobbyTutorial, kSecondTile));
    EXPECT_TRUE(covered(lobbyTutorial, kLogin));
    EXPECT_TRUE(bright(meterPage, kMeter));
    EXPECT_TRUE(covered(meterPage, kTokens));
    EXPECT_TRUE(covered(tokenPage, kMeter));
    EXPECT_TRUE(bright(tokenPage, kTokens));
    EXPECT_TRUE(bright(spinPage, kSpin));
    // The spin button spun the first machine: its history holds the session and a grid.
    const std::string history = readText(documents.file("docs") + "/GAME_LOG");
    EXPECT_NE(history.find("Starting Session : CREATION"), std::string::npos) << history;
    EXPECT_NE(history.find(", \n"), std::string::npos) << history;
}

}  // namespace
