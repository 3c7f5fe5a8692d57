// Faults on demand through the control endpoint, and the control endpoint being off by default.
#include <ctime>
#include <filesystem>
#include <fstream>

#include "server/core/JsonText.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

using FaultsTest = ServerTest;

// Sets faults through the control endpoint, then sends real HTTP requests and checks how the
// replies are spoiled, for JSON-RPC methods and for file downloads. A fault is a JSON object whose
// target is a method name or a URL path; the helper here fills in target and kind, and tests add
// settings such as times, bytes, delayMs or location. A fault posted for a target that already has
// one takes over from it, and a delete clears what is set. The last test builds its own server to
// check that the endpoint is off by default.
Json::Value fault(const std::string& target, const std::string& kind) {
    Json::Value settings(Json::objectValue);
    settings["target"] = target;
    settings["kind"] = kind;
    return settings;
}

// Writes the request out by hand so that a test can look at the raw reply, which may not be JSON
// at all. The method name goes in unescaped, so it must hold no quotes or backslashes.
std::string requestBody(const std::string& method) {
    return "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"" + method + "\",\"params\":[null]}";
}

TEST_F(FaultsTest, ReplyFaultsPerMethod) {
    struct Case {
        const char* kind;
        // An ASSERT that fails inside a check leaves only that lambda; the loop goes on with the
        // next kind.
        std::function<void(const std::string&)> check;
    };
    // The kinds spoil the reply at different depths: an error in place of the result, text that is
    // not JSON, JSON that is not an object, and a result object without its data.
    const Case cases[] = {
        {"error",
         [](const std::string& body) {
             Json::Value reply;
             ASSERT_TRUE(server::parseJson(body, reply));
             EXPECT_TRUE(reply["error"].isObject());
             EXPECT_FALSE(reply.isMember("result"));
         }},
        {"nonJson",
         [](const std::string& body) {
             Json::Value reply;
             EXPECT_FALSE(server::parseJson(body, reply));
             EXPECT_NE(body.find("<html>"), std::string::npos);
         }},
        {"scalar", [](const std::string& body) { EXPECT_EQ(body, "1"); }},
        {"missingData",
         [](const std::string& body) {
             Json::Value reply;
             ASSERT_TRUE(server::parseJson(body, reply));
             EXPECT_TRUE(reply["result"].isObject());
             EXPECT_FALSE(reply["result"].isMember("data"));
         }},
    };
    for (const Case& c : cases) {
        controlPost("/control/faults", fault("User.getServerTime", c.kind));
        auto response =
            client().Post("/jsonrpc/v1/", requestBody("User.getServerTime"), "application/json-rpc");
        ASSERT_TRUE(response) << c.kind;
        // The HTTP status stays 200 for each of these kinds, so a client can notice the fault only
        // from the body.
        EXPECT_EQ(response->status, 200) << c.kind;
        c.check(response->body);
        // Other methods answer normally.
        auto other =
            client().Post("/jsonrpc/v1/", requestBody("GameData.getGameConfig"), "application/json-rpc");
        ASSERT_TRUE(other);
        EXPECT_NE(other->body.find("\"result\""), std::string::npos) << c.kind;
    }
    client().Delete("/control/faults");
    auto healed = client().Post("/jsonrpc/v1/", requestBody("User.getServerTime"), "application/json-rpc");
    ASSERT_TRUE(healed);
    EXPECT_NE(healed->body.find("\"time\""), std::string::npos);
}

TEST_F(FaultsTest, AFaultWithACountEndsByItself) {
    Json::Value settings = fault("User.getServerTime", "error");
    // The count is in replies: the first two calls get the error, the third gets the real result,
    // and the spent fault leaves the list.
    settings["times"] = 2;
    controlPost("/control/faults", settings);
    for (int i = 0; i < 2; ++i) {
        auto response =
            client().Post("/jsonrpc/v1/", requestBody("User.getServerTime"), "application/json-rpc");
        ASSERT_TRUE(response);
        EXPECT_NE(response->body.find("\"error\""), std::string::npos);
    }
    auto response = client().Post("/jsonrpc/v1/", requestBody("User.getServerTime"), "application/json-rpc");
    ASSERT_TRUE(response);
    EXPECT_NE(response->body.find("\"result\""), std::string::npos);
    EXPECT_EQ(controlGet("/control/faults")["faults"].size(), 0u);
}

TEST_F(FaultsTest, DropAndDelayBreakTheTransferForTheClient) {
    controlPost("/control/faults", fault("User.getData", "drop"));
    auto dropped = client().Post("/jsonrpc/v1/", requestBody("User.getData"), "application/json-rpc");
    // A broken transfer may give no result at all, and then the && stops before the body is
    // touched. A reply with a body shorter than 64 bytes passes too.
    EXPECT_FALSE(dropped && dropped->body.size() == 64) << "the promised body must not arrive";

    // The client's time-out scaled down: 300 ms against a delay of 3 s.
    Json::Value slow = fault("User.getServerTime", "delay");
    slow["delayMs"] = 3000;
    controlPost("/control/faults", slow);
    httplib::Client impatient("127.0.0.1", port());
    // The arguments are seconds and microseconds, so 300000 is the 300 ms.
    impatient.set_read_timeout(0, 300000);
    auto start = std::chrono::steady_clock::now();
    auto timedOut = impatient.Post("/jsonrpc/v1/", requestBody("User.getServerTime"), "application/json-rpc");
    EXPECT_FALSE(timedOut);
    // The bound lies between the 300 ms time-out and the 3 s delay: it leaves room for a slow
    // machine and still shows that the client gave up first.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(FaultsTest, BadFaultSettingsAreRefused) {
    // In turn: no target or kind, an unknown kind, a negative delay, and text that is not JSON.
    for (const char* body : {"{}", "{\"target\":\"User.getData\",\"kind\":\"explode\"}",
                             "{\"target\":\"User.getData\",\"kind\":\"delay\",\"delayMs\":-1}", "not json"}) {
        auto response = client().Post("/control/faults", body, "application/json");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 400) << body;
    }
}

TEST_F(FaultsTest, ClockSettingsBeyondTheClockAreRefused) {
    // 9223372036854775807 is the largest signed 64-bit value, so adding it to the present time
    // would overflow. The range has to be checked before the sum is made.
    for (const char* body : {"{\"time\":9223372036854775807}", "{\"time\":-9223372036854775807}",
                             "{\"advance\":9223372036854775807}", "{\"advance\":-9223372036854775807}"}) {
        auto response = client().Post("/control/clock", body, "application/json");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 400) << body;
    }
    // The refused settings must leave the clock on real time. The 5 s allow for the gap between
    // the two readings.
    std::int64_t now = controlGet("/control/clock")["time"].asInt64();
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(std::time(nullptr)), 5.0);
}

class DownloadFaultsTest : public ServerTest {
protected:
    // Does not call ServerTest::SetUp, because the data folder must be chosen and filled before
    // the server starts on it.
    void SetUp() override {
        useOwnData();
        body_ = std::string(5000, 'z');
        writeData("files/pack.zip", body_);
        startServer();
    }
    std::string body_;
};

TEST_F(DownloadFaultsTest, DownloadFaultsPerPath) {
    controlPost("/control/faults", fault("/pack.zip", "ignoreRange"));
    // An honoured range would give 206 and the last 4900 bytes. A 200 with all 5000 shows that the
    // header was ignored.
    auto whole = client().Get("/pack.zip", {{"Range", "bytes=100-"}});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, body_);

    controlPost("/control/faults", fault("/pack.zip", "html404"));
    auto missing = client().Get("/pack.zip");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->get_header_value("Content-Type"), "text/html");

    controlPost("/control/faults", fault("/pack.zip", "empty"));
    auto empty = client().Get("/pack.zip");
    ASSERT_TRUE(empty);
    // Status and type look like a good download, so only the missing bytes give the fault away.
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->get_header_value("Content-Type"), "application/zip");
    EXPECT_TRUE(empty->body.empty());

    Json::Value redirect = fault("/pack.zip", "redirect");
    redirect["location"] = "/elsewhere.zip";
    controlPost("/control/faults", redirect);
    auto moved = client().Get("/pack.zip");
    ASSERT_TRUE(moved);
    // The client does not follow the redirect, so the 302 itself is seen and /elsewhere.zip need
    // not exist.
    EXPECT_EQ(moved->status, 302);
    EXPECT_EQ(moved->get_header_value("Location"), "/elsewhere.zip");

    // One byte flipped at a file offset, in a whole and in a ranged reply, for `times` replies.
    Json::Value corrupt = fault("/pack.zip", "corrupt");
    // For this kind, bytes is an offset into the file; for truncate it is a length.
    corrupt["bytes"] = 4321;
    corrupt["times"] = 2;
    controlPost("/control/faults", corrupt);
    std::string flipped = body_;
    // Inverting all eight bits turns 'z', 0x7a, into 0x85, so the byte is sure to differ.
    flipped[4321] = static_cast<char>(flipped[4321] ^ 0xff);
    auto corrupted = client().Get("/pack.zip");
    auto ranged = client().Get("/pack.zip", {{"Range", "bytes=4000-"}});
    // The order of these three requests matters: the first two use up the count, and the third
    // must get the file unchanged.
    auto clean = client().Get("/pack.zip");
    ASSERT_TRUE(corrupted && ranged && clean);
    EXPECT_EQ(corrupted->body, flipped);
    EXPECT_EQ(ranged->status, 206);
    // The offset counts from the start of the file, not of the reply, so byte 4321 lands at index
    // 321 of this body.
    EXPECT_EQ(ranged->body, flipped.substr(4000));
    EXPECT_EQ(clean->body, body_);
    client().Delete("/control/faults");
}

TEST_F(DownloadFaultsTest, TruncatedDownloadsStopAfterTheBytesAsked) {
    Json::Value settings = fault("/pack.zip", "truncate");
    settings["bytes"] = 1234;
    controlPost("/control/faults", settings);
    std::string out = scratch("cut.zip");
    int exitCode = 0;
    // The body goes to the file and -w prints the HTTP status. The status is sent before the body,
    // so it is still 200, and only the exit code tells of the cut.
    std::string status = runCommand(
        "curl -s -o '" + out + "' -w '%{http_code}' '" + gameServer().baseUrl() + "pack.zip'", &exitCode);
    EXPECT_EQ(status, "200");
    EXPECT_EQ(exitCode, 18);  // curl: partial file
    EXPECT_EQ(std::filesystem::file_size(out), 1234u);
}

TEST(ControlEndpointTest, IsOffUnlessEnabled) {
    testing_support::TempDocuments folder;
    server::ServerOptions options;
    options.stateDir = folder.path();
    server::GameServer gameServer(options);
    int port = gameServer.start();
    httplib::Client client("127.0.0.1", port);
    for (const char* path : {"/control/requests", "/control/faults", "/control/clock", "/control/uploads"}) {
        auto response = client.Get(path);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 404) << path;
    }
    auto response = client.Post("/control/faults", "{\"target\":\"User.getData\",\"kind\":\"error\"}",
                                "application/json");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    // Asks the server object itself, since a 404 alone would not show that the posted fault was
    // left unstored.
    EXPECT_FALSE(gameServer.faults().take("User.getData").has_value());
}

}  // namespace
}  // namespace server_tests
