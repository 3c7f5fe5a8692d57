// The local server's HTTPS listener as the game's one-shot client sees it: the same routes, fault
// plan and request log as the plain listener, behind a certificate only the test's CA vouches for.
#include <gtest/gtest.h>

#include <string>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/Network/LMRHTTPClient.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "tests/lumora/NetworkTestSupport.h"
#include "tests/support/LocalGameServer.h"

using lumora::LMRHTTPClient;
using lumora::NetworkSettings;
using network_test::Owned;
using network_test::pumpFramesUntil;
using network_test::Recorder;

namespace {

// Gives each test its own server and its own recorder, which observes the one notification name
// that post() asks replies to be sent under. TearDown runs before the members are destroyed, so
// the observer is unregistered while the recorder still exists.
class TlsListener : public testing::Test {
protected:
    static constexpr const char* kName = "TlsListenerTest::Reply";

    void SetUp() override {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(recorder.get(),
                                                                               &Recorder::onSuccess, kName);
    }
    // The notification centre and the CA setting are shared by the whole process. A CA left in
    // place would let the first call of the verification test succeed when it has to fail.
    void TearDown() override {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(recorder.get(), kName);
        NetworkSettings::setExtraCABundle("");
    }
    // Makes an asynchronous call look synchronous: it pumps frames until the recorder has heard
    // something, then returns that text. Old calls are cleared first, so calls[0] belongs to this
    // request. If nothing arrives, the expectation fails and the placeholder text is returned
    // instead of reading an empty list.
    std::string post(const std::string& url, const std::string& body) {
        recorder->calls.clear();
        LMRHTTPClient::SendDataToServer(url, "", body, kName, LMRHTTPClient::Replies::SuccessOnly);
        EXPECT_TRUE(pumpFramesUntil([&] { return !recorder->calls.empty(); })) << url;
        return recorder->calls.empty() ? "<no reply>" : recorder->calls[0].text;
    }

    testing_support::LocalGameServer server{testing_support::LocalGameServer::Options{"", true}};
    Owned<Recorder> recorder;
};

TEST_F(TlsListener, TheSameCallOverHttpAndHttpsGivesTheSameReplyAndOneLogEntryEach) {
    ASSERT_GT(server.httpsPort(), 0);
    EXPECT_NE(server.httpsPort(), server.port());
    NetworkSettings::setExtraCABundle(server.caFile());
    // The clock is set to 1700000000 and only the first seven digits are compared, so the replies
    // may be up to 999 seconds later and still match.
    server.setClock(1'700'000'000);
    // Empties the log so that the four calls below are entries 0 to 3.
    server.clearRequests();

    const std::string plain = post(server.baseUrl() + "time.php", "");
    const std::string secure = post(server.httpsBaseUrl() + "time.php", "");
    EXPECT_EQ(plain.substr(0, 7), "1700000");
    EXPECT_EQ(secure.substr(0, 7), plain.substr(0, 7));

    // One fault plan for both: the fault set once answers on either listener once.
    server.addFault("/time.php", "html404", 1);
    // Uses up the single fault over HTTPS; the plain call after it gets the time again, which
    // shows that the count is shared by both listeners.
    EXPECT_EQ(post(server.httpsBaseUrl() + "time.php", ""), "ERROR");
    EXPECT_EQ(post(server.baseUrl() + "time.php", "").substr(0, 7), "1700000");

    const Json::Value requests = server.requests();
    // Four entries for four calls: the one answered by the fault is logged as well.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0]["scheme"].asString(), "http");
    EXPECT_EQ(requests[1]["scheme"].asString(), "https");
    EXPECT_EQ(requests[2]["scheme"].asString(), "https");
    EXPECT_EQ(requests[3]["scheme"].asString(), "http");
    for (const Json::Value& request : requests) {
        EXPECT_EQ(request["path"].asString(), "/time.php");
    }
}

TEST_F(TlsListener, AClientWithoutTheTestCaFailsVerification) {
    EXPECT_EQ(post(server.httpsBaseUrl() + "time.php", ""), "ERROR");
    // Named as localhost too, the certificate is trusted once its CA is.
    NetworkSettings::setExtraCABundle(server.caFile());
    const std::string named = "https://localhost:" + std::to_string(server.httpsPort()) + "/time.php";
    EXPECT_NE(post(named, ""), "ERROR");
    const Json::Value requests = server.requests();
    // Two calls but one entry: the call that failed verification never got as far as sending a
    // request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["scheme"].asString(), "https");
}

}  // namespace
