#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

// Whole-file saves written on a thread of their own, so the frame that saves never waits for the disk.
// A save hands over a snapshot of the file's whole bytes; the sink (an atomic, synced replace) writes
// them. A later save of a file that is still waiting replaces the waiting bytes (only the newest
// matter), and saves are written in the order their files were first queued. Until a save is
// written, pending() gives its bytes, so a read of the file can see what the disk does not hold yet.
// A kill of the process loses at most the saves not yet written; the file then holds the last one
// written, whole. A save that must be on the disk before the program goes on (a request the
// server must not see twice) is followed by flush(). Any thread may save, flush or ask. A child
// made by fork() gets a thread of its own for what it saves, and writes what was under way.
class QueuedFileWriter {
public:
    using Sink = std::function<void(const std::string& name, const std::string& bytes)>;

    explicit QueuedFileWriter(Sink sink);
    // Writes what is waiting, then ends the thread.
    ~QueuedFileWriter();
    QueuedFileWriter(const QueuedFileWriter&) = delete;
    QueuedFileWriter& operator=(const QueuedFileWriter&) = delete;

    void save(const std::string& name, std::string bytes);
    // The newest bytes saved for the name that may not be written yet; nothing when all are written.
    std::optional<std::string> pending(const std::string& name) const;
    // Returns once every save given before the call is written.
    void flush();

    // Flushes every writer alive (before a look at the files, a change of the folder, an exit).
    static void flushAll();

private:
    void run();
    void startThread();
    static void prepareFork();
    static void afterForkInParent();
    static void afterForkInChild();

    Sink sink_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<std::pair<std::string, std::string>> waiting_;  // name, bytes; oldest first
    std::optional<std::pair<std::string, std::string>> writing_;
    bool stopping_ = false;
    std::unique_ptr<std::thread> thread_;  // started by the first save
};

}  // namespace engine
