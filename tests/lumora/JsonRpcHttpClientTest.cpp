/*
 * Sends real requests through HttpClient to a test server and checks the result code, the chunks
 * kept from the reply and the time-out state left behind. A case sets a scripted reply on the
 * server, then calls send(), which builds a client, times one Send and drains its chunks into an
 * Outcome. The time-out, its counter and the length of a second are static, so they carry over
 * from one client to the next and the fixture resets them around a test. Time-out cases shorten
 * the second and scale both the server's delays and the expected bounds by it, which keeps their
 * ratios.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "LMREngine/Utils/RPC/JsonRpc/HttpClient.h"
#include "tests/support/HttpTestServer.h"

using Json::Rpc::HttpClient;
using lumora::NetworkSettings;
using testing_support::HttpReply;
using testing_support::HttpTestServer;

namespace {

// Every test starts from the process's initial time-out state; those about time-outs shrink the
// second.
class JsonRpcHttpClient : public testing::Test {
protected:
    // A second has its real 1000 ms here. A test that wants a shorter one calls resetState again
    // before it reads the length or builds a delayed reply.
    void SetUp() override { resetState(1000); }
    void TearDown() override {
        resetState(1000);
        // The bundle path is static too and outlives the test that set it, so it is replaced here
        // before the next one runs.
        NetworkSettings::setExtraCABundle("");
    }

    // The three values go back together: a raised timer or a count left by one test would move the
    // deadlines of the next.
    static void resetState(int millisecondsPerSecond) {
        NetworkSettings::setMillisecondsPerSecond(millisecondsPerSecond);
        HttpClient::timeoutTimer = HttpClient::kNormalTimeoutSeconds;
        HttpClient::timeOutCountInASession = 0;
    }

    // code is what Send returned: 0 for a completed transfer, -1 without an address, otherwise a
    // libcurl code. elapsedMs covers Send alone, not the draining of the chunks.
    struct Outcome {
        int code;
        std::vector<std::string> chunks;
        long long elapsedMs;
    };

    // The client is new for each call, so chunks of two requests can't mix, while the static
    // time-out state does pass from call to call. The policy test depends on both.
    static Outcome send(const std::string& url, const std::string& body = "{}\n") {
        HttpClient client(url);
        const auto start = std::chrono::steady_clock::now();
        Outcome outcome{client.Send(body), {}, 0};
        outcome.elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        std::string chunk;
        // Recv gives 0 once the list is empty, which ends the loop. The drain also runs after a
        // failed Send, because chunks that came before a time-out can still be read.
        while (client.Recv(chunk) > 0) {
            outcome.chunks.push_back(chunk);
            chunk.clear();
        }
        return outcome;
    }

    static std::string joined(const std::vector<std::string>& chunks) {
        std::string all;
        for (const std::string& chunk : chunks) {
            all += chunk;
        }
        return all;
    }

    // The interval is scaled when the reply is built, so resetState has to come first: 30 with a
    // second of 10 ms gives 300 ms between parts.
    static HttpReply trickle(std::vector<std::string> parts, int intervalSeconds) {
        HttpReply reply = HttpReply::json("");
        reply.parts = std::move(parts);
        reply.partIntervalMs = intervalSeconds * NetworkSettings::millisecondsPerSecond();
        return reply;
    }
};

TEST_F(JsonRpcHttpClient, PostsTheBodyWithJsonRpcHeadersAndKeepsTheReply) {
    HttpTestServer server;
    // The length 6 is passed because a string built from the bare literal would stop at the NUL
    // and hold just "er".
    server.setReply(HttpReply::text(500, std::string("er\0ror", 6), "text/html"));
    const std::string body = "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"m\",\"params\":[null]}\n";

    const Outcome outcome = send(server.url("/jsonrpc/v1/"), body);

    // An HTTP error status is still a completed transfer; a NUL byte stays in the chunk.
    EXPECT_EQ(outcome.code, 0);
    // The chunks are joined first, since how a body is split on arrival is not fixed.
    EXPECT_EQ(joined(outcome.chunks), std::string("er\0ror", 6));
    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/jsonrpc/v1/");
    EXPECT_EQ(request.header("Content-Type"), "application/json-rpc");
    EXPECT_EQ(request.header("Accept"), "application/json-rpc");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(HttpClient::timeoutTimer, 45);
}

TEST_F(JsonRpcHttpClient, FailuresBeforeAnyTransfer) {
    HttpClient noAddress;
    // -1 can't be mistaken for a transfer error, as libcurl's own codes start at 0.
    EXPECT_EQ(noAddress.Send("{}"), -1);

    // Nothing listens on this port, so the connection is refused instead of running into the
    // time-out.
    const Outcome refused = send("http://127.0.0.1:" + std::to_string(HttpTestServer::unusedPort()) + "/");
    EXPECT_EQ(refused.code, CURLE_COULDNT_CONNECT);
    EXPECT_TRUE(refused.chunks.empty());

    HttpTestServer server;
    HttpReply dropped;
    dropped.ending = HttpReply::Ending::DropBeforeReply;
    server.setReply(dropped);
    const Outcome drop = send(server.url());
    // The exact libcurl code for a dropped connection can vary, so the test just rules out success
    // and a time-out.
    EXPECT_NE(drop.code, 0);
    EXPECT_NE(drop.code, CURLE_OPERATION_TIMEDOUT);
    // Only a time-out raises the shared time-out.
    EXPECT_EQ(HttpClient::timeoutTimer, 45);
    EXPECT_EQ(HttpClient::timeOutCountInASession, 0);
}

// The shared time-out across consecutive requests: raised by a silent server, back with a reply,
// raised for good from the third silent time-out on.
TEST_F(JsonRpcHttpClient, TimeoutPolicyAcrossRequests) {
    // With 15 ms to the second, the normal 45 becomes 675 ms and the raised 60 becomes 900 ms.
    resetState(15);
    const int second = NetworkSettings::millisecondsPerSecond();
    HttpTestServer server;
    HttpReply silent;
    silent.ending = HttpReply::Ending::Hang;
    HttpReply late = HttpReply::json("{\"result\":1}");
    // 52 becomes 780 ms: too late for a deadline of 675 ms, in time for one of 900 ms. Whether
    // this reply arrives therefore tells which time-out was in force.
    late.delayMs = 52 * second;  // between the normal and the raised time-out

    server.setReply(silent);
    Outcome outcome = send(server.url());
    EXPECT_EQ(outcome.code, CURLE_OPERATION_TIMEDOUT);
    // Between 675 and 900 ms: the first request still ran under the normal time-out, and the raise
    // took effect after it.
    EXPECT_GE(outcome.elapsedMs, 45 * second);
    EXPECT_LT(outcome.elapsedMs, 60 * second);
    EXPECT_EQ(HttpClient::timeoutTimer, 60);
    EXPECT_EQ(HttpClient::timeOutCountInASession, 1);

    server.setReply(late);
    outcome = send(server.url());
    EXPECT_EQ(outcome.code, 0) << "the raised time-out applies to the next request";
    EXPECT_EQ(joined(outcome.chunks), "{\"result\":1}");
    EXPECT_EQ(HttpClient::timeoutTimer, 45);

    // The same 780 ms reply now fails, because the reply before it put the timer back to 45. The
    // count goes on to 2, so a good reply lowers the timer without clearing the count.
    outcome = send(server.url());
    EXPECT_EQ(outcome.code, CURLE_OPERATION_TIMEDOUT) << "and the normal one after a reply";
    EXPECT_EQ(HttpClient::timeOutCountInASession, 2);

    server.setReply(silent);
    outcome = send(server.url());
    EXPECT_EQ(outcome.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(HttpClient::timeOutCountInASession, 3);

    server.setReply(HttpReply::json("{}"));
    outcome = send(server.url());
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(HttpClient::timeoutTimer, 60) << "three silent time-outs keep it raised";
}

// Each chunk gives the transfer the request time-out again, never past the cap from the send.
TEST_F(JsonRpcHttpClient, ChunksExtendTheDeadlineUpToTheCap) {
    // With 10 ms to the second, the request time-out of 45 is 450 ms and a gap of 30 is 300 ms.
    resetState(10);
    const int second = NetworkSettings::millisecondsPerSecond();
    HttpTestServer server;

    // Three gaps of 300 ms make 900 ms, twice the 450 ms time-out, but no single gap reaches it.
    server.setReply(trickle({"{\"a\":", "[1,", "2]", "}"}, 30));
    Outcome outcome = send(server.url());
    EXPECT_EQ(outcome.code, 0) << "a reply trickling in past the request time-out survives";
    EXPECT_EQ(outcome.chunks.size(), 4u);
    EXPECT_EQ(joined(outcome.chunks), "{\"a\":[1,2]}");

    // The 600 ms gap outlasts the 450 ms that "x" has won, so the transfer ends before "never" is
    // sent, and "x" stays readable.
    server.setReply(trickle({"x", "never"}, 60));
    outcome = send(server.url());
    EXPECT_EQ(outcome.code, CURLE_OPERATION_TIMEDOUT) << "a gap longer than the time-out cuts it";
    EXPECT_EQ(joined(outcome.chunks), "x");
    EXPECT_LT(outcome.elapsedMs, 60 * second);

    // Twelve parts 300 ms apart would take 3300 ms. No gap is too long, so it is the cap that ends
    // the transfer, within 1750 to 2100 ms and after about six parts.
    server.setReply(trickle(std::vector<std::string>(12, "y"), 30));
    outcome = send(server.url());
    EXPECT_EQ(outcome.code, CURLE_OPERATION_TIMEDOUT) << "the cap cuts a reply that never ends";
    // libcurl's clock and ours differ by a few milliseconds.
    EXPECT_GE(outcome.elapsedMs, 175 * second);
    EXPECT_LT(outcome.elapsedMs, 210 * second);
    EXPECT_GE(outcome.chunks.size(), 5u);
    EXPECT_LE(outcome.chunks.size(), 7u);

    // Time-outs after some reply leave the shared time-out alone.
    EXPECT_EQ(HttpClient::timeoutTimer, 45);
    EXPECT_EQ(HttpClient::timeOutCountInASession, 0);
}

TEST_F(JsonRpcHttpClient, ChunkListLimit) {
    // Nothing is sent to this address; the test works on the chunk list alone through StoreRecv
    // and Recv.
    HttpClient client("http://127.0.0.1:1/");
    client.SetRecvListSize(-5);
    EXPECT_EQ(client.GetRecvListSize(), -1);
    client.SetRecvListSize(2);
    // With room for two, storing "c" pushes out the oldest chunk, "a", and the rest come out in
    // the order they were stored.
    for (const char* chunk : {"a", "b", "c"}) {
        client.StoreRecv(chunk);
    }
    std::string data;
    EXPECT_EQ(client.Recv(data), 1);
    EXPECT_EQ(data, "b");
    EXPECT_EQ(client.Recv(data), 1);
    EXPECT_EQ(data, "c");
    // On an empty list Recv returns 0 and leaves the caller's string as it was, so callers must go
    // by the return value and not by the text.
    data = "kept";
    EXPECT_EQ(client.Recv(data), 0);
    EXPECT_EQ(data, "kept");
}

TEST_F(JsonRpcHttpClient, VerifiesTlsAndTrustsTheExtraBundle) {
    HttpTestServer server(HttpTestServer::Options{true, "127.0.0.1"});
    server.setReply(HttpReply::json("{\"result\":\"tls\"}"));

    // The server's certificate is not in the default trust store, so the first request fails until
    // its file is named as the extra bundle.
    EXPECT_EQ(send(server.url()).code, CURLE_PEER_FAILED_VERIFICATION);
    NetworkSettings::setExtraCABundle(server.certificateFile());
    const Outcome trusted = send(server.url());
    EXPECT_EQ(trusted.code, 0);
    EXPECT_EQ(joined(trusted.chunks), "{\"result\":\"tls\"}");

    HttpTestServer wrongHost(HttpTestServer::Options{true, "other-host.invalid"});
    // The bundle holds this server's own certificate, so trust is given and the failure can come
    // just from the host name.
    NetworkSettings::setExtraCABundle(wrongHost.certificateFile());
    EXPECT_EQ(send(wrongHost.url()).code, CURLE_PEER_FAILED_VERIFICATION);
}

}  // namespace
