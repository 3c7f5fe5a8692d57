// The game's cold start as a player meets it: the built local server and the built host as
// processes, fresh server state and documents per iteration, from the host's spawn to the first
// frame of the screen the loading hands over to. Headless for a guest (the login prompt), a fresh
// install with a cached login token (the lobby) and a returning player with an open login (the
// social steps run; an untimed first start makes it a returning player), each also with 50 ms
// added to every server call; and in a window at the 60 Hz pace (SDL's off-screen driver, or
// xvfb-run when installed). The host's start-up report gives the split printed after the run:
// wall milliseconds and frames of the splash, each loading step, each transition and the bar's
// own waiting once the steps are done, with the goals.
//
// Headless frames are not paced (a frame takes about a tenth of a millisecond), so while the bar
// has caught up with the last progress report every millisecond of a server's answer costs about
// ten frames; at the player's 60 Hz the same answer costs a frame or none. The frame goal is
// therefore judged at the 60 Hz pace: each spell the bar is held counts its wall time in 60 Hz
// frames, or its own frames where those were slower (an upper bound: the paced bar would have been
// further behind and waited less).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <json/json.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/GoalTable.h"
#include "bench/support/Smoke.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path freshFolder(const std::string& name) {
    const fs::path path =
        fs::temp_directory_path() / ("glh-bench-startup-" + std::to_string(getpid())) / name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// Forks and runs the program; stdout to a pipe when asked (its read end is returned), else to
// /dev/null; stderr to /dev/null.
pid_t spawn(std::vector<std::string> arguments, const std::vector<std::string>& environment, int* output) {
    int pipeEnds[2] = {-1, -1};
    if (output != nullptr && pipe(pipeEnds) != 0) {
        return -1;
    }
    std::vector<std::string> variables = environment;
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        dup2(output != nullptr ? pipeEnds[1] : devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        if (output != nullptr) {
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        for (std::string& variable : variables) putenv(variable.data());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (output != nullptr) {
        close(pipeEnds[1]);
        *output = pipeEnds[0];
    }
    return pid;
}

// The real server on a free loopback port with its control endpoint.
class Server {
public:
    explicit Server(const fs::path& state)
        : clubKeyFile_((state / "club.key").string()), socialKeyFile_((state / "social.key").string()) {
        // A signed-in player's club is this server's, its writes signed with a key both read; and the
        // player's login tokens are signed by the local social network with a key the server checks.
        fs::create_directories(state);
        std::random_device random;
        for (const std::string& file : {clubKeyFile_, socialKeyFile_}) {
            std::ofstream key(file);
            for (int i = 0; i < 4; ++i) {
                char word[9];
                std::snprintf(word, sizeof word, "%08x", random());
                key << word;
            }
            key << '\n';
        }
        int output = -1;
        pid_ = spawn({GLH_BENCH_SERVER_EXE, "--port", "0", "--state", state.string(), "--control",
                      "--krc-key-file", clubKeyFile_, "--social-key-file", socialKeyFile_},
                     {}, &output);
        std::string line;
        pollfd waiting{output, POLLIN, 0};
        char c = 0;
        while (poll(&waiting, 1, 5000) > 0 && read(output, &c, 1) == 1 && c != '\n') line += c;
        close(output);
        const std::size_t colon = line.rfind(':');
        if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos) {
            port_ = std::atoi(line.c_str() + colon + 1);
            base_ = "http://127.0.0.1:" + std::to_string(port_) + "/";
        }
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& base() const { return base_; }
    const std::string& clubKeyFile() const { return clubKeyFile_; }
    const std::string& socialKeyFile() const { return socialKeyFile_; }
    // A delay on each of the methods the start-up calls, for the whole run.
    bool delayEveryCall(int milliseconds) const {
        for (const char* method : {"User.getGameId", "GameData.getGameConfig", "User.setRewardPoints",
                                   "GameData.getGameData", "User.getServerTime", "User.getData",
                                   "User.setData", "GameData.getMachineConfig", "TimeEventData.getEvents",
                                   "User.getDailyBonusTime", "User.syncFacebookData", "User.getFriends"}) {
            const std::string body = std::string("{\"target\":\"") + method +
                                     "\",\"kind\":\"delay\",\"delayMs\":" + std::to_string(milliseconds) +
                                     "}";
            if (!post("/control/faults", body))
                return false;
        }
        return true;
    }

private:
    // One POST on a fresh loopback connection; true on a 200.
    bool post(const std::string& path, const std::string& body) const {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = false;
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string request = "POST " + path +
                                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                        "Content-Type: application/json\r\nContent-Length: " +
                                        std::to_string(body.size()) + "\r\n\r\n" + body;
            char reply[64] = {0};
            ok = send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                     static_cast<ssize_t>(request.size()) &&
                 recv(fd, reply, sizeof reply - 1, 0) > 12 &&
                 std::string(reply).find(" 200 ") != std::string::npos;
        }
        if (fd >= 0)
            close(fd);
        return ok;
    }

    pid_t pid_ = -1;
    int port_ = 0;
    std::string base_;
    std::string clubKeyFile_;
    std::string socialKeyFile_;
};

struct Scenario {
    std::string name;    // the split's heading
    const char* social;  // --social
    const char* screen;  // the screen loading hands over to
    bool returning;      // an untimed first start on the same documents and state
    int delayMs;         // added to every server call
    bool window;         // at the 60 Hz pace
};

// One run's split out of its report.
struct Split {
    double coldStartMs = 0;  // spawn to the first frame of the screen
    double frames = 0;
    double designedFrames = 0;  // what the splash, the transitions and the bar take at the least
    double heldFrames = 0;      // frames the bar waited on a step
    double pacedFrames = 0;     // the frames with each hold counted at 60 Hz
    std::map<std::string, std::pair<double, double>> parts;  // name: wall ms, frames
};

bool parseReport(const fs::path& file, double spawnedAtMs, Split& split) {
    Json::Value report;
    std::ifstream(file) >> report;
    if (!report.isObject() || !report["untilReached"].asBool())
        return false;
    // The marks count from the launch; its steady time places the launch after the spawn.
    const double launchMs = report["steadyMsAtLaunch"].asDouble() - spawnedAtMs;
    std::map<std::string, std::pair<double, double>> stepStarts;  // the first attempt's ms, frame
    std::string transition;                                       // the one under way
    std::pair<double, double> transitionStart;
    double loadingRevealed = 0, lastTransition = 0;
    std::pair<double, double> stepsDone{0, 0};
    std::vector<std::string> openSteps;  // the innermost last
    bool held = false;
    std::string holder;  // the step under way while the bar waits
    std::pair<double, double> heldSince;
    double pacedHeld = 0;
    // A hold is split among the steps that run during it.
    const auto holdUntil = [&](const std::pair<double, double>& at) {
        const double ms = at.first - heldSince.first, frames = at.second - heldSince.second;
        std::pair<double, double>& part = split.parts["bar held in " + holder];
        part.first += ms;
        part.second += frames;
        split.heldFrames += frames;
        pacedHeld += std::min(frames, std::ceil(ms * 60.0 / 1000.0));
    };
    const auto holdFrom = [&](const std::pair<double, double>& at) {
        holder = openSteps.empty() ? "no step" : openSteps.back();
        heldSince = at;
    };
    for (const Json::Value& mark : report["marks"]) {
        const std::string kind = mark["kind"].asString();
        const std::string what = mark["what"].asString();
        const bool start = mark["point"].asString() == "start";
        const std::pair<double, double> at{mark["ms"].asDouble(), mark["frame"].asDouble()};
        const auto since = [&at](const std::pair<double, double>& from) {
            return std::make_pair(at.first - from.first, at.second - from.second);
        };
        if (kind == "handover") {
            split.parts["0 splash, spawn to hand-over"] = {launchMs + at.first, at.second};
        } else if (kind == "step") {
            if (held)
                holdUntil(at);
            if (start) {
                stepStarts.emplace(what, at);
                openSteps.push_back(what);
            } else {
                split.parts["step " + what] = since(stepStarts[what]);
                openSteps.erase(std::remove(openSteps.begin(), openSteps.end(), what), openSteps.end());
                if (what.rfind("KELoadingEvents::BasicLoading ", 0) == 0)
                    stepsDone = at;
            }
            if (held)
                holdFrom(at);
        } else if (kind == "transition" && start) {
            transition = "transition to " + what;
            transitionStart = at;
            lastTransition = at.second;
            if (stepsDone.second > 0)
                split.parts["bar's own waiting, steps done to hand-over"] = since(stepsDone);
        } else if (kind == "transition" && !transition.empty()) {
            split.parts[transition] = since(transitionStart);
            if (transition == "transition to KELoadingScreen" && loadingRevealed == 0)
                loadingRevealed = at.second;
            transition.clear();
        } else if (kind == "bar") {
            held = mark["point"].asString() == "held";
            if (held) {
                holdFrom(at);
            } else {
                holdUntil(at);
            }
        } else if (kind == "first-frame") {
            split.coldStartMs = launchMs + at.first;
            split.frames = at.second;
            // The splash's 204 updates, the transition to the loading screen (the fade to the
            // cover, the texture loads and the fade back, while which the stack is not updated,
            // so the bar has not started), the bar's 200 frames, and the cover to the screen
            // loading hands over to.
            split.designedFrames = loadingRevealed + 200 + (at.second - lastTransition);
        }
    }
    split.pacedFrames = split.frames - split.heldFrames + pacedHeld;
    return split.frames > 0;
}

std::map<std::string, std::vector<Split>>& results() {
    static std::map<std::string, std::vector<Split>> all;
    return all;
}

bool runHost(const Server& server, const fs::path& docs, const Scenario& scenario, const fs::path& report,
             double& spawnedAtMs, bool measured) {
    std::vector<std::string> arguments{GLH_BENCH_GAME_EXE, "--documents",   docs.string(),
                                       "--social",         scenario.social, "--until-screen",
                                       scenario.screen,    "--frames",      "6000"};
    std::vector<std::string> environment{"GLH_SERVER_URL=" + server.base(),
                                         "GLH_CLUB_KEY_FILE=" + server.clubKeyFile(),
                                         "GLH_SOCIAL_KEY_FILE=" + server.socialKeyFile()};
    if (scenario.window) {
        environment.push_back("SDL_AUDIODRIVER=dummy");
        if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) {
            arguments.insert(arguments.begin(), {"xvfb-run", "-a"});
        } else {
            environment.push_back("SDL_VIDEODRIVER=offscreen");
        }
    } else {
        arguments.insert(arguments.begin() + 1, "--headless");
    }
    if (measured) {
        arguments.insert(arguments.end(), {"--startup-report", report.string()});
    }
    spawnedAtMs = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    const pid_t pid = spawn(arguments, environment, nullptr);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ColdStart(benchmark::State& state, Scenario scenario) {
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string name = "run" + std::to_string(iteration++);
        const fs::path folder = freshFolder(name);
        Server server(folder / "state");
        if (server.base().empty()) {
            state.SkipWithError("the server did not start");
            break;
        }
        if (scenario.delayMs > 0 && !server.delayEveryCall(scenario.delayMs)) {
            state.SkipWithError("the server took no delay");
            break;
        }
        double spawnedAtMs = 0;
        if (scenario.returning &&
            !runHost(server, folder / "docs", scenario, folder / "first.json", spawnedAtMs, false)) {
            state.SkipWithError("the first start failed");
            break;
        }
        state.ResumeTiming();
        const bool ran =
            runHost(server, folder / "docs", scenario, folder / "report.json", spawnedAtMs, true);
        state.PauseTiming();
        Split split;
        if (!ran || !parseReport(folder / "report.json", spawnedAtMs, split)) {
            state.SkipWithError("the host did not reach its screen");
            break;
        }
        results()[scenario.name].push_back(split);
        state.SetIterationTime(split.coldStartMs / 1000.0);
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    const std::vector<Split>& runs = results()[scenario.name];
    if (!runs.empty()) {
        double frames = 0, designed = 0, paced = 0;
        for (const Split& run : runs) {
            frames += run.frames;
            designed += run.designedFrames;
            paced += run.pacedFrames;
        }
        state.counters["frames"] = frames / static_cast<double>(runs.size());
        state.counters["designed"] = designed / static_cast<double>(runs.size());
        state.counters["paced"] = paced / static_cast<double>(runs.size());
    }
}

void printSplits() {
    for (const auto& [name, runs] : results()) {
        if (runs.empty())
            continue;
        const double n = static_cast<double>(runs.size());
        double coldMs = 0, frames = 0, designed = 0, held = 0, paced = 0;
        std::map<std::string, std::pair<double, double>> parts;
        for (const Split& run : runs) {
            coldMs += run.coldStartMs / n;
            frames += run.frames / n;
            designed += run.designedFrames / n;
            held += run.heldFrames / n;
            paced += run.pacedFrames / n;
            for (const auto& [part, value] : run.parts) {
                parts[part].first += value.first / n;
                parts[part].second += value.second / n;
            }
        }
        const bool window = name.find("window") != std::string::npos;
        // Headless: 2 s, and the designed frames plus 30 with the bar's holds at the 60 Hz pace.
        // In a window the frames are paced: the designed frames at 60 Hz plus half a second.
        const double goalMs = window ? designed / 60.0 * 1000.0 + 500.0 : 2000.0;
        const bool delayed = name.find("delay") != std::string::npos;
        std::printf(
            "\n%s (mean of %zu): cold start %.0f ms (goal %s%.0f ms), %.0f frames of which the bar held %.0f;"
            " at the 60 Hz pace %.0f frames (designed %.0f, goal %s%.0f)\n",
            name.c_str(), runs.size(), coldMs, delayed ? "reported, " : "<= ", goalMs, frames, held, paced,
            designed, delayed ? "reported, " : "<= ", designed + 30);
        if (!delayed) {
            std::printf("  goals: %s\n", coldMs <= goalMs && paced <= designed + 30 ? "met" : "NOT MET");
            const bool startMet = coldMs <= goalMs;
            bench_support::reportGoal(
                "bench_startup", name + ": cold start to its screen",
                "<= " + bench_support::figureText(goalMs, "ms", 0),
                bench_support::figureText(coldMs, "ms", 0), startMet,
                startMet ? "" : "+" + bench_support::figureText(coldMs - goalMs, "ms", 0));
            const bool framesMet = paced <= designed + 30;
            bench_support::reportGoal(
                "bench_startup", name + ": frames at the 60 Hz pace",
                "<= " + bench_support::figureText(designed + 30, "frames", 0),
                bench_support::figureText(paced, "frames", 0), framesMet,
                framesMet ? "" : "+" + bench_support::figureText(paced - designed - 30, "frames", 0));
        }
        std::printf("  %-56s %9s %7s\n", "part", "wall ms", "frames");
        for (const auto& [part, value] : parts) {
            std::printf("  %-56s %9.1f %7.1f\n", part.c_str(), value.first, value.second);
        }
    }
}

const Scenario kGuest{"guest", "none", "FBLoginScreen", false, 0, false};
const Scenario kCachedToken{"cached token", "token", "MachineSelectionScreen", false, 0, false};
const Scenario kReturning{"returning, open login", "login", "MachineSelectionScreen", true, 0, false};

Scenario delayed(Scenario scenario) {
    scenario.delayMs = 50;
    scenario.name += ", 50 ms delay";
    return scenario;
}

Scenario inWindow(Scenario scenario) {
    scenario.window = true;
    scenario.name += ", window";
    return scenario;
}

BENCHMARK_CAPTURE(BM_ColdStart, guest, kGuest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(3, 1));
BENCHMARK_CAPTURE(BM_ColdStart, cached_token, kCachedToken)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(3, 1));
BENCHMARK_CAPTURE(BM_ColdStart, returning_login, kReturning)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(3, 1));
BENCHMARK_CAPTURE(BM_ColdStart, guest_delay50, delayed(kGuest))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(2, 1));
BENCHMARK_CAPTURE(BM_ColdStart, cached_token_delay50, delayed(kCachedToken))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(2, 1));
BENCHMARK_CAPTURE(BM_ColdStart, returning_login_delay50, delayed(kReturning))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(2, 1));
BENCHMARK_CAPTURE(BM_ColdStart, cached_token_window, inWindow(kCachedToken))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(2, 1));

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSplits();
    fs::remove_all(fs::temp_directory_path() / ("glh-bench-startup-" + std::to_string(getpid())));
    return 0;
}
