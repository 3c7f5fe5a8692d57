// Every server reply and stored file goes through LMRJSONParser. The whole read, jsoncpp's parse and
// the conversion into engine containers, should take no longer than jsoncpp's own parse alone.
#include <benchmark/benchmark.h>

#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <string>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "bench/support/Comparisons.h"
#include "engine/base/AutoreleasePool.h"

namespace {

// A player-record-like document of about the given size.
std::string makeDocument(std::size_t bytes) {
    std::string text = "{\"records\":[";
    // The size is tested before each record, so the document ends less than one record past the
    // requested size.
    for (int i = 0; text.size() < bytes; ++i) {
        if (i > 0) {
            text += ',';
        }
        // Each record mixes the cases a reader must handle: an id too large for a double to hold
        // exactly, a number beyond 32 bits, escaped quotes, a two-byte UTF-8 letter, null and
        // nested containers. Record 0 has the name "player \"0\" café" in the JSON text.
        text += "{\"id\":" + std::to_string(12345678901234567LL + i) + ",\"name\":\"player \\\"" +
                std::to_string(i) + "\\\" caf\xC3\xA9\",\"coins\":" + std::to_string(1000 + i * 7) +
                ",\"ratio\":0.75,\"big\":5000000000,\"flags\":[true,false,null],"
                "\"nested\":{\"note\":\"line\\nbreak\",\"stops\":[1,2,3,4,5]}}";
    }
    return text + "]}";
}

// Both documents are built on the first call, before any timed loop. A value other than 1 gives
// the ten-megabyte one.
const std::string& document(std::size_t megabytes) {
    static const std::string one = makeDocument(1 << 20);
    static const std::string ten = makeDocument(10 << 20);
    return megabytes == 1 ? one : ten;
}

void BM_ParseData(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)));
    engine::AutoreleasePool& pool = engine::AutoreleasePool::instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumora::LMRJSONParser::ParseData(text));
        // Frees the parsed tree within the timed loop, so memory does not pile up over the
        // iterations and the cost of freeing is counted.
        pool.drain();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseData)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The same read ParseData does, without the conversion.
void BM_JsoncppParseOnly(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)));
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["failIfExtra"] = true;
    // The reader is built once, outside the loop, so only parsing is timed.
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        // Declared inside the loop so that each parse fills a fresh value and its destruction is
        // timed, as the drain is in BM_ParseData.
        Json::Value root;
        std::string errors;
        benchmark::DoNotOptimize(reader->parse(text.data(), text.data() + text.size(), &root, &errors));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsoncppParseOnly)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_GetJsonString(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)));
    engine::Object* tree = lumora::LMRJSONParser::ParseData(text);
    // The tree must be retained before the drain, which would otherwise free it. The release after
    // the loop balances this.
    tree->retain();
    engine::AutoreleasePool::instance().drain();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumora::LMRJSONParser::GetJsonString(tree));
    }
    tree->release();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GetJsonString)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The names carry the size argument and must match the registrations. The factor 1.0 allows
    // the full read no more time than jsoncpp's parse.
    return bench_support::runWithComparisons(argc, argv,
                                             {{"BM_ParseData/1", "BM_JsoncppParseOnly/1", 1.0, true},
                                              {"BM_ParseData/10", "BM_JsoncppParseOnly/10", 1.0, true}});
}
