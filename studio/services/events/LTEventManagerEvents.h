#pragma once

#include <string>

namespace kestrane {

// Names of the limited-time event manager's notifications.
class LTEventManagerEvents {
public:
    LTEventManagerEvents() = delete;

    // Object: the enabled LTEMEventVO.
    static const std::string& EventEnabled();
    // Object: an engine string, the type of the fetched events.
    static const std::string& EventsFetched();
    // Object: the cross-promotion event.
    static const std::string& CrossPromoEnabled();
};

}  // namespace kestrane
