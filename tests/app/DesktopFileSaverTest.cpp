/*
 * Checks the file calls of LMRFileSaverAdapter against a documents folder held by the fixture.
 * Most tests act through the adapter and then look at the folder through documents_, so a wrong
 * result cannot be hidden by the adapter's own reads. Where a call has no return value, the
 * outcome is judged by the files present and by the captured log lines. The download test also
 * runs a small HTTP server on its own thread, whose canned replies include a redirect and a body
 * that breaks off early.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "engine/files/DocumentsFolder.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using lumora::LMRFileSaverAdapter;

class FileSaver : public testing_support::DesktopFilesTest {};

TEST_F(FileSaver, DocumentsPathEndsWithASlashAndIsJoinedAsItStands) {
    // An empty name still yields the trailing slash, so callers can append a file name directly.
    EXPECT_EQ(LMRFileSaverAdapter::GetFilePathInDocuments(""), documents_.path() + "/");
    EXPECT_EQ(LMRFileSaverAdapter::GetFilePathInDocuments("Assets"), documents_.path() + "/Assets");
    EXPECT_EQ(LMRFileSaverAdapter::GetFilePathInDocuments("Download/a.zip"),
              documents_.path() + "/Download/a.zip");
    // The bundle path is name, dot and extension with no folder in front; the dot stays even when
    // the extension is empty.
    EXPECT_EQ(LMRFileSaverAdapter::GetFilePathInBundle("Ocean", "zip"), "Ocean.zip");
    EXPECT_EQ(LMRFileSaverAdapter::GetFilePathInBundle("Ocean", ""), "Ocean.");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(LMRFileSaverAdapter::GetUserAgent().rfind("Glimmerhall/", 0), 0u);
}

TEST_F(FileSaver, WritesAppendsAndRemovesDocuments) {
    LMRFileSaverAdapter::SaveFileContentToDocuments("GAME_LOG", "one\n");
    LMRFileSaverAdapter::AppendContentToFileInDocuments("GAME_LOG", "two\n");
    EXPECT_EQ(documents_.read("GAME_LOG"), "one\ntwo\n");
    // Saving empty content truncates the file and keeps it; it does not count as a removal.
    LMRFileSaverAdapter::SaveFileContentToDocuments("GAME_LOG", "");
    EXPECT_TRUE(documents_.exists("GAME_LOG"));
    EXPECT_EQ(documents_.read("GAME_LOG"), "");

    // All missing levels are created in one call.
    LMRFileSaverAdapter::CreateFolderInPath(documents_.file("Assets/Icons/Big"));
    EXPECT_TRUE(fs::is_directory(documents_.file("Assets/Icons/Big")));
    LMRFileSaverAdapter::CreateFolderInPath(documents_.file("Assets/Icons/Big"));  // exists: no error
    documents_.write("Assets/Icons/Big/a.png", "a");
    EXPECT_TRUE(LMRFileSaverAdapter::FileExistAtPath(documents_.file("Assets/Icons")));
    // Removal takes a folder with its contents, here Big/a.png, but leaves the parent folder
    // alone.
    LMRFileSaverAdapter::RemoveFileInDocuments("Assets/Icons");
    EXPECT_FALSE(documents_.exists("Assets/Icons"));
    EXPECT_TRUE(documents_.exists("Assets"));
    LMRFileSaverAdapter::RemoveFileInDocuments("Assets/Icons");  // missing: no error
}

TEST_F(FileSaver, CopiesFromThePackageAndMovesFinishedDownloads) {
    LMRFileSaverAdapter::CopyFromAssets("Machines/Ocean/Reel.txt");
    EXPECT_EQ(documents_.read("Machines/Ocean/Reel.txt"), "reel strip\n");
    // Asset names are case-sensitive: the lower-case spelling finds nothing and must not leave an
    // empty folder behind.
    LMRFileSaverAdapter::CopyFromAssets("machines/ocean/reel.txt");
    EXPECT_FALSE(documents_.exists("machines"));

    documents_.write("Download/Ocean.zip", "archive bytes");
    EXPECT_TRUE(LMRFileSaverAdapter::SaveFileToDocumentsFromDownloads("Ocean.zip"));
    EXPECT_EQ(documents_.read("Assets/Ocean.zip"), "archive bytes");
    EXPECT_FALSE(documents_.exists("Download/Ocean.zip"));
    // The first call moved the archive away, so a repeat has no source and reports false.
    EXPECT_FALSE(LMRFileSaverAdapter::SaveFileToDocumentsFromDownloads("Ocean.zip"));
}

TEST_F(FileSaver, ExistenceAndReadsOfDocumentsAndPackagedAssets) {
    // The explicit length of 12 (6 + 1 + 5) keeps the zero byte and the text after it; without it
    // the string would end at "before".
    documents_.write("note.txt", std::string("before\0after", 12));
    EXPECT_TRUE(LMRFileSaverAdapter::FileExistAtPath(documents_.file("note.txt")));
    EXPECT_TRUE(LMRFileSaverAdapter::FileExistAtPath(documents_.path()));
    EXPECT_FALSE(LMRFileSaverAdapter::FileExistAtPath(documents_.file("missing.txt")));
    // A relative name is looked up among the packaged assets, again with exact case, whereas the
    // absolute paths above refer to the disk.
    EXPECT_TRUE(LMRFileSaverAdapter::FileExistAtPath("Greetings.json"));
    EXPECT_FALSE(LMRFileSaverAdapter::FileExistAtPath("greetings.json"));
    EXPECT_FALSE(LMRFileSaverAdapter::FileExistAtPath(""));

    // Content is cut at the first zero byte, for documents and packaged assets alike.
    EXPECT_EQ(LMRFileSaverAdapter::GetFileFileContent(documents_.file("note.txt")), "before");
    EXPECT_EQ(LMRFileSaverAdapter::GetFileFileContent("WithNul.txt"), "before");
    EXPECT_EQ(LMRFileSaverAdapter::GetFileFileContent("Machines/Ocean/Reel.txt"), "reel strip\n");
    // A missing file reads as an empty string, so the result alone does not tell it from an empty
    // file.
    EXPECT_EQ(LMRFileSaverAdapter::GetFileFileContent(documents_.file("missing.txt")), "");
    EXPECT_EQ(LMRFileSaverAdapter::GetFileFileContent("Missing.json"), "");
}

TEST_F(FileSaver, RefusesNamesThatLeaveTheDocumentsFolder) {
    const fs::path outside = fs::path(documents_.path()).parent_path() / "outside-of-documents.txt";
    // A file left by an earlier run would make the existence check below fail for the wrong
    // reason.
    fs::remove(outside);
    documents_.write("keep.txt", "kept");
    testing_support::LogCapture capture;

    for (const std::string& name :
         {std::string(""), std::string("."), std::string("./"), std::string("..")}) {
        LMRFileSaverAdapter::RemoveFileInDocuments(name);
    }
    EXPECT_EQ(documents_.read("keep.txt"), "kept");  // the folder itself is never removed

    LMRFileSaverAdapter::SaveFileContentToDocuments("../outside-of-documents.txt", "x");
    LMRFileSaverAdapter::SaveFileContentToDocuments(outside.string(), "x");
    // The first ".." only cancels "a"; the second one climbs out of the folder, so checking just
    // the start of the name would miss it.
    LMRFileSaverAdapter::AppendContentToFileInDocuments("a/../../outside-of-documents.txt", "x");
    LMRFileSaverAdapter::CopyFromAssets("../Greetings.json");
    LMRFileSaverAdapter::CreateFolderInPath(documents_.path() + "/../outside-folder");
    LMRFileSaverAdapter::CreateFolderInPath("relative/folder");
    EXPECT_FALSE(LMRFileSaverAdapter::SaveFileToDocumentsFromDownloads("../keep.txt"));
    LMRFileSaverAdapter::SaveFileContentFromURL("http://127.0.0.1:9/x", "../outside-of-documents.txt");

    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(fs::path(documents_.path()).parent_path() / "outside-folder"));
    EXPECT_FALSE(fs::exists("relative"));
    EXPECT_EQ(documents_.read("keep.txt"), "kept");
    // One refusal for each call above: 4 removals, 2 saves, 1 append, 1 copy, 2 folders, 1 move
    // and 1 download make 12.
    EXPECT_GE(capture.count("refused the"), 12u);
}

TEST_F(FileSaver, WithTheClassMissingEveryCallGivesItsDefault) {
    javaPart_->setClassMissing(LMRFileSaverAdapter::kJavaClass, true);
    testing_support::LogCapture capture;
    EXPECT_EQ(LMRFileSaverAdapter::GetFilePathInDocuments("settings.json"), "settings.json");
    EXPECT_EQ(LMRFileSaverAdapter::GetUserAgent(), "");
    // The source really exists, so the false below comes from the missing class and not from a
    // missing file.
    documents_.write("Download/a.zip", "a");
    EXPECT_FALSE(LMRFileSaverAdapter::SaveFileToDocumentsFromDownloads("a.zip"));
    LMRFileSaverAdapter::SaveFileContentToDocuments("x.txt", "x");
    LMRFileSaverAdapter::CopyFromAssets("Greetings.json");
    LMRFileSaverAdapter::RemoveFileInDocuments("Download");
    LMRFileSaverAdapter::TestFunction();
    EXPECT_FALSE(documents_.exists("x.txt"));
    EXPECT_FALSE(documents_.exists("Greetings.json"));
    EXPECT_TRUE(documents_.exists("Download/a.zip"));
    // A missing class is silent: the defaults come back without a log line.
    EXPECT_TRUE(capture.lines().empty());

    // The path was not cached while the class was missing: the next call asks again.
    javaPart_->setClassMissing(LMRFileSaverAdapter::kJavaClass, false);
    EXPECT_EQ(LMRFileSaverAdapter::GetFilePathInDocuments("settings.json"),
              documents_.path() + "/settings.json");
}

// Answers each request with the reply registered for its path, on 127.0.0.1 and a free port.
class LoopbackServer {
public:
    struct Reply {
        std::string head;  // status line and headers, without the blank line
        std::string body;
    };
    // Port 0 in the zeroed address lets the system pick a free port, which getsockname then reads
    // back for url(). The socket is listening before the thread starts, so a client may connect as
    // soon as the constructor returns.
    explicit LoopbackServer(std::map<std::string, Reply> replies) : replies_(std::move(replies)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set first, then shutdown wakes the thread blocked in accept4,
    // and the descriptor is closed only after the join, when serve() can no longer use it.
    ~LoopbackServer() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    // Serves one connection at a time and one request per connection, until accept4 fails or the
    // flag is set.
    void serve() {
        while (!stopping_) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                return;
            }
            std::string request;
            char buffer[4096];
            // The blank line ending the headers may be split between two reads, so the search
            // covers everything received so far.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // For "GET /sheet.json HTTP/1.1" start is 4 and the next space is at 15, which gives
            // the 11 characters "/sheet.json".
            const std::size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            const auto found = replies_.find(path);
            const Reply reply =
                found != replies_.end() ? found->second : Reply{"HTTP/1.1 404 Not Found", "missing"};
            std::string head = reply.head;
            // A length given in the registered head is kept, which lets a reply promise more bytes
            // than it sends.
            if (head.find("Content-Length") == std::string::npos) {
                head += "\r\nContent-Length: " + std::to_string(reply.body.size());
            }
            // Announcing the close makes the client open a new connection for its next request,
            // such as the one after a redirect; this loop would not read a second request here.
            const std::string response = head + "\r\nConnection: close\r\n\r\n" + reply.body;
            // MSG_NOSIGNAL turns a client that has already hung up into an error return instead of
            // a SIGPIPE that would end the test process.
            send(client, response.data(), response.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    // Filled before the thread starts and only read afterwards, so it needs no lock.
    std::map<std::string, Reply> replies_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

TEST_F(FileSaver, DownloadsAppearOnlyWhenTheTransferSucceeded) {
    // Large enough that the body cannot arrive in a single piece.
    const std::string sheet(300000, 's');
    LoopbackServer server({{"/sheet.json", {"HTTP/1.1 200 OK", sheet}},
                           {"/cut.png", {"HTTP/1.1 200 OK\r\nContent-Length: 1000", "only part"}},
                           {"/moved", {"HTTP/1.1 302 Found\r\nLocation: /sheet.json", ""}}});
    testing_support::LogCapture capture;

    LMRFileSaverAdapter::SaveFileContentFromURL(server.url("/sheet.json"), "Sheets/sheet.json");
    EXPECT_EQ(documents_.read("Sheets/sheet.json"), sheet);
    // The redirect is followed, and the content is stored under the name asked for, not the one in
    // Location.
    LMRFileSaverAdapter::SaveFileContentFromURL(server.url("/moved"), "moved.json");
    EXPECT_EQ(documents_.read("moved.json"), sheet);

    // The reply announces 1000 bytes but carries 9, so the transfer fails and the earlier file
    // must survive untouched.
    documents_.write("old.png", "the old picture");
    LMRFileSaverAdapter::SaveFileContentFromURL(server.url("/cut.png"), "old.png");
    EXPECT_EQ(documents_.read("old.png"), "the old picture");
    LMRFileSaverAdapter::SaveFileContentFromURL(server.url("/cut.png"), "cut.png");
    // The server answers 404 with the body "missing"; that error text must not be saved as the
    // file.
    LMRFileSaverAdapter::SaveFileContentFromURL(server.url("/absent.png"), "absent.png");
    LMRFileSaverAdapter::SaveFileContentFromURL("file:///etc/hostname", "local.txt");
    EXPECT_FALSE(documents_.exists("cut.png"));
    EXPECT_FALSE(documents_.exists("absent.png"));
    EXPECT_FALSE(documents_.exists("local.txt"));
    // One line for each failed call: the cut transfer twice, the 404 and the file: address. The
    // two successful downloads add none.
    EXPECT_EQ(capture.count("SaveFileContentFromURL: "), 4u);

    // Failed and finished transfers alike must leave no temporary file, in subfolders either,
    // hence the recursive walk.
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::recursive_directory_iterator(documents_.path())) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
            leftovers.push_back(entry.path().string());
        }
    }
    EXPECT_TRUE(leftovers.empty());
}

}  // namespace
