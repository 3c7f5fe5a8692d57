#pragma once

#include <string>

namespace kestrane {

// The delegate of a RemoteDownloader: told once, on the download's worker thread, whether the file
// arrived. Implementations hand the outcome to the GL thread through the notification centre.
class RemoteDownloaderResponse {
public:
    virtual ~RemoteDownloaderResponse() = default;

    // The file at the local path arrived whole and passed the downloader's checks.
    virtual void DownloadCompleted(const std::string& path) = 0;
    // The download of that local path failed; nothing new is at the path.
    virtual void DownloadFailed(const std::string& path) = 0;
};

}  // namespace kestrane
