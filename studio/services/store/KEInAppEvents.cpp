/*
 * Keeps each notification name in a function-local static, built at the first call and returned by
 * reference, so code running during another file's static initialisation still gets a finished
 * string.
 */
#include "studio/services/store/KEInAppEvents.h"

namespace kestrane {

const std::string& KEInAppEvents::PurchaseStartValidating() {
    static const std::string name = "KEInAppEvents::PurchaseStartValidating";
    return name;
}

const std::string& KEInAppEvents::PurchaseValidatingCompleted() {
    static const std::string name = "KEInAppEvents::PurchaseValidatingCompleted";
    return name;
}

const std::string& KEInAppEvents::PurchaseValidatingFailed() {
    static const std::string name = "KEInAppEvents::PurchaseValidatingFailed";
    return name;
}

const std::string& KEInAppEvents::PurchaseCancelled() {
    static const std::string name = "KEInAppEvents::PurchaseCancelled";
    return name;
}

}  // namespace kestrane
