#pragma once

#include <string>

namespace kestrane {

// Names of the download queue's notifications; each carries the file's final local path.
class DownloadManagerEvent {
public:
    DownloadManagerEvent() = delete;

    static const std::string& DownloadCompleted();
    static const std::string& DownloadFailed();
};

}  // namespace kestrane
