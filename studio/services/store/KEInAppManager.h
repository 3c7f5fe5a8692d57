#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "studio/services/common/CallWatcher.h"

namespace lumora {
class InAppPaymentTransaction;
}

namespace kestrane {

class KECoinPackageVO;

// The store manager: the product table of store packs by product identifier (package word, ".",
// pack id), filled at start-up from the remote-variable pack list or the "inAppPurchase" sheet; it
// buys through the in-app purchase controller, has the game server validate every receipt, and
// posts the outcome (KEInAppEvents) with the pack. Nothing is credited here: the HUD credits an
// accepted pack from the server's result bundle. GL thread.
//
// Each validation sends the pack its purchase was made with. A receipt's pack row is kept in the
// settings under its order until the purchase is consumed, so a validation in a later run (after a
// lost reply or a crash) sends the same bundle.
class KEInAppManager : public engine::Object {
public:
    enum PlatForm { PlatformIOS = 0, PlatformGooglePlay = 1, PlatformAmazon = 2 };
    static constexpr const char* kPendingPackKeyPrefix = "KEInAppPendingPack_";
    // Orders already credited: a repeat of one is consumed, never credited again.
    static constexpr const char* kCreditedOrderKeyPrefix = "KEInAppCreditedOrder_";
    // The packs of the store's strike-out carts, loaded beside the store's own.
    static constexpr const char* kStrikeOutSheetName = "inappStrikeout";

    static KEInAppManager* GetInstance();
    // The next GetInstance makes a new manager. For tests.
    static void DropInstanceForTesting();
    // The start-up's calls (Initialize, the packs' loads) as they come, for the test of their order
    // among the loading's other steps; empty in play.
    static void SetCallWatcherForTesting(CallWatcher::Function watcher);

    void Initialize(int platform, const std::string& packageWord, int mode, int kontagentMode);
    void LoadLeanplumPurchasePacks();
    void SetLeanplumPurchasePacks(engine::Object* content);
    void LoadProducts();

    std::string GetPackage(const std::string& packId) const { return packageName_ + packId; }
    KECoinPackageVO* GetInAppVO(const std::string& productIdentifier) const;
    KECoinPackageVO* GetInAppVOWithOutPackName(const std::string& packId) const;
    // The table's keys in table order; belongs to the current frame.
    engine::Array* GetProductList() const;

    void BuyProduct(KECoinPackageVO* pack);
    // Each lobby load: validates one receipt that waited (installing the validation first).
    void ValidatePendingTransaction();
    // The connection is back: a receipt that waited through the outage is validated now, in this
    // session, once the lobby has installed the validation.
    void ValidateAfterOutage(engine::Object* unused);
    void ValidatePurchase(lumora::InAppPaymentTransaction* transaction);
    void ValidationSuccess(engine::Object* result);
    void ValidationFailed(engine::Object* payload);
    void PurchaseCancelled(engine::Object* transaction);
    void PurchaseFailed(engine::Object* transaction);

    // The validation request for the current pack and transaction, as JSON text.
    std::string ValidationRequest() const;
    static const char* ValidationMethod(int platform);

    virtual int getPlatform() const { return platform_; }
    virtual void setPlatform(int platform) { platform_ = platform; }
    virtual const std::string& getPackageName() const { return packageName_; }
    virtual void setPackageName(const std::string& name) { packageName_ = name; }
    virtual int getMode() const { return mode_; }
    virtual void setMode(int mode) { mode_ = mode; }
    virtual int getKontagentMode() const { return kontagentMode_; }
    virtual void setKontagentMode(int mode) { kontagentMode_ = mode; }
    virtual const std::string& getLeanplumInAppData() const { return leanplumInAppData_; }
    virtual void setLeanplumInAppData(const std::string& data) { leanplumInAppData_ = data; }
    virtual engine::Dictionary* getInAppVOs() const { return products_; }
    virtual void setInAppVOs(engine::Dictionary* products);
    virtual lumora::InAppPaymentTransaction* getCurrentTransaction() const { return currentTransaction_; }
    virtual void setCurrentTransaction(lumora::InAppPaymentTransaction* transaction);
    virtual KECoinPackageVO* getCurrentInAppVO() const { return currentPack_; }
    virtual void setCurrentInAppVO(KECoinPackageVO* pack);

private:
    KEInAppManager();
    ~KEInAppManager() override;

    // The pack a receipt is validated with: the one kept for its order, the purchase's own, or the
    // table's.
    KECoinPackageVO* packFor(lumora::InAppPaymentTransaction* transaction);
    void keepPack(const std::string& orderId, KECoinPackageVO* pack);
    void forgetPack(const std::string& orderId);
    void endWith(const std::string& event, KECoinPackageVO* pack);

    bool validationInstalled_ = false;
    int platform_ = -1;
    std::string packageName_;
    int mode_ = 0;
    int kontagentMode_ = 0;
    std::string leanplumInAppData_;
    engine::Dictionary* products_ = nullptr;
    lumora::InAppPaymentTransaction* currentTransaction_ = nullptr;
    KECoinPackageVO* currentPack_ = nullptr;
    // Purchases the controller refused as busy, each with the pack it was asked for.
    std::vector<std::pair<lumora::InAppPaymentTransaction*, KECoinPackageVO*>> refused_;
};

}  // namespace kestrane
