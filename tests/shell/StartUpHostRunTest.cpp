// The game as the host runs it: in this process, scripted, from the splash to the lobby with a
// background period on the way; and the real program, headless and in an off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/desktop/DesktopFacebookManager.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PythonReference.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/TempDocuments.h"

namespace {

using testing_support::describe;
using testing_support::HostShot;
using testing_support::rgbNear;
using testing_support::ShellHostRun;

class StartUpHostRunTest : public testing_support::ShellHostTest {
protected:
    static testing::AssertionResult near(const HostShot& shot, float x, float y, std::uint8_t r,
                                         std::uint8_t g, std::uint8_t b, int tolerance = 6) {
        if (rgbNear(shot.atDesign(x, y), r, g, b, tolerance)) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "at " << x << "," << y << ": " << describe(shot.atDesign(x, y));
    }
    // Runs the program; its exit code.
    static int runProgram(const std::string& arguments, const std::string& environment) {
        const std::string command = environment +
                                    " GLH_PACKAGE=" GLH_SHELL_PACKAGE " ASAN_OPTIONS=detect_leaks=0 " +
                                    GLH_GAME_EXE + " " + arguments + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The fixture's logos: KT blue at (200, 160), OXB yellow at (280, 160); the loading screen's meter
// orange from (190, 100); the login screen's later button orange at (280, 100), window pixels
// (560, 440). Loading runs against the local server, so the login screen's frame is a bound.
TEST_F(StartUpHostRunTest, SplashFadesThroughLoadingToTheLoginScreenAndItsLaterButtonBringsTheLobby) {
    // The new player's welcome popup comes over the lobby and is grown by frame 985.
    testing_support::LocalGameServer server;
    ASSERT_TRUE(server.start());
    setenv("GLH_SERVER_URL", server.baseUrl().c_str(), 1);
    struct UnsetServer {
        ~UnsetServer() { unsetenv("GLH_SERVER_URL"); }
    } unsetServer;
    ShellHostRun run("StartUp");
    // In step with the server: however slow the machine, the answers land in the same frames and
    // the server's time the game keeps does not run ahead of its own clock, so the lobby's
    // tournament tile asks only the once that loading makes.
    run.game().inStepWith(server).frames(1000).screenshotEvery(5).script(
        "890 down 0 560 440\n890 up 0 560 440\n"
        "990 background\n991 foreground\n");
    std::vector<std::string> journal;
    testing_support::CallJournal::SetListener(
        [&journal](const testing_support::CallJournal::Call& call) { journal.push_back(call.what); });
    // The in-house client's making and sessions, among the stand-ins' calls.
    testing_support::AnalyticsRecording analytics({false});
    analytics.setListener([&journal](const std::string& line) {
        for (const char* step : {"inhouse Initialize", "inhouse StartSession", "inhouse StopSession"}) {
            if (line.rfind(step, 0) == 0)
                journal.push_back(step);
        }
    });
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot opaque = run.shot(5);
    const HostShot halfOut = run.shot(50);
    const HostShot halfIn = run.shot(155);
    const HostShot fullIn = run.shot(200);
    const HostShot fading = run.shot(220);
    const HostShot loading = run.shot(300);
    const HostShot login = run.shot(885);
    const HostShot lobby = run.shot(985);
    ASSERT_TRUE(opaque.ok() && halfOut.ok() && halfIn.ok() && fullIn.ok() && fading.ok() && loading.ok() &&
                login.ok() && lobby.ok());
    EXPECT_TRUE(near(opaque, 200, 160, 0, 0, 192));  // alpha 0.96
    EXPECT_TRUE(near(opaque, 280, 160, 0, 0, 0));
    EXPECT_TRUE(near(halfOut, 200, 160, 0, 0, 102));  // alpha 0.51
    EXPECT_TRUE(near(halfIn, 200, 160, 0, 0, 0));
    EXPECT_TRUE(near(halfIn, 280, 160, 135, 135, 0));  // alpha 0.53
    EXPECT_TRUE(near(fullIn, 280, 160, 250, 250, 0));  // alpha 0.98
    // The transition's black fades in over the game logo from update 204.
    const std::uint8_t dimmed = fading.atDesign(280, 160).r;
    EXPECT_GT(dimmed, 20) << describe(fading.atDesign(280, 160));
    EXPECT_LT(dimmed, 200) << describe(fading.atDesign(280, 160));
    // The loading screen: the meter has started at its left end; the splash is gone.
    EXPECT_TRUE(near(loading, 191, 100, 255, 128, 0));
    EXPECT_TRUE(near(loading, 280, 160, 0, 0, 0));
    EXPECT_TRUE(near(login, 200, 100, 0, 255, 255));  // facebookButton
    EXPECT_TRUE(near(login, 280, 100, 255, 128, 0));  // MaybeLater
    EXPECT_TRUE(near(login, 200, 160, 0, 0, 0));      // the splash is gone
    // The lobby's backdrop after the later button's transition, dimmed to a fifth under the welcome
    // popup with its collect button.
    EXPECT_TRUE(near(lobby, 280, 100, 4, 8, 16, 3));
    EXPECT_TRUE(near(lobby, 240, 88, 0, 180, 90));
    EXPECT_EQ(server.requests("GameData.getMachineConfig").size(), 1u);
    // Loading has completed: the background scheduled the notifications of the server's sheet.
    const std::vector<std::string> scheduled =
        testing_support::outputLines(run.document("LocalNotifications.log"));
    const std::vector<std::string> expectedNotifications = {
        R"({"message":"Your free coins are waiting in Glimmerhall!","method":"SetLocalNotificationForFreshInstallWithTimeRemaining","seconds":900})",
        R"({"end":3,"key":"20","message":"We miss you! Come back for free coins.","method":"SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate","start":2})",
        R"({"end":7,"key":"40","message":"It has been a while. Free coins inside!","method":"SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate","start":4})",
    };
    ASSERT_GE(scheduled.size(), expectedNotifications.size()) << run.document("LocalNotifications.log");
    EXPECT_EQ(std::vector<std::string>(scheduled.begin(), scheduled.begin() + 3), expectedNotifications);
    // The daily bonus's delay counts from the server's clock: only its key is compared.
    for (std::size_t i = 3; i < scheduled.size(); ++i) {
        EXPECT_NE(scheduled[i].find(R"("key":"DAILY_BONUS_KEY")"), std::string::npos) << scheduled[i];
    }
    // The finished loading asked the social network for the invitable friends.
    const auto asked = desktop::DesktopFacebookManager::callNames();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "PopulateInvitableFriendsDetails"), asked.end());
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "inhouse Initialize",
                           "KELoadingStub::SetDeploymentMode 1",
                           "KELoadingStub::ApplicationDidFinishLaunching",
                           "inhouse StartSession",
                           "KELoadingStub::LoadGame",
                           "KEInAppManager::Initialize 1 com.kestrane 1 1",
                           // The player's id: the client's session again under it.
                           "inhouse StopSession",
                           "inhouse StartSession",
                           "KEInAppManager::LoadProducts",
                           "TournamentsManager::GetLobbyData",
                           "LTEventManager::InitWithPlatform android 0.1.0",
                           "KELoadingStub::ApplicationDidEnterBackground",
                           "inhouse StopSession",
                           "KELoadingStub::ApplicationWillEnterForeground",
                           "inhouse StartSession",
                       }));
}

TEST_F(StartUpHostRunTest, TheProgramRunsTheGameHeadlessAndInAnOffscreenWindow) {
    testing_support::TempDocuments documents;
    documents.write("tour.txt", "300 down 0 560 440\n300 up 0 560 440\n");
    const std::string shots = documents.file("shots");
    ASSERT_EQ(runProgram("--headless --frames 400 --screenshots " + shots + " --script " +
                             documents.file("tour.txt") + " --documents " + documents.file("docs"),
                         ""),
              0);
    const HostShot first(shots + "/frame_000060.png");
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(rgbNear(first.atDesign(200, 160), 0, 0, 80, 8)) << describe(first.atDesign(200, 160));
    EXPECT_TRUE(std::filesystem::exists(shots + "/frame_000400.png"));

    EXPECT_EQ(runProgram("--frames 30 --documents " + documents.file("docs2"),
                         "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy"),
              0);
}

}  // namespace
