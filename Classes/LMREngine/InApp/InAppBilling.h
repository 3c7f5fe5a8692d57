#pragma once

#include <string>
#include <vector>

namespace lumora {

// The calls into the store's billing class of the app's Java part: static methods of the class
// chosen by SetBillingClass (the framework's utility class until the first product load chooses).
// A method the class lacks does nothing and answers the default. Any thread; the game calls them on
// the GL thread.
namespace InAppBilling {

constexpr const char* kUtilityClass = "com/lumora/lmrjavalib/LMRUtil";
constexpr const char* kGooglePlayClass = "com/lumora/lmrjavalib/LMRInAppBilling";
constexpr const char* kAmazonClass = "com/lumora/lmrjavalib/AmazonInAppBilling";

void SetBillingClass(const std::string& classPath);
std::string BillingClass();
bool IsAmazonAppJNI();

// False when the class has no such method, so the caller knows no answer will come.
bool QueryProductDetailsJNI(const std::vector<std::string>& identifiers);
bool ProductExistJNI(const std::string& identifier);
std::string GetTitleJNI(const std::string& identifier);
std::string GetLocalPriceJNI(const std::string& identifier);
std::string GetCurrencyCodeJNI(const std::string& identifier);
std::string GetDescriptionJNI(const std::string& identifier);
void MakePurchaseJNI(const std::string& identifier);
void ConsumePurchaseJNI(const std::string& identifier);
std::string GetPriceJNI(const std::string& identifier);
bool IsItemPurchasedJNI(const std::string& identifier);
int GetProductCountJNI();
bool IsProductInventoryEmptyJNI();

}  // namespace InAppBilling
}  // namespace lumora
