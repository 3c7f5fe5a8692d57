// The request log stays bounded however busy the clients are.
#include <gtest/gtest.h>

#include "server/core/RequestLog.h"

namespace server_tests {
namespace {

// Fills a RequestLog past each of its bounds and checks through toJson what is left: the number of
// entries, the length of one body, the bytes held in total, and the parameter types and headers of
// a call. Old entries make room for new ones, while a body that is too long is cut and marked.
TEST(RequestLogTest, KeepsTheNewestEntriesAndCutsLongBodies) {
    server::RequestLog log;
    // These entries have no body, so the bound on entries is reached and not the one on bytes.
    for (size_t i = 0; i < server::RequestLog::kMaxEntries + 5; ++i) {
        server::RecordedRequest request;
        request.path = "/" + std::to_string(i);
        log.add(request);
    }
    server::RecordedRequest big;
    big.path = "/big";
    big.body = std::string(server::RequestLog::kMaxBodyBytes + 100, 'b');
    log.add(big);

    Json::Value json = log.toJson();
    const Json::Value& entries = json["requests"];
    ASSERT_EQ(entries.size(), server::RequestLog::kMaxEntries);
    // kMaxEntries + 6 requests were added, so /0 to /5 are gone and /6 is the oldest left.
    EXPECT_EQ(json["dropped"].asInt64(), 6);
    EXPECT_EQ(entries[0]["path"].asString(), "/6");
    const Json::Value& last = entries[entries.size() - 1];
    EXPECT_EQ(last["path"].asString(), "/big");
    EXPECT_TRUE(last["bodyTruncated"].asBool());
    EXPECT_EQ(last["body"].asString().size(), server::RequestLog::kMaxBodyBytes);
    // Sequence numbers start at 1 and are not reused after a drop, so the last one equals the
    // number of requests ever added.
    EXPECT_EQ(last["sequence"].asInt64(), static_cast<Json::Int64>(server::RequestLog::kMaxEntries) + 6);
}

TEST(RequestLogTest, CutsABodyBeforeTheCharacterItWouldSplit) {
    // A four-byte character starting one to three bytes before the bound, then the bound itself.
    for (const size_t before : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(before);
        server::RequestLog log;
        server::RecordedRequest request;
        request.body =
            std::string(server::RequestLog::kMaxBodyBytes - before, 'b') + "\xf0\x9f\x98\x80" + "tail";
        log.add(request);
        const Json::Value entry = log.toJson()["requests"][0];
        EXPECT_TRUE(entry["bodyTruncated"].asBool());
        // With the character starting 1 to 3 bytes before the bound, the cut would fall inside it,
        // so all of it goes and that many bytes are missing. At 4 it ends exactly on the bound and
        // stays, and only "tail" is lost.
        EXPECT_EQ(entry["body"].asString().size(),
                  server::RequestLog::kMaxBodyBytes - (before == 4 ? 0 : before));
    }
}

TEST(RequestLogTest, BoundsTheBytesItHolds) {
    server::RequestLog log;
    size_t fits = server::RequestLog::kMaxTotalBodyBytes / server::RequestLog::kMaxBodyBytes;
    // Three more full bodies than the total allows, so the three oldest must go. The exact count
    // holds only while fits is no larger than kMaxEntries.
    for (size_t i = 0; i < fits + 3; ++i) {
        server::RecordedRequest request;
        request.body = std::string(server::RequestLog::kMaxBodyBytes, 'x');
        log.add(request);
    }
    EXPECT_EQ(log.toJson()["requests"].size(), fits);
}

// A call may carry hundreds of thousands of parameters and a request many long headers: neither
// may hold memory beyond the log's bounds.
TEST(RequestLogTest, BoundsParameterListsAndHeaders) {
    server::RequestLog log;
    server::RecordedRequest manyParams;
    for (int i = 0; i < 10000; ++i) manyParams.paramTypes.append("number");
    log.add(manyParams);
    EXPECT_EQ(log.toJson()["requests"][0]["paramTypes"].size(), server::RequestLog::kMaxParamTypes);

    size_t fits = server::RequestLog::kMaxTotalBodyBytes / server::RequestLog::kMaxBodyBytes;
    for (size_t i = 0; i < fits + 3; ++i) {
        server::RecordedRequest request;
        // A long header counts towards the same total as a body. It has a name besides its value,
        // so the check below is an upper bound and not an exact count.
        request.headers.emplace_back("X-Long", std::string(server::RequestLog::kMaxBodyBytes, 'h'));
        log.add(request);
    }
    EXPECT_LE(log.toJson()["requests"].size(), fits);
}

}  // namespace
}  // namespace server_tests
