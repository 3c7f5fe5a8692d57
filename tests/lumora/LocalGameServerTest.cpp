// The real local server through the framework's JSON-RPC client and the server address setting,
// as the game's services meet it; also the test support that runs it.
#include <gtest/gtest.h>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/CallerCookie.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "LMREngine/Utils/RPC/SocialProof.h"
#include "tests/lumora/NetworkTestSupport.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDocuments.h"

namespace {

using lumora::JSONRPCClient;
using lumora::ServerAddresses;
using network_test::Owned;
using network_test::Recorder;

TEST(ServerAddresses, TheRpcAddressAndThePictureHostComeFromTheBase) {
    ServerAddresses::Reset();
    EXPECT_EQ(ServerAddresses::gameServerRPC(), "");
    EXPECT_EQ(ServerAddresses::socialPictureHost(), "");
    ServerAddresses::setGameServerBase("http://127.0.0.1:8123");
    EXPECT_EQ(ServerAddresses::gameServerBase(), "http://127.0.0.1:8123/");
    EXPECT_EQ(ServerAddresses::gameServerRPC(), "http://127.0.0.1:8123/jsonrpc/v1/");
    EXPECT_EQ(ServerAddresses::socialPictureHost(), "http://127.0.0.1:8123");
    ServerAddresses::setSocialPictureHost("https://pictures.example/");
    EXPECT_EQ(ServerAddresses::socialPictureHost(), "https://pictures.example");
    ServerAddresses::Reset();
}

class LocalServerCalls : public testing::Test {
protected:
    void SetUp() override {
        ServerAddresses::setGameServerBase(server_.baseUrl());
        JSONRPCClient::SetURL(ServerAddresses::gameServerRPC());
    }
    void TearDown() override { ServerAddresses::Reset(); }

    // One call through the client, pumped until its callback ran.
    Recorder::Call call(const char* method, const char* param) {
        Owned<Recorder> recorder;
        JSONRPCClient::CallServerMethodWithParams(recorder.get(), &Recorder::onSuccess, recorder.get(),
                                                  &Recorder::onFailure, method, param,
                                                  JSONRPCClient::kEndOfParams);
        EXPECT_TRUE(testing_support::pumpFramesUntil([&] { return !recorder->calls.empty(); })) << method;
        return recorder->calls.empty() ? Recorder::Call{false, "none"} : recorder->calls.front();
    }

    testing_support::LocalGameServer server_;
};

TEST_F(LocalServerCalls, ClockFaultsAndTheRequestLogReachTheClient) {
    server_.setClock(1500000000);
    EXPECT_GE(server_.clock(), 1500000000);
    Recorder::Call time = call("User.getServerTime", JSONRPCClient::kEndOfParams);
    EXPECT_TRUE(time.success);
    EXPECT_EQ(time.text.rfind(R"({"data":{"time":15000000)", 0), 0u) << time.text;

    server_.addFault("User.getServerTime", "error");
    EXPECT_FALSE(call("User.getServerTime", JSONRPCClient::kEndOfParams).success);
    EXPECT_TRUE(call("User.getServerTime", JSONRPCClient::kEndOfParams).success);

    const Json::Value params = server_.paramsOf("User.getServerTime");
    ASSERT_EQ(params.size(), 3u);
    EXPECT_TRUE(params[0][0].isNull());
    server_.clearRequests();
    EXPECT_EQ(server_.requests().size(), 0u);
}

// The key of a new game id comes back in the HTTP layer, is kept with the player's documents and
// goes with every later call to that server: another documents folder (another device) has none,
// and its calls on the record are refused. The key is never logged, nor sent to another host.
TEST_F(LocalServerCalls, TheGameIdsKeyTravelsUnderTheCallsAndStaysWithItsDocuments) {
    testing_support::LogCapture log;
    std::string gameId;
    std::string key;
    {
        testing_support::TempDocuments documents;
        EXPECT_FALSE(lumora::CallerCookie::has());
        Owned<Recorder> recorder;
        JSONRPCClient::CallServerMethodWithParams(
            recorder.get(), &Recorder::onSuccess, recorder.get(), &Recorder::onFailure, "User.getGameId",
            "\"device-k\"", "\"\"", "\"vendor-k\"", "\"ad-k\"", "", JSONRPCClient::kEndOfParams);
        ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return !recorder->calls.empty(); }));
        ASSERT_TRUE(recorder->calls.front().success) << recorder->calls.front().text;
        Json::Value reply;
        ASSERT_TRUE(Json::Reader().parse(recorder->calls.front().text, reply));
        gameId = reply["data"]["id"].asString();
        ASSERT_TRUE(lumora::CallerCookie::has());
        Json::Value kept;
        ASSERT_TRUE(Json::Reader().parse(documents.read(lumora::CallerCookie::kDocument), kept));
        key = kept["key"].asString();
        EXPECT_EQ(key.size(), 64u);
        EXPECT_EQ(kept["host"].asString(), "127.0.0.1");
        EXPECT_EQ(lumora::CallerCookie::headerFor(server_.baseUrl()), "Cookie: glh_key=" + key);
        EXPECT_EQ(lumora::CallerCookie::headerFor("https://elsewhere.example/jsonrpc/v1/"), "");

        const Recorder::Call own = call("User.getData", gameId.c_str());
        EXPECT_TRUE(own.success) << own.text;
        EXPECT_EQ(own.text.find("error"), std::string::npos) << own.text;
        // The server's request log shows that a key came, never the key.
        const Json::Value requests = server_.requests("User.getData");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(Json::FastWriter().write(requests).find(key), std::string::npos);
    }
    {
        testing_support::TempDocuments stranger;
        EXPECT_FALSE(lumora::CallerCookie::has());
        const Recorder::Call refused = call("User.getData", gameId.c_str());
        EXPECT_NE(refused.text.find("-32001"), std::string::npos) << refused.text;
    }
    EXPECT_FALSE(log.contains(key));
}

// A social-network id is linked to a game id, and its game id handed out, only with the social
// network's login token for that id: a new device that names a signed-in player's id without it,
// with a forged one or with the token of another id gets a game id of its own, which reads nothing
// of the player's; and a guest's sync links no id the token does not prove. The game's transport
// sends the token of the session to the game server only.
TEST_F(LocalServerCalls, ASocialNetworkIdIsTakenOnlyWithTheSocialNetworksTokenForIt) {
    const std::string victimId = server_.newPlayer("victim-fb");
    const std::string victimKey = server_.callerKey();
    Json::Value record(Json::objectValue);
    record["coins"]["Value"]["N"] = "5000000";
    Json::Value write(Json::arrayValue);
    write.append("glh_victim-fb");
    write.append(record);
    ASSERT_TRUE(server_.call("User.setData", write)["result"].isObject());
    const auto getGameId = [&](const std::string& device, const std::string& socialId) {
        server_.setCallerKey("");
        Json::Value params(Json::arrayValue);
        for (const std::string& text : {device, socialId, device + "-vendor", device + "-ad", std::string()})
            params.append(text);
        return server_.call("User.getGameId", params)["result"]["data"]["id"].asString();
    };
    const auto read = [&](const std::string& player) {
        Json::Value params(Json::arrayValue);
        params.append(player);
        return server_.call("User.getData", params);
    };
    const std::string signature =
        server_.socialTokenFor("victim-fb").substr(std::string("victim-fb.").size());
    const struct {
        const char* name;
        std::string token;
    } strangers[] = {
        {"no token", ""},
        {"a forged signature", "victim-fb.c2lnbmVkIGJ5IG5vIG9uZQ=="},
        {"another id's token", server_.socialTokenFor("other-fb")},
        {"the victim's signature on another id", "other-fb." + signature},
    };
    int device = 0;
    for (const auto& stranger : strangers) {
        SCOPED_TRACE(stranger.name);
        server_.setSocialToken(stranger.token);
        const std::string gameId = getGameId("stranger-" + std::to_string(++device), "victim-fb");
        EXPECT_FALSE(gameId.empty());
        EXPECT_NE(gameId, victimId);
        EXPECT_EQ(read("glh_victim-fb")["error"]["code"].asInt(), -32001);
    }
    // The guest's sync with the victim's id, unproven, links nothing either.
    server_.setSocialToken("");
    const std::string guestId = server_.newPlayer();
    Json::Value profile(Json::objectValue);
    profile["fbId"] = "unlinked-fb";
    Json::Value sync(Json::arrayValue);
    for (const Json::Value& value : {Json::Value(guestId), Json::Value("glh_unlinked-fb"), profile})
        sync.append(value);
    EXPECT_EQ(server_.call("Device.syncToFacebook", sync)["error"]["code"].asInt(), -32001);
    server_.setSocialToken(server_.socialTokenFor("unlinked-fb"));
    EXPECT_TRUE(server_.call("Device.syncToFacebook", sync)["result"]["data"]["synced"].asBool());
    EXPECT_TRUE(read("glh_unlinked-fb")["result"].isObject());

    server_.setSocialToken("");
    server_.setCallerKey(victimKey);
    EXPECT_EQ(read("glh_victim-fb")["result"]["data"]["coins"]["N"].asString(), "5000000");

    // The game's own way: the session's token rides under its calls to the game server, and with it
    // a new device of the player's gets the player's game id.
    testing_support::TempDocuments documents;
    lumora::SocialProof::set(server_.socialTokenFor("victim-fb"));
    EXPECT_EQ(lumora::SocialProof::headerFor("https://elsewhere.example/jsonrpc/v1/"), "");
    Owned<Recorder> recorder;
    JSONRPCClient::CallServerMethodWithParams(
        recorder.get(), &Recorder::onSuccess, recorder.get(), &Recorder::onFailure, "User.getGameId",
        "\"device-v\"", "\"victim-fb\"", "\"vendor-v\"", "\"ad-v\"", "", JSONRPCClient::kEndOfParams);
    ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return !recorder->calls.empty(); }));
    lumora::SocialProof::set("");
    Json::Value reply;
    ASSERT_TRUE(Json::Reader().parse(recorder->calls.front().text, reply)) << recorder->calls.front().text;
    EXPECT_EQ(reply["data"]["id"].asString(), victimId);
    const Recorder::Call own = call("User.getData", "\"glh_victim-fb\"");
    EXPECT_NE(own.text.find("5000000"), std::string::npos) << own.text;
}

TEST_F(LocalServerCalls, ARestartedServerKeepsItsStateOnANewPort) {
    Json::Value params(Json::arrayValue);
    for (const char* id : {"device-1", "", "vendor-1", "ad-1", ""}) params.append(id);
    params.append(Json::Value());
    const Json::Value first = server_.call("User.getGameId", params)["result"]["data"]["id"];
    ASSERT_TRUE(first.isString());
    EXPECT_EQ(server_.stop(), 0);
    EXPECT_FALSE(server_.running());
    ASSERT_TRUE(server_.start());
    EXPECT_EQ(server_.call("User.getGameId", params)["result"]["data"]["id"], first);
}

}  // namespace
