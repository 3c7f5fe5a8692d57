// The asset generator in-process: one full 2048 x 2048 sheet of 100 labelled frames (goal: under
// 0.3 s), and each command on the fixture pack's sources.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/assetgen/CommandLine.h"

namespace {

namespace fs = std::filesystem;

const std::string& scratch() {
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "glh-bench-assetgen-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        std::atexit([] { fs::remove_all(scratch()); });
        return pattern;
    }();
    return folder;
}

// 100 frames of 200 x 200 pixels, ten to a shelf: the sheet comes out 2048 pixels wide.
std::string hundredFrameSource() {
    const std::string path = scratch() + "/Hundred.json";
    std::ofstream out(path);
    out << "{\"frames\": [";
    for (int i = 0; i < 100; ++i) {
        out << (i ? ", " : "") << "{\"name\": \"Frame" << i << "\", \"size\": [100, 100]}";
    }
    out << "]}";
    return path;
}

assetgen::CommandLine commandLine(const std::string& input, const std::string& out) {
    assetgen::CommandLine line;
    line.input = input;
    line.out = out;
    return line;
}

void BM_SheetOfHundredFrames(benchmark::State& state) {
    const assetgen::CommandLine line = commandLine(hundredFrameSource(), scratch() + "/hundred");
    for (auto _ : state) {
        if (assetgen::runSheet(line) != 0) {
            state.SkipWithError("the sheet failed");
            break;
        }
    }
}
BENCHMARK(BM_SheetOfHundredFrames)->Unit(benchmark::kMillisecond);

// Each kind of command on its fixture source, into one output folder as the build does.
void BM_FixturePack(benchmark::State& state) {
    const std::string fixtures = std::string(GLH_BENCH_ASSETGEN_FIXTURES) + "/";
    const std::string out = scratch() + "/pack";
    // The machine reads the symbol sheet's manifest entry; the archive packs the machine folder.
    assetgen::runSheet(commandLine(fixtures + "Symbols.json", out));
    assetgen::runMachine(commandLine(fixtures + "FruitMachine.json", out));
    int (*run)(const assetgen::CommandLine&) = nullptr;
    assetgen::CommandLine line;
    switch (state.range(0)) {
        case 0:
            run = assetgen::runSheet;
            line = commandLine(fixtures + "Gallery.json", out);
            break;
        case 1:
            run = assetgen::runLayout;
            line = commandLine(fixtures + "Lobby.json", out);
            break;
        case 2:
            run = assetgen::runMachine;
            line = commandLine(fixtures + "FruitMachine.json", out);
            break;
        case 3:
            run = assetgen::runSound;
            line = commandLine(fixtures + "Sounds.json", out);
            break;
        case 4:
            run = assetgen::runPicture;
            line = commandLine(fixtures + "Pictures.json", out);
            break;
        default:
            run = assetgen::runZip;
            line = commandLine(out + "/FruitMachine", out + "/FruitMachine.zip");
            break;
    }
    static const char* kinds[] = {"sheet", "layout", "machine", "sound", "picture", "zip"};
    state.SetLabel(kinds[state.range(0)]);
    // The archive command prints its MD5: keep it out of the report.
    const int savedOut = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    for (auto _ : state) {
        ::dup2(null, 1);
        const int code = run(line);
        std::fflush(stdout);
        ::dup2(savedOut, 1);
        if (code != 0) {
            state.SkipWithError("the command failed");
            break;
        }
    }
    ::close(null);
    ::close(savedOut);
}
BENCHMARK(BM_FixturePack)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
