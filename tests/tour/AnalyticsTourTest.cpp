// The tour's analytics end to end: the seeded tour of make play against the local server, its
// trackers on the server's HTTPS listener. Every in-house record the run made reaches the server or
// still waits in the client's queue file, each exactly once and in order; the records and the event
// tracker's lines the server stored are the golden file's; the vendor classes' log and the social
// network's log hold the same events in their clients' words.
//
// The run plays the test's own frozen copy of the tour (tests/fixtures/analytics/tour.script), so
// the tour's later stops leave the golden file alone. After a change to that copy or to the
// analytics words, write the golden file from a run instead of comparing, and review the difference
// before committing it:
//   GLH_UPDATE_GOLDEN=1 build/test/tests/tour_tests --gtest_filter='AnalyticsTour.*'

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/JournaledFile.h"
#include "tests/support/PythonReference.h"
#include "tests/tour/TourRun.h"

namespace tour_test {
namespace {

const std::string kGolden = std::string(GLH_FIXTURES_DIR) + "/analytics/tour-uploads.txt";
const std::string kScript = std::string(GLH_FIXTURES_DIR) + "/analytics/tour.script";
constexpr const char* kFlurryKey = "TOURFLURRYKEY0000000";
constexpr const char* kAdjustToken = "tourtoken000";

// The texts an in-house record carries for its event, in the record's order, and its counter.
struct Record {
    std::string text;
    long long counter = 0;
};

Record recordOf(const Json::Value& record) {
    Record made;
    const char* separator = "";
    for (const char* key : {"user_id", "category", "action", "opt_label", "opt_value1", "opt_value2",
                            "opt_value3", "coins", "xp", "other", "version"}) {
        made.text += separator + record[key].asString();
        separator = "|";
    }
    made.counter = record["opt_counter"].asInt64();
    return made;
}

Json::Value parse(const std::string& text) {
    Json::Value value;
    std::istringstream in(text);
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors << "\n" << text;
    return value;
}

// The records of each stored upload, as a form decoder reads the body, oldest upload first.
std::vector<Record> uploadedRecords(const testing_support::LocalGameServer& server) {
    std::vector<Record> records;
    for (const Json::Value& upload : server.uploads("/tpc-tracker.php")) {
        const auto decoded =
            testing_support::runPythonReference("inhouse_upload.py", {"--json"}, upload["body"].asString());
        EXPECT_EQ(decoded.exitCode, 0) << upload["body"].asString();
        for (const std::string& line : testing_support::outputLines(decoded.output)) {
            if (!line.empty() && line[0] == '{')
                records.push_back(recordOf(parse(line)));
        }
    }
    return records;
}

// What still waits in the client's queue file: its frozen batch first, then the records behind it,
// then those its journal holds.
std::vector<Record> waitingRecords(const std::string& documents) {
    std::vector<Record> records;
    const engine::JournaledFile::Contents contents =
        engine::JournaledFile(documents + "/KEInHouseAnalyticsDataQueue.json").load();
    std::vector<std::string> items;
    if (contents.exists) {
        const Json::Value file = parse(contents.snapshot);
        if (file.isObject()) {
            items.push_back(file["batch"].asString());
            for (const Json::Value& item : file["queue"]) items.push_back(item.asString());
        } else {
            for (const Json::Value& item : file) items.push_back(item.asString());
        }
    }
    for (const std::string& entry : contents.entries) items.push_back(parse(entry).asString());
    for (const std::string& item : items) {
        for (const Json::Value& record : parse("[" + item + "]")) records.push_back(recordOf(record));
    }
    return records;
}

std::vector<std::string> trackerLines(const testing_support::LocalGameServer& server) {
    std::vector<std::string> lines;
    for (const Json::Value& upload : server.uploads("/eventtracker.php")) {
        for (const Json::Value& line : upload["fields"]["eventLines"]) lines.push_back(line.asString());
    }
    return lines;
}

std::vector<Json::Value> jsonLines(const std::string& path) {
    std::vector<Json::Value> lines;
    std::istringstream in(readText(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            lines.push_back(parse(line));
    }
    return lines;
}

std::size_t countOf(const std::vector<Record>& records, const std::string& prefix) {
    return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const Record& record) {
        return record.text.find(prefix) != std::string::npos;
    }));
}

TEST(AnalyticsTour, EveryClientHoldsTheToursEventsOnceInTheirWords) {
    TourRun run("analytics", testing_support::LocalGameServer::Options{"", true});
    const std::string https = run.server().httpsBaseUrl();
    for (const char* host : {"GLH_TRACKER_HOST=", "GLH_EVENT_TRACKER_HOST=", "GLH_ERROR_TRACKER_HOST="}) {
        run.setEnvironment(host + https);
    }
    run.setEnvironment("GLH_CA_BUNDLE=" + run.server().caFile());
    run.setEnvironment(std::string("GLH_FLURRY_KEY=") + kFlurryKey);
    run.setEnvironment(std::string("GLH_ADJUST_KEY=") + kAdjustToken);
    const ProgramRun played = run.play(1, {"--script", kScript});
    ASSERT_EQ(played.status, 0) << played.output;

    // Each record once, in the order made: what the server stored, then what still waits.
    std::vector<Record> records = uploadedRecords(run.server());
    const std::size_t uploaded = records.size();
    for (const Record& record : waitingRecords(run.documents())) records.push_back(record);
    ASSERT_GT(uploaded, 20u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(records[i].counter, static_cast<long long>(i + 1)) << records[i].text;
    }

    std::ostringstream seen;
    for (std::size_t i = 0; i < uploaded; ++i) seen << "inhouse " << records[i].text << "\n";
    for (const std::string& line : trackerLines(run.server())) seen << "tracker " << line << "\n";
    if (std::getenv("GLH_UPDATE_GOLDEN")) {
        std::ofstream(kGolden) << seen.str();
    } else {
        EXPECT_EQ(seen.str(), readText(kGolden)) << "the uploads differ from " << kGolden;
    }

    // The vendors' log: a Kontagent LogEvent for each spin's bet as the in-house client has it (the
    // main adapter only: the server's configuration turns the A/B adapter off, and its keys are
    // empty), and Flurry and Adjust started with the deployment's keys.
    std::size_t sinks = 0;
    std::size_t flurryStarts = 0;
    std::size_t adjustStarts = 0;
    for (const Json::Value& line : jsonLines(run.documents() + "/AnalyticsVendors.log")) {
        const std::string vendor = line["class"].asString();
        const std::string method = line["method"].asString();
        if (vendor == "KEKontagentManager" && method == "LogEvent" &&
            line["thirdLevel"].asString() == "sink_coins") {
            ++sinks;
        }
        flurryStarts += vendor == "KEFlurryManager" && method == "StartSession";
        adjustStarts += vendor == "KEAdjustManager" && method == "StartSession";
    }
    const std::size_t bets = countOf(records, "|economy|sink_coins|spin|");
    EXPECT_GE(bets, 3u);
    EXPECT_EQ(sinks, bets);
    EXPECT_GE(flurryStarts, 2u) << "at launch and on the return from the background";
    EXPECT_GE(adjustStarts, 2u);

    // The social network's app events: a level achieved for each level-up the records hold.
    std::size_t levels = 0;
    for (const Json::Value& line : jsonLines(run.documents() + "/SocialNetwork.log")) {
        levels += line["method"].asString() == "FbLogEvent" &&
                  line["name"].asString() == "fb_mobile_level_achieved";
    }
    EXPECT_EQ(levels, countOf(records, "|game_action|level_up|"));
    EXPECT_GT(levels, 0u);
}

}  // namespace
}  // namespace tour_test
