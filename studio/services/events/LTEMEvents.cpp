/*
 * Gives the two download-result names as shared constant strings, each built on first use and
 * returned by reference after that.
 */
#include "studio/services/events/LTEMEvents.h"

namespace kestrane {

const std::string& LTEMEvents::LTEMResourceDownloadCompleted() {
    static const std::string name = "LTEMEvents::LTEMResourceDownloadCompleted";
    return name;
}

const std::string& LTEMEvents::LTEMResourceDownloadFailed() {
    static const std::string name = "LTEMEvents::LTEMResourceDownloadFailed";
    return name;
}

}  // namespace kestrane
