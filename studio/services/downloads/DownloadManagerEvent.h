#pragma once

#include <string>

namespace kestrane {

// Names of the download queue's notifications.
class DownloadManagerEvent {
public:
    DownloadManagerEvent() = delete;

    // Object: the file's path under "Assets", where it now is.
    static const std::string& DownloadCompleted();
    // Object: the path under "Download" of the attempt that failed.
    static const std::string& DownloadFailed();
    // No object: the queue ran empty.
    static const std::string& NoMoreFilesToDownload();
};

}  // namespace kestrane
