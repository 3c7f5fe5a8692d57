/*
 * Gives each attempt at a file its own downloader, and sees to it that a replaced downloader, or
 * one whose holder goes away, no longer reports to the delegate.
 */
#include "studio/services/downloads/DownloadHolder.h"

#include <utility>

namespace kestrane {

DownloadHolder::DownloadHolder(std::string url, std::string localPath)
    : url_(std::move(url)), localPath_(std::move(localPath)) {}

DownloadHolder::~DownloadHolder() {
    if (downloader_) {
        // Detached before the Flush, so that ending the download here is not reported to the
        // delegate as an outcome.
        downloader_->setResponseDelegate(nullptr);
        downloader_->Flush();
    }
    setDownloader(nullptr);
}

void DownloadHolder::setDownloader(RemoteDownloader* downloader) {
    if (downloader_ && downloader_ != downloader) {
        downloader_->setResponseDelegate(nullptr);
    }
    engine::assignRetained(downloader_, downloader);
}

void DownloadHolder::StartDownload(RemoteDownloaderResponse* delegate) {
    auto* downloader = new RemoteDownloader(delegate);
    setDownloader(downloader);
    downloader->release();
    if (localPath_.find(".zip") != std::string::npos) {
        downloader->setResumeDownload(true);
    }
    downloader->StartDownload(url_, localPath_, appendTime_);
}

}  // namespace kestrane
