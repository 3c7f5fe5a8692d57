/*
 * Carries one payment's data from whoever fills it to whoever reads it, as plain values with no
 * logic between them. Each setter overwrites a single field and leaves the others as they were, so
 * the fields may be filled in any order and nothing here checks that they agree. The object
 * derives from the engine's base class, which lets it travel as a notification payload.
 */
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace lumora {

// One payment as the billing class reported it. The receipt field keeps the name the stores' code
// gives it, though neither store encodes it: Google Play's purchase data, Amazon's receipt token.
class InAppPaymentTransaction : public engine::Object {
public:
    static constexpr const char* kUnknownError = "Unknown Error";

    // Like the other string getters, this returns a copy: a pointer taken with c_str() from the
    // result dangles once the full expression ends, so keep the string itself.
    virtual std::string getProductIdentifier() const { return productIdentifier_; }
    virtual void setProductIdentifier(const std::string& value) { productIdentifier_ = value; }
    virtual std::string getBase64Receipt() const { return base64Receipt_; }
    virtual void setBase64Receipt(const std::string& value) { base64Receipt_ = value; }
    virtual std::string getTransactionIdentifier() const { return transactionIdentifier_; }
    virtual void setTransactionIdentifier(const std::string& value) { transactionIdentifier_ = value; }
    virtual std::string getTransactionErrorDescription() const { return errorDescription_; }
    virtual void setTransactionErrorDescription(const std::string& value) { errorDescription_ = value; }
    virtual std::string getTransactionSignature() const { return signature_; }
    virtual void setTransactionSignature(const std::string& value) { signature_ = value; }
    virtual std::string getAmazonUserID() const { return amazonUserId_; }
    virtual void setAmazonUserID(const std::string& value) { amazonUserId_ = value; }
    virtual std::string getCurrencyCode() const { return currencyCode_; }
    virtual void setCurrencyCode(const std::string& value) { currencyCode_ = value; }
    virtual float getPrice() const { return price_; }
    // Stored in single precision: after setPrice(4.99f), comparing getPrice() with the double 4.99
    // gives false.
    virtual void setPrice(float value) { price_ = value; }
    virtual std::string getAnalyticsPrice() const { return analyticsPrice_; }
    virtual void setAnalyticsPrice(const std::string& value) { analyticsPrice_ = value; }
    virtual std::string getGooglePriceInfo() const { return googlePriceInfo_; }
    virtual void setGooglePriceInfo(const std::string& value) { googlePriceInfo_ = value; }

private:
    std::string productIdentifier_;
    std::string base64Receipt_;
    std::string transactionIdentifier_;
    // Starts non-empty, so a text here is no sign that the payment failed; setting an empty string
    // removes the default for good.
    std::string errorDescription_ = kUnknownError;
    std::string signature_;
    std::string amazonUserId_;
    std::string currencyCode_;
    float price_ = 0.0f;
    std::string analyticsPrice_;
    std::string googlePriceInfo_;
};

}  // namespace lumora
