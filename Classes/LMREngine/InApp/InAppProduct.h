#pragma once

#include <string>

#include "engine/base/Object.h"

namespace lumora {

// One product as the device's store describes it. Filled by the store adapter from the billing
// class; the selling screens read its price and currency code.
class InAppProduct : public engine::Object {
public:
    virtual std::string getProductIdentifier() const { return productIdentifier_; }
    virtual void setProductIdentifier(const std::string& value) { productIdentifier_ = value; }
    virtual std::string getTitle() const { return title_; }
    virtual void setTitle(const std::string& value) { title_ = value; }
    virtual std::string getDescription() const { return description_; }
    virtual void setDescription(const std::string& value) { description_ = value; }
    virtual std::string getCurrencyCode() const { return currencyCode_; }
    virtual void setCurrencyCode(const std::string& value) { currencyCode_ = value; }
    virtual float getPrice() const { return price_; }
    virtual void setPrice(float value) { price_ = value; }

private:
    std::string productIdentifier_;
    std::string title_;
    std::string description_;
    std::string currencyCode_;
    float price_ = 0.0f;
};

}  // namespace lumora
