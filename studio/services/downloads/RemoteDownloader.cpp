/*
 * Runs one HTTP transfer on a detached thread and settles its result under a lock. StartDownload
 * fixes the path and address, then the worker goes through DownloadAssetFromURL, Transfer and
 * Report in that order. During the transfer libcurl calls back on that same thread: HeaderCallback
 * notes the status and range start, WriteCallback has AcceptBody judge them before a byte reaches
 * the disk, and ProgressCallback acts on the flags. Flush, pause and resume reach the worker
 * through atomics, and a mutex guards the delegate.
 */
#include "studio/services/downloads/RemoteDownloader.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>

#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "RemoteDownloader";

// curl_easy_setopt takes the callback as a variadic argument, so a parameter of another width
// could compile and then be misread at run time.
static_assert(std::is_same<curl_off_t, std::int64_t>::value, "the progress callback takes libcurl's offsets");

using lumora::NetworkSettings;

// A missing file and an empty one both give 0, so a resume without a .part begins at the first
// byte.
std::int64_t sizeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// The text after the path's last "." (the whole path when it has none), as the content type must name.
std::string extensionOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

// The extension is searched for within the type, case-sensitively: "pic.png" fits "image/png" and
// "pack.zip" fits "application/zip", while "text/html" fits neither. An answer without a content
// type is refused.
bool contentTypeFits(const char* contentType, const std::string& path) {
    if (!contentType) {
        return false;
    }
    const std::string type(contentType);
    const std::string extension = extensionOf(path);
    if (type.find(extension) != std::string::npos) {
        return true;
    }
    // Pictures saved as ".jpg" are served as image/jpeg.
    return extension == "jpg" && type.find("jpeg") != std::string::npos;
}

bool isSuccess(long status) {
    return status >= 200 && status < 300;
}

}  // namespace

RemoteDownloader::RemoteDownloader(RemoteDownloaderResponse* delegate) : delegate_(delegate) {}

RemoteDownloader::~RemoteDownloader() {
    if (file_) {
        std::fclose(file_);
    }
    if (handle_) {
        curl_easy_cleanup(static_cast<CURL*>(handle_));
    }
}

RemoteDownloaderResponse* RemoteDownloader::getResponseDelegate() const {
    std::lock_guard<std::recursive_mutex> lock(delegateMutex_);
    return delegate_;
}

// Report holds this mutex during its delegate call, which is why a detach waits for it. The mutex
// is recursive, so a delegate may also call this from inside its own callback.
void RemoteDownloader::setResponseDelegate(RemoteDownloaderResponse* delegate) {
    std::lock_guard<std::recursive_mutex> lock(delegateMutex_);
    delegate_ = delegate;
}

std::string RemoteDownloader::partPathFor(const std::string& path) {
    return path + ".part";
}

void RemoteDownloader::StartDownload(const std::string& url, const std::string& path, bool appendTime) {
    if (started_) {
        engine::log(engine::LogPriority::Error, kTag, "StartDownload: a downloader fetches one file only");
        return;
    }
    started_ = true;
    filePath_ = path;
    fileURL_ = appendTime ? url + "?t=" + std::to_string(engine::Clock::nowSeconds()) : url;
    NetworkSettings::initialiseLibrary();
    // The worker's reference keeps the downloader alive after its users dropped theirs.
    retain();
    try {
        // The path and address must be set before the thread exists, since it reads them without a
        // lock. The release comes last because it may destroy the downloader.
        std::thread([this, ticket = engine::BackgroundWork::Ticket()]() mutable {
            DownloadAssetFromURL();
            ticket.done();
            release();
        }).detach();
    } catch (const std::system_error&) {
        // No worker exists to report, so the delegate hears the failure on the caller's thread,
        // before StartDownload returns, and the worker's reference is given back here.
        engine::log(engine::LogPriority::Error, kTag, "StartDownload: no thread for %s", filePath_.c_str());
        Report(Outcome::Failed);
        release();
    }
}

// The flag is read before the transfer, in the write and progress callbacks and again afterwards,
// so even a flush that arrives after the last byte can still turn the result into a failure.
void RemoteDownloader::Flush() {
    flushRequested_.store(true);
}

// ProgressCallback turns the flag into the real pause, as a libcurl handle must not be used from
// two threads at once.
void RemoteDownloader::PauseDownload() {
    pauseRequested_.store(true);
}

void RemoteDownloader::ResumeDownload() {
    pauseRequested_.store(false);
}

void RemoteDownloader::DownloadAssetFromURL() {
    NetworkSettings::TransferScope transfer;
    const std::string partPath = partPathFor(filePath_);
    if (!resume_) {
        // A fresh download owes nothing to what an earlier attempt left.
        std::remove(partPath.c_str());
    }
    const std::int64_t partSize = sizeOf(partPath);
    engine::log(engine::LogPriority::Debug, kTag, "st.st_size:[%lld]", static_cast<long long>(partSize));
    if (resume_) {
        fileSize_.store(partSize);
    }
    const Outcome outcome = Transfer(partPath);
    engine::log(engine::LogPriority::Debug, kTag, "retval [%d]", outcome == Outcome::Completed ? 2 : 0);
    Report(outcome);
}

RemoteDownloader::Outcome RemoteDownloader::Transfer(const std::string& partPath) {
    // Append mode keeps the earlier bytes and puts new ones behind them, while "w" empties the
    // file.
    file_ = std::fopen(partPath.c_str(), resume_ ? "abe" : "wbe");
    if (!file_) {
        engine::log(engine::LogPriority::Error, kTag, "cannot open %s: %s", partPath.c_str(),
                    std::strerror(errno));
        return Outcome::Failed;
    }
    CURL* handle = curl_easy_init();
    handle_ = handle;
    if (!handle) {
        engine::log(engine::LogPriority::Error, kTag, "no transfer handle for %s", fileURL_.c_str());
        std::fclose(file_);
        file_ = nullptr;
        return Outcome::Failed;
    }
    const std::int64_t offset = fileSize_.load();
    const std::string range = std::to_string(offset) + "-";
    curl_easy_setopt(handle, CURLOPT_URL, fileURL_.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without this limit libcurl would also follow a redirect to FTP.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &RemoteDownloader::WriteCallback);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &RemoteDownloader::HeaderCallback);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &RemoteDownloader::ProgressCallback);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    // libcurl skips the progress callback unless this is 0, and pausing, progress and a prompt
    // flush depend on that callback.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    NetworkSettings::applyTlsOptions(handle);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1000L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 0L);
    if (offset > 0) {
        // A plain range rather than libcurl's resume: an answer of 200 then still delivers the
        // whole file in this attempt instead of failing every attempt with a range error.
        curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(NetworkSettings::toMilliseconds(kTransferTimeoutSeconds)));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(NetworkSettings::toMilliseconds(kConnectTimeoutSeconds)));
    curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a process with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);

    const CURLcode code = flushRequested_.load() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    bool good = false;
    if (code != CURLE_OK) {
        curl_off_t expected = -1;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        engine::log(engine::LogPriority::Debug, kTag, "curl_retval:[%d]", static_cast<int>(code));
        engine::log(engine::LogPriority::Debug, kTag, "CURLINFO_CONTENT_LENGTH_DOWNLOAD:%lld",
                    static_cast<long long>(expected));
        engine::log(engine::LogPriority::Debug, kTag, "CURLINFO_RESPONSE_CODE:%ld", status);
    } else {
        char* contentType = nullptr;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType);
        engine::log(engine::LogPriority::Debug, kTag, "our work here is done ;)");
        // HTTP errors do not fail curl_easy_perform here, so a 404 arrives as CURLE_OK and is
        // turned down by its status.
        good = isSuccess(status) && !writeFailed_ && contentTypeFits(contentType, filePath_);
    }
    if (status == 416) {
        // The range lies past the file's end: the .part is complete or stale; start again from 0.
        discardPart_ = true;
    }
    curl_easy_cleanup(handle);
    handle_ = nullptr;
    // fclose writes out what stdio still buffers, so a full disk may show up only here.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (flushRequested_.load() || !closed || !good) {
        return Outcome::Failed;
    }
    return sizeOf(partPath) > 0 ? Outcome::Completed : Outcome::Failed;
}

// The lock covers the rename as well as the call: with a delegate detached beforehand the file is
// not put in place, and one detached later has its call finished first.
void RemoteDownloader::Report(Outcome outcome) {
    const std::string partPath = partPathFor(filePath_);
    std::lock_guard<std::recursive_mutex> lock(delegateMutex_);
    if (!delegate_) {
        // Nobody waits: nothing is deleted or put in place.
        return;
    }
    if (outcome == Outcome::Completed && std::rename(partPath.c_str(), filePath_.c_str()) != 0) {
        engine::log(engine::LogPriority::Error, kTag, "cannot move %s into place: %s", partPath.c_str(),
                    std::strerror(errno));
        outcome = Outcome::Failed;
    }
    if (outcome == Outcome::Completed) {
        delegate_->DownloadCompleted(filePath_);
        return;
    }
    if (!resume_ || discardPart_) {
        std::remove(partPath.c_str());
    }
    delegate_->DownloadFailed(filePath_);
}

// With a .part of 5000 bytes, a 206 must carry a Content-Range starting at 5000, while a 200
// brings the file from byte 0. A 206 without a readable range has rangeStart_ at -1 and is
// refused, even when the offset is 0.
bool RemoteDownloader::AcceptBody() {
    if (!isSuccess(status_)) {
        // An error page is no part of the file.
        return false;
    }
    const std::int64_t offset = fileSize_.load();
    if (status_ == 206) {
        if (rangeStart_ != offset) {
            engine::log(engine::LogPriority::Warn, kTag, "%s: the answer starts at %lld, not at %lld",
                        fileURL_.c_str(), static_cast<long long>(rangeStart_),
                        static_cast<long long>(offset));
            discardPart_ = true;
            return false;
        }
        return true;
    }
    if (offset > 0) {
        // The whole file came instead of the rest: it replaces the partial.
        if (std::fflush(file_) != 0 || ftruncate(fileno(file_), 0) != 0) {
            return false;
        }
        // In append mode later writes land at the new end, byte 0, without a seek, and progress
        // now counts from 0 too.
        fileSize_.store(0);
    }
    return true;
}

std::size_t RemoteDownloader::WriteCallback(char* data, std::size_t size, std::size_t count, void* object) {
    auto* self = static_cast<RemoteDownloader*>(object);
    const std::size_t bytes = size * count;
    if (self->flushRequested_.load()) {
        // Returning a count other than the one offered makes libcurl end the transfer with a write
        // error.
        return 0;
    }
    if (self->status_ >= 300 && self->status_ < 400) {
        // The body of a redirect that is being followed.
        return bytes;
    }
    if (!self->bodyStarted_) {
        self->bodyStarted_ = true;
        self->bodyAccepted_ = self->AcceptBody();
        if (!self->bodyAccepted_ && self->discardPart_) {
            return 0;
        }
    }
    if (!self->bodyAccepted_) {
        // An error page is taken and dropped, so the transfer ends normally and its status
        // decides.
        return bytes;
    }
    if (std::fwrite(data, 1, bytes, self->file_) != bytes) {
        self->writeFailed_ = true;
        return 0;
    }
    return bytes;
}

std::size_t RemoteDownloader::HeaderCallback(char* data, std::size_t size, std::size_t count, void* object) {
    auto* self = static_cast<RemoteDownloader*>(object);
    const std::size_t bytes = size * count;
    const std::string line(data, bytes);
    if (line.compare(0, 5, "HTTP/") == 0) {
        // Each answer (a redirect, the final one) starts afresh.
        const std::size_t space = line.find(' ');
        // "HTTP/1.1 206 Partial Content" gives 206; a line without a space gives 0, which does not
        // count as success.
        self->status_ = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
        self->rangeStart_ = -1;
        self->bodyStarted_ = false;
        self->bodyAccepted_ = false;
    } else if (line.size() > 14 && strncasecmp(line.c_str(), "Content-Range:", 14) == 0) {
        const std::size_t digits = line.find_first_of("0123456789", 14);
        if (digits != std::string::npos && line.find('*') == std::string::npos) {
            self->rangeStart_ = std::strtoll(line.c_str() + digits, nullptr, 10);
        }
    }
    return bytes;
}

int RemoteDownloader::ProgressCallback(void* object, std::int64_t expected, std::int64_t received,
                                       std::int64_t, std::int64_t) {
    auto* self = static_cast<RemoteDownloader*>(object);
    if (self->flushRequested_.load()) {
        return 1;
    }
    // libcurl keeps calling this while the transfer is paused, which is how a later ResumeDownload
    // is noticed.
    const bool pause = self->pauseRequested_.load();
    if (pause != self->paused_ && self->handle_) {
        self->paused_ = pause;
        curl_easy_pause(static_cast<CURL*>(self->handle_), pause ? CURLPAUSE_ALL : CURLPAUSE_CONT);
    }
    if (expected != 0 && received != 0 && self->bodyAccepted_) {
        // The expected count covers only this answer, so the offset is added on both sides: 5000
        // bytes on disk and 2500 of another 5000 received give 7500 / 10000, or 75 percent.
        const std::int64_t offset = self->fileSize_.load();
        const double whole = static_cast<double>(offset + expected);
        const double got = static_cast<double>(offset + received);
        self->progress_.store(static_cast<float>(got / whole * 100.0));
    }
    return 0;
}

}  // namespace kestrane
