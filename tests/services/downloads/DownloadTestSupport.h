#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "studio/services/downloads/RemoteDownloader.h"
#include "studio/services/downloads/RemoteDownloaderResponse.h"
#include "tests/support/TempDocuments.h"

namespace download_test {

// A delegate that writes down every call, from whichever thread makes it.
class DelegateLog : public kestrane::RemoteDownloaderResponse {
public:
    struct Call {
        bool completed;
        std::string path;
    };

    void DownloadCompleted(const std::string& path) override { add(true, path); }
    void DownloadFailed(const std::string& path) override { add(false, path); }

    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // Waits until at least `count` calls came; false when the time ran out.
    bool waitFor(std::size_t count, int timeoutMs = 20000) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return calls_.size() >= count; });
    }

private:
    void add(bool completed, const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back({completed, path});
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Call> calls_;
};

// Waits until the downloader's worker let go of it (its user's reference is the only one left).
inline bool waitForWorker(const kestrane::RemoteDownloader* downloader, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (downloader->retainCount() > 1) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Bytes that do not compress and differ from seed to seed.
inline std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 stream(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(stream() & 0xff);
    return bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// A data folder for the local server: no sheets, no machines, the given files under "files/".
class ServerData {
public:
    ServerData() : folder_(testing_support::makeUniqueTempFolder("server-data-")) {
        write("gameConfig.json", "{\"config\":{}}");
        write("machineConfig.json", "{\"machines\":[]}");
    }
    ~ServerData() {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    ServerData(const ServerData&) = delete;
    ServerData& operator=(const ServerData&) = delete;

    const std::string& path() const { return folder_; }
    void write(const std::string& name, const std::string& bytes) const {
        writeBytes(folder_ + "/" + name, bytes);
    }
    // A file the server serves at "/" + name.
    void addFile(const std::string& name, const std::string& bytes) const { write("files/" + name, bytes); }
    std::string file(const std::string& name) const { return folder_ + "/files/" + name; }

private:
    std::string folder_;
};

}  // namespace download_test
