// The game configuration and the configuration sheets fetched from the real local server as the
// loading steps of a real queue on the sequence controller: the alerts, flags, keys and analytics
// calls each configuration gives, what each request carried, and how failed fetches are retried.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "engine/base/String.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/support/AnalyticsRecording.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/JsonTestHelpers.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;
using desktop::DesktopDeviceUtils;
using kestrane::KEGameDataManager;
using kestrane::KELoadingEvents;
using lumora::KESequenceController;
using testing_support::LocalGameServer;
using testing_support::NotificationLog;

// The macro must expand to a string literal, since it is joined to the relative path at compile
// time. The path climbs two levels from the fixtures folder, and both the copied machine
// configuration and the expected sheet text are read from here.
const std::string kServerData = GLH_FIXTURES_DIR "/../../server/data";
// A version that reads as a JSON number, so it goes out as one.
const char* kGameVersion = "2.5";

// A file that cannot be opened gives an empty string and no error, so a wrong path shows up only
// in the comparison that uses the text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An empty indentation puts the whole value on one line. Object members come out in key order, so
// two equal values give equal text and can be compared as strings.
std::string writeJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// A null dictionary, a missing key and a value that is not a String all give "(none)", so an
// expectation on the text fails readably instead of crashing.
std::string textOf(const engine::Dictionary* dictionary, const std::string& key) {
    const auto* text =
        dictionary ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key)) : nullptr;
    return text ? text->text() : "(none)";
}

// The step target: the first step fetches, the second only counts its starts.
class LoadingSteps : public engine::Object {
public:
    // The methods take an Object pointer only to fit the member-pointer type that startQueue hands
    // to the controller; none of them reads it.
    void LoadGameConfig(engine::Object*) { KEGameDataManager::GetGameConfig(); }
    void LoadGameData(engine::Object*) { KEGameDataManager::GetGameData(); }
    void Next(engine::Object*) { ++nextStarts; }
    void Nothing(engine::Object*) {}

    // The tests' sign that the fetching step has completed: the queue moves on to Next only after
    // that. It counts rather than flags, so a step started twice would show as 2.
    int nextStarts = 0;
};

// A documents folder, the desktop Java part, a player id, the analytics record and a fresh
// controller and game-data manager; the server comes with each test.
class GameConfiguration : public testing_support::DesktopFilesTest {
protected:
    // The managers are singletons that outlive a test, so they are reset here as well as in
    // TearDown. The prefix and the id set below join into "glh_1000123", the player id the
    // requests are expected to carry.
    void SetUp() override {
        DesktopFilesTest::SetUp();
        DesktopDeviceUtils::reset();
        DesktopDeviceUtils::setGameVersion(kGameVersion);
        kestrane::KEGenericUtils::GetInstance()->Reset();
        kestrane::KEUserDataManager::GetInstance()->Reset();
        kestrane::KEUserDataManager::GetInstance()->setPreFix("glh_");
        kestrane::KEUserDataManager::GetInstance()->SetFacebookID("1000123");
        // Started, so a re-keyed adapter shows by its session's stop and start.
        analytics_.emplace();
        analytics_->manager()->StartSession();
        // Drops the lines of the StartSession just made, so the expected lists hold only what the
        // configuration or the sheets cause.
        analytics_->clear();
        KEGameDataManager::GetInstance()->Reset();
        KESequenceController::PurgeKESequenceController();
    }
    // Runs even when an ASSERT ends the test early, so what a test changes is undone here and not
    // in its body: the clock goes back to 1000 after the row that sets it to 20, and the server
    // addresses are reset. The controller is purged before the fixture gives up its reference to
    // the step target.
    void TearDown() override {
        KESequenceController::PurgeKESequenceController();
        KEGameDataManager::GetInstance()->Reset();
        analytics_.reset();
        kestrane::KEUserDataManager::GetInstance()->Reset();
        lumora::ServerAddresses::Reset();
        lumora::NetworkSettings::setMillisecondsPerSecond(1000);
        DesktopDeviceUtils::reset();
        steps_->release();
        // Tests that use the server's default folder leave this empty, and then there is nothing
        // to delete.
        if (!dataDir_.empty())
            fs::remove_all(dataDir_);
        DesktopFilesTest::TearDown();
    }

    // A data folder of the server's own files with this configuration.
    std::string dataFolder(const Json::Value& gameConfig) {
        // Only the last folder is remembered for removal, so call this once per test; a second
        // call would leave the first folder behind.
        dataDir_ = testing_support::makeUniqueTempFolder("game-config-data");
        fs::copy_file(kServerData + "/machineConfig.json", dataDir_ + "/machineConfig.json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before a server is started on the folder.
        std::ofstream(dataDir_ + "/gameConfig.json") << writeJson(gameConfig);
        return dataDir_;
    }

    void useServer(const LocalGameServer& server) {
        // The base is set first because the next line asks ServerAddresses for the RPC address and
        // hands it to the client.
        lumora::ServerAddresses::setGameServerBase(server.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
    }

    // The main sequence with the fetching step and a second one, started.
    void startQueue(void (LoadingSteps::*fetch)(engine::Object*)) {
        // Both steps go under the same sequence name and are added before the start. The second
        // one shows whether the first let the queue continue: it starts after a reported success
        // and stays unstarted while an alert or a failure holds the queue.
        KESequenceController* controller = KESequenceController::GetInstance();
        controller->AddToSequencer(steps_, fetch, &LoadingSteps::Nothing, KELoadingEvents::BasicLoading());
        controller->AddToSequencer(steps_, &LoadingSteps::Next, &LoadingSteps::Nothing,
                                   KELoadingEvents::BasicLoading());
        controller->StartKESequencedProcess(KELoadingEvents::BasicLoading());
    }

    // Reference counted and created with the fixture, so each test counts from zero. The reference
    // from new is given back in TearDown.
    LoadingSteps* steps_ = new LoadingSteps();
    std::string dataDir_;
    // Optional so that SetUp can create it after the user data is in place and TearDown can
    // destroy it before that data is reset.
    std::optional<testing_support::AnalyticsRecording> analytics_;
};

// The baseline that each row edits: it shows no alert and lets the queue continue. Note the two
// levels: this "forceUpdate" sits beside "config", while the other settings sit inside it.
Json::Value plainConfiguration() {
    Json::Value config(Json::objectValue);
    // This key and the A/B testing key below differ, so an analytics line tells which adapter it
    // came from.
    config["kontagentKey"] = "k-main";
    config["isMaintenance"] = false;
    config["isLeanplumEnabled"] = false;
    config["krcEnabled"] = true;
    config["isABTestingEnabled"] = true;
    config["kontagentKeyForABTesting"] = "k-ab";
    config["forceUpdateUrl"] = "https://glimmerhall.example/update";
    config["forceUpdateTitle"] = "Update available";
    config["forceUpdateMessage"] = "A new version is ready.";
    config["maintenanceTitle"] = "Maintenance";
    // The key must stay spelled exactly like this: the maintenance alert is expected to show the
    // text stored under it.
    config["maintenaceMessage"] = "Back soon!";
    Json::Value gameConfig(Json::objectValue);
    gameConfig["forceUpdate"] = false;
    gameConfig["config"] = config;
    return gameConfig;
}

using Call = DesktopDeviceUtils::Call;
// Title, message, button and address, in the order the native call receives them. The button text
// "Update" is not in the configuration; the other three must match plainConfiguration.
const Call kForceAlert{
    "ShowNativeForceUpdateAlert",
    {"Update available", "A new version is ready.", "Update", "https://glimmerhall.example/update"}};
const Call kMaintenanceAlert{"ShowAlert", {"Maintenance", "Back soon!"}};

// One configuration and everything it should lead to. Rows are filled by position, so a new field
// must be added at the same place in each row below.
struct ConfigRow {
    const char* name;
    // Edits the plain configuration before it is written to disk; an empty function leaves it as
    // it is.
    std::function<void(Json::Value&)> change;
    bool answerWithoutResult;  // the server's "missingData" fault: a result without "gameConfig"
    // Compared as a whole list, so both the order and the absence of further calls count.
    std::vector<Call> alerts;
    // maintenance, force update, remote variables, rewards club
    std::vector<bool> flags;
    std::string kontagentKey;  // kept, and the kept configuration's own
    // Empty unless the outer "forceUpdate" is true; then it is the configured update address.
    std::string appURL;
    std::vector<std::string> analytics;
    // Whether the fetching step reports completion. It also decides what the test waits for, since
    // a row with an alert never reaches the second step.
    bool reported;
};

class ConfigurationRows : public GameConfiguration, public testing::WithParamInterface<ConfigRow> {};

// Each row runs the fetch through a real queue, then checks the alerts, the stored state, the
// analytics, the sequence events and the request. The changed configuration is written before the
// server is created on its folder.
TEST_P(ConfigurationRows, AlertsFlagsKeysAnalyticsAndTheReport) {
    const ConfigRow& row = GetParam();
    Json::Value gameConfig = plainConfiguration();
    row.change(gameConfig);
    LocalGameServer server(dataFolder(gameConfig));
    useServer(server);
    if (row.answerWithoutResult)
        server.addFault("GameData.getGameConfig", "missingData");
    // What an earlier configuration left, which an empty one keeps.
    KEGameDataManager* manager = KEGameDataManager::GetInstance();
    // Its values differ from the plain row in the key and in Leanplum, so replaced and kept can be
    // told apart: Plain must end with "k-main" and Leanplum off, while the empty rows must end
    // with "kept" and Leanplum on.
    manager->StoreGameConfig(testing_support::parseObject(
        R"({"forceUpdate":false,"config":{"kontagentKey":"kept","isLeanplumEnabled":true,"krcEnabled":true}})"));
    // Opened before the queue starts so that no event is missed. It listens for failures too, so
    // an unexpected failure report would break the exact comparison below.
    NotificationLog reports(
        {KESequenceController::ProcessCompletedEvent(), KESequenceController::ProcessFailedEvent()});

    startQueue(&LoadingSteps::LoadGameConfig);
    if (row.reported) {
        // ASSERT, because after a wait that ran out the checks below would only describe an
        // unfinished load.
        ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return steps_->nextStarts > 0; }));
    } else {
        // The queue stands still behind an alert, so waiting for the second step would only run
        // out; the first alert is the sign that the answer was handled.
        ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return !DesktopDeviceUtils::calls().empty(); }));
    }
    // The wait above ends at the first sign. These extra frames let a second alert, a later
    // sequence event or a repeated request appear, which the exact comparisons below would then
    // catch.
    testing_support::pumpFramesFor(300);

    EXPECT_EQ(DesktopDeviceUtils::calls(), row.alerts);
    // The order here must match the order of the flags in the rows.
    EXPECT_EQ((std::vector<bool>{manager->isMaintenance(), manager->isForceUpdate(),
                                 manager->isLeanplumEnabled(), manager->isKRCEnabled()}),
              row.flags);
    EXPECT_EQ(manager->GetKontagentKey(), row.kontagentKey);
    // The key is checked twice: as the manager's own value above, and here in the configuration
    // dictionary it holds.
    EXPECT_EQ(textOf(manager->getGameConfig(), "kontagentKey"), row.kontagentKey);
    EXPECT_EQ(manager->getAppURL(), row.appURL);
    EXPECT_EQ(analytics_->lines(), row.analytics);
    // An entry is the event name, a colon and the sequence name. A completed basic loading is
    // followed by the completion of the parallel one; a row held by an alert expects no entry at
    // all.
    const std::vector<std::string> expectedReports =
        row.reported ? std::vector<std::string>{KESequenceController::ProcessCompletedEvent() + ":" +
                                                    KELoadingEvents::BasicLoading(),
                                                KESequenceController::ProcessCompletedEvent() + ":" +
                                                    KELoadingEvents::ParallelLoading()}
                     : std::vector<std::string>{};
    EXPECT_EQ(reports.entries(), expectedReports);
    EXPECT_EQ(steps_->nextStarts, row.reported ? 1 : 0);

    // One request whatever the answer, with the version, the platform and the player id.
    const Json::Value params = server.paramsOf("GameData.getGameConfig");
    // paramsOf gives one element per request, so size 1 proves there was no repeat. ASSERT,
    // because the next lines read element 0.
    ASSERT_EQ(params.size(), 1u) << writeJson(params);
    // The version was set as the text "2.5" but must arrive without quotes, as a number.
    EXPECT_EQ(writeJson(params[0]), R"([2.5,"android","glh_1000123",null])");
    EXPECT_TRUE(params[0][0].isDouble());
}

// Writes inside "config" only. Rows that need the outer "forceUpdate" set it directly, and that
// difference is what the row with the flag only inside "config" checks.
void setConfig(Json::Value& gameConfig, const char* key, const Json::Value& value) {
    gameConfig["config"][key] = value;
}

// A re-keyed adapter stops and starts again under its new key (production kept: test flag 0); a
// disabled one stops under its old key.
const std::vector<std::string> kBothKeys = {"kontagent StopSession k-main", "kontagent StartSession k-main|0",
                                            "kontagent StopSession k-ab", "kontagent StartSession k-ab|0"};
// With A/B testing off, the second adapter never receives "k-ab": it stops under "ab", the key it
// already had, and is not started again.
const std::vector<std::string> kMainKeyOnly = {"kontagent StopSession k-main",
                                               "kontagent StartSession k-main|0", "kontagent StopSession ab"};
// Must equal the "forceUpdateUrl" of plainConfiguration, as the rows expect it back from
// getAppURL.
const std::string kUrl = "https://glimmerhall.example/update";

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores. The rows with alerts still expect the new flags, key and analytics lines: the
// alert holds the queue but does not stop the configuration from being applied.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConfigurationRows,
    testing::Values(ConfigRow{"Plain",
                              [](Json::Value&) {},
                              false,
                              {},
                              {false, false, false, true},
                              "k-main",
                              "",
                              kBothKeys,
                              true},
                    ConfigRow{"Maintenance",
                              [](Json::Value& g) { setConfig(g, "isMaintenance", true); },
                              false,
                              {kMaintenanceAlert},
                              {true, false, false, true},
                              "k-main",
                              "",
                              kBothKeys,
                              false},
                    ConfigRow{"ForceUpdateInGameConfig",
                              [](Json::Value& g) { g["forceUpdate"] = true; },
                              false,
                              {kForceAlert},
                              {false, true, false, true},
                              "k-main",
                              kUrl,
                              kBothKeys,
                              false},
                    ConfigRow{"ForceUpdateOnlyInsideConfigShowsNoAlert",
                              [](Json::Value& g) { setConfig(g, "forceUpdate", true); },
                              false,
                              {},
                              {false, false, false, true},
                              "k-main",
                              "",
                              kBothKeys,
                              true},
                    ConfigRow{"ForceUpdateAndMaintenanceShowTheForceAlertFirst",
                              [](Json::Value& g) {
                                  // Both conditions hold at once, so both alerts are due, the
                                  // force update before the maintenance one, and both flags read
                                  // true.
                                  g["forceUpdate"] = true;
                                  setConfig(g, "isMaintenance", true);
                              },
                              false,
                              {kForceAlert, kMaintenanceAlert},
                              {true, true, false, true},
                              "k-main",
                              kUrl,
                              kBothKeys,
                              false},
                    ConfigRow{"ABTestingOffWithAKeyPresentAndFlagsAsTexts",
                              [](Json::Value& g) {
                                  // Texts are read by content: "false" turns A/B testing off,
                                  // which leaves the main key only, and "yes" turns Leanplum on.
                                  // The number 0.0 is turned into text before it is read, so the
                                  // rewards club flag ends up true.
                                  setConfig(g, "isABTestingEnabled", "false");
                                  setConfig(g, "isLeanplumEnabled", "yes");
                                  setConfig(g, "krcEnabled", 0.0);  // "0.000000", which reads true
                              },
                              false,
                              {},
                              {false, false, true, true},
                              "k-main",
                              "",
                              kMainKeyOnly,
                              true},
                    ConfigRow{"AnEmptyConfigChangesNothing",
                              [](Json::Value& g) { g["config"] = Json::Value(Json::objectValue); },
                              false,
                              {},
                              {false, false, true, true},
                              "kept",
                              "",
                              {},
                              true},
                    ConfigRow{"NoGameConfigChangesNothing",
                              [](Json::Value&) {},
                              true,
                              {},
                              {false, false, true, true},
                              "kept",
                              "",
                              {},
                              true}),
    [](const testing::TestParamInfo<ConfigRow>& info) { return std::string(info.param.name); });

// Reports filed with the error tracker under a tag, their messages in order.
class ErrorReports {
public:
    // The log listens from construction on, so create this object before the action whose reports
    // are wanted; earlier reports are not seen.
    explicit ErrorReports(std::string tag) : tag_(std::move(tag)) {}
    // Parses all recorded entries anew at each call, so it can be polled inside a wait and picks
    // up reports as they arrive.
    std::vector<std::string> messages() const {
        std::vector<std::string> found;
        for (const std::string& entry : log_.entries()) {
            Json::Value report;
            // An entry is the event name, one separator and the JSON report. Skipping the name's
            // length plus one lands on the opening brace: for a name of 10 characters, parsing
            // starts at index 11.
            std::istringstream(entry.substr(kestrane::KEInhouseErrorEvents::AddToQueue().size() + 1)) >>
                report;
            if (report["error_tag"].asString() == tag_)
                found.push_back(report["error_message"].asString());
        }
        return found;
    }

private:
    std::string tag_;
    NotificationLog log_{{kestrane::KEInhouseErrorEvents::AddToQueue()}};
};

// A sheet as the framework writes it.
std::string sheetText(engine::Object* sheet) {
    // Expected and actual sheets both pass through this one writer, so spacing and number
    // formatting cannot make equal sheets differ. A null sheet gives "(none)".
    return sheet ? lumora::LMRJSONParser::GetJsonString(sheet) : "(none)";
}

struct FailureRow {
    // Names the server fault and also the test, so it must be unique among the rows and valid in a
    // test name.
    const char* kind;
    // Further settings for the fault. A null value means none, and isMember on it simply answers
    // false.
    Json::Value extra;
    // Each report's message: what the failure callback was handed.
    std::string payload;
};

class GameDataFailures : public GameConfiguration, public testing::WithParamInterface<FailureRow> {};

// The first three requests use up the three faults, after which the controller posts its notice
// and waits. The retry makes the fourth request, which is answered normally.
TEST_P(GameDataFailures, ThreeStartsOneNoticeThenARetryLoadsTheSheets) {
    const FailureRow& row = GetParam();
    // Twenty real milliseconds a second: the 45-second reply time-out passes in 0.9 s.
    if (row.extra.isMember("delayMs"))
        lumora::NetworkSettings::setMillisecondsPerSecond(20);
    LocalGameServer server;
    useServer(server);
    // The count of 3 matches the number of starts before the notice. With fewer faults a later
    // start would succeed and no notice would come; with more, the retry would fail as well.
    server.addFault("GameData.getGameData", row.kind, 3, row.extra);
    ErrorReports reports("GameData Read Failed");
    NotificationLog notices({lumora::KESequencedProcess::RetryCountExceededEvent()});

    startQueue(&LoadingSteps::LoadGameData);
    // The delay row needs at least three time-outs of 0.9 s, 2.7 s in all, before the notice,
    // hence the generous limit.
    ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return !notices.entries().empty(); }, 30000));
    // Gives an unwanted fourth start time to reach the server, so the count of 3 below shows that
    // the queue really waits.
    testing_support::pumpFramesFor(200);
    EXPECT_EQ(server.requests("GameData.getGameData").size(), 3u);
    const std::vector<std::string> messages = reports.messages();
    ASSERT_EQ(messages.size(), 3u);
    // Each failed start files exactly one report, and all three carry the same payload.
    EXPECT_EQ(messages, std::vector<std::string>(3, row.payload));
    EXPECT_EQ(notices.entries(),
              std::vector<std::string>{lumora::KESequencedProcess::RetryCountExceededEvent() + ":" +
                                       KELoadingEvents::BasicLoading()});
    // Nothing from the failed answers was stored as a sheet.
    EXPECT_EQ(KEGameDataManager::GetInstance()->getSheetData("betStructure"), nullptr);
    EXPECT_EQ(steps_->nextStarts, 0);

    // The player's retry: a failure report starts the step again, and the server answers.
    KESequenceController::GetInstance()->ProcessFailed(KELoadingEvents::BasicLoading());
    ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return steps_->nextStarts > 0; }, 30000));
    // Three failed requests plus the one retry.
    EXPECT_EQ(server.requests("GameData.getGameData").size(), 4u);
    // The file goes through the framework's own parser and writer, just as the loaded sheet does,
    // so only the content is compared.
    EXPECT_EQ(
        sheetText(KEGameDataManager::GetInstance()->getSheetData("betStructure")),
        sheetText(lumora::LMRJSONParser::ParseData(readFile(kServerData + "/sheets/betStructure.json"))));
    // Four requests still leave a single set of lines, one for each of the two Kontagent adapters
    // and one in-house.
    EXPECT_EQ(analytics_->lines(),
              (std::vector<std::string>{"kontagent LogEvent main|sysops|loading||game_data_loading||0|",
                                        "kontagent LogEvent ab|sysops|loading||game_data_loading||0|",
                                        "inhouse Track sysops|loading|game_data_loading|0|||||"}));
    // Index 3 is the retry. The order differs from the configuration request: here the player id
    // comes first and the version third.
    const Json::Value params = server.paramsOf("GameData.getGameData");
    EXPECT_EQ(writeJson(params[3]), R"(["glh_1000123","android",2.5,null])");
}

// The one row that uses this passes 4000, which outlasts the shortened 0.9 s time-out, so the
// client gives up before the answer comes.
Json::Value delayOf(int milliseconds) {
    Json::Value extra(Json::objectValue);
    extra["delayMs"] = milliseconds;
    return extra;
}

// The payload depends on how far the answer got: an error reply is reported whole with its keys in
// order, a non-JSON body as its raw text, and a bare scalar as JSON_ERROR. A dropped connection
// and a time-out both give DC_SEND_ERROR, and a result without sheets gives an empty object.
INSTANTIATE_TEST_SUITE_P(
    Rows, GameDataFailures,
    testing::Values(FailureRow{"error", Json::Value(),
                               R"({"error":{"code":-32603,"message":"injected fault"},)"
                               R"("id":1,"jsonrpc":"2.0"})"},
                    FailureRow{"nonJson", Json::Value(),
                               "<!DOCTYPE html><html><head><title>404 Not Found</title></head>"
                               "<body><h1>Not Found</h1><p>The requested file was not found "
                               "on this server.</p></body></html>"},
                    FailureRow{"scalar", Json::Value(), "JSON_ERROR"},
                    FailureRow{"drop", Json::Value(), "DC_SEND_ERROR"},
                    FailureRow{"delay", delayOf(4000), "DC_SEND_ERROR"},
                    FailureRow{"missingData", Json::Value(), "{}"}),
    [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.kind); });

// Loads the sheets once, then runs a second load whose first answer has none. The old sheets must
// survive that failure, and the automatic restart must then finish the load.
TEST_F(GameConfiguration, AnAnswerWithoutSheetsAfterAGoodOneKeepsTheSheets) {
    LocalGameServer server;
    useServer(server);
    startQueue(&LoadingSteps::LoadGameData);
    ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return steps_->nextStarts > 0; }));
    // Kept as a bare pointer, only to check later that the manager still holds the very same
    // array.
    engine::Array* held = KEGameDataManager::GetInstance()->getSheetData("betStructure");
    ASSERT_NE(held, nullptr);
    // The text is copied now, because the successful reload may replace the array behind the
    // pointer.
    const std::string rows = sheetText(held);

    server.addFault("GameData.getGameData", "missingData");
    // Created after the good load, so it sees only reports from the second one.
    ErrorReports reports("GameData Read Failed");
    KESequenceController::PurgeKESequenceController();  // a reload builds the sequence again
    // The first load left this at 1. Without the reset, the last wait would end at once and prove
    // nothing.
    steps_->nextStarts = 0;
    startQueue(&LoadingSteps::LoadGameData);
    ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return !reports.messages().empty(); }));
    EXPECT_EQ(reports.messages(), std::vector<std::string>{"{}"});
    // Checked as soon as the report appears and before more frames are pumped, so the restarted
    // fetch has not yet had the chance to store new sheets.
    EXPECT_EQ(KEGameDataManager::GetInstance()->getSheetData("betStructure"), held) << "the sheets stay";
    EXPECT_EQ(steps_->nextStarts, 0);
    // The failure starts the step again at once.
    ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return steps_->nextStarts > 0; }));
    // One good load, one answer without sheets and one restart.
    EXPECT_EQ(server.requests("GameData.getGameData").size(), 3u);
    // Compared by text and not by pointer, since the restart may have stored a new array with the
    // same rows.
    EXPECT_EQ(sheetText(KEGameDataManager::GetInstance()->getSheetData("betStructure")), rows);
}

}  // namespace
