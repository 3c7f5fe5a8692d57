#pragma once

#include <string>

namespace kestrane {

// Names of the rewards club's notifications, all posted without payload.
class KRCEvents {
public:
    KRCEvents() = delete;

    static const std::string& OnInitialize();
    static const std::string& OnInitializeFailed();
    static const std::string& OnTierUpgrade();
    static const std::string& OnPointUpdateSuccess();
    static const std::string& OnPointUpdateFailed();
    static const std::string& OnPurchaseUpdateSuccess();
    static const std::string& OnPurchaseUpdateFailed();
};

}  // namespace kestrane
