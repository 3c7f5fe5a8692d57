#pragma once

#include <gtest/gtest.h>

#include <string>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/Dictionary.h"

namespace testing_support {

// JSON text read into an engine dictionary (belonging to the current frame); a test failure when
// the text is no JSON object.
inline engine::Dictionary* parseObject(const std::string& json) {
    auto* dictionary = dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(json));
    EXPECT_NE(dictionary, nullptr) << json;
    return dictionary;
}

// The compact JSON the framework writes for an engine container or string.
inline std::string json(const engine::Object* object) {
    return lumora::LMRJSONParser::GetJsonString(object);
}

}  // namespace testing_support
