// Static files under the data folder: content types, byte ranges as curl asks for them, and paths
// that try to leave the folder.
#include <filesystem>
#include <fstream>

#include "server/core/StaticFiles.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

// Each header is read against a file of 100 bytes, with both ends of a range inclusive. Whole
// means the header is ignored and the full file sent. The offsets are compared for Partial alone,
// so the zeros in other rows are fillers.
TEST(RangeHeaderTest, SingleRangesAsRfc9110ReadsThem) {
    struct Case {
        const char* header;
        server::RangeRequest kind;
        std::uint64_t first;
        std::uint64_t last;
    };
    using K = server::RangeRequest;
    // "bytes=-10" asks for the last ten bytes, 100 - 10 = 90 up to 99, and "bytes=-1000" is cut to
    // the whole length. An end past the file is cut to 99, but a start at 100 or later cannot be
    // met. Reversed, multiple, malformed or overflowing ranges fall back to Whole.
    const Case cases[] = {
        {"bytes=0-9", K::Partial, 0, 9},
        {"bytes=90-", K::Partial, 90, 99},
        {"bytes=90-1000", K::Partial, 90, 99},
        {"bytes=-10", K::Partial, 90, 99},
        {"bytes=-1000", K::Partial, 0, 99},
        {" bytes=5-5 ", K::Partial, 5, 5},
        {"bytes=100-", K::Unsatisfiable, 0, 0},
        {"bytes=100-200", K::Unsatisfiable, 0, 0},
        {"bytes=-0", K::Unsatisfiable, 0, 0},
        {"bytes=9-0", K::Whole, 0, 0},
        {"bytes=0-1,5-6", K::Whole, 0, 0},
        {"items=0-9", K::Whole, 0, 0},
        {"bytes=abc", K::Whole, 0, 0},
        {"bytes=", K::Whole, 0, 0},
        {"bytes=99999999999999999999999-", K::Whole, 0, 0},
    };
    for (const Case& c : cases) {
        server::ByteRange range;
        EXPECT_EQ(server::parseRange(c.header, 100, range), c.kind) << c.header;
        if (c.kind == K::Partial) {
            EXPECT_EQ(range.first, c.first) << c.header;
            EXPECT_EQ(range.last, c.last) << c.header;
        }
    }
    server::ByteRange range;
    // An empty file has no byte 0, so even the most open range cannot be met.
    EXPECT_EQ(server::parseRange("bytes=0-", 0, range), K::Unsatisfiable);
}

TEST(ContentTypeTest, TheTypesTheDownloaderLooksFor) {
    EXPECT_EQ(server::contentTypeFor("machines/CREATION/glh_mac_creation.zip"), "application/zip");
    EXPECT_EQ(server::contentTypeFor("icons/creation.png"), "image/png");
    // The extension is matched without regard to case.
    EXPECT_EQ(server::contentTypeFor("bots/bot.JPG"), "image/jpeg");
    EXPECT_EQ(server::contentTypeFor("bots/bot-hd.jpeg"), "image/jpeg");
    EXPECT_EQ(server::contentTypeFor("layouts/offer.json"), "application/json");
    // The dot belongs to the folder name, so it must not be taken for an extension.
    EXPECT_EQ(server::contentTypeFor("a.dir/noextension"), "application/octet-stream");
}

class StaticFilesTest : public ServerTest {
protected:
    // Replaces the base SetUp, so it has to start the server itself, after the files are in place.
    // Files are served from the "files" folder under dataDir, while secret.txt and gameConfig.json
    // lie beside it, out of reach.
    void SetUp() override {
        useOwnData();
        // A repeating alphabet makes a shifted range visible: byte 990 is 'C', as 990 % 26 is 2,
        // where the start of the file is 'A'.
        for (int i = 0; i < 1000; ++i) body_ += static_cast<char>('A' + i % 26);
        writeData("files/machines/archive.zip", body_);
        writeData("files/empty.json", "");
        writeData("secret.txt", "outside the files folder");
        std::filesystem::create_symlink(dataDir + "/secret.txt", dataDir + "/files/link.txt");
        startServer();
    }
    // The path is appended as it stands, so callers give it without a leading slash.
    std::string url(const std::string& path) { return gameServer().baseUrl() + path; }

    // Runs curl and returns "status|content type|body".
    std::string curl(const std::string& arguments, const std::string& path) {
        std::string out = scratch("curl.out");
        // The body goes to a file so that standard output holds nothing but the status and type.
        // Single quotes keep the shell from treating the '?' of a query as a pattern.
        std::string status = runCommand("curl -s -o '" + out + "' -w '%{http_code}|%{content_type}' " +
                                        arguments + " '" + url(path) + "'");
        std::ifstream in(out, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Removed so that a later call in the same test cannot read this body again; a missing
        // file reads as empty text.
        std::filesystem::remove(out);
        return status + "|" + text;
    }

    std::string body_;
};

TEST_F(StaticFilesTest, CurlRangesGetTheRightBytes) {
    EXPECT_EQ(curl("", "machines/archive.zip"), "200|application/zip|" + body_);
    EXPECT_EQ(curl("--range 0-9", "machines/archive.zip"), "206|application/zip|" + body_.substr(0, 10));
    EXPECT_EQ(curl("--range 990-", "machines/archive.zip"), "206|application/zip|" + body_.substr(990));
    EXPECT_EQ(curl("--range -5", "machines/archive.zip"), "206|application/zip|" + body_.substr(995));
    EXPECT_EQ(curl("--range 500-2000", "machines/archive.zip"), "206|application/zip|" + body_.substr(500));
    // Compares the status alone, leaving the type and body of a refused range open.
    EXPECT_EQ(curl("--range 1000-", "machines/archive.zip").substr(0, 4), "416|");
    EXPECT_EQ(curl("", "empty.json"), "200|application/json|");
    // Pictures asked for again carry a time query that defeats caches; it names the same file.
    EXPECT_EQ(curl("", "machines/archive.zip?t=1700000000"), "200|application/zip|" + body_);
}

TEST_F(StaticFilesTest, RangeRepliesCarryTheirHeaders) {
    // Both ends count, so 100-199 is 199 - 100 + 1 = 100 bytes, the length expected below.
    auto partial = client().Get("/machines/archive.zip", {{"Range", "bytes=100-199"}});
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->status, 206);
    EXPECT_EQ(partial->get_header_value("Content-Range"), "bytes 100-199/1000");
    EXPECT_EQ(partial->get_header_value("Content-Length"), "100");
    EXPECT_EQ(partial->get_header_value("Accept-Ranges"), "bytes");

    auto past = client().Get("/machines/archive.zip", {{"Range", "bytes=1000-"}});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->status, 416);
    EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */1000");
    EXPECT_TRUE(past->body.empty());
}

// What a resumed download does: the bytes already there, then the rest from where they end.
TEST_F(StaticFilesTest, AResumedDownloadJoinsToTheWholeFile) {
    std::string partial = scratch("partial.zip");
    runCommand("curl -s --range 0-333 -o '" + partial + "' '" + url("machines/archive.zip") + "'");
    // The first command left bytes 0 to 333, which is 334 bytes. "-C -" makes curl take its offset
    // from that size, ask from 334 on and append what comes.
    std::string status = runCommand("curl -s -C - -o '" + partial + "' -w '%{http_code}' '" +
                                    url("machines/archive.zip") + "'");
    EXPECT_EQ(status, "206");
    std::ifstream in(partial, std::ios::binary);
    std::string joined((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(joined, body_);
}

TEST_F(StaticFilesTest, PathsOutOfTheFolderAreRefused) {
    // The same climb written plainly, percent-encoded in either case, half encoded, with encoded
    // slashes and with backslashes. "/./machines/archive.zip" stays inside the folder and is
    // refused too, so a dot segment is rejected for itself and not for where it leads.
    const char* hostile[] = {
        "/../gameConfig.json",
        "/machines/../../gameConfig.json",
        "/%2e%2e/gameConfig.json",
        "/machines/%2E%2E/%2e%2e/secret.txt",
        "/machines/..%2f..%2fsecret.txt",
        "/machines/.%2e/.%2e/secret.txt",
        "/./machines/archive.zip",
        "/machines/..\\..\\secret.txt",
    };
    for (const char* path : hostile) {
        // "Connection: close" makes the server end the connection, which is what rawRequest waits
        // for.
        std::string reply = rawRequest(
            port(), std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        // rfind from position 0 can match only at the start, so this is a prefix test on the
        // status line.
        EXPECT_EQ(reply.rfind("HTTP/1.1 403", 0), 0u) << path << ": " << reply.substr(0, 40);
        // This text is the content of secret.txt, and "forceUpdate" is a key in gameConfig.json;
        // either one in a reply would mean that a file had leaked.
        EXPECT_EQ(reply.find("outside the files folder"), std::string::npos) << path;
        EXPECT_EQ(reply.find("forceUpdate"), std::string::npos) << path;
    }
    // A symbolic link inside the folder that points out of it, and files that are not there.
    for (const char* path :
         {"/link.txt", "/secret.txt", "/gameConfig.json", "/machines/none.zip", "/machines"}) {
        // These paths hold no dot segments, so they get 404 instead of 403. The link looks the
        // same as a file that does not exist, and so does the folder "/machines".
        auto response = client().Get(path);
        ASSERT_TRUE(response) << path;
        EXPECT_EQ(response->status, 404) << path;
        EXPECT_EQ(response->body.find("outside the files folder"), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace server_tests
