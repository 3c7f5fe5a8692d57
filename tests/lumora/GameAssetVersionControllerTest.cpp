// Asset version lists and the asset loader, against files served on 127.0.0.1.
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Assets/AssetLoader.h"
#include "LMREngine/Assets/AssetWrapper.h"
#include "LMREngine/Assets/GameAssetVersionController.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using lumora::AssetLoader;
using lumora::GameAssetVersionController;
using testing_support::HttpReply;
using testing_support::HttpRequest;
using testing_support::HttpTestServer;

// Collects the loader's notifications as they are delivered on this (the GL) thread.
class Announcements : public engine::Object {
public:
    // Registering only queues this object as a listener; texts fills when
    // ProcessFiredNotifications runs, which waitForLoaders does in its loop. TearDown calls stop()
    // before it releases the object, so the centre is not left with a listener that is gone.
    Announcements() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(this, &Announcements::onPost,
                                                                               AssetLoader::kNotification);
    }
    void stop() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(this,
                                                                                  AssetLoader::kNotification);
    }
    // The cast is unchecked, so whatever is posted under kNotification has to be an
    // engine::String. The text is kept as a std::string of its own and does not depend on the
    // payload's lifetime.
    void onPost(engine::Object* payload) { texts.push_back(static_cast<engine::String*>(payload)->text()); }
    // A loader posts kAllDone once, at its end, so this number is how many loaders have finished
    // since the fixture was set up. It never goes back to 0 within a test.
    std::size_t doneCount() const {
        std::size_t n = 0;
        for (const auto& t : texts) {
            n += t == AssetLoader::kAllDone ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> texts;
};

// A parse error is recorded as a test failure, but the function still returns, so the caller goes
// on with whatever value was read.
Json::Value parseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// Builds one entry of the server's list as JSON text. Versions are doubles, which lets a test
// offer a step such as 1 to 1.5.
std::string element(const std::string& texture, const std::string& texturePath, double textureVersion,
                    const std::string& json, const std::string& jsonPath, double jsonVersion) {
    Json::Value e;
    e["textureName"] = texture;
    e["texturePath"] = texturePath;
    e["textureVersion"] = textureVersion;
    e["jsonName"] = json;
    e["jsonPath"] = jsonPath;
    e["jsonVersion"] = jsonVersion;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, e);
}

// The comma goes before each element but the first, so no elements give a valid list with an empty
// "result" array.
std::string serverList(const std::vector<std::string>& elements) {
    std::string out = "{\"result\":[";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += (i ? "," : "") + elements[i];
    }
    return out + "]}";
}

// Gives each test a packaged folder, a documents folder and a local server. A test writes the
// installed list, offers a server list through check(), lets waitForLoaders deliver the results
// and then reads the files back. The installed list lives in documents_, and downloads go to its
// Download folder before they are taken into Assets.
class AssetVersionTest : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        // The asset folders are a process-wide setting, so the old ones are kept for TearDown to
        // put back.
        previousFolders_ = engine::FileUtils::assetFolders();
        // Unique across processes: the fixture's tests run in parallel processes, where `this` can repeat.
        packaged_ = testing_support::makeUniqueTempFolder("packaged");
        // With packaged_ as the only asset folder, a test decides by itself whether the package
        // holds a version list.
        engine::FileUtils::setAssetFolders({packaged_});
        engine::FileUtils::setPackagePath("");
        announcements_ = new Announcements();
        server_.setHandler([this](const HttpRequest& request) { return serve(request); });
    }
    void TearDown() override {
        // A loader still at work would use the server, the files and the observer that the next
        // lines take away, so this wait has to come first.
        EXPECT_TRUE(AssetLoader::WaitUntilIdle(10000));
        announcements_->stop();
        announcements_->release();
        // The handler uses files_ and filesLock_ through the captured pointer. Those members are
        // declared after server_ and so destroyed before it; stopping the server here keeps a late
        // request from reaching them.
        server_.stop();
        std::filesystem::remove_all(packaged_);
        engine::FileUtils::setAssetFolders(previousFolders_);
        DesktopFilesTest::TearDown();
    }

    // Each reply takes a little while, so that fetches of two loaders running at once would overlap.
    HttpReply serve(const HttpRequest& request) {
        // The count includes this request, so two overlapping requests make one of them see 2.
        const int now = ++inFlight_;
        int seen = maxInFlight_.load();
        // Raises the recorded maximum without a lock. When the exchange fails, seen is reloaded
        // with the current maximum, and the loop ends once that is at least now. With now at 2 and
        // a maximum of 1 it stores 2; if another thread has stored 3 meanwhile, nothing is
        // written.
        while (now > seen && !maxInFlight_.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        HttpReply reply = HttpReply::text(404, "missing");
        {
            // The lock covers only the lookup and not the pause above, since holding it there
            // would make requests queue up and add to each other's time.
            std::lock_guard<std::mutex> guard(filesLock_);
            auto found = files_.find(request.target);
            if (found != files_.end()) {
                reply = HttpReply::text(200, found->second);
            }
        }
        // Counted down before the reply goes out. A client that fetches one file after the other
        // cannot send its next request before this, so it never shows up as an overlap.
        --inFlight_;
        return reply;
    }
    void serveFile(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> guard(filesLock_);
        files_[path] = body;
    }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the caller reads it.
    void writePackaged(const std::string& text) {
        std::ofstream(packaged_ + "/ResourceVersionList.json") << text;
    }
    std::string installed() const { return documents_.read("ResourceVersionList.json"); }

    void check(const std::string& list) {
        engine::String* text = engine::String::create(list);
        GameAssetVersionController::CheckVersion(text);
    }

    // Delivers notifications until `count` loaders have announced their end.
    void waitForLoaders(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Runs the frame's work by hand: deliver what the loaders posted, drain the autorelease
        // pool, pause. The count is cumulative, so a test that starts a second loader waits for 2,
        // not for 1 again. After 20 seconds the loop gives up and the assertion below reports the
        // missing announcements.
        while (announcements_->doneCount() < count && std::chrono::steady_clock::now() < deadline) {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
            engine::AutoreleasePool::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A fatal assertion leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_EQ(announcements_->doneCount(), count);
        // Callers read the installed list and the downloads next, so the loaders must be idle and
        // not merely have announced their end.
        ASSERT_TRUE(AssetLoader::WaitUntilIdle(10000));
    }

    std::string url(const std::string& path) const { return server_.url(path); }

    HttpTestServer server_;
    Announcements* announcements_ = nullptr;
    std::string packaged_;
    std::mutex filesLock_;
    std::map<std::string, std::string> files_;
    // Atomic because serve() can run for several requests at once, while the test reads the
    // maximum from its own thread.
    std::atomic<int> inFlight_{0};
    std::atomic<int> maxInFlight_{0};

private:
    std::vector<std::string> previousFolders_;
};

// The packaged list replaces the installed one only when its Version is higher, and only then are
// the old assets dropped. With 2 in the package, an installed 1 gives way and Assets/old.png goes;
// an installed 2 or 3 stays as it is. An installed list without a Version counts as 0 and loses
// too. On a first run the packaged list is copied but the assets are kept, and with no list on
// either side one with Version 0.0 is written.
TEST_F(AssetVersionTest, TheInstalledListFollowsANewerPackagedOne) {
    GameAssetVersionController* controller = GameAssetVersionController::sharedGameAssetVersionController();
    struct Case {
        const char* name;
        const char* packaged;   // null: the package has no list
        const char* installed;  // null: no installed list
        std::string expected;
        bool assetsKept;
    };
    const std::string v2 = "{\"Version\":2,\"coins\":{\"textureVersion\":1,\"jsonVersion\":1}}";
    const std::string v1 = "{\"Version\":1}";
    const std::string v3 = "{\"Version\":3,\"gems\":{\"textureVersion\":4}}";
    const Case cases[] = {
        {"first run", v2.c_str(), nullptr, v2, true},
        {"older installed", v2.c_str(), v1.c_str(), v2, false},
        {"newer installed", v2.c_str(), v3.c_str(), v3, true},
        {"equal versions", v2.c_str(), "{\"Version\":2}", "{\"Version\":2}", true},
        {"no packaged list", nullptr, nullptr, "{\"Version\":0.0}", true},
        {"missing version counts as 0", v2.c_str(), "{}", v2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are removed before each case, so a null in the table really means no file and
        // not one left by the case before.
        std::filesystem::remove(packaged_ + "/ResourceVersionList.json");
        if (c.packaged) {
            writePackaged(c.packaged);
        }
        std::filesystem::remove(documents_.file("ResourceVersionList.json"));
        if (c.installed) {
            documents_.write("ResourceVersionList.json", c.installed);
        }
        // Written anew for each case, because a case that replaces the list also deletes it.
        documents_.write("Assets/old.png", "old art");
        controller->ReconcileWithBundle();
        EXPECT_EQ(installed(), c.expected);
        EXPECT_EQ(documents_.exists("Assets/old.png"), c.assetsKept);
    }

    testing_support::LogCapture logs;
    writePackaged(v2);
    documents_.write("ResourceVersionList.json", "{not json");
    documents_.write("Assets/old.png", "old art");
    // An unreadable installed list is not taken for version 0. The packaged 2 would win against 0,
    // yet the broken text and the old assets both stay, and only a log line tells of it.
    controller->ReconcileWithBundle();
    EXPECT_TRUE(logs.contains("[Json] Invalied In GameAssetVersionController"));
    EXPECT_EQ(installed(), "{not json");
    EXPECT_TRUE(documents_.exists("Assets/old.png"));
}

// The texture version alone decides whether an asset is fetched. For coins 1.5 is above 1, so both
// its files are fetched; gems stays at texture version 2 and is skipped although its JSON goes
// from 7 to 8; ruby is not in the installed list and is passed over.
TEST_F(AssetVersionTest, NewerTexturesAreFetchedAndRecorded) {
    documents_.write(
        "ResourceVersionList.json",
        "{\"Version\":1,\"coins\":{\"textureVersion\":1,\"jsonVersion\":1},"
        "\"gems\":{\"textureVersion\":2,\"jsonVersion\":7},\"keep\":{\"textureVersion\":9,\"note\":\"x\"}}");
    serveFile("/tex/coins.png", "PNG bytes of coins");
    serveFile("/json/coins.json", "{\"frames\":{}}");
    testing_support::LogCapture logs;
    check(serverList(
        {element("coins.png", url("/tex/coins.png"), 1.5, "coins.json", url("/json/coins.json"), 3),
         element("gems.png", url("/tex/gems.png"), 2, "gems.json", url("/json/gems.json"), 8),
         element("ruby.png", url("/tex/ruby.png"), 5, "ruby.json", url("/json/ruby.json"), 1)}));
    waitForLoaders(1);
    // Only an asset that was fetched is announced by name, and the end mark comes after it.
    EXPECT_EQ(announcements_->texts, (std::vector<std::string>{"coins.png", "kAllAssetDownloaded"}));
    // Three assets were offered but only two lines are logged: coins as updated and gems as
    // current. Ruby adds to neither count.
    EXPECT_EQ(logs.count("File Update"), 1u);
    EXPECT_EQ(logs.count("File already Updated"), 1u);

    const Json::Value list = parseJson(installed());
    EXPECT_DOUBLE_EQ(list["coins"]["textureVersion"].asDouble(), 1.5);
    EXPECT_DOUBLE_EQ(list["coins"]["jsonVersion"].asDouble(), 3);
    EXPECT_DOUBLE_EQ(list["gems"]["textureVersion"].asDouble(), 2);
    // The offered 8 must not be recorded, since the JSON that belongs to it was never fetched.
    EXPECT_DOUBLE_EQ(list["gems"]["jsonVersion"].asDouble(), 7);
    // Rewriting the list has to carry over entries and fields the loader does not deal with, such
    // as this note, and leave the list's own Version alone.
    EXPECT_EQ(list["keep"]["note"].asString(), "x");
    EXPECT_DOUBLE_EQ(list["Version"].asDouble(), 1);
    EXPECT_FALSE(list.isMember("ruby"));
    EXPECT_EQ(documents_.read("Download/coins.png"), "PNG bytes of coins");
    EXPECT_EQ(documents_.read("Download/coins.json"), "{\"frames\":{}}");
    // Only coins was asked for: gems is current and ruby is not installed.
    EXPECT_EQ(server_.requestCount(), 2u);

    // Once the texture is taken into the assets, the sheet cache forgets the old sheet.
    testing_support::DisplayScope display(true);
    lumora::LMRSpriteFrameCache* sheets = lumora::LMRSpriteFrameCache::GetInstance();
    sheets->LoadSpriteFramesFromFile("sheet_b", false);
    // The animation "extra" shows whether sheet_b is in the cache: found here, gone after the new
    // files are taken in, and found again once the sheet is reloaded.
    ASSERT_NE(sheets->SpriteAnimationByName("extra"), nullptr);
    documents_.write("Download/sheet_b.png", "new sheet art");
    documents_.write("Download/sheet_b.json", "{}");
    // Only the texture's name is passed; the JSON of the same base name is taken from Download to
    // Assets along with it.
    GameAssetVersionController::sharedGameAssetVersionController()->CheckAndSetNewAssetAvailable(
        engine::String::create("sheet_b.png"));
    EXPECT_EQ(documents_.read("Assets/sheet_b.png"), "new sheet art");
    EXPECT_EQ(documents_.read("Assets/sheet_b.json"), "{}");
    EXPECT_EQ(sheets->SpriteAnimationByName("extra"), nullptr);
    // Nothing downloaded under that name: the cache is left alone.
    sheets->LoadSpriteFramesFromFile("sheet_b", false);
    GameAssetVersionController::sharedGameAssetVersionController()->LoadAssetFromDownloadToAssets(
        engine::String::create("sheet_b.png"));
    EXPECT_NE(sheets->SpriteAnimationByName("extra"), nullptr);
}

// A version is recorded only after the fetch has succeeded. Recording 2 after the 404 would make
// the next check treat coins as current, and the texture would never arrive.
TEST_F(AssetVersionTest, AFailedFetchIsNotRecordedAndIsTriedAgain) {
    documents_.write("ResourceVersionList.json",
                     "{\"Version\":1,\"coins\":{\"textureVersion\":1,\"jsonVersion\":1}}");
    documents_.write("Download/coins.png", "a stale download");
    serveFile("/json/coins.json", "{}");  // the texture is missing: 404
    const std::string list = serverList(
        {element("coins.png", url("/tex/coins.png"), 2, "coins.json", url("/json/coins.json"), 2)});
    check(list);
    waitForLoaders(1);
    // The failed asset is not announced by name, but the loader still posts its end mark, and
    // waitForLoaders depends on that.
    EXPECT_EQ(announcements_->texts, (std::vector<std::string>{"kAllAssetDownloaded"}));
    EXPECT_DOUBLE_EQ(parseJson(installed())["coins"]["textureVersion"].asDouble(), 1);
    EXPECT_FALSE(documents_.exists("Download/coins.png"));  // the stale file does not pass for the new one

    serveFile("/tex/coins.png", "coins v2");
    check(list);
    // Two, because the loader of the failed attempt is still counted.
    waitForLoaders(2);
    EXPECT_DOUBLE_EQ(parseJson(installed())["coins"]["textureVersion"].asDouble(), 2);
    EXPECT_EQ(documents_.read("Download/coins.png"), "coins v2");
    EXPECT_EQ(announcements_->texts.back(), "kAllAssetDownloaded");
    EXPECT_EQ(announcements_->texts[announcements_->texts.size() - 2], "coins.png");
}

TEST_F(AssetVersionTest, HostileNamesAreRefusedAndLoadersTakeTurns) {
    // The assets a to d are installed at texture version 0, so the 1 offered for them is newer. A
    // lack of requests can then not be explained by an asset being current.
    documents_.write(
        "ResourceVersionList.json",
        "{\"Version\":1,\"a\":{\"textureVersion\":0},\"..\":{\"textureVersion\":0},"
        "\"b\":{\"textureVersion\":0},\"c\":{\"textureVersion\":0},\"d\":{\"textureVersion\":0}}");
    testing_support::LogCapture logs;
    // Texture and JSON names are checked separately, and one bad name refuses the pair: "a.png"
    // with "../../a.json" is turned down although its texture name is fine. Slashes, backslashes
    // and empty names are refused as well.
    for (const auto& names : std::vector<std::pair<std::string, std::string>>{{"../a.png", "a.json"},
                                                                              {"a.png", "../../a.json"},
                                                                              {"sub/b.png", "b.json"},
                                                                              {"c\\c.png", "c.json"},
                                                                              {"....png", "x.json"},
                                                                              {"", "d.json"},
                                                                              {"d.png", ""}}) {
        check(serverList({element(names.first, url("/t"), 1, names.second, url("/j"), 1)}));
    }
    EXPECT_EQ(logs.count("refused the asset names"), 7u);
    // This file lies one level above Download, just where "../x.png" would lead from there, so the
    // refusal below is not due to a missing file.
    documents_.write("x.png", "outside the downloads");
    GameAssetVersionController::sharedGameAssetVersionController()->CheckAndSetNewAssetAvailable(
        engine::String::create("../x.png"));
    EXPECT_TRUE(logs.contains("refused the asset name \"../x.png\""));
    // Waits before counting, so that a loader started by mistake would have had time to send its
    // requests.
    EXPECT_TRUE(AssetLoader::WaitUntilIdle(5000));
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_TRUE(announcements_->texts.empty());

    // Two checks in a row: the second loader waits for the first, so no fetches overlap.
    for (const char* name : {"a", "b", "c", "d"}) {
        serveFile(std::string("/") + name + ".png", name);
        serveFile(std::string("/") + name + ".json", "{}");
    }
    check(serverList({element("a.png", url("/a.png"), 1, "a.json", url("/a.json"), 1),
                      element("b.png", url("/b.png"), 1, "b.json", url("/b.json"), 1)}));
    check(serverList({element("c.png", url("/c.png"), 1, "c.json", url("/c.json"), 1),
                      element("d.png", url("/d.png"), 1, "d.json", url("/d.json"), 1)}));
    waitForLoaders(2);
    // The end mark between the two pairs shows that the first loader finished before the second
    // announced anything.
    EXPECT_EQ(announcements_->texts, (std::vector<std::string>{"a.png", "b.png", "kAllAssetDownloaded",
                                                               "c.png", "d.png", "kAllAssetDownloaded"}));
    EXPECT_EQ(maxInFlight_.load(), 1);
    // Both loaders rewrite the same list, so the second must build on what the first recorded;
    // otherwise a and b would be back at 0.
    const Json::Value list = parseJson(installed());
    for (const char* name : {"a", "b", "c", "d"}) {
        EXPECT_DOUBLE_EQ(list[name]["textureVersion"].asDouble(), 1) << name;
    }

    // A "result" that is not an array, or an unreadable list, starts nothing.
    check("{\"result\":{\"textureName\":\"a.png\"}}");
    check("not json");
    documents_.write("ResourceVersionList.json", "{broken");
    // Version 9 is newer than the recorded 1, so it is only the broken installed list that keeps
    // this check from fetching.
    check(serverList({element("a.png", url("/a.png"), 9, "a.json", url("/a.json"), 9)}));
    EXPECT_TRUE(logs.contains("ERROR IN JSON "));
    EXPECT_TRUE(AssetLoader::WaitUntilIdle(5000));
    // Four assets with a texture and a JSON each make 8 requests, so the three checks above added
    // none.
    EXPECT_EQ(server_.requestCount(), 8u);
}

}  // namespace

namespace {

// The 1100 nested arrays go past JsonCpp's default limit of 1000 levels. The text is tried first
// as the server's list against a good installed one, then as the installed list against a valid
// but empty server list, so each reading path meets it alone.
TEST_F(AssetVersionTest, ListsNestedTooDeeplyAreNotJsonAndChangeNothing) {
    // The reader throws past its depth limit; a server list or installed file that deep must read as
    // no list, not end the frame.
    const std::string deep = std::string(1100, '[') + std::string(1100, ']');
    documents_.write("ResourceVersionList.json", "{\"Version\":1}");
    EXPECT_NO_THROW(check(deep));
    EXPECT_EQ(installed(), "{\"Version\":1}");
    documents_.write("ResourceVersionList.json", deep);
    EXPECT_NO_THROW(check(serverList({})));
    EXPECT_TRUE(AssetLoader::WaitUntilIdle(5000));
    EXPECT_EQ(server_.requestCount(), 0u);
}

}  // namespace

namespace {

// The loader and SetInstalledVersions both read the installed list, change it and write it back.
// If the two could interleave, the later write would drop the entries of the earlier one. A
// thousand rounds give that overlap many chances to occur.
TEST_F(AssetVersionTest, EntriesTheGLThreadChangesSurviveALoaderRecordingOthers) {
    // Fetches that need no server: the file is there at once, after a pause that keeps the loader
    // busy while the GL thread changes the list.
    javaPart_->registerMethod("com/lumora/lmrjavalib/LMRFileSaver", "SaveFileContentFromURL",
                              "(Ljava/lang/String;Ljava/lang/String;)V",
                              [this](const std::vector<engine::JavaValue>& arguments) {
                                  std::this_thread::sleep_for(std::chrono::microseconds(50));
                                  // The second argument is the path to write to. The address in
                                  // the first is ignored, which is why the assets below can use
                                  // "u" for it.
                                  documents_.write(arguments[1].asText(), "bytes");
                                  return engine::JavaValue();
                              });
    documents_.write("ResourceVersionList.json", "{\"Version\":1}");
    const char* const loaderAssets[] = {"coins", "gems", "chest"};
    for (int round = 1; round <= 1000; ++round) {
        auto* assets = new engine::Array();
        for (const char* name : loaderAssets) {
            // Texture and JSON versions differ by 0.5, so mixing them up would show: round 3
            // records 3 and 3.5. Halves are exact in a double, which allows the plain equality
            // checks below.
            auto* asset = new lumora::AssetWrapper(std::string(name) + ".png", "u", round,
                                                   std::string(name) + ".json", "u", round + 0.5);
            assets->addObject(asset);
            // The array keeps the asset alive from here, so the reference from new is given up.
            asset->release();
        }
        // Constructing the loader is enough to start it, and nothing here deletes it. The array is
        // released on the next line, so the loader has to hold it for as long as it works.
        new AssetLoader(assets);
        assets->release();
        // Called while the loader may be in the middle of its own updates. The values change with
        // each round, so a lost write shows up as the numbers of the round before.
        GameAssetVersionController::SetInstalledVersions("lobby", round, -round);
        ASSERT_TRUE(AssetLoader::WaitUntilIdle(10000));
        const Json::Value list = parseJson(installed());
        ASSERT_EQ(list["lobby"]["textureVersion"].asDouble(), round) << "round " << round;
        ASSERT_EQ(list["lobby"]["jsonVersion"].asDouble(), -round) << "round " << round;
        for (const char* name : loaderAssets) {
            ASSERT_EQ(list[name]["textureVersion"].asDouble(), round) << name << " in round " << round;
            ASSERT_EQ(list[name]["jsonVersion"].asDouble(), round + 0.5) << name << " in round " << round;
        }
        ASSERT_EQ(list["Version"].asDouble(), 1.0);
    }
    // Delivers what the loaders have posted while the fixture's observer is still registered, so
    // that nothing queued here is carried into a later test.
    lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
}

}  // namespace
