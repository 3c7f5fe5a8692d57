/*
 * Builds store packs from dictionary rows, either given as four values, read by
 * InitWithDictionary, or copied from another pack's JSON text. SetVOVariables pairs the fields
 * with their row keys, so a new field needs its line there to be read. The result bundle is held
 * apart from the row, with a reference of its own.
 */
#include "studio/services/store/KECoinPackageVO.h"

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"

namespace kestrane {

using lumora::LMRString;

KECoinPackageVO::KECoinPackageVO(const std::string& packId, float packPrice, int packValue,
                                 const std::string& packCategory) {
    engine::Dictionary* row = engine::Dictionary::create();
    row->setObject(LMRString::createWithRawString(packId), "id");
    row->setObject(LMRString::createWithFloat(packPrice), "price");
    row->setObject(LMRString::createWithInt(packValue), "value");
    row->setObject(LMRString::createWithRawString(packCategory), "category");
    // A virtual call made while this body runs reaches this class's overrides, not those of a
    // class derived from it.
    InitWithDictionary(row);
}

KECoinPackageVO::~KECoinPackageVO() {
    engine::assignRetained(resultBundle_, nullptr);
}

void KECoinPackageVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(title, "title", false);
    SetVOVariable(price, "price", false);
    SetVOVariable(value, "value", false);
    SetVOVariable(tier0, "tier0", false);
    SetVOVariable(tier1, "tier1", false);
    SetVOVariable(tier2, "tier2", false);
    SetVOVariable(tier3, "tier3", false);
    SetVOVariable(tier4, "tier4", false);
    SetVOVariable(isOffer, "isOffer", false);
    SetVOVariable(analyticsPrice, "analyticsPrice", false);
    SetVOVariable(bonusOfferId, "bonusOfferId", false);
    SetVOVariable(analyticsName, "analyticsName", false);
    SetVOVariable(category, "category", false);
    SetVOVariable(bundle, "bundle", false);
}

// The copy starts from the row, so a value changed through setValue or setAnalyticsName is not
// carried over, and neither is the result bundle.
KECoinPackageVO* KECoinPackageVO::DeepCopy() {
    auto* copy = new KECoinPackageVO();
    copy->InitWithDictionary(dynamic_cast<engine::Dictionary*>(
        lumora::LMRJSONParser::ParseData(lumora::LMRJSONParser::GetJsonString(GetAsDictionary()))));
    return copy;
}

void KECoinPackageVO::setResultBundle(engine::Dictionary* resultBundle) {
    engine::assignRetained(resultBundle_, resultBundle);
}

}  // namespace kestrane
