#pragma once

#include <string>

#include "engine/base/Object.h"
#include "studio/services/downloads/RemoteDownloader.h"
#include "studio/services/downloads/RemoteDownloaderResponse.h"

namespace kestrane {

// One file of the download queue: where it comes from, where it arrives under "Download" and the
// downloader of its latest attempt. GL thread.
class DownloadHolder : public engine::Object {
public:
    DownloadHolder(std::string url, std::string localPath);

    virtual RemoteDownloader* getDownloader() const { return downloader_; }
    // Holds the new downloader; the one replaced is detached first, so it reports to nobody.
    virtual void setDownloader(RemoteDownloader* downloader);

    const std::string& getURL() const { return url_; }
    // The full path under the documents folder's "Download".
    const std::string& getLocalPath() const { return localPath_; }
    // When set, the next attempt asks for the URL with "?t=" and the time, past any cache.
    bool getAppendTime() const { return appendTime_; }
    void setAppendTime(bool append) { appendTime_ = append; }

    // A new attempt with a new downloader reporting to the delegate; archives resume what an
    // earlier attempt left.
    void StartDownload(RemoteDownloaderResponse* delegate);

protected:
    // Detaches and ends the downloader of the latest attempt.
    ~DownloadHolder() override;

private:
    RemoteDownloader* downloader_ = nullptr;
    std::string url_;
    std::string localPath_;
    bool appendTime_ = false;
};

}  // namespace kestrane
