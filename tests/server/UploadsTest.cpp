// The analytics, event-tracker and error-tracker uploads: answered as their clients expect and kept
// for reading back.
#include <cctype>
#include <cstdio>

#include "server/core/JsonText.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

using UploadsTest = ServerTest;

// Reads back what the server stored for one endpoint. If no response comes, the value stays null
// and its "uploads" member is null as well, so callers see a size of 0 and fail on their count,
// not on a missing response.
Json::Value uploads(httplib::Client& client, const std::string& endpoint) {
    auto response = client.Get(("/control/uploads?endpoint=" + endpoint).c_str());
    Json::Value value;
    if (response) {
        server::parseJson(response->body, value);
    }
    return value["uploads"];
}

TEST_F(UploadsTest, InHouseAnalyticsBatchesAreConfirmedWithALeadingOne) {
    // Sent as one form field without percent-encoding, records holding "&", "=" and quotes.
    std::string batch =
        "KestraneAnalyticsTracker=[{\"app_id\":\"a\",\"user_id\":\"u&1=2\",\"category\":\"game_action\","
        "\"action\":\"session_start\",\"opt_counter\":1},{\"app_id\":\"a\",\"other\":\"say "
        "\\\"hi\\\"\",\"opt_counter\":2}]";
    auto response = client().Post("/tpc-tracker.php", batch, "application/x-www-form-urlencoded");
    ASSERT_TRUE(response);
    // Only the first character decides, so anything after the "1" is left open.
    EXPECT_EQ(response->body.substr(0, 1), "1");

    // The array is never closed, so the batch cannot be parsed and must not be confirmed.
    auto broken =
        client().Post("/tpc-tracker.php", "KestraneAnalyticsTracker=[{", "application/x-www-form-urlencoded");
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->body.substr(0, 1), "1");

    Json::Value stored = uploads(client(), "/tpc-tracker.php");
    // Both uploads are kept, the unreadable one too, although it was not confirmed.
    ASSERT_EQ(stored.size(), 2u);
    // The body is stored byte for byte as it was sent, beside the fields read from it.
    EXPECT_EQ(stored[0]["body"].asString(), batch);
    ASSERT_EQ(stored[0]["fields"]["records"].size(), 2u);
    // The "&" and "=" inside this value did not split the form field, which an ordinary form
    // parser would have done.
    EXPECT_EQ(stored[0]["fields"]["records"][0]["user_id"].asString(), "u&1=2");
    EXPECT_EQ(stored[0]["fields"]["records"][1]["other"].asString(), "say \"hi\"");
}

TEST_F(UploadsTest, EventTrackerReportsAreSplitIntoTheirFields) {
    // The events come last, so the "&x=y" inside the first line belongs to that event and starts
    // no new field. A line break separates the two events.
    std::string report =
        "sessionID=u1_1700000000&recordCount=2&appID=app&userID=u1&appPlatform=Android&appVersion=0.1.0"
        "&sessionDuration=42&events=1700000000|APPSTARTUP|||&x=y|1\n1700000005|LEVELUP|2|1500|0|1";
    auto response = client().Post("/eventtracker.php", report, "application/x-www-form-urlencoded");
    ASSERT_TRUE(response);
    EXPECT_NE(response->body, "ERROR");

    Json::Value stored = uploads(client(), "/eventtracker.php");
    ASSERT_EQ(stored.size(), 1u);
    // This refers into stored, which is assigned anew further down, so fields must not be used
    // after that.
    const Json::Value& fields = stored[0]["fields"];
    EXPECT_EQ(fields["sessionID"].asString(), "u1_1700000000");
    EXPECT_EQ(fields["recordCount"].asString(), "2");
    EXPECT_EQ(fields["appVersion"].asString(), "0.1.0");
    EXPECT_EQ(fields["sessionDuration"].asString(), "42");
    ASSERT_EQ(fields["eventLines"].size(), 2u);
    EXPECT_EQ(fields["eventLines"][0].asString(), "1700000000|APPSTARTUP|||&x=y|1");
    EXPECT_EQ(fields["eventLines"][1].asString(), "1700000005|LEVELUP|2|1500|0|1");

    // A ping without events.
    client().Post(
        "/eventtracker.php",
        "sessionID=s&recordCount=0&appID=a&userID=u&appPlatform=p&appVersion=v&sessionDuration=1&events=",
        "application/x-www-form-urlencoded");
    stored = uploads(client(), "/eventtracker.php");
    ASSERT_EQ(stored.size(), 2u);
    // An empty events field gives no lines at all, not one empty line. The ping is at index 1
    // because uploads are listed oldest first.
    EXPECT_EQ(stored[1]["fields"]["eventLines"].size(), 0u);
}

TEST_F(UploadsTest, ErrorReportsAreDecodedFormFields) {
    // "+" and "%20" both stand for a space, "%3A" for a colon and "%26" for an "&" that must not
    // end the field. The compiler joins the pieces, so "Data%" and "20Failed" become
    // "Data%20Failed".
    std::string form =
        "error_message=Save+User+Data+Failed+for+userID+%3A+glh_1+%26+more&error_tag=Save%20User%20Data%"
        "20Failed"
        "&owner_id=&app_id=123&user_id=glh_1&version=0.1.0&platform=android";
    auto response = client().Post("/error_tracker.php", form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    Json::Value stored = uploads(client(), "/error_tracker.php");
    ASSERT_EQ(stored.size(), 1u);
    const Json::Value& fields = stored[0]["fields"];
    EXPECT_EQ(fields["error_message"].asString(), "Save User Data Failed for userID : glh_1 & more");
    EXPECT_EQ(fields["error_tag"].asString(), "Save User Data Failed");
    EXPECT_EQ(fields["owner_id"].asString(), "");
    EXPECT_EQ(fields["platform"].asString(), "android");
    // Every endpoint's uploads together, oldest first.
    EXPECT_EQ(controlGet("/control/uploads")["uploads"].size(), 1u);
}

TEST_F(UploadsTest, TimeIsTheServerClockInSeconds) {
    // Without "frozen" the clock goes on running from the time set, so the answer is compared with
    // 2 s to spare.
    Json::Value set;
    set["time"] = Json::Int64(1800000000);
    controlPost("/control/clock", set);
    auto response = client().Post("/time.php", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(response);
    EXPECT_NEAR(std::stod(response->body), 1800000000.0, 2.0);
}

// An upload that carries a key is stored once per endpoint however often it comes, each repeat
// answered as the first was; the in-house field may come raw or percent-encoded.
TEST_F(UploadsTest, KeyedUploadsAreStoredOncePerEndpointAndRepeatsGetTheFirstAnswer) {
    // The text holds the characters that form decoding would change: "+", "%", "&", "=" and
    // spaces.
    const std::string records = R"([{"app_id":"a","other":"1 + 1 = 2 & 100%"}])";
    std::string encoded;
    // Everything but letters and digits is percent-encoded, for example "+" as %2B and a space as
    // %20.
    for (const char c : records) {
        // isalnum() is defined only for values of unsigned char and EOF, hence the cast, as plain
        // char may be negative.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            encoded += c;
        } else {
            // Room for the percent sign, two hex digits and the closing null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            encoded += hex;
        }
    }
    struct Case {
        std::string endpoint;
        std::string body;
        std::string answer;
    };
    // The key k1 comes back at all three endpoints and must count as new at each. Each endpoint
    // names its key field differently: batchId, reportID and report_id. The k3 batch is broken, so
    // its repeats must be answered "0" as well.
    const Case cases[] = {
        {"/tpc-tracker.php", "KestraneAnalyticsTracker=" + records + "&batchId=k1", "1"},
        {"/tpc-tracker.php", "KestraneAnalyticsTracker=" + encoded + "&batchId=k2", "1"},
        {"/tpc-tracker.php", "KestraneAnalyticsTracker=[{&batchId=k3", "0"},
        {"/eventtracker.php",
         "sessionID=s&recordCount=1&appID=a&userID=u&appPlatform=p&appVersion=v&sessionDuration=1"
         "&events=1|APPSTARTUP|a&b|||1&reportID=k1",
         "OK"},
        {"/error_tracker.php", "error_message=m&error_tag=t&owner_id=&report_id=k1", "1"},
    };
    for (const Case& c : cases) {
        for (int send = 0; send < 3; ++send) {
            auto response = client().Post(c.endpoint.c_str(), c.body, "application/x-www-form-urlencoded");
            ASSERT_TRUE(response);
            EXPECT_EQ(response->body, c.answer) << c.body << " send " << send;
        }
    }
    const Json::Value inHouse = uploads(client(), "/tpc-tracker.php");
    // Nine sends leave three uploads, one for each key, and the broken k3 batch is among them.
    ASSERT_EQ(inHouse.size(), 3u);
    // Only the first two batches have readable records. Raw and encoded must give the same text,
    // and index 0 belongs to k1.
    for (Json::ArrayIndex i = 0; i < 2; ++i) {
        EXPECT_EQ(inHouse[i]["fields"]["records"][0]["other"].asString(), "1 + 1 = 2 & 100%");
        EXPECT_EQ(inHouse[i]["fields"]["batchId"].asString(), "k" + std::to_string(i + 1));
    }
    const Json::Value events = uploads(client(), "/eventtracker.php");
    ASSERT_EQ(events.size(), 1u);
    // The events end where the key field begins, while the "&b" before it stays part of the event.
    EXPECT_EQ(events[0]["fields"]["events"].asString(), "1|APPSTARTUP|a&b|||1");
    EXPECT_EQ(events[0]["fields"]["reportID"].asString(), "k1");
    EXPECT_EQ(uploads(client(), "/error_tracker.php").size(), 1u);

    // Keys are kept across a restart of the server.
    stopServer();
    startServer();
    // Index 4 is the error-tracker row, so a row added before it would shift this. The key was
    // already used before the restart, and the count must stay at 1.
    auto again = client().Post("/error_tracker.php", cases[4].body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(again);
    EXPECT_EQ(uploads(client(), "/error_tracker.php").size(), 1u);
}

TEST_F(UploadsTest, UploadsSurviveARestart) {
    // This report has no key, so the test looks at the storage of uploads alone.
    client().Post("/error_tracker.php",
                  "error_tag=t&error_message=m&owner_id=", "application/x-www-form-urlencoded");
    stopServer();
    startServer();
    EXPECT_EQ(uploads(client(), "/error_tracker.php").size(), 1u);
}

}  // namespace
}  // namespace server_tests
