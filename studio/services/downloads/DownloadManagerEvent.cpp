/*
 * Gives each notification name as a function-local static, built on the first call and returned by
 * reference, so callers share one string for the rest of the run.
 */
#include "studio/services/downloads/DownloadManagerEvent.h"

namespace kestrane {

const std::string& DownloadManagerEvent::DownloadCompleted() {
    static const std::string name = "DownloadManagerEvent::DownloadCompleted";
    return name;
}

const std::string& DownloadManagerEvent::DownloadFailed() {
    static const std::string name = "DownloadManagerEvent::DownloadFailed";
    return name;
}

const std::string& DownloadManagerEvent::NoMoreFilesToDownload() {
    static const std::string name = "DownloadManagerEvent::NoMoreFilesToDownload";
    return name;
}

}  // namespace kestrane
