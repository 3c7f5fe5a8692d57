// `make play`'s own script, tools/play.sh, on this build: without a display it runs the headless
// tour, its clocks inside a tournament round's joins, and leaves its screenshots; with SDL's
// off-screen driver it takes the window path, which the test scripts with the tour's first 300
// frames (a window runs at 60 frames a second).

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PackManifest.h"
#include "tests/tour/TourRun.h"
#include "tests/tour/TourSpots.h"

namespace tour_test {
namespace {

testing::AssertionResult showsTheGameLogo(const testing_support::HostShot& shot) {
    // The splash's game logo, once faded in: the pack's own pixel at the logo's probe.
    const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
    return shows(shot, layoutSpot(pack, "SplashScreen", "OXB"));
}

TEST(MakePlay, RunsTheTourHeadlessAndInAnOffscreenWindow) {
    const std::string folder = testing_support::makeUniqueTempFolder("make-play");
    const std::vector<std::string> common{"GLH_SERVER_STATE=" + folder + "/state",
                                          "GLH_PACKAGE=" GLH_GAME_PACKAGE};

    // Headless: the script's own options and the tour; 300 frames are enough for the splash and
    // the loading.
    std::vector<std::string> headless = common;
    headless.push_back("GLH_PLAY_SHOTS=" + folder + "/shots");
    headless.push_back("GLH_PLAY_AUDIT=" + folder + "/layout-audit.jsonl");
    const long long before = static_cast<long long>(std::time(nullptr));
    const ProgramRun run =
        runProgram("/bin/bash", {GLH_PLAY_SCRIPT, GLH_BUILD_DIR, "--frames", "300"}, headless);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("the headless tour"), std::string::npos) << run.output;
    // Whatever the wall clock, the tour's clocks stand where a round takes joins, so its THEBATTLE
    // visit plays one: a server at that moment gives the round's end to the segment the tour's
    // player plays in, as it does only while joins are open.
    const std::string stand = "The tour's clocks stand at ";
    const std::size_t at = run.output.find(stand);
    ASSERT_NE(at, std::string::npos) << run.output;
    const long long moment = std::stoll(run.output.substr(at + stand.size()));
    EXPECT_GE(moment, before);
    testing_support::LocalGameServer server;
    server.freezeClock(moment);
    Json::Value params(Json::arrayValue);
    params.append("tour");
    params.append("seg_3");
    EXPECT_TRUE(server.call("Tournaments.getLobbyData", params)["result"]["data"].isMember("endTime"))
        << moment;
    EXPECT_TRUE(showsTheGameLogo(testing_support::HostShot(folder + "/shots/splash.png")));
    for (const char* frame : {"frame_000030.png", "frame_000300.png", "loading.png"}) {
        EXPECT_TRUE(fs::exists(folder + "/shots/" + frame)) << frame;
    }
    // The tour runs with the layout audit: a line for each drawn frame, in order, under its top screen.
    EXPECT_NE(run.output.find("layout audit: "), std::string::npos) << run.output;
    std::ifstream audit(folder + "/layout-audit.jsonl");
    std::vector<Json::Value> lines;
    for (std::string text; std::getline(audit, text);) {
        Json::Value line;
        std::istringstream in(text);
        Json::CharReaderBuilder reader;
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(reader, in, &line, &errors)) << errors;
        lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LT(lines[i - 1]["frame"].asInt(), lines[i]["frame"].asInt()) << i;
    }
    EXPECT_EQ(lines.back()["frame"].asInt(), 300);
    EXPECT_EQ(lines.back()["screen"].asString(), "KELoadingScreen");

    // In a window on the off-screen driver, from the user's documents folder (here the test's).
    std::vector<std::string> window = common;
    window.insert(window.end(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                 "GLH_DOCUMENTS=" + folder + "/docs"});
    const ProgramRun windowed = runProgram(
        "/bin/bash",
        {GLH_PLAY_SCRIPT, GLH_BUILD_DIR, "--frames", "300", "--script", GLH_TOUR_SCRIPT, "--screenshots",
         folder + "/window-shots", "--screenshot-every", "100000", "--screen-log", folder + "/screens.txt"},
        window);
    ASSERT_EQ(windowed.status, 0) << windowed.output;
    EXPECT_EQ(windowed.output.find("running headless"), std::string::npos) << windowed.output;
    const std::string screens = readText(folder + "/screens.txt");
    EXPECT_EQ(screens.find("1 SplashScreen\n"), 0u) << screens;
    EXPECT_NE(screens.find(" KELoadingScreen\n"), std::string::npos) << screens;
    EXPECT_TRUE(showsTheGameLogo(testing_support::HostShot(folder + "/window-shots/splash.png")));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tour_test
