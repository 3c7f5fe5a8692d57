// Saves written off the caller's thread: the newest bytes of a file win, files keep their order, a
// read before the write sees the queued bytes, and flushing or ending the writer loses nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/QueuedFileWriter.h"
#include "tests/support/TempDocuments.h"

namespace {

using Written = std::vector<std::pair<std::string, std::string>>;

// A sink that records what it is given and, while held, keeps its first write from finishing.
class HeldSink {
public:
    engine::QueuedFileWriter::Sink sink() {
        return [this](const std::string& name, const std::string& bytes) {
            std::unique_lock<std::mutex> lock(mutex_);
            entered_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !held_; });
            written_.emplace_back(name, bytes);
        };
    }
    void waitUntilWriting() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    Written written() {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = true;
    bool entered_ = false;
    Written written_;
};

TEST(QueuedFileWriter, AWaitingSaveIsReplacedByTheNewerOneAndReadsSeeTheNewestBytes) {
    HeldSink disk;
    engine::QueuedFileWriter writer(disk.sink());
    EXPECT_FALSE(writer.pending("a").has_value());
    writer.save("a", "a1");
    disk.waitUntilWriting();
    EXPECT_EQ(writer.pending("a"), "a1");  // being written: not on the disk yet
    writer.save("b", "b1");
    writer.save("a", "a2");
    writer.save("a", "a3");
    writer.save("b", "b2");
    EXPECT_EQ(writer.pending("a"), "a3");
    EXPECT_EQ(writer.pending("b"), "b2");
    EXPECT_FALSE(writer.pending("c").has_value());

    disk.release();
    writer.flush();
    // The write under way finishes; then each file once with its newest bytes, in queue order.
    EXPECT_EQ(disk.written(), (Written{{"a", "a1"}, {"b", "b2"}, {"a", "a3"}}));
    EXPECT_FALSE(writer.pending("a").has_value());
    EXPECT_FALSE(writer.pending("b").has_value());

    writer.save("a", "a4");
    writer.flush();
    EXPECT_EQ(disk.written().back(), (std::pair<std::string, std::string>{"a", "a4"}));
}

TEST(QueuedFileWriter, EndingOrFlushingEveryWriterWritesWhatWaits) {
    HeldSink first;
    HeldSink second;
    {
        engine::QueuedFileWriter ended(first.sink());
        ended.save("x", "x1");
        first.waitUntilWriting();
        ended.save("y", "y1");
        first.release();
    }  // its end waits for both
    EXPECT_EQ(first.written(), (Written{{"x", "x1"}, {"y", "y1"}}));

    engine::QueuedFileWriter kept(second.sink());
    kept.save("z", "z1");
    second.release();
    engine::QueuedFileWriter::flushAll();
    EXPECT_EQ(second.written(), (Written{{"z", "z1"}}));
    engine::QueuedFileWriter::flushAll();  // nothing waits: returns at once
}

// ThreadSanitizer does not follow a fork of a process with threads; the other builds run this.
#if !defined(__SANITIZE_THREAD__)
TEST(QueuedFileWriter, AForkedChildWritesTheSaveUnderWayAndItsOwn) {
    testing_support::TempDocuments folder;
    const pid_t parent = getpid();
    std::mutex mutex;
    std::condition_variable changed;
    bool writing = false;
    bool released = false;
    engine::QueuedFileWriter writer([&](const std::string& name, const std::string& bytes) {
        if (getpid() == parent) {  // the parent's write is held across the fork
            std::unique_lock<std::mutex> lock(mutex);
            writing = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        }
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
    });
    writer.save("a", "a1");
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return writing; });
    }
    const pid_t child = fork();
    if (child == 0) {
        alarm(20);  // a child that hangs fails the test instead of holding it
        writer.save("b", "b1");
        writer.flush();
        _exit(writer.pending("a") || writer.pending("b") ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto read = [&](const char* name) {
        std::ostringstream text;
        text << std::ifstream(folder.file(name)).rdbuf();
        return text.str();
    };
    EXPECT_EQ(read("a"), "a1");  // the child's thread wrote what the parent's had under way
    EXPECT_EQ(read("b"), "b1");
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    writer.flush();
}
#endif

}  // namespace
