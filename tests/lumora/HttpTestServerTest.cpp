// The loopback test server itself, seen through plain libcurl: later suites rely on its script.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "tests/support/HttpTestServer.h"

using testing_support::HttpReply;
using testing_support::HttpRequest;
using testing_support::HttpTestServer;

namespace {

// The outcome of one request. The status stays 0 when no reply arrived, so broken connections are
// judged by code.
struct Fetched {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string headers;
    std::string body;
};

// libcurl takes any return value other than the number of bytes passed in as a write error and
// ends the transfer, so the full size is returned. It collects both headers and body, each into
// the string given as out.
size_t append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

Fetched get(const std::string& url) {
    CURL* handle = curl_easy_init();
    Fetched fetched;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Needed because get() also runs on a second thread below, where libcurl's timeouts must not
    // rely on signals.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Keeps a silent server from blocking the test for good, and gives that case a code of its
    // own, so the tests can tell it from a closed connection.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &fetched.body);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &append);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &fetched.headers);
    fetched.code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &fetched.status);
    curl_easy_cleanup(handle);
    return fetched;
}

TEST(HttpTestServer, AnswersFromItsScriptInOrder) {
    HttpTestServer server;
    HttpReply withHeader = HttpReply::text(404, "missing");
    withHeader.headers.emplace_back("X-Trace", "t1");
    server.queueReply(withHeader);
    HttpReply chunked = HttpReply::text(206, "");
    chunked.parts = {"ab", "cd"};
    server.queueReply(chunked);
    // Queued replies are used up first, one for each request; this one then answers for as long as
    // nothing replaces it, as /c and /d show.
    server.setReply(HttpReply::text(200, "standing"));

    Fetched first = get(server.url("/a?x=1"));
    EXPECT_EQ(first.code, CURLE_OK);
    EXPECT_EQ(first.status, 404);
    EXPECT_NE(first.headers.find("X-Trace: t1\r\n"), std::string::npos);
    EXPECT_EQ(first.body, "missing");
    Fetched second = get(server.url("/b"));
    EXPECT_EQ(second.status, 206);
    EXPECT_NE(second.headers.find("Transfer-Encoding: chunked"), std::string::npos);
    EXPECT_EQ(second.body, "abcd");
    EXPECT_EQ(get(server.url("/c")).body, "standing");
    EXPECT_EQ(get(server.url("/d")).body, "standing");

    // A handler takes over from the standing reply and can build its answer from the request.
    server.setHandler(
        [](const HttpRequest& request) { return HttpReply::text(200, "echo " + request.target); });
    EXPECT_EQ(get(server.url("/e")).body, "echo /e");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a?x=1");
    EXPECT_EQ(requests[0].header("host"), "127.0.0.1:" + std::to_string(server.port()));
}

TEST(HttpTestServer, BrokenReplies) {
    HttpTestServer server;
    HttpReply cutChunks = HttpReply::text(200, "");
    cutChunks.parts = {"first", "never sent"};
    cutChunks.ending = HttpReply::Ending::DropAfterHeaders;
    HttpReply cutBody = HttpReply::text(200, "0123456789");
    cutBody.ending = HttpReply::Ending::DropAfterHeaders;
    HttpReply dropped;
    dropped.ending = HttpReply::Ending::DropBeforeReply;
    // Each of the three must fail on the client's side, and by a closed connection rather than by
    // running into the 5 second limit.
    for (const HttpReply& reply : {cutChunks, cutBody, dropped}) {
        server.setReply(reply);
        const Fetched fetched = get(server.url());
        EXPECT_NE(fetched.code, CURLE_OK);
        EXPECT_NE(fetched.code, CURLE_OPERATION_TIMEDOUT);
    }
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST(HttpTestServer, StopEndsWaitingReplies) {
    auto server = std::make_unique<HttpTestServer>();
    HttpReply silent;
    silent.ending = HttpReply::Ending::Hang;
    server->setReply(silent);
    // Taken beforehand, since the client thread must not touch the server object while it is being
    // destroyed.
    const std::string url = server->url();
    Fetched fetched;
    std::thread client([&] { fetched = get(url); });
    // The server may only be stopped once it holds the request. Stopped earlier, it could leave
    // the client with a refused connection, and the hanging reply would never be tried.
    ASSERT_TRUE(server->waitForRequests(1, 5000));
    server.reset();
    // The thread writes fetched, so it has to end before the result is read.
    client.join();
    EXPECT_NE(fetched.code, CURLE_OK);
    EXPECT_NE(fetched.code, CURLE_OPERATION_TIMEDOUT) << "the connection closes when the server stops";
}

}  // namespace
