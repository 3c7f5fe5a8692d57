/*
 * Forwards each billing request to a static Java method of the class that is currently selected.
 * The selection is one path shared by the whole process behind a mutex, and the calls read it
 * afresh through BillingClass. Methods that take one text and return one share textOf; the others
 * spell out their own JNI signature, which has to match the Java method exactly.
 */
#include "LMREngine/InApp/InAppBilling.h"

#include <mutex>

#include "engine/java/JavaPart.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace InAppBilling {
namespace {

using engine::JavaPart;
using engine::JavaValue;

constexpr const char* kTextOfText = "(Ljava/lang/String;)Ljava/lang/String;";

// Created on first use, so it exists even when a call comes during static initialisation.
std::mutex& classMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out the shared path itself, so callers must hold classMutex while they use the reference.
std::string& classPath() {
    static std::string path = kUtilityClass;
    return path;
}

std::string textOf(const char* method, const std::string& identifier) {
    return JavaPart::callStaticText(BillingClass(), method, kTextOfText, {JavaValue::text(identifier)});
}

}  // namespace

void SetBillingClass(const std::string& path) {
    std::lock_guard<std::mutex> lock(classMutex());
    classPath() = path;
}

std::string BillingClass() {
    // Returns a copy, so the lock is free again before the Java call starts. A call that has
    // already read the path finishes on the old class even if SetBillingClass runs meanwhile.
    std::lock_guard<std::mutex> lock(classMutex());
    return classPath();
}

bool IsAmazonAppJNI() {
    // Asks the utility class whatever is selected, because this answer decides which billing class
    // to select.
    return JavaPart::callStaticBoolean(kUtilityClass, "IsAmazonApp", "()Z");
}

bool QueryProductDetailsJNI(const std::vector<std::string>& identifiers) {
    engine::log(engine::LogPriority::Debug, "InAppBilling", "[IAP] LoadInAppProducts 2");
    // A value shows only that the call was made. The details themselves are announced later
    // through the loaded or load failed callback.
    return JavaPart::callStatic(BillingClass(), "QueryProductDetails", "([Ljava/lang/String;)V",
                                {JavaValue::textArray(identifiers)})
        .has_value();
}

bool ProductExistJNI(const std::string& identifier) {
    return JavaPart::callStaticBoolean(BillingClass(), "ProductExist", "(Ljava/lang/String;)Z",
                                       {JavaValue::text(identifier)});
}

std::string GetTitleJNI(const std::string& identifier) {
    return textOf("GetTitle", identifier);
}

std::string GetLocalPriceJNI(const std::string& identifier) {
    return textOf("GetLocalPrice", identifier);
}

std::string GetCurrencyCodeJNI(const std::string& identifier) {
    return textOf("GetCurrencyCode", identifier);
}

std::string GetDescriptionJNI(const std::string& identifier) {
    return textOf("GetDescription", identifier);
}

void MakePurchaseJNI(const std::string& identifier) {
    JavaPart::callStaticVoid(BillingClass(), "MakePurchase", "(Ljava/lang/String;)V",
                             {JavaValue::text(identifier)});
}

void ConsumePurchaseJNI(const std::string& identifier) {
    JavaPart::callStaticVoid(BillingClass(), "ConsumePurchase", "(Ljava/lang/String;)V",
                             {JavaValue::text(identifier)});
}

std::string GetPriceJNI(const std::string& identifier) {
    return textOf("GetPrice", identifier);
}

bool IsItemPurchasedJNI(const std::string& identifier) {
    return JavaPart::callStaticBoolean(BillingClass(), "IsItemPurchased", "(Ljava/lang/String;)Z",
                                       {JavaValue::text(identifier)});
}

int GetProductCountJNI() {
    return JavaPart::callStaticInt(BillingClass(), "GetProductCount", "()I");
}

bool IsProductInventoryEmptyJNI() {
    return JavaPart::callStaticBoolean(BillingClass(), "IsProductInventoryEmpty", "()Z");
}

}  // namespace InAppBilling
}  // namespace lumora
