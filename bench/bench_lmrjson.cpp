// The framework's JSON value tree reads sprite-sheet descriptions and configuration sheets of several
// megabytes: parsing must keep up with RapidJSON's in-memory document parse at every size, and
// reading a sheet's frames in order must not cost the square of their number.
#include <benchmark/benchmark.h>
#include <json/json.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "LMREngine/Json/LMRJson.h"
#include "bench/support/Comparisons.h"

namespace json = lumora::LMRJson;

namespace {

// Rows of a configuration sheet: objects of numbers, strings with escapes, booleans and small arrays.
std::string configurationSheet(std::size_t bytes) {
    // Rows are appended whole until the text reaches `bytes`, so the sheet ends up to one row over
    // the target, plus the closing bracket. The benchmarks therefore report the real
    // `text.size()`, not the nominal size.
    std::string text = "[";
    for (int row = 0; text.size() < bytes; ++row) {
        if (row > 0) {
            text += ",\n";
        }
        const std::string n = std::to_string(row);
        text += "{\"id\": " + n + ", \"name\": \"Pack \\\"" + n +
                "\\\" caf\\u00e9\", \"price\": " + std::to_string(row % 100) +
                ".99, \"coins\": " + std::to_string(1500000 + row * 25) + ", \"multiplier\": 1.25e" +
                std::to_string(row % 5) + ", \"active\": " + (row % 3 ? "true" : "false") + ", \"tags\": [" +
                std::to_string(row % 7) + ", " + std::to_string(row % 11) +
                ", \"vip\"], \"note\": \"line one\\nline two\\t\\u20ac\"}";
    }
    return text + "]";
}

// Builds the same text for the same count, which lets two parsers be timed on equal input from
// separate calls.
std::string spriteSheet(int frames) {
    std::string text = "{\"frames\": [";
    for (int i = 0; i < frames; ++i) {
        const std::string n = std::to_string(i);
        // Frames lie on a grid 40 wide with a 50-pixel step. The integer division has to come
        // before the multiplication: frame 85 gives x = 85 % 40 * 50 = 250 and y = 85 / 40 * 50 =
        // 100.
        text += std::string(i ? "," : "") + "\n{\"filename\": \"symbols/frame_" + n +
                ".png\", \"frame\": {\"x\": " + std::to_string(i % 40 * 50) +
                ", \"y\": " + std::to_string(i / 40 * 50) +
                ", \"w\": 48, \"h\": 48}, \"rotated\": false, \"trimmed\": true, "
                "\"spriteSourceSize\": {\"x\": 1, \"y\": 1, \"w\": 48, \"h\": 48}, "
                "\"sourceSize\": {\"w\": 50, \"h\": 50}}";
    }
    return text +
           "],\n\"meta\": {\"image\": \"symbols-hd.png\", \"format\": \"RGBA8888\", \"scale\": \"1\"}}";
}

// Both sheets are built on the first call, whichever size is asked for, and live until the program
// ends, so the returned reference stays valid. Any argument other than 1 gets the ten-megabyte
// sheet. Callers fetch it before their timed loop to keep the building out of the figures.
const std::string& sheetOfSize(std::int64_t megabytes) {
    static std::string one = configurationSheet(1 << 20);
    static std::string ten = configurationSheet(10 << 20);
    return megabytes == 1 ? one : ten;
}

}  // namespace

static void BM_LMRJsonParse(benchmark::State& state) {
    const std::string& text = sheetOfSize(state.range(0));
    for (auto _ : state) {
        // The tree is made and destroyed inside the iteration, so its teardown is timed along with
        // the parse, as it is for the RapidJSON document.
        json::Root root(text.c_str());
        benchmark::DoNotOptimize(root.firstChild());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
// Each Arg becomes a suffix of the benchmark's name, such as BM_LMRJsonParse/10, and `main` refers
// to it by that name.
BENCHMARK(BM_LMRJsonParse)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// RapidJSON's document from the same text, its strings copied as the value tree copies them.
void rapidJsonParse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // A fresh document for each pass keeps memory from an earlier parse from being reused.
        rapidjson::Document document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

static void BM_RapidJsonParse(benchmark::State& state) {
    rapidJsonParse(state, sheetOfSize(state.range(0)));
}
BENCHMARK(BM_RapidJsonParse)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

static void BM_JsoncppParse(benchmark::State& state) {
    const std::string& text = sheetOfSize(state.range(0));
    Json::CharReaderBuilder builder;
    // The reader is made once and reused, so only the parse and the life of `value` and `errors`
    // are timed.
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value value;
        std::string errors;
        benchmark::DoNotOptimize(reader->parse(text.data(), text.data() + text.size(), &value, &errors));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsoncppParse)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Parsing a 2,000-frame description, then reading it the way the sprite-frame cache does.
static void BM_LMRJsonParseSpriteSheet(benchmark::State& state) {
    const std::string text = spriteSheet(2000);
    for (auto _ : state) {
        json::Root root(text.c_str());
        benchmark::DoNotOptimize(root.firstChild());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LMRJsonParseSpriteSheet)->Unit(benchmark::kMillisecond);

static void BM_RapidJsonParseSpriteSheet(benchmark::State& state) {
    // The temporary sheet lives until the call returns, and it is built before the timed loop
    // starts.
    rapidJsonParse(state, spriteSheet(2000));
}
BENCHMARK(BM_RapidJsonParseSpriteSheet)->Unit(benchmark::kMillisecond);

static void BM_LMRJsonReadSpriteSheet(benchmark::State& state) {
    const std::string text = spriteSheet(2000);
    // Parsed once, outside the loop: the iterations time lookups alone.
    const json::Root root(text.c_str());
    for (auto _ : state) {
        const json::Object& sheet = root.getObject();
        benchmark::DoNotOptimize(sheet.getObject("meta").getString("image").getValue());
        const json::Array& frames = sheet.getArray("frames");
        double sum = 0;
        // Frames are fetched by index in ascending order. If each fetch walked from the first
        // child, 2,000 frames would take 0 + 1 + ... + 1999 = 1,999,000 steps a pass, which would
        // show up in this time.
        for (int i = 0; i < frames.childCount(); ++i) {
            const json::Object& frame = frames.getObject(i);
            benchmark::DoNotOptimize(frame.getString("filename").getValueStr().size());
            const json::Object& rect = frame.getObject("frame");
            // Summing the values makes every number read count towards a result that is used after
            // the loop. Frame 85 adds 250 + 100 + 48 + 48 here, then 50, 1 and 0 below, 447 + 50
            // in all.
            sum += rect.getNumber("x").getValue() + rect.getNumber("y").getValue() +
                   rect.getNumber("w").getValue() + rect.getNumber("h").getValue();
            sum += frame.getObject("sourceSize").getNumber("w").getValue();
            sum += frame.getObject("spriteSourceSize").getNumber("x").getValue();
            sum += frame.getBoolean("rotated").getValue() ? 1 : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    // The 2000 has to match the frame count given to `spriteSheet` above, or the items per second
    // will be wrong.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2000);
}
BENCHMARK(BM_LMRJsonReadSpriteSheet)->Unit(benchmark::kMicrosecond);

// Each row pairs two benchmarks that parse identical text. The names must match the registered
// ones, Arg suffix included, so renaming a benchmark or changing its sizes means editing this
// table too.
int main(int argc, char** argv) {
    return bench_support::runWithComparisons(
        argc, argv,
        {{"BM_LMRJsonParse/1", "BM_RapidJsonParse/1", 1.0, true},
         {"BM_LMRJsonParse/10", "BM_RapidJsonParse/10", 1.0, true},
         {"BM_LMRJsonParseSpriteSheet", "BM_RapidJsonParseSpriteSheet", 1.0, true}});
}
