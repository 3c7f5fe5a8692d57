// The real local server through the framework's JSON-RPC client and the server address setting,
// as the game's services meet it; also the test support that runs it.
#include <gtest/gtest.h>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/CallerCookie.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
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
