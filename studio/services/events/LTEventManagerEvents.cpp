#include "studio/services/events/LTEventManagerEvents.h"

namespace kestrane {

const std::string& LTEventManagerEvents::EventEnabled() {
    static const std::string name = "LTEventManagerEvents::EventEnabled";
    return name;
}

const std::string& LTEventManagerEvents::EventsFetched() {
    static const std::string name = "LTEventManagerEvents::EventsFetched";
    return name;
}

const std::string& LTEventManagerEvents::CrossPromoEnabled() {
    static const std::string name = "LTEventManagerEvents::CrossPromoEnabled";
    return name;
}

}  // namespace kestrane
