#pragma once

// The tour of `make play` as the tour tests run it: the real host program, headless and seeded, with
// the game's package against the real local server on the built data folder. Each run has a fresh
// documents folder (holding the same device id, so two runs are the same phone) and a server whose
// clock stands at the time the host's clock starts at and whose receipt and club keys the sandbox
// store and the signed-in player's club sign with, so a run, its purchases and club writes among
// them, replays byte for byte.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/HostScript.h"
#include "tests/support/HostShot.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PackManifest.h"
#include "tests/support/TempDocuments.h"

namespace tour_test {

namespace fs = std::filesystem;

// Where both clocks stand when a tour starts.
constexpr long long kTourClock = testing_support::kStillClock;
constexpr const char* kDeviceId = "0123456789abcdef0123456789abcdef";
// The local social network's player (its shipped fixture), whom the tour signs in.
constexpr const char* kSocialId = "100004512345678";
// Every tour's server checks receipts and the club's writes with these keys, so a replayed purchase
// or club write signs the same.
constexpr const char* kReceiptKey = "tour-receipt-key-0123456789abcdef";
constexpr const char* kClubKey = "0123456789abcdef0123456789abcdef";

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProgramRun {
    int status = -1;     // the exit status, or -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};

// A program with its arguments and extra environment ("NAME=value"); no display unless the
// environment names one, since a window runs in real time and stays open. Everything the child
// needs is made before the fork, so that it calls nothing but open, dup2 and execve: two runs may
// start from two threads at once.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                             std::vector<std::string> environment) {
    const std::string folder = testing_support::makeUniqueTempFolder("tour-output");
    const std::string outputFile = folder + "/output.txt";
    const auto named = [&environment](const std::string& variable) {
        const std::string name = variable.substr(0, variable.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER")
            return true;
        for (const std::string& extra : environment) {
            if (extra.compare(0, name.size() + 1, name + "=") == 0)
                return true;
        }
        return false;
    };
    std::vector<std::string> inherited;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!named(*variable))
            inherited.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : inherited) envp.push_back(variable.data());
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (output < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.output = readText(outputFile);
    fs::remove_all(folder);
    return run;
}

// One run of the game against a server of its own: documents, screenshots and the screen log in a
// folder of the run's own, all kept until the run goes (copied under $GLH_TOUR_SHOTS/NAME when set).
class TourRun {
public:
    explicit TourRun(std::string name, testing_support::LocalGameServer::Options options = {})
        : name_(std::move(name)),
          folder_(testing_support::makeUniqueTempFolder("tour")),
          server_(std::move(options), kReceiptKey, kClubKey) {
        fs::create_directories(documents());
        std::ofstream(documents() + "/desktop-vendor-id") << kDeviceId;
        if (server_.running())
            server_.freezeClock(kTourClock);
    }
    ~TourRun() {
        if (const char* keep = std::getenv("GLH_TOUR_SHOTS")) {
            const fs::path target = fs::path(keep) / name_;
            fs::create_directories(target);
            fs::copy(shots(), target, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        }
        fs::remove_all(folder_);
    }
    TourRun(const TourRun&) = delete;
    TourRun& operator=(const TourRun&) = delete;

    // The host on this run's documents with the server's address, seeded, with the tour script
    // unless the arguments name another; the extra arguments come last. Only the screenshots' frames
    // are drawn: the others step the game as drawn ones do, for a fraction of the time.
    ProgramRun play(std::uint32_t seed, std::vector<std::string> extra = {},
                    const std::string& package = {}) {
        ++plays_;
        std::vector<std::string> arguments{"--headless",
                                           "--strict-assets",
                                           "--seed",
                                           std::to_string(seed),
                                           "--clock-start",
                                           std::to_string(kTourClock),
                                           "--documents",
                                           documents(),
                                           "--screenshots",
                                           shots(),
                                           "--screenshot-every",
                                           "100000",
                                           "--screen-log",
                                           screenLog(),
                                           "--draw-every",
                                           "100000"};
        bool scripted = false;
        for (const std::string& argument : extra) scripted = scripted || argument == "--script";
        if (!scripted)
            arguments.insert(arguments.end(), {"--script", GLH_TOUR_SCRIPT});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::vector<std::string> environment{
            "GLH_SERVER_URL=" + server_.baseUrl(), "GLH_RECEIPT_KEY_FILE=" + server_.receiptKeyFile(),
            // The signed-in player's club is this server's, its writes signed with the server's key.
            "GLH_CLUB_KEY_FILE=" + server_.clubKeyFile(),
            // The local social network signs its login tokens with the key the server checks.
            "GLH_SOCIAL_KEY_FILE=" + server_.socialKeyFile(),
            "GLH_PACKAGE=" + (package.empty() ? std::string(GLH_GAME_PACKAGE) : package)};
        environment.insert(environment.end(), environment_.begin(), environment_.end());
        return runProgram(GLH_HOST_EXE, arguments, environment);
    }

    testing_support::LocalGameServer& server() { return server_; }
    // A variable ("NAME=value") for every later play.
    void setEnvironment(std::string variable) { environment_.push_back(std::move(variable)); }
    std::string documents() const { return folder_ + "/docs"; }
    std::string shots() const { return folder_ + "/shots"; }
    // The screen log of the last play (each play writes it anew).
    std::string screenLog() const { return folder_ + "/screens" + std::to_string(plays_) + ".txt"; }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }

    // The classes of the screen log, in order.
    std::vector<std::string> screens() const {
        std::vector<std::string> names;
        std::istringstream lines(readText(screenLog()));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty())
                names.push_back(line.substr(line.find(' ') + 1));
        }
        return names;
    }
    testing_support::HostShot shot(const std::string& name) const {
        return testing_support::HostShot(shots() + "/" + name + ".png");
    }
    // The server's requests but its connectivity probes ("GET /", sent on the wall clock), each as
    // "METHOD-or-PATH BODY".
    std::vector<std::string> requests() const {
        std::vector<std::string> list;
        for (const Json::Value& request : server_.requests()) {
            if (request["path"].asString() == "/")
                continue;
            const std::string method = request["method"].asString();
            list.push_back((method.empty()
                                ? request["httpMethod"].asString() + " " + request["path"].asString()
                                : method) +
                           " " + request["body"].asString());
        }
        return list;
    }

private:
    std::string name_;
    std::string folder_;
    int plays_ = 0;
    testing_support::LocalGameServer server_;
    std::vector<std::string> environment_;
};

// The names of the tour's screenshots, in the script's order.
inline std::vector<std::string> tourShotNames() {
    host::HostScript script;
    std::string error;
    EXPECT_TRUE(script.load(GLH_TOUR_SCRIPT, error)) << error;
    std::vector<std::string> names;
    for (const host::ScriptEvent& event : script.events()) {
        if (event.kind == host::ScriptEvent::Kind::Screenshot)
            names.push_back(event.name);
    }
    return names;
}

}  // namespace tour_test
