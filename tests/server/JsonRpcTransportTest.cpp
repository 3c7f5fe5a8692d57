// The JSON-RPC transport as the game's client speaks it: POST to "jsonrpc/v1/", ids and versions of
// either type, parameters typed by the client's sniffing and closed by a null.
#include "server/core/JsonRpc.h"
#include "server/core/JsonText.h"
#include "server/core/Utf8Text.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

using RpcTransportTest = ServerTest;

// Posts hand-written request bodies to a running server and checks the parsed reply, or its raw
// text where digits and bytes matter. rpcBody takes the body as text, so broken JSON and odd
// number forms can be tried, while result and params make the well-formed calls that store a
// record and read it back. One test works on RpcParams directly, without a server, and the last
// one reads the server's own request log through its control endpoint.
TEST_F(RpcTransportTest, ReplyCarriesVersionIdAndResult) {
    std::string raw;
    Json::Value reply =
        rpcBody("{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"params\":[null]}\n", &raw);
    EXPECT_EQ(reply["jsonrpc"].asString(), "2.0");
    // The comparison includes the JSON type, so an id sent as the number 1 must not come back as
    // the text "1".
    EXPECT_EQ(reply["id"], Json::Value(1));
    EXPECT_TRUE(reply["result"]["data"]["time"].isIntegral());
    EXPECT_FALSE(reply.isMember("error"));
}

TEST_F(RpcTransportTest, AcceptsIdsAndVersionsOfEitherType) {
    struct Case {
        const char* body;
        Json::Value id;
    };
    // The ids cover a number and a text. The versions cover the text "2.0", the real 2.0 and the
    // integer 2, and the parameters may be a list with the closing null, an empty list or left
    // out.
    const Case cases[] = {
        {"{\"id\":7,\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"params\":[null]}",
         Json::Value(7)},
        {"{\"id\":\"abc\",\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"params\":[null]}",
         Json::Value("abc")},
        {"{\"id\":1,\"jsonrpc\":2.0,\"method\":\"User.getServerTime\",\"params\":[null]}", Json::Value(1)},
        {"{\"id\":1,\"jsonrpc\":2,\"method\":\"User.getServerTime\"}", Json::Value(1)},
        {"{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"params\":[]}", Json::Value(1)},
    };
    for (const Case& c : cases) {
        Json::Value reply = rpcBody(c.body);
        EXPECT_EQ(reply["id"], c.id) << c.body;
        EXPECT_TRUE(reply.isMember("result")) << c.body;
    }
}

TEST_F(RpcTransportTest, MalformedRequestsGetJsonRpcErrors) {
    struct Case {
        const char* body;
        int code;
    };
    // The code tells how far a request got. Text that does not parse, cut short included, is a
    // parse error; JSON of the wrong shape, version, method type or id type is an invalid request.
    // Parameters that are not a list have their own code, and so does a well-formed call to a name
    // the server does not know.
    const Case cases[] = {
        {"not json at all", server::kParseError},
        {"{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getData\",\"params\":[", server::kParseError},
        {"[1,2,3]", server::kInvalidRequest},
        {"{\"id\":1,\"jsonrpc\":\"1.0\",\"method\":\"User.getServerTime\"}", server::kInvalidRequest},
        {"{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":42}", server::kInvalidRequest},
        {"{\"id\":{},\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\"}", server::kInvalidRequest},
        {"{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"params\":\"x\"}",
         server::kInvalidParams},
        {"{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"No.suchMethod\",\"params\":[null]}",
         server::kMethodNotFound},
    };
    for (const Case& c : cases) {
        Json::Value reply = rpcBody(c.body);
        EXPECT_EQ(reply["jsonrpc"].asString(), "2.0") << c.body;
        EXPECT_EQ(reply["error"]["code"].asInt(), c.code) << c.body;
        EXPECT_TRUE(reply["error"]["message"].isString()) << c.body;
        // An error reply must not carry a result as well, since JSON-RPC 2.0 allows just one of
        // the two.
        EXPECT_FALSE(reply.isMember("result")) << c.body;
    }
}

TEST_F(RpcTransportTest, DeepNestingIsRefusedNotFollowed) {
    std::string body = "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.setData\",\"params\":[\"p1\",";
    // 100,000 open brackets would exhaust the stack of a parser that recursed into each of them.
    // The brackets match, so the depth alone is the reason for the parse error. The body must also
    // stay below kMaxRpcBodyBytes, or the size check would answer with kInvalidRequest instead.
    body += std::string(100000, '[') + std::string(100000, ']') + ",null]}";
    Json::Value reply = rpcBody(body);
    EXPECT_EQ(reply["error"]["code"].asInt(), server::kParseError);
}

TEST_F(RpcTransportTest, OversizedBodiesAreRefused) {
    // Blanks after the closing brace are valid JSON, so this request would succeed but for its
    // length. It passes the smaller RPC limit and is still answered in JSON-RPC form.
    std::string padding(server::GameServer::kMaxRpcBodyBytes + 10, ' ');
    Json::Value reply = rpcBody("{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\"}" + padding);
    EXPECT_EQ(reply["error"]["code"].asInt(), server::kInvalidRequest);

    // Past the larger limit for any body the refusal is a plain HTTP 413, so the test looks at the
    // response's status and not at a JSON reply.
    std::string huge(server::GameServer::kMaxBodyBytes + 10, 'x');
    auto response = client().Post("/jsonrpc/v1/", huge, "application/json-rpc");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 413);
}

// The client sends a text that reads as a number as that number, a 15-digit id as a real, and a
// JSON text as the value itself; the same player must be found whichever form arrives.
TEST_F(RpcTransportTest, ParametersAreReadWhateverTheirSniffedType) {
    Json::Value item(Json::objectValue);
    // A write wraps the typed value in "Value", but a read gives it back without that level: what
    // is set as firstName.Value.S is read as firstName.S.
    item["firstName"]["Value"]["S"] = "Guest";
    const std::string gameId = newPlayer();
    result("User.setData", params({gameId, item}));
    // The id newPlayer returns must be all digits for this, as the same id is then sent as an
    // integer and as a real.
    const std::int64_t number = std::stoll(gameId);
    EXPECT_EQ(result("User.getData", params({Json::Int64(number)}))["data"]["firstName"]["S"].asString(),
              "Guest");
    EXPECT_EQ(
        result("User.getData", params({static_cast<double>(number)}))["data"]["firstName"]["S"].asString(),
        "Guest");

    // A 15-digit social-network id as a real, where the game sends it without the prefix.
    newPlayer("123456789012345");
    // 123456789012345 is below 2^53, so a double holds it exactly and the server can turn it back
    // into the same digits.
    Json::Value timed(Json::objectValue);
    // An "N" attribute carries its number as text, hence to_string.
    timed["lastDailyBonusTime"]["Value"]["N"] = std::to_string(gameServer().clock().nowSeconds());
    result("User.setData", params({"glh_123456789012345", timed}));
    // Written by hand so that the literal reaches the server with its ".0" and without the "glh_"
    // prefix, whatever form a JSON writer would choose.
    Json::Value reply = rpcBody(
        "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getDailyBonusTime\",\"params\":[123456789012345.0,"
        "null]}");
    // The bonus was stored as taken just now, so a wait above zero shows that the call reached the
    // record written under "glh_123456789012345".
    EXPECT_GT(reply["result"]["data"]["remainingTime"].asInt64(), 0) << server::writeJson(reply);

    // An object parameter may also arrive as its JSON text.
    newPlayer("55");
    // writeJson makes the second parameter a JSON string that holds the object's text, not an
    // object.
    Json::Value text = params({"glh_55", server::writeJson(item)});
    result("User.setData", text);
    EXPECT_EQ(result("User.getData", params({"glh_55"}))["data"]["firstName"]["S"].asString(), "Guest");
}

// JSON-RPC 2.0 answers with the request's id; a number the parser holds as a double must not come
// back rounded, in a result or in an error.
TEST_F(RpcTransportTest, NumberIdsComeBackWithTheirOwnDigits) {
    // The first two lie far outside 64 bits and the third is 2^64, one more than the largest
    // unsigned value. The fourth has more digits than a double keeps. 0.1 and 1E2 would show a
    // number written anew, for example as 100.0, and 7 is the plain case.
    const char* ids[] = {"123456789012345678901234567890",
                         "-123456789012345678901234567890",
                         "18446744073709551616",
                         "12345678901234567.25",
                         "0.1",
                         "1E2",
                         "7"};
    // One request succeeds, one fails at the method lookup and one at the version check, so the id
    // is followed through a result and through two kinds of error.
    const char* requests[] = {"\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"params\":[null]}",
                              "\"jsonrpc\":\"2.0\",\"method\":\"No.suchMethod\",\"params\":[null]}",
                              "\"jsonrpc\":\"1.0\",\"method\":\"User.getServerTime\"}"};
    for (const char* id : ids) {
        for (const char* rest : requests) {
            const std::string body = std::string("{\"id\":") + id + "," + rest;
            std::string raw;
            const Json::Value reply = rpcBody(body, &raw);
            ASSERT_TRUE(reply.isObject()) << body << " -> " << raw;
            const std::string expected = std::string("\"id\":") + id;
            const std::size_t at = raw.find(expected);
            ASSERT_NE(at, std::string::npos) << body << " -> " << raw;
            // The character after the match must end the number. Without this check the id 0.1
            // would also be found in a rounded "0.10000000000000001", and 7 in 70.
            EXPECT_TRUE(raw[at + expected.size()] == ',' || raw[at + expected.size()] == '}') << raw;
        }
    }
}

// The game sends only UTF-8; a request with other bytes in any text is refused whole, so nothing
// that is not UTF-8 is stored and later written back to a strict reader.
TEST_F(RpcTransportTest, TextsThatAreNotUtf8AreRefusedAndNothingIsStored) {
    // The open start of a call; each case adds its record, the closing null and the brackets.
    const std::string setData =
        "{\"jsonrpc\":\"2.0\",\"method\":\"User.setData\",\"id\":1,\"params\":[\"glh_u\",";
    newPlayer("u");
    // Each body breaks one rule of UTF-8 in a single place. The last two carry the byte in the
    // method name and in the id, so checking the parameters alone would not be enough.
    const std::vector<std::string> refused = {
        setData + "{\"k\":{\"S\":\"\xff\xfe\"}},null]}",
        setData + "{\"k\":{\"S\":\"a\x80z\"}},null]}",            // a stray continuation byte
        setData + "{\"k\":{\"S\":\"\xc0\xaf\"}},null]}",          // an overlong '/'
        setData + "{\"k\":{\"S\":\"\xed\xa0\x80\"}},null]}",      // a surrogate
        setData + "{\"k\":{\"S\":\"\xf4\x90\x80\x80\"}},null]}",  // past U+10FFFF
        setData + "{\"k\":{\"S\":\"\xe2\x82\"}},null]}",          // cut short
        setData + "{\"k\":{\"S\":\"\\udc00\"}},null]}",           // an escaped lone surrogate
        setData + "{\"k\xff\":{\"S\":\"x\"}},null]}",             // in a name
        setData + "{\"k\":{\"S\":\"x\"}},\"\xfe\",null]}",        // in another parameter
        "{\"jsonrpc\":\"2.0\",\"method\":\"User.setData\xff\",\"id\":1,\"params\":[null]}",
        "{\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"id\":\"\xff\",\"params\":[null]}",
    };
    for (const std::string& body : refused) {
        std::string raw;
        const Json::Value reply = rpcBody(body, &raw);
        EXPECT_EQ(reply["error"]["code"].asInt(), server::kInvalidRequest) << body << " -> " << raw;
        // The reply to a request with a bad id or method must not echo its bytes, or the refusal
        // itself would not be valid UTF-8.
        EXPECT_TRUE(server::isValidUtf8(raw)) << raw;
    }
    // This has to run before the accepted texts below, which do store "k" in the same record.
    EXPECT_EQ(result("User.getData", params({"glh_u"}))["data"].size(), 0u);

    // The first text is what stands in the request, the second the bytes expected back. The
    // escaped pair d83d de00 is 0x10000 + 0x3d * 0x400 + 0x200 = U+1F600, the same character as
    // the raw four bytes above it. U+FFFF is a noncharacter but still well-formed UTF-8.
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"\xc3\xa9", "\xc3\xa9"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"\\ud83d\\ude00", "\xf0\x9f\x98\x80"},
        {"\xef\xbf\xbf", "\xef\xbf\xbf"},
    };
    for (const auto& [sent, stored] : accepted) {
        const Json::Value reply = rpcBody(setData + "{\"k\":{\"S\":\"" + sent + "\"}},null]}");
        EXPECT_TRUE(reply.isMember("result")) << sent;
        // Each round overwrites "k", so the read must give the text just sent and not the one
        // before.
        EXPECT_EQ(result("User.getData", params({"glh_u"}))["data"]["k"]["S"].asString(), stored);
    }
}

TEST(RpcParamsTest, TextsOfSniffedValues) {
    Json::Value list;
    // One value of each kind the client may send. The null in the middle is a parameter, while the
    // one at the end only closes the list.
    server::parseJson("[42, -3, 2.5, 123456789012345.0, \"glh_1\", \"\", null, {\"a\":1}, null]", list);
    server::RpcParams p(list);
    EXPECT_EQ(p.size(), 8u);  // the closing null is not a parameter
    EXPECT_EQ(*p.text(0), "42");
    EXPECT_EQ(*p.text(1), "-3");
    EXPECT_EQ(*p.text(2), "2.5");
    // A whole number sent as a real loses its ".0", so an id has the same text whether it came as
    // an integer or as a real.
    EXPECT_EQ(*p.text(3), "123456789012345");
    EXPECT_EQ(*p.text(4), "glh_1");
    EXPECT_EQ(*p.text(5), "");
    // A null reads as empty text, and so does an index past the end (20 below); a caller cannot
    // tell the two apart by the text.
    EXPECT_EQ(*p.text(6), "");
    // An object has no text form at all, which differs from being empty: text gives no value and
    // object gives one.
    EXPECT_FALSE(p.text(7).has_value());
    EXPECT_TRUE(p.object(7).has_value());
    EXPECT_EQ(*p.text(20), "");
}

TEST_F(RpcTransportTest, EveryRequestIsRecorded) {
    httplib::Headers headers = {{"Accept", "application/json-rpc"}, {"X-Test", "yes"}};
    std::string body =
        "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getData\",\"params\":[1000001,\"x\",{},null]}\n";
    client().Post("/jsonrpc/v1/", headers, body, "application/json-rpc");
    client().Get("/no/such/file.png");

    Json::Value log = controlGet("/control/requests")["requests"];
    // Two entries, the call and the failed file request: reading the log through the control
    // endpoint adds none.
    ASSERT_EQ(log.size(), 2u);
    const Json::Value& call = log[0];
    EXPECT_EQ(call["httpMethod"].asString(), "POST");
    EXPECT_EQ(call["path"].asString(), "/jsonrpc/v1/");
    EXPECT_EQ(call["method"].asString(), "User.getData");
    EXPECT_EQ(call["body"].asString(), body);
    // The log lists the types as they arrived, so the closing null is included here although
    // RpcParams does not count it.
    EXPECT_EQ(server::writeJson(call["paramTypes"]), "[\"number\",\"string\",\"object\",\"null\"]");
    EXPECT_EQ(call["headers"]["Content-Type"].asString(), "application/json-rpc");
    EXPECT_EQ(call["headers"]["X-Test"].asString(), "yes");
    // The recorded time is in milliseconds and the clock in seconds; five seconds of slack allow
    // for a slow run.
    EXPECT_NEAR(call["time"].asDouble() / 1000.0, static_cast<double>(gameServer().clock().nowSeconds()),
                5.0);
    EXPECT_EQ(log[1]["path"].asString(), "/no/such/file.png");

    client().Delete("/control/requests");
    EXPECT_EQ(controlGet("/control/requests")["requests"].size(), 0u);
}

}  // namespace
}  // namespace server_tests
