#include "LMREngine/InApp/InAppHelper.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"

namespace lumora {

InAppHelper* InAppHelper::GetInstance() {
    static InAppHelper helper;
    return &helper;
}

const std::string& InAppHelper::ProductsLoadedEvent() {
    static const std::string name = "kInAppHelperProductsLoaded";
    return name;
}

const std::string& InAppHelper::ProductsLoadFailedEvent() {
    static const std::string name = "kInAppHelperProductsLoadFailed";
    return name;
}

void InAppHelper::LoadProducts() {
    ++productRequests_;
    if (answer_ == ProductsAnswer::Loaded) {
        LMRNotificationCenter::sharedNotificationCenter()->postNotification(ProductsLoadedEvent());
    } else if (answer_ == ProductsAnswer::Failed) {
        LMRNotificationCenter::sharedNotificationCenter()->postNotification(ProductsLoadFailedEvent());
    }
}

void InAppHelper::Reset() {
    answer_ = ProductsAnswer::Loaded;
    productRequests_ = 0;
}

}  // namespace lumora
