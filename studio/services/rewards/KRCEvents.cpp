#include "studio/services/rewards/KRCEvents.h"

namespace kestrane {

const std::string& KRCEvents::OnInitialize() {
    static const std::string name = "KRCEvents::OnInitialize";
    return name;
}

const std::string& KRCEvents::OnInitializeFailed() {
    static const std::string name = "KRCEvents::OnInitializeFailed";
    return name;
}

}  // namespace kestrane
