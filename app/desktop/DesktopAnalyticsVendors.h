#pragma once

#include <json/json.h>

#include <string>
#include <vector>

namespace desktop {

class DesktopJavaPart;

// The analytics vendors' Java classes on the desktop ("com/lumora/lmrjavalib/KEKontagentManager",
// "KEFlurryManager", "KEAdjustManager" and "com/kestrane/glimmerhall/AdjustManager"): every call is
// appended as one JSON line to the documents file "AnalyticsVendors.log", with its class, method
// and arguments by name. "GetSenderId" answers a stable id made from the key. Any thread.
class DesktopAnalyticsVendors {
public:
    static constexpr const char* kLogFile = "AnalyticsVendors.log";

    DesktopAnalyticsVendors() = delete;

    // The id the Kontagent class gives for a logging key: "ks-" and 16 hex digits of its hash.
    static std::string senderIdFor(const std::string& key);
    // The log's lines in order (none when it is missing).
    static std::vector<Json::Value> logLines();
};

void registerAnalyticsVendors(DesktopJavaPart& javaPart);

}  // namespace desktop
