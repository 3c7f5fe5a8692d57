#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace kestrane {

// A store pack: its id, price, the amount it gives, its category ("zephTokens" for token packs)
// and, once the game server validated a purchase of it, the bundle the server credited ("coins",
// "tokens"). The store posts it with its purchase notifications. So far only the fields the
// purchase results read; the store completes it.
class KECoinPackageVO : public engine::Object {
public:
    static constexpr const char* kTokensCategory = "zephTokens";

    KECoinPackageVO() = default;
    KECoinPackageVO(std::string id, float price, int value, std::string category);
    ~KECoinPackageVO() override;

    const std::string& getId() const { return id_; }
    void setId(const std::string& id) { id_ = id; }
    float getPrice() const { return price_; }
    void setPrice(float price) { price_ = price; }
    int getValue() const { return value_; }
    void setValue(int value) { value_ = value; }
    const std::string& getCategory() const { return category_; }
    void setCategory(const std::string& category) { category_ = category; }
    // What the server credited, or null; the pack keeps a reference.
    engine::Dictionary* getResultBundle() const { return resultBundle_; }
    void setResultBundle(engine::Dictionary* bundle);

private:
    std::string id_;
    float price_ = 0.0f;
    int value_ = 0;
    std::string category_;
    engine::Dictionary* resultBundle_ = nullptr;
};

}  // namespace kestrane
