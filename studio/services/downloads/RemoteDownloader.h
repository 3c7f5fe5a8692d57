#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/base/Object.h"
#include "studio/services/downloads/RemoteDownloaderResponse.h"

namespace kestrane {

// One file fetched over HTTP or HTTPS into a local path on a detached worker thread of its own,
// optionally resuming what an earlier attempt left. The bytes go to "<path>.part", which is renamed
// onto the path only when the transfer succeeded with a 2xx status and a content type naming the
// path's extension, so a cut download never stands at the path. The delegate hears exactly one of
// DownloadCompleted and DownloadFailed per StartDownload, unless it was detached first.
//
// In resume mode a failed attempt keeps the .part, and the next one asks for the bytes from its
// size on; only a 416 answer or a 206 that does not continue at that size throws the .part away.
class RemoteDownloader : public engine::Object {
public:
    static constexpr int kConnectTimeoutSeconds = 10;
    static constexpr int kTransferTimeoutSeconds = 120;
    static constexpr long kMaxRedirects = 5;

    explicit RemoteDownloader(RemoteDownloaderResponse* delegate);

    // The resume offset: in resume mode the size of the .part when the transfer started (0 again
    // when the server sent the whole file instead), else 0.
    virtual std::int64_t getFileSize() const { return fileSize_.load(); }
    virtual void setFileSize(std::int64_t size) { fileSize_.store(size); }
    virtual bool getResumeDownload() const { return resume_; }
    // Before StartDownload.
    virtual void setResumeDownload(bool resume) { resume_ = resume; }
    // Percent of the file received, for the GL thread to poll.
    virtual float getProgress() const { return progress_.load(); }
    virtual void setProgress(float progress) { progress_.store(progress); }
    virtual const std::string& getFilePath() const { return filePath_; }
    virtual void setFilePath(const std::string& path) { filePath_ = path; }
    virtual const std::string& getFileURL() const { return fileURL_; }
    virtual void setFileURL(const std::string& url) { fileURL_ = url; }
    virtual RemoteDownloaderResponse* getResponseDelegate() const;
    // Null detaches the delegate: once this returns, the worker calls nobody (a call under way is
    // waited for) and deletes nothing.
    virtual void setResponseDelegate(RemoteDownloaderResponse* delegate);

    // Stores the path and the URL (with "?t=" and the engine clock's whole seconds when asked) and
    // starts the worker; returns at once. One call per downloader.
    void StartDownload(const std::string& url, const std::string& path, bool appendTime);
    // Ends a running transfer: the worker closes the file and reports DownloadFailed.
    void Flush();
    // Holds or continues a running transfer in both directions.
    void PauseDownload();
    void ResumeDownload();

    // "<path>.part", where the bytes arrive.
    static std::string partPathFor(const std::string& path);

protected:
    ~RemoteDownloader() override;

private:
    enum class Outcome { Completed, Failed };

    void DownloadAssetFromURL();
    Outcome Transfer(const std::string& partPath);
    void Report(Outcome outcome);

    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* downloader);
    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* downloader);
    static int ProgressCallback(void* downloader, std::int64_t expected, std::int64_t received, std::int64_t,
                                std::int64_t);
    // At the first body byte of the final answer: whether the bytes may go to the .part.
    bool AcceptBody();

    // Set before the worker starts, read-only afterwards.
    std::string filePath_;
    std::string fileURL_;
    bool resume_ = false;

    std::atomic<std::int64_t> fileSize_{0};
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> flushRequested_{false};
    std::atomic<bool> pauseRequested_{false};

    mutable std::recursive_mutex delegateMutex_;
    RemoteDownloaderResponse* delegate_;

    // The worker's own from here on.
    void* handle_ = nullptr;
    std::FILE* file_ = nullptr;
    bool paused_ = false;
    long status_ = 0;               // status of the latest answer
    std::int64_t rangeStart_ = -1;  // first byte of its Content-Range, -1 without one
    bool bodyStarted_ = false;      // the final answer's first byte was judged
    bool bodyAccepted_ = false;
    bool discardPart_ = false;  // the .part cannot be resumed from
    bool writeFailed_ = false;
    bool started_ = false;
};

}  // namespace kestrane
