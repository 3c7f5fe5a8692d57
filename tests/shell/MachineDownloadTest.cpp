/*
 * Drives lobby tiles through downloads of real zip archives from a local server and checks the
 * tile state, the unpacked files, the server's request log and the popup on top of the stack. The
 * fixture writes the archives, takes their checksums into a machine configuration and starts the
 * server. A tile is then made from its configuration row, put on a screen and stepped frame by
 * frame until its download ends. The tests share one asset manager with a single current job, so a
 * case must finish its job and clear its screens before the next one starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/MD5.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/shell/popups/NoticeScreen.h"
#include "studio/services/downloads/SlotEngineAssetManager.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "tests/services/downloads/DownloadTestSupport.h"
#include "tests/shell/LobbyTileSupport.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/ZipWriter.h"

namespace {

using download_test::readBytes;
using oxb::MachineInfo;
using testing_support::TileScreen;

// Machines whose tiles fetch their archives from the real local server through the asset manager:
// each has a skin and a symbol archive, and all share one wild-animation archive.
class MachineDownloadTest : public testing_support::ShellTest {
protected:
    // EPSILON's skin archive is no zip at all, served with its own checksum.
    static constexpr const char* kMachines[] = {"ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON"};

    // A fatal failure in here, or in addArchive called from here, keeps the test body from
    // running, while TearDown still runs.
    void SetUp() override {
        ShellTest::SetUp();
        // Shrinks a network second to 50 ms so that waits between retries pass quickly; TearDown
        // puts 1000 back for the tests that follow.
        lumora::NetworkSettings::setMillisecondsPerSecond(50);
        kestrane::SlotEngineAssetManager::ForgetSharedManagerForTesting();
        // The shared archive must be on disk before the configuration below takes its digest.
        addArchive("animations/wild/shared_wild.zip", {{"wild/frames.json", "{\"wild\":1}"}});
        std::string rows;
        for (const char* machine : kMachines) {
            const std::string lower = machine;
            addArchive("machines/" + lower + "/skin_" + lower + ".zip",
                       {{"SkinDefinition.json", "{\"skin\":\"" + lower + "\"}"}});
            addArchive("machines/" + lower + "/sym_" + lower + ".zip",
                       {{"SymbolDefinition.json", "{\"symbols\":\"" + lower + "\"}"}});
            if (lower == "EPSILON") {
                // Overwrites the zip before row() digests it, so the row's checksum matches these
                // 300 bytes. A checksum comparison therefore accepts the file, and the refusal has
                // to come from reading it as an archive.
                data_.addFile("machines/EPSILON/skin_EPSILON.zip", std::string(300, 'x'));
            }
            rows += std::string(rows.empty() ? "" : ",") + row(machine);
        }
        // The base address is read from the started server and has to be set before a tile asks
        // for its files.
        server_ = std::make_unique<testing_support::LocalGameServer>(data_.path());
        ASSERT_TRUE(server_->start());
        lumora::ServerAddresses::setGameServerBase(server_->baseUrl());
        testing_support::installNewUser();
        // The key "Wild" is the sheet that each row names in its "wildAnimations", which is how
        // the machines come to share one archive.
        oxb::GameData::GetInstance()->setMachineConfig(
            testing_support::parseObject("{\"machines\":[" + rows +
                                         "],\"Wild\":[{\"assetsName\":\"animations/wild/shared_wild.zip\","
                                         "\"assetsNameChecksum\":\"" +
                                         md5("animations/wild/shared_wild.zip") +
                                         "\",\"assetsVersion\":\"1\",\"bundledAssetsVersion\":\"0\"}]}"));
    }
    // The screens go first because they hold the last references to the tiles, which were built
    // from the configuration that is cleared further down.
    void TearDown() override {
        stack()->RemoveAllScreens();
        kestrane::SlotEngineAssetManager::ForgetSharedManagerForTesting();
        frames(2);
        oxb::GameData::GetInstance()->setMachineConfig(nullptr);
        lumora::NetworkSettings::setMillisecondsPerSecond(1000);
        ShellTest::TearDown();
    }

    // Names carry nested folders, so the parents are created first. A failed write is a fatal
    // failure but returns from this helper alone, and the caller goes on to its next line.
    void addArchive(const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
        std::filesystem::create_directories(std::filesystem::path(data_.file(name)).parent_path());
        ASSERT_TRUE(testing_support::writeZip(data_.file(name), entries, true));
    }
    // Digests the file as it is on disk at the moment of the call, so an archive needs its final
    // content before row() or the configuration is built.
    std::string md5(const std::string& name) const { return lumora::MD5::digestFile(data_.file(name)); }
    // Builds an unlocked machine whose archives have version 1 against a bundled version 0. Both
    // archives must already exist, since their checksums are taken here.
    std::string row(const std::string& machine) const {
        const std::string skin = "machines/" + machine + "/skin_" + machine + ".zip";
        const std::string symbols = "machines/" + machine + "/sym_" + machine + ".zip";
        return "{\"machineName\":\"" + machine + "\",\"displayName\":\"" + machine +
               "\",\"machineType\":\"0\",\"shorterNarrative\":\"\",\"androidVersion\":\"0.1\","
               "\"zephTokensRequired\":\"0\",\"machineAssetsName\":\"" +
               skin + "\",\"machineAssetChecksum\":\"" + md5(skin) +
               "\",\"machineAssetsVersion\":\"1\",\"bundledMachineAssetsVersion\":\"0\","
               "\"symbolAssetsName\":\"" +
               symbols + "\",\"symbolAssetsChecksum\":\"" + md5(symbols) +
               "\",\"symbolAssetsVersion\":\"1\",\"bundledSymbolAssetsVersion\":\"0\",\"wildAnimations\":"
               "\"Wild\","
               "\"symbolAnimations\":\"None\",\"activateBanner\":\"No\",\"unlockedMachine\":\"1\"}";
    }
    // Frames with the tiles stepping until the tile leaves "DOWNLOADING".
    static bool followDownload(const MachineInfo* tile) {
        // The transfer runs against a real server, so the limit is wall-clock time, not a number
        // of frames. Past 30 seconds the false result fails the caller's assertion instead of
        // hanging the run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Leaving this state may mean success or failure, so callers check the state afterwards. A
        // tile that is not downloading gives true at once, without a frame.
        while (tile->GetMachineState() == oxb::MachineDownloading) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            frames(1);
            // A short pause between frames gives the transfer time to move instead of spinning
            // through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Counts each logged request for exactly this path, retries included. The path starts with a
    // slash, unlike the archive names in the rows.
    int requestsFor(const std::string& path) const {
        int count = 0;
        for (const Json::Value& request : server_->requests()) {
            count += request["path"].asString() == path ? 1 : 0;
        }
        return count;
    }
    // The screen keeps the tile alive once the creation reference is released, so the returned
    // pointer is borrowed and ends with the screen. RemoveAllScreens must come after the last use
    // of it.
    MachineInfo* tile(const std::string& machine) {
        auto* made = new MachineInfo(testing_support::machineRow(machine));
        made->ResumeDownloadIfActive();
        push(new TileScreen({made}));
        made->release();
        frames(1);
        return made;
    }

    // Declared before the server that serves this folder, so the server is destroyed first.
    download_test::ServerData data_;
    std::unique_ptr<testing_support::LocalGameServer> server_;
};

TEST_F(MachineDownloadTest, TapsDownloadCheckAndUnpackWithTheSharedArchiveFetchedOnce) {
    // With no job running, the first tile's status query starts its download.
    MachineInfo* alpha = tile("ALPHA");
    ASSERT_EQ(alpha->GetMachineState(), oxb::MachineDownloading);
    ASSERT_TRUE(followDownload(alpha));
    EXPECT_EQ(alpha->GetMachineState(), oxb::MachinePlay);
    EXPECT_EQ(documents_.read("ALPHA/SkinDefinition.json"), "{\"skin\":\"ALPHA\"}");
    EXPECT_EQ(documents_.read("ALPHA/SymbolDefinition.json"), "{\"symbols\":\"ALPHA\"}");
    EXPECT_EQ(documents_.read("WildAnimation/wild/frames.json"), "{\"wild\":1}");
    // The version table is keyed by the bare archive name, without its folders, and the row's "1"
    // is stored as 1.000000.
    const std::string table = documents_.read(kestrane::SlotEngineAssetManager::kVersionFileName);
    for (const char* file : {"skin_ALPHA.zip", "sym_ALPHA.zip", "shared_wild.zip"}) {
        EXPECT_NE(table.find(std::string("\"") + file + "\":1.000000"), std::string::npos) << table;
    }

    // A second machine, tapped: its own archives, and the shared one is found installed.
    MachineInfo* beta = tile("BETA");
    EXPECT_EQ(beta->GetMachineState(), oxb::MachineDownloading);
    ASSERT_TRUE(followDownload(beta));
    EXPECT_EQ(beta->GetMachineState(), oxb::MachinePlay);
    EXPECT_EQ(documents_.read("BETA/SkinDefinition.json"), "{\"skin\":\"BETA\"}");
    // The log still holds ALPHA's fetch, so a count of 1 means that BETA added no request for the
    // shared archive.
    EXPECT_EQ(requestsFor("/animations/wild/shared_wild.zip"), 1);
    EXPECT_EQ(requestsFor("/machines/BETA/skin_BETA.zip"), 1);

    // Installed: a tap opens the machine.
    testing_support::ReadyRecorder recorder;
    beta->SetTargetFunction(&recorder, &testing_support::ReadyRecorder::Ready);
    beta->InitiateDownload();
    EXPECT_EQ(recorder.names, std::vector<std::string>{"BETA"});
}

// Breaks the skin archive's transfer in two ways, and expects the same end for both: a tile
// offering the download again and the connection popup on top.
TEST_F(MachineDownloadTest, FaultsPastTheRetriesEndInDownloadAndTheConnectionLostPopup) {
    struct Case {
        const char* machine;
        const char* fault;
    };
    const Case cases[] = {{"GAMMA", "drop"}, {"DELTA", "truncate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Json::Value extra(Json::objectValue);
        extra["bytes"] = 20;
        // The fault has to be in place before the tile is made, because making the tile already
        // starts the download.
        server_->addFault(std::string("/machines/") + c.machine + "/skin_" + c.machine + ".zip", c.fault, 20,
                          extra);
        MachineInfo* machine = tile(c.machine);
        ASSERT_EQ(machine->GetMachineState(), oxb::MachineDownloading);
        ASSERT_TRUE(followDownload(machine));
        EXPECT_EQ(machine->GetMachineState(), oxb::MachineDownload);
        const lumora::LMRGameScreen* top = stack()->GetScreenAt(stack()->GetScreenCount() - 1);
        EXPECT_NE(dynamic_cast<const oxb::NoNetworkScreen*>(top), nullptr);
        // The failed job must be closed, or the next machine's tile would find the slot taken and
        // could not start downloading.
        EXPECT_EQ(kestrane::SlotEngineAssetManager::getCurrentStatus(), kestrane::kAssetJobNone);
        server_->clearFaults();
        // Drops the popup and the tile together, so the next case finds its own popup on top; the
        // tile pointer is dead from here on.
        stack()->RemoveAllScreens();
        frames(1);
    }
}

// An outage outlasting the retries ends the download; the tile starts it again by itself once the
// connection is back, and the connection-lost popup closes.
TEST_F(MachineDownloadTest, ADownloadThatGaveUpInAnOutageStartsAgainWhenTheConnectionReturns) {
    server_->addFault("/machines/GAMMA/skin_GAMMA.zip", "drop", 20);
    MachineInfo* gamma = tile("GAMMA");
    ASSERT_EQ(gamma->GetMachineState(), oxb::MachineDownloading);
    ASSERT_TRUE(followDownload(gamma));
    ASSERT_EQ(gamma->GetMachineState(), oxb::MachineDownload);
    const auto topIsConnectionLost = [&] {
        return dynamic_cast<const oxb::NoNetworkScreen*>(
                   stack()->GetScreenAt(stack()->GetScreenCount() - 1)) != nullptr;
    };
    ASSERT_TRUE(topIsConnectionLost());
    // Includes the first request and its retries, and serves as the base for the counts below.
    const int tries = requestsFor("/machines/GAMMA/skin_GAMMA.zip");
    frames(5);
    EXPECT_EQ(gamma->GetMachineState(), oxb::MachineDownload);  // nothing more while the network is out
    EXPECT_EQ(requestsFor("/machines/GAMMA/skin_GAMMA.zip"), tries);

    // The fault is lifted before the notification, otherwise the restarted download would run into
    // the same drops.
    server_->clearFaults();
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        kestrane::KENetworkEvents::NetworkConnectionGain(), nullptr);
    frames(1);
    EXPECT_EQ(gamma->GetMachineState(), oxb::MachineDownloading);
    ASSERT_TRUE(followDownload(gamma));
    EXPECT_EQ(gamma->GetMachineState(), oxb::MachinePlay);
    EXPECT_EQ(documents_.read("GAMMA/SkinDefinition.json"), "{\"skin\":\"GAMMA\"}");
    // Exactly one more request: had the outage cost 4 requests, 5 are expected now, which rules
    // out both a second start and a retry.
    EXPECT_EQ(requestsFor("/machines/GAMMA/skin_GAMMA.zip"), tries + 1);

    // A later return of the connection starts nothing: the tile asked once.
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        kestrane::KENetworkEvents::NetworkConnectionGain(), nullptr);
    frames(2);
    EXPECT_EQ(gamma->GetMachineState(), oxb::MachinePlay);
    EXPECT_EQ(requestsFor("/machines/GAMMA/skin_GAMMA.zip"), tries + 1);
}

// A download that arrives damaged says so with its own notice, not the connection-lost popup, and
// a returning connection does not fetch it again by itself.
TEST_F(MachineDownloadTest, ADamagedDownloadSaysSoAndWaitsForATap) {
    struct Case {
        const char* machine;
        const char* fault;  // on the skin archive; "" for none
    };
    // GAMMA is damaged on its way, so its bytes disagree with the checksum. EPSILON arrives as
    // served and matches its checksum, but cannot be unpacked. Both must end in the same notice.
    const Case cases[] = {{"GAMMA", "corrupt"}, {"EPSILON", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        const std::string skin = std::string("/machines/") + c.machine + "/skin_" + c.machine + ".zip";
        if (*c.fault != '\0') {
            Json::Value extra(Json::objectValue);
            extra["bytes"] = 40;
            server_->addFault(skin, c.fault, 20, extra);
        }
        MachineInfo* machine = tile(c.machine);  // a small archive may be fetched and refused at once
        ASSERT_TRUE(followDownload(machine));
        EXPECT_EQ(machine->GetMachineState(), oxb::MachineDownload);
        const auto* notice =
            dynamic_cast<const oxb::NoticeScreen*>(stack()->GetScreenAt(stack()->GetScreenCount() - 1));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->GetTitle(), "DOWNLOAD FAILED");
        EXPECT_EQ(notice->GetLine(), "The machine's files arrived damaged.");
        // Searches the whole stack, since a connection popup could lie hidden beneath the notice.
        for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
            EXPECT_EQ(dynamic_cast<const oxb::NoNetworkScreen*>(stack()->GetScreenAt(i)), nullptr);
        }
        EXPECT_FALSE(documents_.exists(std::string(c.machine) + "/SkinDefinition.json"));

        // Taken after the download has ended, so a fetch set off by the notification below would
        // show as a higher count.
        const int tries = requestsFor(skin);
        lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
            kestrane::KENetworkEvents::NetworkConnectionGain(), nullptr);
        frames(3);
        EXPECT_EQ(machine->GetMachineState(), oxb::MachineDownload);
        EXPECT_EQ(requestsFor(skin), tries);
        server_->clearFaults();
        stack()->RemoveAllScreens();
        frames(1);
    }
}

}  // namespace
