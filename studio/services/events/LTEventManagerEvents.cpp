/*
 * Supplies the event manager's notification names as strings built on first use and returned by
 * reference, so posters and observers share one text.
 */
#include "studio/services/events/LTEventManagerEvents.h"

namespace kestrane {

const std::string& LTEventManagerEvents::EventEnabled() {
    static const std::string name = "LTEventManagerEvents::EventEnabled";
    return name;
}

const std::string& LTEventManagerEvents::EventDisabled() {
    static const std::string name = "LTEventManagerEvents::EventDisabled";
    return name;
}

const std::string& LTEventManagerEvents::CrossPromoEnabled() {
    static const std::string name = "LTEventManagerEvents::CrossPromoEnabled";
    return name;
}

const std::string& LTEventManagerEvents::EventsFetched() {
    static const std::string name = "LTEventManagerEvents::EventsFetched";
    return name;
}

// Also posted when an empty "popup" reply has just led to a "newplayeroffer" request, so
// EventsFetched may still follow.
const std::string& LTEventManagerEvents::NoEvents() {
    static const std::string name = "LTEventManagerEvents::NoEvents";
    return name;
}

const std::string& LTEventManagerEvents::EventFetchingFailed() {
    static const std::string name = "LTEventManagerEvents::EventFetchingFailed";
    return name;
}

// Posted once the checksum matches, before the event is enabled.
const std::string& LTEventManagerEvents::EventDownloaded() {
    static const std::string name = "LTEventManagerEvents::EventDownloaded";
    return name;
}

}  // namespace kestrane
