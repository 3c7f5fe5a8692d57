// The frame that delivers the "GameData.getGameData" reply: the JSON-RPC holder reads the reply
// text and the game-data manager keeps its sheets. Beside the parse alone of the same text, since
// the step should add only look-ups and a stored reference. Two replies: the local server's
// shipped sheets, and a generated set of about 2 MB.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/RPC/LMRDataConnection.h"
#include "LMREngine/Utils/RPC/LMRDataConnectionHolder.h"
#include "bench/support/Comparisons.h"
#include "engine/base/AutoreleasePool.h"
#include "studio/services/gamedata/KEGameDataManager.h"

namespace {

// One constant serves as the holder's method, the name it observes and the name the reply is
// posted under. The reply reaches the holder only while the last two are equal.
constexpr const char* kMethod = "GameData.getGameData";

// Reads in binary so the bytes reach the parser unchanged. A file that cannot be opened gives an
// empty text, not an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The content is spliced in unescaped, so it must already be one complete JSON value. The two
// closing braces end "result" and the outer object.
std::string reply(const std::string& content) {
    return R"({"id":1,"jsonrpc":"2.0","result":{"content":)" + content + "}}";
}

// The server's sheets, each file's array under its name.
std::string shippedReply() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(GLH_BENCH_SERVER_SHEETS)) {
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order. Sorting gives the same reply text on each run, so
    // timings stay comparable.
    std::sort(files.begin(), files.end());
    std::string content = "{";
    for (const auto& file : files) {
        // The content starts as the single character "{", so a size above 1 means a sheet is
        // already written and a comma is due.
        if (content.size() > 1)
            content += ',';
        content += "\"" + file.stem().string() + "\":" + readFile(file);
    }
    return reply(content + "}");
}

// Bet-structure-like rows in twenty sheets, to about the given size.
std::string generatedReply(std::size_t bytes) {
    std::string content = "{";
    // The size is tested only between sheets, so the text overshoots by up to one sheet. With 400
    // rows of about 110 bytes, a sheet is some 45 KB, and a 2 MB request ends after more than
    // forty of them.
    for (int sheet = 0; content.size() < bytes; ++sheet) {
        if (sheet > 0)
            content += ',';
        content += "\"sheet" + std::to_string(sheet) + "\":[";
        for (int row = 0; row < 400; ++row) {
            if (row > 0)
                content += ',';
            // The balance ranges join without gaps: row 3 covers 3000 to 3999 and row 4 starts at
            // 4000.
            content += "{\"minBalance\":\"" + std::to_string(row * 1000) + "\",\"maxBalance\":\"" +
                       std::to_string(row * 1000 + 999) +
                       "\",\"bets\":\"100,200,500,1000\",\"level\":" + std::to_string(row) +
                       ",\"ratio\":0.25,\"name\":\"Row " + std::to_string(row) + "\"}";
        }
        content += "]";
    }
    return reply(content + "}");
}

// The first call builds both texts, whichever is asked for. The benchmarks call it before their
// loops, so the building is not timed. An index other than 0 gives the generated text.
const std::string& replyText(int which) {
    static const std::string shipped = shippedReply();
    static const std::string generated = generatedReply(2 << 20);
    return which == 0 ? shipped : generated;
}

void BM_GameDataReplyFrame(benchmark::State& state) {
    const std::string& text = replyText(static_cast<int>(state.range(0)));
    kestrane::KEGameDataManager* manager = kestrane::KEGameDataManager::GetInstance();
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    engine::AutoreleasePool& pool = engine::AutoreleasePool::instance();
    for (auto _ : state) {
        // Creating the holder, registering it and posting copy-sized texts belong to the client's
        // side, so they stay outside the measured time.
        state.PauseTiming();
        // What the client leaves when a call's reply has arrived: its holder observing, the text posted.
        auto* holder = new lumora::LMRDataConnectionHolder(
            manager,
            static_cast<lumora::LMRNotificationCallback>(&kestrane::KEGameDataManager::GetGameDataSuccess),
            manager,
            static_cast<lumora::LMRNotificationCallback>(&kestrane::KEGameDataManager::GetGameDataFailed),
            kMethod);
        centre->addObserver(holder, &lumora::LMRDataConnectionHolder::Response, kMethod);
        lumora::LMRDataConnection::postNotification(kMethod, text);
        state.ResumeTiming();
        centre->ProcessFiredNotifications();
        // Draining inside the timed part charges the frame with freeing its temporary objects. The
        // parse benchmark drains too, which keeps the two comparable.
        pool.drain();
    }
    // Guards against a fast but meaningless result: each reply is checked by a sheet it must
    // contain, "sheet0" being the first generated one. The check has to come before Reset.
    if (!manager->getSheetData(state.range(0) == 0 ? "betStructure" : "sheet0")) {
        state.SkipWithError("the sheets were not kept");
    }
    manager->Reset();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// The arguments 0 and 1 pick the reply and become the "/0" and "/1" endings of the names that main
// compares.
BENCHMARK(BM_GameDataReplyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline: the same text and the same drain, with no holder, notification or manager
// involved.
void BM_ParseDataOfTheReply(benchmark::State& state) {
    const std::string& text = replyText(static_cast<int>(state.range(0)));
    engine::AutoreleasePool& pool = engine::AutoreleasePool::instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumora::LMRJSONParser::ParseData(text));
        pool.drain();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDataOfTheReply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The names must match the registered ones exactly, argument included. The factor 1.1 leaves
    // the delivery ten per cent over the parse alone.
    return bench_support::runWithComparisons(argc, argv,
                                             {{"BM_GameDataReplyFrame/0", "BM_ParseDataOfTheReply/0", 1.1},
                                              {"BM_GameDataReplyFrame/1", "BM_ParseDataOfTheReply/1", 1.1}});
}
