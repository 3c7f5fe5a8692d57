// The real local server through the framework's JSON-RPC client and the server address setting,
// as the game's services meet it; also the test support that runs it.
#include <gtest/gtest.h>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "tests/lumora/NetworkTestSupport.h"
#include "tests/support/LocalGameServer.h"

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
