#pragma once

#include <string>

namespace kestrane {

// Names that carry an event resource's download result from its worker thread to the manager.
// Object: the event.
class LTEMEvents {
public:
    LTEMEvents() = delete;

    static const std::string& LTEMResourceDownloadCompleted();
    static const std::string& LTEMResourceDownloadFailed();
};

}  // namespace kestrane
