#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// A store pack: one row of "inAppPurchase" (or of the remote-variable pack list). Its pack bundle
// ("bundle", always a dictionary once read) goes to the server with the validation; the result
// bundle is what the server credited ("coins", "tokens") once it accepted the receipt. A new pack
// belongs to the current frame.
class KECoinPackageVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "inAppPurchase";
    static constexpr const char* kTokensCategory = "zephTokens";

    KECoinPackageVO() = default;
    // A pack of a row with these four keys.
    KECoinPackageVO(const std::string& id, float price, int value, const std::string& category);

    void SetVOVariables() override;
    // The row is handed back as read: a field changed afterwards is not written into it.
    void SetVODictionary() override {}

    // A pack of its own, read from the JSON text of this pack's row, so the copy's marks leave this
    // pack alone.
    KECoinPackageVO* DeepCopy();

    const std::string& getId() const { return id; }
    float getPrice() const { return price; }
    int getValue() const { return value; }
    void setValue(int amount) { value = amount; }
    const std::string& getCategory() const { return category; }
    const std::string& getAnalyticsName() const { return analyticsName; }
    void setAnalyticsName(const std::string& name) { analyticsName = name; }
    engine::Dictionary* getBundle() const { return bundle; }

    virtual engine::Dictionary* getResultBundle() const { return resultBundle_; }
    virtual void setResultBundle(engine::Dictionary* resultBundle);

    std::string id;
    std::string title;
    float price = 0.0f;
    float tier0 = 0.0f;
    float tier1 = 0.0f;
    float tier2 = 0.0f;
    float tier3 = 0.0f;
    float tier4 = 0.0f;
    int value = 0;
    bool isOffer = false;
    std::string analyticsPrice;
    std::string bonusOfferId;
    std::string analyticsName;
    std::string category;
    engine::Dictionary* bundle = nullptr;  // the row's own

protected:
    ~KECoinPackageVO() override;

private:
    engine::Dictionary* resultBundle_ = nullptr;
};

}  // namespace kestrane
