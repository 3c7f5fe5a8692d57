#pragma once

#include <string>

namespace kestrane {

// Names of the limited-time event manager's notifications.
class LTEventManagerEvents {
public:
    LTEventManagerEvents() = delete;

    // Object: the enabled LTEMEventVO whose offer went live.
    static const std::string& EventEnabled();
    // Object: the event whose offer's time is over.
    static const std::string& EventDisabled();
    // Object: the cross-promotion event.
    static const std::string& CrossPromoEnabled();
    // Object: an engine string, the type the fetched events were filed under.
    static const std::string& EventsFetched();
    // No object: a fetch brought no events.
    static const std::string& NoEvents();
    // No object: the fetch call failed.
    static const std::string& EventFetchingFailed();
    // No object: an event resource arrived.
    static const std::string& EventDownloaded();
};

}  // namespace kestrane
