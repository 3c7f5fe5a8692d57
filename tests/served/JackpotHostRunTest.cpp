// The progressive jackpot played by the real program headless: the jackpot machine from the served
// archives with the game's package, against the local server. Its information popup and meter; a
// bot taking a pot once the server's clock has passed the tier's limit, announced by the banner;
// five diamonds (the host script's test cheat) bringing the winner screen and the mini-game,
// scripted picks, and the win popup crediting the share the server is told of.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/served/ServedDataSupport.h"
#include "tests/support/HostShot.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PackManifest.h"
#include "tests/support/TempDocuments.h"

namespace {

constexpr long long kStart = 1700000000;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first frame each screen class came on top ("FRAME CLASS" lines of the screen log).
std::map<std::string, int> firstFrames(const std::string& log) {
    std::map<std::string, int> first;
    std::istringstream lines(log);
    int frame = 0;
    std::string screen;
    while (lines >> frame >> screen) {
        first.emplace(screen, frame);
    }
    return first;
}

// A tap at a design point, in the window's pixels (960 x 640, y down).
std::string tap(int frame, float x, float y) {
    const int wx = static_cast<int>(x * 2.0f);
    const int wy = static_cast<int>(640.0f - y * 2.0f);
    std::ostringstream line;
    line << frame << " down 0 " << wx << " " << wy << "\n"
         << frame + 1 << " up 0 " << wx << " " << wy << "\n";
    return line.str();
}

class JackpotHostRun : public testing::Test {
protected:
    // The colour of a frame's probe square, at a layout object's place, on the shot; or, where
    // something else lies over the probe, the sheet's own colour at a point (atX, atY) of the frame,
    // design points from its top left (y down).
    static bool shows(const testing_support::HostShot& shot, const std::string& frame, float x, float y,
                      float w, float h, float atX = -1, float atY = -1) {
        static const testing_support::PackManifest manifest(GLH_GAME_PACK_DIR);
        const testing_support::ManifestFrame art = manifest.frame(frame);
        EXPECT_TRUE(art.found) << frame;
        float px = 0, py = 0;
        testing_support::PackManifest::probeInDesign(art, x, y, w, h, px, py);
        std::array<int, 3> colour{art.r, art.g, art.b};
        if (atX >= 0) {
            px = x - w / 2 + atX;
            py = y + h / 2 - atY;
            colour = manifest.colourAt(art, static_cast<int>(atX * 2), static_cast<int>(atY * 2));
        }
        const testing_support::Rgba pixel = shot.atDesign(px, py);
        const bool near = testing_support::rgbNear(pixel, static_cast<std::uint8_t>(colour[0]),
                                                   static_cast<std::uint8_t>(colour[1]),
                                                   static_cast<std::uint8_t>(colour[2]), 8);
        EXPECT_TRUE(near) << frame << " shows " << testing_support::describe(pixel);
        return near;
    }
};

TEST_F(JackpotHostRun, TheMeterABotsWinAndAHitPlayedToItsPrize) {
    testing_support::LocalGameServer server;
    server.freezeClock(kStart);
    testing_support::TempDocuments folder;
    const std::string documents = folder.file("docs");
    for (const served_test::Archive& archive : served_test::archivesOf(served_test::machineConfig())) {
        ASSERT_TRUE(served_test::unpack(served_test::kFilesDir + "/" + archive.path,
                                        documents + "/" + archive.folder))
            << archive.row;
    }
    // A player with a game id and its key, as the game keeps them, so the server takes the hit and
    // the claim.
    std::filesystem::create_directories(documents);
    const std::string gameId = server.newPlayer();
    std::ofstream(documents + "/standardUserDefaults.json") << "{\"KE_ID_KEY\": \"" << gameId << "\"}";
    std::ofstream(documents + "/server-key.json")
        << "{\"host\": \"127.0.0.1\", \"key\": \"" << server.callerKey() << "\"}";
    // The information popup on the first frames, closed by the back key; the meter; a poll after a
    // jump of the clock (the server's has passed the limit by then); a spin with five diamonds; the
    // blocks of the mini-game tapped in order until it ends; the win popup's close button.
    std::string script =
        "180 screenshot info\n"
        "200 back\n"
        "300 screenshot meter\n"
        "400 clock +21\n"
        "390 screenshot nobanner\n"
        "445 screenshot banner\n"
        "700 cheat jackpot\n"
        "702 down 0 600 150\n706 move 0 600 300\n710 up 0 600 420\n";
    constexpr int kPicks = 1600;
    const float columns[] = {150, 195, 240, 285, 330};
    const float rows[] = {205, 155, 105};
    for (int i = 0; i < 15; ++i) {
        script += tap(kPicks + 12 * i, columns[i % 5], rows[i / 5]);
    }
    script += "1300 screenshot winner\n1480 screenshot game\n1700 screenshot board\n1800 screenshot win\n";
    script += tap(1850, 388, 258);
    script += "1900 screenshot after\n";
    constexpr int kFrames = 2400;
    folder.write("script.txt", script);
    const std::string shots = folder.file("shots");
    const std::string command =
        "GLH_PACKAGE=" GLH_GAME_PACKAGE " GLH_SERVER_URL=" + server.baseUrl() +
        " ASAN_OPTIONS=detect_leaks=0 " GLH_GAME_EXE
        " --headless --strict-assets --seed 61 --social none --coins 1000000 --clock-start " +
        std::to_string(kStart) + " --machine RUVIROZUV --sheets " + served_test::kDataDir +
        "/sheets --documents " + documents + " --frames " + std::to_string(kFrames) + " --screenshots " +
        shots + " --screenshot-every 50 --screen-log " + folder.file("screens.txt") + " --script " +
        folder.file("script.txt") + " >" + folder.file("out.txt") + " 2>&1";
    int status = -1;
    std::thread host([&] { status = std::system(command.c_str()); });
    // Once the meter has asked for the tiers, the server's clock passes every tier's hour.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (server.requests("JackpotBonus.updateJackpot").size() == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    server.advanceClock(3601);
    host.join();
    const std::string output = readText(folder.file("out.txt"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output.find("missing assets"), std::string::npos) << output;
    const std::map<std::string, int> first = firstFrames(readText(folder.file("screens.txt")));
    if (const char* keep = std::getenv("GLH_SHELL_SHOTS")) {
        std::filesystem::create_directories(std::string(keep) + "/JackpotHostRun");
        std::filesystem::copy(
            shots, std::string(keep) + "/JackpotHostRun",
            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    }

    // The screens in their order: the information first, the spin's celebration, then the hit's.
    for (const char* screen :
         {"JackpotInfoPopUp", "BigWinPopUp", "JackpotWinnerScreen", "JackpotMiniGame", "JackpotWinPopUp"}) {
        ASSERT_EQ(first.count(screen), 1u) << screen;
    }
    EXPECT_LT(first.at("JackpotInfoPopUp"), 100);
    EXPECT_LT(first.at("BigWinPopUp"), first.at("JackpotWinnerScreen"));
    EXPECT_LT(first.at("JackpotWinnerScreen"), first.at("JackpotMiniGame"));
    EXPECT_LT(first.at("JackpotMiniGame"), kPicks - 30) << "grown before the first pick";
    EXPECT_LT(first.at("JackpotMiniGame"), first.at("JackpotWinPopUp"));

    const auto shot = [&](const char* name) {
        return testing_support::HostShot(shots + "/" + name + ".png");
    };
    for (const char* name : {"info", "meter", "nobanner", "banner", "winner", "board", "win"}) {
        ASSERT_TRUE(shot(name).ok()) << name;
    }
    shows(shot("info"), "JackpotInfoPopUp_00/InfoPanel", 240, 160, 320, 230);
    // The meter's rim on its left, below the qualifying light that covers its corner, where the
    // pack lays the meter out.
    const Json::Value meterBg = [] {
        const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
        for (const Json::Value& entry : pack.root()["layouts"]["ProgressiveJackpot"]["objects"]) {
            if (entry["name"].asString() == "MeterBG")
                return entry;
        }
        return Json::Value();
    }();
    ASSERT_TRUE(meterBg.isObject());
    shows(shot("meter"), "ProgressiveJackpot_00/MeterBG", meterBg["x"].asFloat(), meterBg["y"].asFloat(),
          meterBg["w"].asFloat(), meterBg["h"].asFloat(), 2, meterBg["h"].asFloat() - 18);
    // The bot's win comes with the first poll after the server's clock passed the hour: the banner's
    // glowing band where it was not.
    float bandX = 0, bandY = 0;
    testing_support::PackManifest::probeInDesign(
        testing_support::PackManifest(GLH_GAME_PACK_DIR).frame("ProgressiveJackpot_00/AnnounceBg"), 435, 258,
        110, 36, bandX, bandY);
    EXPECT_FALSE(testing_support::rgbNear(
        shot("nobanner").atDesign(bandX, bandY), shot("banner").atDesign(bandX, bandY).r,
        shot("banner").atDesign(bandX, bandY).g, shot("banner").atDesign(bandX, bandY).b, 8));
    shows(shot("banner"), "ProgressiveJackpot_00/AnnounceBg", 435, 258, 110, 36);
    // The winner screen darkens the machine under its coins.
    const testing_support::Rgba lit = shot("meter").atDesign(428, 40);
    const testing_support::Rgba dimmed = shot("winner").atDesign(428, 40);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (lit.r + lit.g + lit.b) / 2)
        << testing_support::describe(dimmed);
    shows(shot("board"), "JackpotMiniGame_00/BoardBG", 240, 160, 300, 220);
    shows(shot("win"), "JackpotWinPopUp_00/WinBG", 240, 160, 320, 220);

    // The hit restarted its tier; the share went to the server, which now names the player its
    // winner; the popup's close credited it.
    ASSERT_EQ(server.paramsOf("JackpotBonus.resetJackpot").size(), 1u);
    const std::string tier = server.paramsOf("JackpotBonus.resetJackpot")[0][0].asString();
    const Json::Value claims = server.paramsOf("JackpotBonus.setJackpot");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0][0].asString(), gameId);
    EXPECT_EQ(claims[0][1].asString(), tier);
    const long long prize = claims[0][2].asInt64();
    EXPECT_GT(prize, 0);
    const Json::Value tiers =
        server.call("JackpotBonus.updateJackpot", Json::Value(Json::arrayValue))["result"];
    bool named = false;
    for (const char* key : {"tier1", "tier2", "tier3", "tier4"}) {
        named =
            named || (tiers[key]["userId"].asString() == gameId && tiers[key]["coins"].asInt64() == prize);
    }
    EXPECT_TRUE(named) << tiers.toStyledString();
    Json::Value settings;
    ASSERT_TRUE(Json::Reader().parse(readText(documents + "/standardUserDefaults.json"), settings));
    EXPECT_EQ(settings["USER_LOCAL_DATA_KEY"]["coins"].asInt64(),
              1000000 - settings["CoinsSpent"].asInt64() + settings["CoinsWon"].asInt64() + prize);
}

}  // namespace
