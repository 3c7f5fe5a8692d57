// The real program with the game's own package, headless (and once in an off-screen window),
// loading from the real local server: what the player meets on a first and a second start, with
// a cached login token, without a network, with a failing server, in maintenance and after an
// absence. Each test has its own documents and server state; the screen log, the server's request
// log, the printed lines and the screenshots are what the tests read. Frames in the scripts leave
// room for a slow machine: loading takes as many frames as the server makes it wait.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "LMREngine/Utils/LMRUserDefaults.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PackManifest.h"
#include "tests/support/PythonReference.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;
using testing_support::describe;
using testing_support::HostShot;
using testing_support::LocalGameServer;
using testing_support::rgbNear;

// The game program as a child process, its standard output read through a pipe.
class GameProgram {
public:
    GameProgram(const LocalGameServer& server, const testing_support::TempDocuments& folder,
                std::vector<std::string> arguments, std::vector<std::string> environment = {})
        : folder_(folder) {
        int out[2];
        if (pipe(out) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        environment.push_back("GLH_SERVER_URL=" + server.baseUrl());
        // A signed-in player's club is the same server's, its writes signed with the server's key.
        environment.push_back("GLH_CLUB_KEY_FILE=" + server.clubKeyFile());
        // Its login tokens signed with the key the server checks them with.
        environment.push_back("GLH_SOCIAL_KEY_FILE=" + server.socialKeyFile());
        environment.push_back("GLH_PACKAGE=" GLH_GAME_PACKAGE);
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        const std::string errors = folder.file("stderr.txt");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            std::FILE* err = std::fopen(errors.c_str(), "w");
            if (err != nullptr)
                dup2(fileno(err), STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            for (std::string& variable : environment) putenv(variable.data());
            std::vector<char*> argv{const_cast<char*>(GLH_GAME_EXE)};
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        output_ = out[0];
    }
    ~GameProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            close(output_);
    }

    // Reads output until a line holds the text; false when the program ends or the time runs out.
    bool waitForLine(const std::string& text, int timeoutMs = 60000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            const std::string line = testing_support::readOutputLine(output_, 1000);
            if (!line.empty()) {
                lines_.push_back(line);
                if (line.find(text) != std::string::npos)
                    return true;
            } else if (exited()) {
                return false;
            }
        }
        return false;
    }
    // Waits for the end (at most a few minutes); the exit code, -1 when it did not end well.
    int finish() {
        while (true) {
            const std::string line = testing_support::readOutputLine(output_, 2000);
            if (!line.empty()) {
                lines_.push_back(line);
            } else if (exited()) {
                break;
            }
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string errors() const { return folder_.read("stderr.txt"); }

private:
    bool exited() {
        if (pid_ <= 0)
            return true;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            // What is still in the pipe.
            for (std::string line; !(line = testing_support::readOutputLine(output_, 200)).empty();) {
                lines_.push_back(line);
            }
            return true;
        }
        return false;
    }

    const testing_support::TempDocuments& folder_;
    pid_t pid_ = -1;
    int output_ = -1;
    int status_ = 0;
    std::vector<std::string> lines_;
};

class ProgramStartUpTest : public testing::Test {
protected:
    // A headless run: the documents folder `docs`, the screen log, screenshots every 10 frames.
    std::vector<std::string> headless(const std::string& docs, const std::string& script, int frames,
                                      const std::string& untilScreen) {
        folder_.write(docs + ".script", script);
        std::vector<std::string> arguments{"--headless",
                                           "--documents",
                                           folder_.file(docs),
                                           "--frames",
                                           std::to_string(frames),
                                           "--screen-log",
                                           folder_.file(docs + ".screens"),
                                           "--script",
                                           folder_.file(docs + ".script"),
                                           "--screenshots",
                                           folder_.file(docs + "-shots"),
                                           "--screenshot-every",
                                           "10"};
        if (!untilScreen.empty()) {
            arguments.insert(arguments.end(), {"--until-screen", untilScreen});
        }
        return arguments;
    }
    // The screen log's class names in order, and the frame of each.
    std::vector<std::string> screens(const std::string& docs) const {
        std::vector<std::string> names;
        for (const std::string& line : testing_support::outputLines(folder_.read(docs + ".screens"))) {
            names.push_back(line.substr(line.find(' ') + 1));
        }
        return names;
    }
    std::uint64_t frameOf(const std::string& docs, const std::string& screen, std::size_t nth = 1) const {
        for (const std::string& line : testing_support::outputLines(folder_.read(docs + ".screens"))) {
            if (line.substr(line.find(' ') + 1) == screen && --nth == 0)
                return std::stoull(line);
        }
        return 0;
    }
    HostShot shot(const std::string& docs, std::uint64_t frame) const {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06llu.png", static_cast<unsigned long long>(frame));
        return HostShot(folder_.file(docs + "-shots") + name);
    }
    std::string storedSetting(const std::string& docs, const std::string& key) const {
        Json::Value settings;
        std::ifstream(folder_.file(docs + "/" + lumora::LMRUserDefaults::kFileName)) >> settings;
        return settings.isObject() ? settings[key].asString() : std::string();
    }
    // JSON-RPC calls as "Method(type,type,...)", oldest first.
    static std::vector<std::string> calls(const LocalGameServer& server) {
        std::vector<std::string> methods;
        for (const Json::Value& request : server.requests()) {
            const std::string method = request["method"].asString();
            if (method.empty())
                continue;
            std::string text = method + "(";
            for (const Json::Value& type : request["paramTypes"]) text += type.asString() + ",";
            if (text.back() == ',')
                text.pop_back();
            methods.push_back(text + ")");
        }
        return methods;
    }
    static std::size_t count(const LocalGameServer& server, const std::string& method) {
        return server.requests(method).size();
    }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    testing_support::TempDocuments folder_;
};

// A tap in window pixels: the login screen's later button is at (480, 500), the popups' button at
// (480, 440).
std::string tapAt(int frame, int x, int y) {
    return std::to_string(frame) + " down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " up 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

const std::vector<std::string> kLoadingCalls = {
    "User.getGameId(string,string,string,string,string,null)",
    "GameData.getGameConfig(number,string,number,null)",
    "User.setRewardPoints(number,number,null)",
    "GameData.getGameData(number,string,number,null)",
    "User.getServerTime(null)",
    "User.getData(number,null)",
    "GameData.getMachineConfig(string,string,number,string,number,null)",
};

// The loading's calls: every call up to the machine configuration but the record's first save,
// which runs beside the steps.
std::vector<std::string> loadingCallsOf(const std::vector<std::string>& calls) {
    std::vector<std::string> loading;
    for (const std::string& call : calls) {
        if (call.rfind("User.setData(", 0) == 0)
            continue;
        loading.push_back(call);
        if (call.rfind("GameData.getMachineConfig(", 0) == 0)
            break;
    }
    return loading;
}

TEST_F(ProgramStartUpTest, AGuestLoadsToTheLoginPromptThenTheLobbyAndComesBackAsTheSamePlayer) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    // The later button is tapped long after the login prompt can have come; the run ends with
    // the lobby's first frame.
    GameProgram first(server, folder_,
                      headless("docs", tapAt(1500, 480, 500), 4000, "MachineSelectionScreen"));
    ASSERT_EQ(first.finish(), 0) << first.errors();
    EXPECT_EQ(screens("docs"), (std::vector<std::string>{"SplashScreen", "KELoadingScreen", "FBLoginScreen",
                                                         "MachineSelectionScreen"}));
    EXPECT_EQ(frameOf("docs", "MachineSelectionScreen") > 1501, true);
    EXPECT_EQ(loadingCallsOf(calls(server)), kLoadingCalls);
    const std::string playerId = storedSetting("docs", "USER_ID_KEY");
    EXPECT_FALSE(playerId.empty());

    // The bar under way, 70 frames into the loading: the meter from its left end, its frame still
    // at the right, each as the pack's own sheet pixels there.
    const std::uint64_t loading = frameOf("docs", "KELoadingScreen");
    ASSERT_GT(loading, 0u);
    const HostShot underWay = shot("docs", (loading + 70) / 10 * 10);
    ASSERT_TRUE(underWay.ok());
    const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
    const auto filled =
        pack.objectColour("LoadingScreen", "LoadingMeter", "LoadingScreen_00/LoadingMeter", 95, 90);
    const auto empty = pack.objectColour("LoadingScreen", "LoadingMeterFrame",
                                         "LoadingScreen_00/LoadingMeterFrame", 350, 90);
    ASSERT_GE(filled[0], 0);
    ASSERT_GE(empty[0], 0);
    EXPECT_TRUE(rgbNear(underWay.at(190, 460), filled[0], filled[1], filled[2], 8))
        << describe(underWay.at(190, 460));
    EXPECT_TRUE(rgbNear(underWay.at(700, 460), empty[0], empty[1], empty[2], 8))
        << describe(underWay.at(700, 460));

    // A second start on the same documents and server: no new game id, the same player.
    server.clearRequests();
    GameProgram second(server, folder_,
                       headless("docs", tapAt(1500, 480, 500), 4000, "MachineSelectionScreen"));
    ASSERT_EQ(second.finish(), 0) << second.errors();
    EXPECT_EQ(count(server, "User.getGameId"), 0u);
    EXPECT_EQ(storedSetting("docs", "USER_ID_KEY"), playerId);
    const Json::Value records = server.paramsOf("User.getData");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0][0].asString(), playerId);
    EXPECT_EQ(screens("docs").back(), "MachineSelectionScreen");
}

TEST_F(ProgramStartUpTest, ACachedLoginTokenGoesFromTheSplashStraightToTheLobby) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    std::vector<std::string> arguments = headless("docs", "", 4000, "MachineSelectionScreen");
    arguments.insert(arguments.end(), {"--social", "token", "--startup-report", folder_.file("report.json")});
    GameProgram program(server, folder_, arguments);
    ASSERT_EQ(program.finish(), 0) << program.errors();
    EXPECT_EQ(screens("docs"),
              (std::vector<std::string>{"SplashScreen", "KELoadingScreen", "MachineSelectionScreen"}));
    EXPECT_EQ(loadingCallsOf(calls(server)), kLoadingCalls);

    // The report: the splash hands over at update 204, every main loading step starts and ends
    // in order, the bar's holds, the lobby's first frame ends the run.
    Json::Value report;
    std::ifstream(folder_.file("report.json")) >> report;
    ASSERT_TRUE(report.isObject()) << folder_.read("report.json");
    EXPECT_TRUE(report["untilReached"].asBool());
    std::vector<std::string> marks;
    std::vector<std::pair<std::string, std::uint64_t>> bars;  // held / moving, frame
    std::uint64_t loadingAt = 0, handOverAt = 0;
    int lastStep = 0;
    for (const Json::Value& mark : report["marks"]) {
        const std::string kind = mark["kind"].asString();
        const std::string what = mark["what"].asString();
        if (kind == "step" && what.rfind("KELoadingEvents::BasicLoading ", 0) == 0 &&
            mark["point"] == "end") {
            const int step = std::stoi(what.substr(what.rfind(' ') + 1));
            EXPECT_EQ(step, lastStep + 1) << what;
            lastStep = step;
        } else if (kind == "bar") {
            bars.emplace_back(mark["point"].asString(), mark["frame"].asUInt64());
        } else if (kind != "step") {
            marks.push_back(kind + " " + what + " " + mark["point"].asString() + " " +
                            mark["frame"].asString());
        }
        if (kind == "screen" && what == "KELoadingScreen")
            loadingAt = mark["frame"].asUInt64();
        if (kind == "transition" && what == "MachineSelectionScreen")
            handOverAt = mark["frame"].asUInt64();
    }
    // The bar's holds, as many as the server's answers make: each one ends, all while the loading
    // screen shows.
    ASSERT_EQ(bars.size() % 2, 0u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].first, i % 2 == 0 ? "held" : "moving") << i;
        EXPECT_GT(bars[i].second, loadingAt) << i;
        EXPECT_LE(bars[i].second, handOverAt) << i;
    }
    EXPECT_EQ(lastStep, 23);
    ASSERT_GE(marks.size(), 5u);
    EXPECT_EQ(marks[0], "launch  start 0");
    EXPECT_EQ(marks[2], "screen SplashScreen  1");
    EXPECT_EQ(marks[3], "transition KELoadingScreen start 204");
    EXPECT_EQ(marks[4], "handover SplashScreen  204");
    EXPECT_EQ(marks.back(),
              "first-frame MachineSelectionScreen  " + std::to_string(report["frames"].asUInt64()));
}

// Offline from the first frame: the connection-lost popup over the splash, and again over the
// loading screen once the transition that swept it away is over; online again, the popup goes and
// the loading goes on to the login prompt.
TEST_F(ProgramStartUpTest, WithoutANetworkTheConnectionLostPopupComesAndTheLoadingWaitsForIt) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    GameProgram program(server, folder_, headless("docs", "1 offline\n400 online\n", 4000, "FBLoginScreen"));
    ASSERT_EQ(program.finish(), 0) << program.errors();
    EXPECT_EQ(screens("docs"),
              (std::vector<std::string>{"SplashScreen", "NoNetworkScreen", "KELoadingScreen",
                                        "NoNetworkScreen", "KELoadingScreen", "FBLoginScreen"}));
    EXPECT_LT(frameOf("docs", "NoNetworkScreen", 2), 300u);
    EXPECT_GT(frameOf("docs", "KELoadingScreen", 2), 400u);
    EXPECT_GT(frameOf("docs", "FBLoginScreen"), 400u);
    // Its button and its frame's yellow over the dimmed splash, then over the loading screen.
    for (const std::uint64_t frame : {100u, 350u}) {
        SCOPED_TRACE(frame);
        const HostShot popup = shot("docs", frame);
        ASSERT_TRUE(popup.ok());
        const auto button =
            testing_support::PackManifest(GLH_GAME_PACK_DIR)
                .objectColour("NoNetworkScreen", "OkButton", "NoNetworkScreen_00/OkButton", 197, 113);
        EXPECT_TRUE(rgbNear(popup.at(395, 415), button[0], button[1], button[2], 8))
            << describe(popup.at(395, 415));
        // The frame's left rim (the shared frame's "solid4", 39 points in), tinted yellow: red and
        // green alike, no blue.
        const testing_support::Rgba rim = popup.at(78, 300);
        EXPECT_TRUE(rim.r > 100 && std::abs(rim.r - rim.g) <= 8 && rim.b <= 16) << describe(rim);
    }
    EXPECT_EQ(loadingCallsOf(calls(server)), kLoadingCalls);
}

// Three failed configuration sheets: the retry popup over the loading screen, nothing more asked
// until its button is tapped, then the rest of the loading.
// The failures are reported to the error tracker, which the deployment puts on the server's HTTPS
// listener behind its own CA.
TEST_F(ProgramStartUpTest, AFailingServerBringsTheRetryPopupAndItsButtonLoadsTheRest) {
    LocalGameServer server(LocalGameServer::Options{"", true});
    ASSERT_TRUE(server.start());
    server.addFault("GameData.getGameData", "error", 3);
    GameProgram program(
        server, folder_, headless("docs", tapAt(1500, 480, 440), 4000, "FBLoginScreen"),
        {"GLH_ERROR_TRACKER_HOST=" + server.httpsBaseUrl(), "GLH_CA_BUNDLE=" + server.caFile()});
    ASSERT_EQ(program.finish(), 0) << program.errors();
    EXPECT_EQ(screens("docs"), (std::vector<std::string>{"SplashScreen", "KELoadingScreen", "NoNetworkScreen",
                                                         "KELoadingScreen", "FBLoginScreen"}));
    EXPECT_EQ(count(server, "GameData.getGameData"), 4u);
    EXPECT_GT(frameOf("docs", "KELoadingScreen", 2), 1500u);  // the popup closed by the tap
    const std::vector<std::string> all = calls(server);
    std::vector<std::string> withoutRetries;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].rfind("GameData.getGameData(", 0) == 0 && i + 1 < all.size() && all[i + 1] == all[i])
            continue;
        withoutRetries.push_back(all[i]);
    }
    EXPECT_EQ(loadingCallsOf(withoutRetries), kLoadingCalls) << joined(all);

    const Json::Value reports = server.uploads("/error_tracker.php");
    ASSERT_GE(reports.size(), 1u);
    EXPECT_FALSE(reports[0]["fields"]["user_id"].asString().empty());
    for (const Json::Value& request : server.requests()) {
        if (request["path"].asString() == "/error_tracker.php") {
            EXPECT_EQ(request["scheme"].asString(), "https");
        }
    }
}

// Away from the lobby for more than an hour: the splash again in reload mode, the loading's
// fetches again, the lobby. A minute: the game resumes, asking only the server's time.
TEST_F(ProgramStartUpTest, ALongAbsenceReloadsFromTheSplashAndAShortOneOnlyAsksTheServerTime) {
    struct Case {
        int seconds;
        int frames;
        std::vector<std::string> screens;
        std::size_t fetches;  // of each loading call but the game id
        std::size_t serverTimes;
    };
    // A new player's welcome popup comes over each lobby. The foreground asks the server's time
    // in both cases; the reload's loading asks it once more.
    const Case cases[] = {
        {3601,
         3300,
         {"SplashScreen", "KELoadingScreen", "MachineSelectionScreen", "WelcomeScreen", "SplashScreen",
          "KELoadingScreen", "MachineSelectionScreen", "WelcomeScreen"},
         2,
         3},
        {60, 2300, {"SplashScreen", "KELoadingScreen", "MachineSelectionScreen", "WelcomeScreen"}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        LocalGameServer server;
        ASSERT_TRUE(server.start());
        const std::string docs = "docs" + std::to_string(c.seconds);
        std::vector<std::string> arguments = headless(
            docs, "2000 background\n2001 clock +" + std::to_string(c.seconds) + "\n2002 foreground\n",
            c.frames, "");
        arguments.insert(arguments.end(), {"--social", "token"});
        GameProgram program(server, folder_, arguments);
        ASSERT_EQ(program.finish(), 0) << program.errors();
        EXPECT_EQ(screens(docs), c.screens);
        EXPECT_LT(frameOf(docs, "MachineSelectionScreen"), 2000u) << "the lobby came before the background";
        if (c.fetches == 2) {
            EXPECT_GE(frameOf(docs, "SplashScreen", 2), 2002u);
        }
        for (const char* method : {"GameData.getGameConfig", "GameData.getGameData", "User.getData",
                                   "GameData.getMachineConfig"}) {
            EXPECT_EQ(count(server, method), c.fetches) << method;
        }
        EXPECT_EQ(count(server, "User.getServerTime"), c.serverTimes);
    }
}

// Maintenance in the configuration: the alert printed and the loading held after the
// configuration, with no later call; lifted on the server and the game brought back from the
// background, the reload reaches the lobby.
TEST_F(ProgramStartUpTest, MaintenanceHoldsTheLoadingUntilTheGameComesBackAfterItIsLifted) {
    const std::string data = folder_.file("data");
    fs::copy(GLH_SERVER_DATA_DIR, data, fs::copy_options::recursive);
    Json::Value config;
    std::ifstream(data + "/gameConfig.json") >> config;
    const Json::Value original = config;
    config["config"]["isMaintenance"] = true;
    std::ofstream(data + "/gameConfig.json") << config;
    LocalGameServer server(data);
    ASSERT_TRUE(server.start());
    std::vector<std::string> arguments =
        headless("docs", "3000 background\n3001 foreground\n", 6000, "MachineSelectionScreen");
    arguments.insert(arguments.end(), {"--social", "token"});
    GameProgram program(server, folder_, arguments);
    ASSERT_TRUE(program.waitForLine("alert: Maintenance | We are polishing the machines. Back soon!"))
        << joined(program.lines()) << program.errors();
    // Held: a second later nothing more was asked.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(loadingCallsOf(calls(server)),
              (std::vector<std::string>(kLoadingCalls.begin(), kLoadingCalls.begin() + 2)));
    std::ofstream(data + "/gameConfig.json") << original;
    server.reloadData();
    ASSERT_EQ(program.finish(), 0) << program.errors();
    EXPECT_EQ(screens("docs"), (std::vector<std::string>{"SplashScreen", "KELoadingScreen", "SplashScreen",
                                                         "KELoadingScreen", "MachineSelectionScreen"}));
    EXPECT_GT(frameOf("docs", "SplashScreen", 2), 3000u);
    EXPECT_EQ(count(server, "GameData.getGameConfig"), 2u);
    EXPECT_EQ(count(server, "GameData.getMachineConfig"), 1u);
}

// The local social network's road. A first run: the back key on the prompt after loading asks
// to quit, the login button logs in (the network's dialog answers by itself), the reload's social
// steps give the server the fixture's profile, and the lobby shows. A second run on the same
// documents finds the login token and goes from the splash to the lobby.
TEST_F(ProgramStartUpTest, TheLoginButtonSyncsTheProfileAndTheNextRunNeedsNoPrompt) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    const std::string script = "1600 back\n1650 screenshot login\n" + tapAt(1700, 480, 320);
    GameProgram first(server, folder_, headless("docs", script, 6000, "MachineSelectionScreen"));
    ASSERT_EQ(first.finish(), 0) << first.errors();
    const std::vector<std::string> firstScreens = screens("docs");
    ASSERT_GE(firstScreens.size(), 4u) << joined(firstScreens);
    EXPECT_EQ(std::vector<std::string>(firstScreens.begin(), firstScreens.begin() + 3),
              (std::vector<std::string>{"SplashScreen", "KELoadingScreen", "FBLoginScreen"}));
    EXPECT_EQ(firstScreens.back(), "MachineSelectionScreen");
    EXPECT_LT(frameOf("docs", "FBLoginScreen"), 1600u) << "the prompt came too late for the script";
    const std::vector<std::string>& printed = first.lines();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), "quit alert"), 1) << joined(printed);

    // The profile as the server keeps it: the game id a number, the names whole and valid JSON.
    const auto syncs = server.requests("Device.syncToFacebook");
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0]["paramTypes"][0].asString(), "number");
    const Json::Value profile = server.paramsOf("Device.syncToFacebook")[0][2];
    ASSERT_TRUE(profile.isObject()) << profile;
    EXPECT_EQ(profile["fbId"].asString(), "100004512345678");
    EXPECT_EQ(profile["firstName"].asString(), "Robin \"Lucky\"");
    EXPECT_EQ(profile["lastName"].asString(), "Hale\\Brook \xF0\x9F\x8D\x80");
    EXPECT_EQ(profile["email"].asString(), "robin.hale@example.com");

    // The prompt itself: the login button, the later button and the faint version label.
    const HostShot login(folder_.file("docs-shots") + "/login.png");
    ASSERT_TRUE(login.ok());
    // Each as the pack's own sheet pixels there (a design point is two window pixels).
    const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
    for (const auto& [object, x, y] :
         {std::tuple{"facebookButton", 150, 160}, {"MaybeLater", 175, 70}, {"Background", 240, 300}}) {
        const auto own =
            pack.objectColour("FBLoginScreen", object, std::string("FBLoginScreen_00/") + object, x, y);
        const testing_support::Rgba shown = login.at(2 * x, 640 - 2 * y);
        EXPECT_TRUE(rgbNear(shown, own[0], own[1], own[2], 8)) << object << ": " << describe(shown);
    }
    int lit = 0;
    for (int y = 600; y < 640; ++y) {
        for (int x = 0; x < 80; ++x) lit += login.at(x, y).r > 0x20 + 20 ? 1 : 0;
    }
    EXPECT_GT(lit, 10) << "no version label in the lower left";

    server.clearRequests();
    GameProgram second(server, folder_, headless("docs", "", 4000, "MachineSelectionScreen"));
    ASSERT_EQ(second.finish(), 0) << second.errors();
    const std::vector<std::string> secondScreens = screens("docs");
    EXPECT_EQ(std::count(secondScreens.begin(), secondScreens.end(), "FBLoginScreen"), 0)
        << joined(secondScreens);
    EXPECT_EQ(secondScreens.back(), "MachineSelectionScreen");
    EXPECT_EQ(count(server, "Device.syncToFacebook"), 1u);
}

// A window on SDL's off-screen driver, at the real 60 Hz pace, reaches the login prompt.
TEST_F(ProgramStartUpTest, InAnOffscreenWindowTheGameReachesTheLoginPrompt) {
    LocalGameServer server;
    ASSERT_TRUE(server.start());
    folder_.write("empty.script", "");
    GameProgram program(server, folder_,
                        {"--documents", folder_.file("docs"), "--frames", "3600", "--screen-log",
                         folder_.file("docs.screens"), "--until-screen", "FBLoginScreen"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(program.finish(), 0) << program.errors();
    EXPECT_EQ(screens("docs"),
              (std::vector<std::string>{"SplashScreen", "KELoadingScreen", "FBLoginScreen"}));
    EXPECT_EQ(loadingCallsOf(calls(server)), kLoadingCalls);
}

}  // namespace
