#pragma once

#include <string>

#include "LMREngine/ErrorTracking/KEInhouseErrorQueueObject.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/Dictionary.h"

namespace testing_support {

// The report a "KEInhouseErrorEvents::AddToQueue" notification carries; null for anything else.
inline const engine::Dictionary* errorReportOf(const engine::Object* payload) {
    const auto* queued = dynamic_cast<const kestrane::KEInhouseErrorQueueObject*>(payload);
    return queued ? queued->getParams() : nullptr;
}

// The report's JSON text without its random "report_id", which no test can know beforehand; empty
// for a payload that is no report. Header-only: the suites that use it link the framework.
inline std::string errorReportJson(const engine::Object* payload) {
    const engine::Dictionary* report = errorReportOf(payload);
    if (!report) {
        return std::string();
    }
    engine::Dictionary filed;
    for (const auto& entry : *report) {
        if (entry.key != "report_id") {
            filed.setObject(entry.value, entry.key);
        }
    }
    return lumora::LMRJSONParser::GetJsonString(&filed);
}

}  // namespace testing_support
