/*
 * Sends one-shot HTTP posts to loopback servers and checks the text that comes back as a
 * notification. A test sets the server's reply, posts through postAndWait, and runs frames until
 * the recorder, registered under one notification name, has been called. The request then counts
 * as answered, and the server's own log shows what was really sent. Failed transfers arrive the
 * same way, with the text "ERROR".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/Network/LMRHTTPClient.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "tests/lumora/NetworkTestSupport.h"
#include "tests/support/HttpTestServer.h"

using lumora::LMRHTTPClient;
using lumora::LMRNotificationCenter;
using lumora::NetworkSettings;
using network_test::Owned;
using network_test::pumpFramesFor;
using network_test::pumpFramesUntil;
using network_test::Recorder;
using testing_support::HttpReply;
using testing_support::HttpTestServer;

namespace {

// Each test listens to one notification name and posts to loopback servers.
class OneShotHttp : public testing::Test {
protected:
    static constexpr const char* kName = "OneShotHttpTest::Reply";

    void SetUp() override {
        LMRNotificationCenter::sharedNotificationCenter()->addObserver(recorder.get(), &Recorder::onSuccess,
                                                                       kName);
    }
    void TearDown() override {
        // The notification centre was given a plain pointer to the recorder, so it is removed
        // before the fixture destroys the recorder. The CA bundle is a static setting that would
        // otherwise carry over into later tests.
        LMRNotificationCenter::sharedNotificationCenter()->removeObserver(recorder.get(), kName);
        NetworkSettings::setExtraCABundle("");
    }

    // Posts and runs frames until the reply notification arrives; the caller keeps no object.
    std::string postAndWait(const std::string& url, const std::string& body,
                            const std::string& userAgent = "",
                            LMRHTTPClient::Replies replies = LMRHTTPClient::Replies::AnyStatus) {
        // Calls left from an earlier post would end the wait at once and return the old reply.
        recorder->calls.clear();
        LMRHTTPClient::SendDataToServer(url, userAgent, body, kName, replies);
        // The object belongs to this frame; the reply must arrive even once it is gone.
        engine::AutoreleasePool::instance().drain();
        // EXPECT is used because googletest's ASSERT macros cannot return from a function with a
        // result. The code therefore goes on after a timeout, and the next line must not index an
        // empty list.
        EXPECT_TRUE(pumpFramesUntil([&] { return !recorder->calls.empty(); })) << url;
        return recorder->calls.empty() ? "<no reply>" : recorder->calls[0].text;
    }

    Owned<Recorder> recorder;
};

TEST_F(OneShotHttp, PostsTheBodyWithUserAgentOnlyWhenGiven) {
    HttpTestServer server;
    server.setReply(HttpReply::text(200, "stored"));

    EXPECT_EQ(postAndWait(server.url("/events"), "a=1&b=two", "Glimmerhall/0.1 (test)"), "stored");
    EXPECT_EQ(postAndWait(server.url("/events"), "c=3"), "stored");

    const auto requests = server.requests();
    // Stops the test here if a request is missing, since the lines below index both. Their order
    // is fixed because each post waited for its reply.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/events");
    EXPECT_EQ(requests[0].body, "a=1&b=two");
    EXPECT_EQ(requests[0].header("User-Agent"), "Glimmerhall/0.1 (test)");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(requests[1].hasHeader("User-Agent"));
    EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].body, "c=3");
}

// The reply text whatever the status; asked for success only, a status other than 2xx is "ERROR".
TEST_F(OneShotHttp, ReplyTextWhateverTheStatusUnlessSuccessOnly) {
    HttpTestServer server;
    std::string large(150000, 'x');
    // Every 1000th character is a changing letter, 'a' at 0, 'b' at 1000 and 'a' again at 26000,
    // so a lost or misplaced piece of the body shows up in the comparison.
    for (std::size_t i = 0; i < large.size(); i += 1000) {
        large[i] = static_cast<char>('a' + (i / 1000) % 26);
    }
    struct Case {
        HttpReply reply;
        std::string posted;
        std::string postedSuccessOnly;
    };
    HttpReply trickled = HttpReply::text(200, "");
    trickled.parts = {"one,", "two,", "three"};
    trickled.partIntervalMs = 5;
    HttpReply moved = HttpReply::text(302, "moved");
    moved.headers = {{"Location", "/elsewhere"}};
    // A reply is cut at its first NUL byte; the explicit length 12 (6 + 1 + 5) is what gets that
    // byte into the body. The 302 yields its own text "moved", so the redirect is not followed,
    // and as it is not 2xx it counts as an error for success only. An empty 204 stays an empty
    // text in both modes.
    const Case cases[] = {
        {HttpReply::text(200, large), large, large},
        {HttpReply::text(200, std::string("before\0after", 12)), "before", "before"},
        {HttpReply::text(500, "server trouble"), "server trouble", "ERROR"},
        {HttpReply::text(404, "<html>not found</html>"), "<html>not found</html>", "ERROR"},
        {moved, "moved", "ERROR"},
        {HttpReply::text(204, "", ""), "", ""},
        {trickled, "one,two,three", "one,two,three"},
    };
    for (const Case& c : cases) {
        server.setReply(c.reply);
        const std::string posted = postAndWait(server.url(), "q=1");
        EXPECT_EQ(posted.size(), c.posted.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print 150000 characters; the
        // size check above gives the first hint.
        EXPECT_TRUE(posted == c.posted) << "status " << c.reply.status;
        const std::string checked = postAndWait(server.url(), "q=1", "", LMRHTTPClient::Replies::SuccessOnly);
        EXPECT_TRUE(checked == c.postedSuccessOnly) << "status " << c.reply.status << " success only";
    }
}

TEST_F(OneShotHttp, FailedTransfersPostError) {
    EXPECT_EQ(postAndWait("http://127.0.0.1:" + std::to_string(HttpTestServer::unusedPort()) + "/", "x"),
              "ERROR");

    HttpTestServer server;
    HttpReply dropped;
    dropped.ending = HttpReply::Ending::DropBeforeReply;
    server.setReply(dropped);
    EXPECT_EQ(postAndWait(server.url(), "x"), "ERROR");

    // The status is 200 and the headers arrive, yet a body that breaks off must give "ERROR" and
    // not the part received.
    HttpReply cut = HttpReply::text(200, "a reply that stops half way");
    cut.ending = HttpReply::Ending::DropAfterHeaders;
    server.setReply(cut);
    EXPECT_EQ(postAndWait(server.url(), "x"), "ERROR");
}

TEST_F(OneShotHttp, HttpsVerifiesCertificateAndHost) {
    HttpTestServer right(HttpTestServer::Options{true, "127.0.0.1"});
    HttpTestServer wrongHost(HttpTestServer::Options{true, "elsewhere.invalid"});
    right.setReply(HttpReply::text(200, "trusted"));
    wrongHost.setReply(HttpReply::text(200, "never"));

    EXPECT_EQ(postAndWait(right.url(), "x"), "ERROR") << "self-signed without the extra bundle";
    NetworkSettings::setExtraCABundle(right.certificateFile());
    EXPECT_EQ(postAndWait(right.url(), "x"), "trusted");
    // With this certificate in the bundle, the host name is the one thing left that can fail. The
    // counts below show that refused connections never delivered a request: the first server saw
    // only its second post, the other saw none.
    NetworkSettings::setExtraCABundle(wrongHost.certificateFile());
    EXPECT_EQ(postAndWait(wrongHost.url(), "x"), "ERROR") << "trusted, but issued to another host";
    EXPECT_EQ(right.requestCount(), 1u);
    EXPECT_EQ(wrongHost.requestCount(), 0u);
}

TEST_F(OneShotHttp, EachRequestPostsOnce) {
    HttpTestServer server;
    server.setReply(HttpReply::text(200, "ok"));
    for (int i = 0; i < 10; ++i) {
        LMRHTTPClient::SendDataToServer(server.url(), "n=" + std::to_string(i), kName);
    }
    // Waits for at least ten so that a surplus call cannot make the condition miss its mark. The
    // extra frames afterwards give a duplicate time to show up before the exact count.
    ASSERT_TRUE(pumpFramesUntil([&] { return recorder->calls.size() >= 10; }));
    pumpFramesFor(50);
    EXPECT_EQ(recorder->calls.size(), 10u);
    EXPECT_EQ(server.requestCount(), 10u);
}

}  // namespace
