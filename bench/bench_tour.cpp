// The tour of `make play` with every stop held: the real game in this process, headless at
// 960 x 640 and seeded (so each frame waits for the server's answers and the run replays), against
// the local game server on the built data folder, also in this process. The tour's script is
// stretched (whichever frame form its lines use) so that each named stop is held 120 frames without
// input; for each stop the benchmark reports, on its steady frames, the frame time with the frame
// drawn to its end and the GL thread's heap allocations (goal: none on a steady frame), and the
// frames from the launch to the login screen and to the lobby's first update. With
// GLH_BENCH_TOUR_TRACE=FILE it also writes to FILE where each stop's steady allocations come from
// (their call stacks, bench/support/AllocationTrace.h); the frame times of such a run mean nothing.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/host/HostOptions.h"
#include "app/host/HostScript.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/AllocationTrace.h"
#include "bench/support/GoalTable.h"
#include "bench/support/Smoke.h"
#include "game/machines/GameMachineFactory.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/shell/app/GlimmerhallApplication.h"
#include "server/core/GameServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kHold = 120;
// The frames after a stop that count as steady: the first 20 still finish what the stop's
// frame started (a popup's last grow steps, a label's first layout).
constexpr std::uint64_t kSettle = 20;

struct Stop {
    std::string name;
    std::uint64_t frame = 0;  // in the stretched script
};

// A line's frame: a number, or "+N" for N frames after the previous line's (the host's reading);
// zero for a line with none.
std::uint64_t lineFrame(const std::string& word, std::uint64_t previous) {
    const bool relative = !word.empty() && word[0] == '+';
    const std::string digits = relative ? word.substr(1) : word;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoull(digits) + (relative ? previous : 0);
}

// The tour with every event after a stop moved on by the hold: each stop is then followed by
// kHold frames without input. The stretched script gives every line its frame as a number; the
// host reads both and must find the same events in it, so a form the bench does not know fails
// the run rather than holding the wrong frames.
std::string stretchedTour(const std::string& path, std::vector<Stop>& stops) {
    std::ifstream in(path);
    struct Line {
        std::uint64_t frame;
        std::string rest;
    };
    std::vector<Line> lines;
    std::vector<std::uint64_t> stopFrames;
    std::uint64_t previous = 0;
    for (std::string text; std::getline(in, text);) {
        std::istringstream words(text);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        const std::uint64_t frame = lineFrame(word, previous);
        if (frame == 0)
            throw std::runtime_error("the tour has a line the bench cannot place: " + text);
        previous = frame;
        std::string rest;
        std::getline(words, rest);
        std::istringstream restWords(rest);
        std::string command;
        if (restWords >> command && command == "screenshot")
            stopFrames.push_back(frame);
        lines.push_back({frame, rest});
    }
    std::ostringstream out;
    for (const Line& line : lines) {
        const auto before = static_cast<std::uint64_t>(std::count_if(
            stopFrames.begin(), stopFrames.end(), [&line](std::uint64_t stop) { return stop < line.frame; }));
        const std::uint64_t moved = line.frame + kHold * before;
        out << moved << line.rest << "\n";
        std::istringstream restWords(line.rest);
        std::string command;
        std::string name;
        if (restWords >> command >> name && command == "screenshot")
            stops.push_back({name, moved});
    }
    // The host's own reading of both: the same events, each moved by the stops before it.
    host::HostScript original;
    host::HostScript stretched;
    std::string error;
    if (!original.load(path, error) || !stretched.parse(out.str(), error) ||
        original.events().size() != stretched.events().size()) {
        throw std::runtime_error("the stretched tour differs from the tour: " + error);
    }
    for (std::size_t i = 0; i < original.events().size(); ++i) {
        const std::uint64_t frame = original.events()[i].frame;
        const auto before = static_cast<std::uint64_t>(std::count_if(
            stopFrames.begin(), stopFrames.end(), [frame](std::uint64_t stop) { return stop < frame; }));
        if (stretched.events()[i].frame != frame + kHold * before) {
            throw std::runtime_error("the stretched tour moves frame " + std::to_string(frame) + " wrongly");
        }
    }
    return out.str();
}

struct FrameSample {
    double ms = 0;
    double cpuMs = 0;  // the process's, the rasteriser's threads with the GL thread
    std::uint64_t allocations = 0;
};

// The host's screen log: the frame of each change of the top screen, and the screen's class.
struct ScreenLog {
    std::vector<std::pair<std::uint64_t, std::string>> changes;

    std::string topAt(std::uint64_t frame) const {
        std::string top = "-";
        for (const auto& change : changes) {
            if (change.first > frame)
                break;
            top = change.second;
        }
        return top;
    }
    std::uint64_t firstFrameOf(const std::string& name) const {
        for (const auto& change : changes) {
            if (change.second == name)
                return change.first;
        }
        return 0;
    }
    // The frames [first, next change) during which the screen on top at `frame` stays there.
    std::pair<std::uint64_t, std::uint64_t> spanAt(std::uint64_t frame, std::uint64_t lastFrame) const {
        std::pair<std::uint64_t, std::uint64_t> span{1, lastFrame};
        for (const auto& change : changes) {
            if (change.first <= frame) {
                span.first = change.first;
            } else {
                span.second = change.first - 1;
                break;
            }
        }
        return span;
    }
};

ScreenLog readScreenLog(const fs::path& path) {
    ScreenLog log;
    std::ifstream in(path);
    std::uint64_t frame = 0;
    std::string name;
    while (in >> frame >> name) log.changes.emplace_back(frame, name);
    return log;
}

struct Window {
    std::uint64_t first = 1;
    std::uint64_t last = 0;
};

// The steady frames of a stop: after the stop's frame and the settling ones, to the hold's end.
// The splash and the loading screen go on by themselves and leave within the hold: for a screen
// that does, its own frames count, from its first settled one to its last.
Window steadyWindow(const ScreenLog& screens, std::uint64_t stopFrame, std::uint64_t lastFrame) {
    const auto span = screens.spanAt(stopFrame, lastFrame);
    if (span.second < stopFrame + kHold)
        return {span.first + kSettle + 1, span.second};
    return {std::max(stopFrame, span.first) + kSettle + 1, stopFrame + kHold};
}

void BM_TourStopsHeld(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("glh-bench-tour-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "docs");
    std::vector<Stop> stops;
    std::ofstream(folder / "tour.script") << stretchedTour(GLH_BENCH_TOUR_SCRIPT, stops);
    // The tour's purchases: the sandbox store signs with the key the server checks.
    std::ofstream(folder / "receipt.key") << "bench-tour-receipt-key-0123456789\n";
    setenv("GLH_RECEIPT_KEY_FILE", (folder / "receipt.key").c_str(), 1);
    // The signed-in player's club is this server's, its writes signed with a key both read: without
    // it every club write fails and the tour's signed-in stops hold the connection-lost screen.
    std::ofstream(folder / "club.key") << "0123456789abcdef0123456789abcdef\n";
    setenv("GLH_CLUB_KEY_FILE", (folder / "club.key").c_str(), 1);
    // The signed-in stops' login tokens, signed by the local social network and checked by the server.
    std::ofstream(folder / "social.key") << "bench-tour-social-key-0123456789\n";
    setenv("GLH_SOCIAL_KEY_FILE", (folder / "social.key").c_str(), 1);

    for (auto _ : state) {
        server::ServerOptions serverOptions;
        serverOptions.stateDir = (folder / "state").string();
        serverOptions.dataDir = GLH_BENCH_SERVER_DATA_DIR;
        serverOptions.receiptKeyFile = (folder / "receipt.key").string();
        serverOptions.clubKeyFile = (folder / "club.key").string();
        serverOptions.socialKeyFile = (folder / "social.key").string();
        server::GameServer gameServer(serverOptions);
        const int port = gameServer.start();
        gameServer.clock().setSeconds(1798000000);
        gameServer.clock().setFrozen(true);
        setenv("GLH_SERVER_URL", ("http://127.0.0.1:" + std::to_string(port) + "/").c_str(), 1);
        setenv("GLH_PACKAGE", GLH_BENCH_GAME_PACKAGE, 1);

        std::vector<FrameSample> samples;
        samples.reserve(20000);
        // A trace records every frame: a stop's window is known only from the screen log, after the
        // run, and may begin long before its stop (a screen's own frames).
        const char* tracePath = std::getenv("GLH_BENCH_TOUR_TRACE");
        std::unique_ptr<bench_support::AllocationTrace> trace;
        if (tracePath && *tracePath) {
            trace = std::make_unique<bench_support::AllocationTrace>(1 << 18, 1 << 23);
            trace->start(1);
        }
        Clock::time_point frameStart = Clock::now();
        double cpuStart = bench_support::processCpuMs();
        std::uint64_t allocationsBefore = bench_support::threadAllocationCount();
        {
            oxb::GlimmerhallApplication game;
            // Only the stops' screenshots (and the last frame's): a periodic one would read the
            // frame back inside a hold and count that frame's wait for the rasteriser.
            std::vector<std::string> arguments = {"--headless",
                                                  "--seed",
                                                  "1",
                                                  "--clock-start",
                                                  "1798000000",
                                                  "--documents",
                                                  (folder / "docs").string(),
                                                  "--screen-log",
                                                  (folder / "screens.txt").string(),
                                                  "--screenshots",
                                                  (folder / "shots").string(),
                                                  "--screenshot-every",
                                                  "1000000000",
                                                  "--script",
                                                  (folder / "tour.script").string()};
            // A smoke run plays the tour's first stops only: the launch to the lobby.
            if (bench_support::smokeRun()) {
                arguments.insert(arguments.end(), {"--frames", "1500"});
            }
            host::GameHost gameHost(host::HostOptions::parse(arguments));
            gameHost.setMachineFactory(&oxb::GameMachineFactory::CreateForHost);
            gameHost.setFrameHook([&](std::uint64_t) {
                // A software GL draws a flushed frame later, on its own threads: finished here, a
                // frame's time holds its drawing rather than some later read-back's.
                glFinish();
                const Clock::time_point now = Clock::now();
                const std::uint64_t allocations = bench_support::threadAllocationCount();
                const double cpu = bench_support::processCpuMs();
                samples.push_back({std::chrono::duration<double, std::milli>(now - frameStart).count(),
                                   cpu - cpuStart, allocations - allocationsBefore});
                frameStart = Clock::now();
                cpuStart = bench_support::processCpuMs();
                allocationsBefore = bench_support::threadAllocationCount();
                if (trace)
                    trace->start(samples.size() + 1);
            });
            std::ostringstream out;
            std::ostringstream err;
            if (gameHost.run(out, err) != 0) {
                state.SkipWithError(("the tour failed: " + err.str()).c_str());
                break;
            }
        }
        gameServer.stop();

        const ScreenLog screens = readScreenLog(folder / "screens.txt");
        std::printf("\n%-18s %-26s %11s %8s %8s %8s %9s %9s %9s\n", "stop", "screen on top", "frames",
                    "mean ms", "max ms", "cpu ms", "allocs/fr", "max alloc", "alloc frs");
        // The worst stop of the lobby, of a spinning machine and of any, by the process's CPU time
        // a frame (the goal's measure: wall time on a shared machine also counts the waits for a CPU).
        struct Worst {
            std::string stop;
            double cpuMs = -1;
        } worstLobby, worstSpin, worstAny;
        int allocatingStops = 0;
        int measuredStops = 0;
        std::uint64_t allocatingFrames = 0;
        std::uint64_t measuredFrames = 0;
        std::map<std::uint64_t, std::string> stopOfFrame;
        for (const Stop& stop : stops) {
            const Window window = steadyWindow(screens, stop.frame, samples.size());
            if (window.last < window.first)
                continue;
            double sum = 0;
            double cpuSum = 0;
            double worst = 0;
            std::uint64_t allocations = 0;
            std::uint64_t mostAllocations = 0;
            std::uint64_t framesAllocating = 0;
            for (std::uint64_t frame = window.first; frame <= window.last; ++frame) {
                const FrameSample& sample = samples[frame - 1];
                framesAllocating += sample.allocations > 0 ? 1 : 0;
                stopOfFrame.emplace(frame, stop.name);
                sum += sample.ms;
                cpuSum += sample.cpuMs;
                worst = std::max(worst, sample.ms);
                allocations += sample.allocations;
                mostAllocations = std::max(mostAllocations, sample.allocations);
            }
            const auto counted = static_cast<double>(window.last - window.first + 1);
            const std::string span = std::to_string(window.first) + "-" + std::to_string(window.last);
            const std::string top = screens.topAt(stop.frame);
            const double cpuMs = cpuSum / counted;
            std::printf("%-18s %-26s %11s %8.2f %8.2f %8.2f %9.2f %9llu %9llu\n", stop.name.c_str(),
                        top.c_str(), span.c_str(), sum / counted, worst, cpuMs,
                        static_cast<double>(allocations) / counted,
                        static_cast<unsigned long long>(mostAllocations),
                        static_cast<unsigned long long>(framesAllocating));
            state.counters[stop.name + "_cpu_ms"] = cpuMs;
            ++measuredStops;
            if (allocations > 0)
                ++allocatingStops;
            measuredFrames += window.last - window.first + 1;
            allocatingFrames += framesAllocating;
            const auto keep = [&](Worst& into) {
                if (cpuMs > into.cpuMs)
                    into = {stop.name, cpuMs};
            };
            keep(worstAny);
            if (top == "MachineSelectionScreen")
                keep(worstLobby);
            if (stop.name.size() > 5 && stop.name.compare(stop.name.size() - 5, 5, "-spin") == 0)
                keep(worstSpin);
            state.counters[stop.name + "_ms"] = sum / counted;
            state.counters[stop.name + "_allocs"] = static_cast<double>(allocations) / counted;
        }
        // The launch to the login screen, and to the lobby after the tap on its later button.
        for (const char* name : {"FBLoginScreen", "MachineSelectionScreen"}) {
            const std::uint64_t frame = screens.firstFrameOf(name);
            std::printf("frames from the launch to %s: %llu\n", name, static_cast<unsigned long long>(frame));
            state.counters[std::string("frames_to_") + name] = static_cast<double>(frame);
        }
        constexpr double kFrameGoalMs = 8.0;
        for (const auto& [subject, worst] :
             {std::pair<const char*, const Worst*>{"lobby frame, worst stop", &worstLobby},
              {"spinning machine frame, worst stop", &worstSpin},
              {"any stop's frame, the worst", &worstAny}}) {
            if (worst->cpuMs < 0)
                continue;
            const bool met = worst->cpuMs <= kFrameGoalMs;
            bench_support::reportGoal(
                "bench_tour", std::string(subject) + " (" + worst->stop + "), process CPU", "<= 8 ms",
                bench_support::figureText(worst->cpuMs, "ms"), met,
                met ? "" : "+" + bench_support::figureText(worst->cpuMs - kFrameGoalMs, "ms"));
        }
        bench_support::reportGoal(
            "bench_tour", "stops whose steady frames allocate", "0 of " + std::to_string(measuredStops),
            std::to_string(allocatingStops) + " of " + std::to_string(measuredStops), allocatingStops == 0);
        // The same frames one by one: a stop whose window takes in one server reply or one timed
        // report counts as allocating above, here as the few frames that did.
        bench_support::reportGoal("bench_tour", "steady frames that allocate",
                                  "0 of " + std::to_string(measuredFrames),
                                  std::to_string(allocatingFrames) + " of " + std::to_string(measuredFrames),
                                  allocatingFrames == 0);
        if (trace) {
            if (std::FILE* out = std::fopen(tracePath, "w")) {
                trace->report(out, [&stopOfFrame](std::uint64_t frame) {
                    const auto found = stopOfFrame.find(frame);
                    return found == stopOfFrame.end() ? std::string() : found->second;
                });
                std::fclose(out);
            }
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_TourStopsHeld)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
