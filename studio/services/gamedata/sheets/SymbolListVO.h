/*
 * Declares a plain row record whose numeric fields start at zero and whose SetVODictionary
 * override deliberately does nothing.
 */
#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// A shared symbol-assets row.
class SymbolListVO : public KEBasicVO {
public:
    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    std::string assetUrl;
    float bundledAssetsVersion = 0.0f;
    float assetsVersion = 0.0f;
    std::string assetsName;
};

}  // namespace kestrane
