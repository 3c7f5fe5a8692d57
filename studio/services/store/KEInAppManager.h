#pragma once

#include <string>

namespace kestrane {

// The store manager. So far it keeps what it is asked (in the stand-in journal), asks the in-app
// purchase controller for the products, and reports the remote-variable packs in at once unless a
// test holds them back; receipts and packs come with the store.
class KEInAppManager {
public:
    static KEInAppManager* GetInstance();

    void Initialize(int platform, const std::string& packageName, int purchaseMode, int analyticsMode);
    void LoadProducts();
    void LoadLeanplumPurchasePacks();

    void SetHoldLeanplumPacks(bool hold) { holdLeanplumPacks_ = hold; }
    const std::string& packageName() const { return packageName_; }
    void Reset();

private:
    KEInAppManager() = default;

    std::string packageName_;
    bool holdLeanplumPacks_ = false;
};

}  // namespace kestrane
