/*
 * Checks the JSON-RPC client from two sides: the exact request text it builds, and the callback
 * that each kind of reply or network failure leads to. The request tests call BuildRequest
 * directly, while the fixture's tests have a loopback server that by default picks its reply by
 * the method name in the request. A test starts a call, pumps frames until its Recorder holds the
 * result, and then compares that with what the server received. Timeouts, the time scale, the
 * server URL and the set of calls in flight are shared by the whole process, so tests must not
 * leave them changed for the next one.
 */
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "LMREngine/Utils/RPC/JsonRpc/HttpClient.h"
#include "LMREngine/Utils/RPC/LMRDataConnectionContainer.h"
#include "LMREngine/Utils/RPC/LMRDataConnectionHolder.h"
#include "tests/lumora/NetworkTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"

using lumora::JSONRPCClient;
using lumora::LMRDataConnectionContainer;
using lumora::NetworkSettings;
using network_test::Owned;
using network_test::pumpFramesFor;
using network_test::pumpFramesUntil;
using network_test::Recorder;
using testing_support::HttpReply;
using testing_support::HttpRequest;
using testing_support::HttpTestServer;

namespace {

// A body that yields no method name gives an empty string, and the fixture's handler then falls
// back to its default reply.
std::string methodOf(const HttpRequest& request) {
    Json::Value body;
    Json::Reader().parse(request.body, body);
    return body["method"].asString();
}

// Calls go to a loopback server that answers by method name.
class JSONRPCClientCalls : public testing::Test {
protected:
    void SetUp() override {
        // These statics outlive a test, and a timeout changes them, so each test begins from the
        // normal values whatever ran before it.
        Json::Rpc::HttpClient::timeoutTimer = Json::Rpc::HttpClient::kNormalTimeoutSeconds;
        Json::Rpc::HttpClient::timeOutCountInASession = 0;
        JSONRPCClient::NetworkInit();
        JSONRPCClient::SetURL(server.url("/jsonrpc/v1/"));
        // Runs on the server's connection threads while the test thread may be changing replies,
        // hence the lock. The reply is returned as a copy, so it stays valid after the lock is
        // released.
        server.setHandler([this](const HttpRequest& request) {
            std::lock_guard<std::mutex> lock(mutex);
            auto found = replies.find(methodOf(request));
            return found != replies.end() ? found->second : HttpReply::json("{\"result\":\"default\"}");
        });
    }
    // Undoes what single tests change: the silent server test shortens the second to 5 ms, the TLS
    // test sets an extra CA bundle, and a timeout alters the limit for later calls.
    void TearDown() override {
        NetworkSettings::setMillisecondsPerSecond(1000);
        NetworkSettings::setExtraCABundle("");
        Json::Rpc::HttpClient::timeoutTimer = Json::Rpc::HttpClient::kNormalTimeoutSeconds;
        Json::Rpc::HttpClient::timeOutCountInASession = 0;
    }

    // Sets or replaces the reply for one method. It takes the same lock as the handler, so it may
    // be used while the server is answering.
    void answer(const std::string& method, HttpReply reply) {
        std::lock_guard<std::mutex> lock(mutex);
        replies[method] = std::move(reply);
    }

    // One call with no parameters, run until its callback.
    Recorder::Call callAndWait(const std::string& method) {
        Owned<Recorder> recorder;
        // "__null__" ends the variable argument list, so it must be the last argument that counts,
        // even when the call has no parameters.
        JSONRPCClient::CallServerMethodWithParams(recorder.get(), &Recorder::onSuccess, recorder.get(),
                                                  &Recorder::onFailure, method.c_str(), "__null__");
        EXPECT_TRUE(pumpFramesUntil([&] { return !recorder->calls.empty(); })) << method;
        EXPECT_LE(recorder->calls.size(), 1u);
        return recorder->calls.empty() ? Recorder::Call{false, "<no callback>"} : recorder->calls[0];
    }

    std::mutex mutex;
    std::map<std::string, HttpReply> replies;
    // Last, so it goes first: its connection threads read the replies until it has stopped.
    HttpTestServer server;
};

// The content of a text decides how it is sent. Numbers go out bare, and objects, arrays, quoted
// strings and null go out as the JSON they hold, rewritten compactly with sorted keys:
// {"b":1,"a":[2]} becomes {"a":[2],"b":1}. All else becomes a string, including true, false and
// 1e5. One null is appended after the parameters.
TEST(JSONRPCClientRequest, ParameterTextsBecomeJsonElements) {
    struct Case {
        const char* text;
        const char* element;
    };
    const Case cases[] = {
        {"42", "42"},
        {"-3", "-3"},
        {"2.5", "2.5"},
        {"3000000000", "3000000000"},
        // An id beyond 32 bits stays an exact integer.
        {"123456789012345", "123456789012345"},
        {"true", "\"true\""},
        {"false", "\"false\""},
        {"1e5", "\"1e5\""},
        {"12abc", "\"12abc\""},
        {"glh_123", "\"glh_123\""},
        {"", "\"\""},
        {"not json", "\"not json\""},
        {"null", "null"},
        {"\"quoted\"", "\"quoted\""},
        {"{\"b\":1,\"a\":[2]}", "{\"a\":[2],\"b\":1}"},
        {"[1,\"x\"]", "[1,\"x\"]"},
        // Comments are read; letters in a number's text still make it a string.
        {"/**/ 7", "7"},
        {"/* seven */ 7", "\"/* seven */ 7\""},
        {"/* list */ [1]", "[1]"},
    };
    // A text nested beyond the reader's depth limit does not read, so it goes out as a string.
    const std::string deep = std::string(1100, '[') + std::string(1100, ']');
    // Brackets need no escaping, so the deep text appears unchanged between the quotes.
    EXPECT_EQ(JSONRPCClient::BuildRequest("M.m", {deep}),
              "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"M.m\",\"params\":[\"" + deep + "\",null]}\n");
    for (const Case& c : cases) {
        EXPECT_EQ(JSONRPCClient::BuildRequest("M.m", {c.text}),
                  std::string("{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"M.m\",\"params\":[") + c.element +
                      ",null]}\n")
            << "text: " << c.text;
    }
    // With no parameters the appended null is the sole element, so params is never an empty array.
    EXPECT_EQ(JSONRPCClient::BuildRequest("JackpotBonus.updateJackpot", {}),
              "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"JackpotBonus.updateJackpot\",\"params\":[null]}\n");
}

// A signed parameter is sent as one string of text, number and digest joined by bars. The digest
// is the MD5 of the text, the number and the key, so {"a":1} is hashed as {"a":1}|-77|key and sent
// as {"a":1}|-77|digest. The key itself does not appear in the request.
TEST(JSONRPCClientRequest, SignedParametersCarryTheirDigest) {
    const std::vector<std::string> texts = {"{\"a\":1}", "\"s\"", "null", "42", "true", "abc"};
    const std::string body = JSONRPCClient::BuildRequest("Club.sign", texts, "k3y", -77);
    // The digests come from a separate Python program and not from the client's own code. It gets
    // one message per line and answers in the same order, so md5[0] to md5[2] belong to the
    // object, the quoted string and null.
    const auto digests = testing_support::runPythonReference(
        "jsonrpc_request.py", {"md5"}, "{\"a\":1}|-77|k3y\n\"s\"|-77|k3y\nnull|-77|k3y\n");
    ASSERT_EQ(digests.exitCode, 0);
    const auto md5 = testing_support::outputLines(digests.output);
    // Must stop the test when it fails, because the expected text below indexes three entries.
    ASSERT_EQ(md5.size(), 3u);
    // Numbers, booleans and texts that are no JSON go out unsigned.
    EXPECT_EQ(body,
              "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"Club.sign\",\"params\":[\"{\\\"a\\\":1}|-77|" +
                  md5[0] + "\",\"\\\"s\\\"|-77|" + md5[1] + "\",\"null|-77|" + md5[2] +
                  "\",42,\"true\",\"abc\",null]}\n");
}

TEST_F(JSONRPCClientCalls, RequestBytesAndHeaders) {
    Owned<Recorder> recorder;
    // Five parameters come before the marker and the text after it must not be sent. Of the two
    // nulls that end the expected list, the first is the "null" parameter and the second is the
    // one the client appends.
    JSONRPCClient::CallServerMethodWithParams(
        recorder.get(), &Recorder::onSuccess, recorder.get(), &Recorder::onFailure, "User.setData", "glh_77",
        "{\"coins\":1500,\"level\":3}", "123456789012345", "2.5", "null", "__null__", "after the marker");
    ASSERT_TRUE(pumpFramesUntil([&] { return !recorder->calls.empty(); }));

    ASSERT_EQ(server.requestCount(), 1u);
    const HttpRequest request = server.requests()[0];
    const std::string expected =
        "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.setData\",\"params\":[\"glh_77\",{\"coins\":1500,"
        "\"level\":3},123456789012345,2.5,null,null]}\n";
    // Compared byte for byte, including the closing newline, so a change in key order or spacing
    // fails here even if the JSON means the same.
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/jsonrpc/v1/");
    EXPECT_EQ(request.header("Content-Type"), "application/json-rpc");
    EXPECT_EQ(request.header("Accept"), "application/json-rpc");

    // A second parser reads the bytes the server received, which shows that the long id arrives as
    // an integer and 2.5 as a float.
    const auto reference = testing_support::runPythonReference("jsonrpc_request.py", {"parse"}, request.body);
    ASSERT_EQ(reference.exitCode, 0);
    // The program prints the request, a tab and the parameter types on one line, so the request's
    // own newline is cut off before the types are added.
    EXPECT_EQ(reference.output,
              expected.substr(0, expected.size() - 1) + "\tstr,object,int,float,null,null\n");
}

// The failure text tells the kinds of failure apart. An error member passes on the whole reply,
// JSON that is no object gives JSON_ERROR, a body that does not parse is handed over as it came,
// an empty body gives DC_RESPONSE_ERROR and a lost connection DC_SEND_ERROR. An empty object or
// array as error counts as no error, but an empty string or false does not. A reply without a
// result succeeds with "null".
TEST_F(JSONRPCClientCalls, RepliesMapToOneCallback) {
    struct Case {
        const char* method;
        HttpReply reply;
        bool success;
        std::string argument;  // empty: the reply text itself
    };
    HttpReply dropped;
    dropped.ending = HttpReply::Ending::DropBeforeReply;
    const std::string html = "<html><body>502 Bad Gateway</body></html>";
    const std::string deep = "{\"result\":" + std::string(1100, '[') + std::string(1100, ']') + "}";
    HttpReply chunked = HttpReply::json("");
    // The pieces join to {"result":[1,2]} and are sent 5 ms apart. None of them is complete JSON
    // alone, so the client has to collect the whole body before parsing.
    chunked.parts = {"{\"result\":", "[1,", "2]", "}"};
    chunked.partIntervalMs = 5;
    const Case cases[] = {
        {"R.object", HttpReply::json("{\"id\":1,\"result\":{\"coins\":5,\"name\":\"a\"},\"error\":null}"),
         true, "{\"coins\":5,\"name\":\"a\"}"},
        {"R.array", HttpReply::json("{\"result\":[1,2]}"), true, "[1,2]"},
        {"R.text", HttpReply::json("{\"result\":\"ok\"}"), true, "ok"},
        {"R.noResult", HttpReply::json("{\"id\":1,\"jsonrpc\":\"2.0\"}"), true, "null"},
        {"R.errorEmptyObject", HttpReply::json("{\"result\":1,\"error\":{}}"), true, "1"},
        {"R.errorEmptyArray", HttpReply::json("{\"result\":1,\"error\":[]}"), true, "1"},
        {"R.errorEmptyText", HttpReply::json("{\"result\":1,\"error\":\"\"}"), false, ""},
        {"R.errorFalse", HttpReply::json("{\"result\":1,\"error\":false}"), false, ""},
        {"R.errorCode", HttpReply::json("{\"error\":{\"code\":1,\"message\":\"no\"},\"result\":null}"), false,
         ""},
        {"R.bareTrue", HttpReply::json("true"), false, "JSON_ERROR"},
        {"R.bareNumber", HttpReply::json("1"), false, "JSON_ERROR"},
        {"R.topArray", HttpReply::json("[{\"result\":1}]"), false, "JSON_ERROR"},
        {"R.chunked", chunked, true, "[1,2]"},
        {"R.html", HttpReply::text(502, html, "text/html"), false, html},
        // Nested past the reader's limit: no JSON to it, like the page above.
        {"R.deep", HttpReply::json(deep), false, deep},
        {"R.empty204", HttpReply::text(204, "", ""), false, "DC_RESPONSE_ERROR"},
        {"R.empty500", HttpReply::text(500, ""), false, "DC_RESPONSE_ERROR"},
        {"R.dropped", dropped, false, "DC_SEND_ERROR"},
    };
    // The method name is the key to the reply, so each row needs a name of its own; a repeated
    // name would overwrite the earlier reply.
    for (const Case& c : cases) {
        answer(c.method, c.reply);
    }
    testing_support::LogCapture log;
    for (const Case& c : cases) {
        const Recorder::Call call = callAndWait(c.method);
        EXPECT_EQ(call.success, c.success) << c.method;
        EXPECT_EQ(call.text, c.argument.empty() ? c.reply.body : c.argument) << c.method;
    }
    EXPECT_EQ(log.count("LMRJSONParser no Data"), 2u);
    // Failed calls have to give up their in-flight mark as well, or the next call of the same
    // method would be dropped.
    EXPECT_EQ(LMRDataConnectionContainer::sharedLMRDataConnections()->GetConnectionCount(), 0u);
}

// Sends a record of at least 2 MiB and receives a result of 300000 characters, to catch any fixed
// buffer or length limit on either path.
TEST_F(JSONRPCClientCalls, LargeRecordAndReplyGoWhole) {
    std::string record = "{\"blob\":\"";
    // Counting numbers make each stretch of the record different, so a lost, repeated or swapped
    // piece changes the text. The record is grown by size, and i merely supplies the content.
    for (int i = 0; record.size() < 2 * 1024 * 1024; ++i) {
        record += std::to_string(i) + ",";
    }
    record += "\"}";
    const std::string sheet(300000, 's');
    answer("User.setData", HttpReply::json("{\"result\":\"" + sheet + "\"}"));
    Owned<Recorder> recorder;
    JSONRPCClient::CallServerMethodWithParams(recorder.get(), &Recorder::onSuccess, recorder.get(),
                                              &Recorder::onFailure, "User.setData", "glh_1", record.c_str(),
                                              "__null__");
    ASSERT_TRUE(pumpFramesUntil([&] { return !recorder->calls.empty(); }));
    EXPECT_TRUE(recorder->calls[0].success);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both texts in full.
    EXPECT_TRUE(recorder->calls[0].text == sheet) << "the reply is not cut either";
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].body,
              "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.setData\",\"params\":[\"glh_1\"," + record +
                  ",null]}\n");
}

// Covers a port where nothing listens and a client without a URL. The two calls use different
// methods, since a second call of a method still in flight would be dropped and the wait for two
// callbacks would never end.
TEST_F(JSONRPCClientCalls, UnreachableServersFailWithSendError) {
    Owned<Recorder> recorder;
    const std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::unusedPort()) + "/";
    JSONRPCClient::CallServerURLWithParams(refused.c_str(), recorder.get(), &Recorder::onSuccess,
                                           recorder.get(), &Recorder::onFailure, "Club.points", "__null__");
    // No URL set: nothing is sent and the call fails the same way.
    JSONRPCClient::SetURL("");
    JSONRPCClient::CallServerMethodWithParams(recorder.get(), &Recorder::onSuccess, recorder.get(),
                                              &Recorder::onFailure, "User.getData", "__null__");
    ASSERT_TRUE(pumpFramesUntil([&] { return recorder->calls.size() == 2; }));
    for (const Recorder::Call& call : recorder->calls) {
        EXPECT_FALSE(call.success);
        EXPECT_EQ(call.text, "DC_SEND_ERROR");
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(JSONRPCClientCalls, SilentServerTimesOutWithSendError) {
    // Must come before the call. A second now lasts 5 ms, so a timeout of 60 seconds would pass in
    // 300 ms.
    NetworkSettings::setMillisecondsPerSecond(5);
    HttpReply silent;
    silent.ending = HttpReply::Ending::Hang;
    answer("Slow.call", silent);
    const Recorder::Call call = callAndWait("Slow.call");
    EXPECT_FALSE(call.success);
    EXPECT_EQ(call.text, "DC_SEND_ERROR");
    // After the timeout the limit for later calls stands at 60, a value that stays in the static
    // until the fixture resets it.
    EXPECT_EQ(Json::Rpc::HttpClient::timeoutTimer, 60);
}

// Calls in flight are told apart by method name alone, so the second call is dropped although its
// parameter differs. The dropped caller gets neither callback, which is why its recorder stays
// empty to the end.
TEST_F(JSONRPCClientCalls, SecondCallInFlightIsDroppedAndARepeatFromTheCallbackIsSent) {
    answer("Dup.call", HttpReply::json("{\"result\":\"first\"}"));
    Owned<Recorder> first;
    Owned<Recorder> second;
    testing_support::LogCapture log;
    JSONRPCClient::CallServerMethodWithParams(first.get(), &Recorder::onSuccess, first.get(),
                                              &Recorder::onFailure, "Dup.call", "1", "__null__");
    JSONRPCClient::CallServerMethodWithParams(second.get(), &Recorder::onSuccess, second.get(),
                                              &Recorder::onFailure, "Dup.call", "2", "__null__");
    EXPECT_TRUE(log.contains("Dup.call is still in flight"));

    // The first callback calls its method again: the mark is already gone, so it is sent.
    first->then = [](Recorder* self) {
        // Cleared before the repeat is sent, otherwise the reply to that call would send another
        // one, and so on without end.
        self->then = nullptr;
        JSONRPCClient::CallServerMethodWithParams(self, &Recorder::onSuccess, self, &Recorder::onFailure,
                                                  "Dup.call", "3", "__null__");
    };
    ASSERT_TRUE(pumpFramesUntil([&] { return first->calls.size() == 2; }));
    // The awaited count is already reached here; the extra time lets a surplus request or callback
    // show up before the counts are checked.
    pumpFramesFor(50);

    EXPECT_EQ(first->calls.size(), 2u);
    EXPECT_TRUE(second->calls.empty());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The parameter shows which calls reached the server: 1 from the first call and 3 from the
    // callback, with 2 absent.
    EXPECT_NE(requests[0].body.find("\"params\":[1,null]"), std::string::npos);
    EXPECT_NE(requests[1].body.find("\"params\":[3,null]"), std::string::npos);
    EXPECT_FALSE(
        LMRDataConnectionContainer::sharedLMRDataConnections()->CheckCurrentLMRDataConnections("Dup.call"));
}

TEST_F(JSONRPCClientCalls, FiftyConcurrentCallsEachAnswerOnce) {
    constexpr int kCalls = 50;
    // Replaces the fixture's handler. Each reply repeats its method name, so an answer can be
    // matched to its call, and no lock is needed because nothing shared is touched.
    server.setHandler([](const HttpRequest& request) {
        HttpReply reply = HttpReply::json("{\"result\":\"" + methodOf(request) + "\"}");
        reply.delayMs = 20;  // keep them in flight together
        return reply;
    });
    Owned<Recorder> recorder;
    for (int i = 0; i < kCalls; ++i) {
        // Each call needs its own name, as calls of one method in flight together would be
        // dropped.
        const std::string method = "Many.call" + std::to_string(i);
        JSONRPCClient::CallServerMethodWithParams(recorder.get(), &Recorder::onSuccess, recorder.get(),
                                                  &Recorder::onFailure, method.c_str(), "__null__");
    }
    // Read before any frame is pumped, when no callback has yet taken its mark away, so all 50
    // must still be counted.
    EXPECT_EQ(LMRDataConnectionContainer::sharedLMRDataConnections()->GetConnectionCount(),
              static_cast<std::size_t>(kCalls));
    ASSERT_TRUE(pumpFramesUntil([&] { return recorder->calls.size() >= kCalls; }));
    // Gives a call that answers twice the time to do so, which the counts below would then show.
    pumpFramesFor(50);

    std::map<std::string, int> answers;
    for (const Recorder::Call& call : recorder->calls) {
        EXPECT_TRUE(call.success) << call.text;
        ++answers[call.text];
    }
    // Fifty different names with a count of one each rule out both a lost answer and a doubled
    // one; the total alone could hide one behind the other.
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(kCalls));
    for (const auto& [method, count] : answers) {
        EXPECT_EQ(count, 1) << method;
    }
    EXPECT_EQ(server.requestCount(), static_cast<std::size_t>(kCalls));
    EXPECT_EQ(LMRDataConnectionContainer::sharedLMRDataConnections()->GetConnectionCount(), 0u);
}

// Sets up by hand what a call in flight consists of: a holder with both callbacks, its
// registration under the method name, and the mark in the container. No request is sent, so the
// skip text is the only thing the holder can react to.
TEST_F(JSONRPCClientCalls, SkipLeavesTheCallInFlightAndCallsNothing) {
    Owned<Recorder> recorder;
    auto* holder = new lumora::LMRDataConnectionHolder(
        recorder.get(), static_cast<lumora::LMRNotificationCallback>(&Recorder::onSuccess), recorder.get(),
        static_cast<lumora::LMRNotificationCallback>(&Recorder::onFailure), "Skip.call");
    auto* center = lumora::LMRNotificationCenter::sharedNotificationCenter();
    center->addObserver(holder, &lumora::LMRDataConnectionHolder::Response, "Skip.call");
    LMRDataConnectionContainer* inFlight = LMRDataConnectionContainer::sharedLMRDataConnections();
    inFlight->SetCurrentLMRDataConnections("Skip.call");

    auto* skip = new engine::String("DC_SKIP");
    // Posted twice, so the second meets whatever state the first one left behind.
    center->postNotification("Skip.call", skip);
    center->postNotification("Skip.call", skip);
    skip->release();
    pumpFramesFor(20);

    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(inFlight->CheckCurrentLMRDataConnections("Skip.call"));
    // The skip leaves the mark in place and the container is shared by the process, so the test
    // removes it; later tests expect a count of zero.
    inFlight->RemoveCurrentLMRDataConnections("Skip.call");
}

// The server's certificate is not accepted by default, so the first call fails before any request
// exists and reports the same error as an unreachable server. With the certificate as extra bundle
// the same call succeeds, and the server counts just that one request.
TEST_F(JSONRPCClientCalls, TlsNeedsTheExtraBundle) {
    HttpTestServer secure(HttpTestServer::Options{true, "127.0.0.1"});
    secure.setReply(HttpReply::json("{\"result\":\"secure\"}"));
    JSONRPCClient::SetURL(secure.url("/jsonrpc/v1/"));

    Recorder::Call call = callAndWait("Tls.call");
    EXPECT_FALSE(call.success);
    EXPECT_EQ(call.text, "DC_SEND_ERROR");

    // Set after the client was initialised and already used, so the bundle has to be picked up by
    // the next call without another NetworkInit.
    NetworkSettings::setExtraCABundle(secure.certificateFile());
    call = callAndWait("Tls.call");
    EXPECT_TRUE(call.success);
    EXPECT_EQ(call.text, "secure");
    EXPECT_EQ(secure.requestCount(), 1u);
}

}  // namespace
