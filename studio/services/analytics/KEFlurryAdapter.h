#pragma once

#include <string>

#include "engine/base/Object.h"

namespace engine {
class Dictionary;
}

namespace kestrane {

// The Flurry client in the Java part ("com/lumora/lmrjavalib/KEFlurryManager"). Silent while its key
// is empty: every reporting call, the session's start included, then makes no Java call.
class KEFlurryAdapter : public engine::Object {
public:
    static constexpr const char* kJavaClass = "com/lumora/lmrjavalib/KEFlurryManager";

    KEFlurryAdapter() = default;

    // Keeps the key; the session flag stays.
    void Initialize(const std::string& key) { key_ = key; }
    bool GetSessionStarted() const { return sessionStarted_; }
    std::string FlurryKey() const { return key_; }

    void StartSession();
    void SetUserID(const std::string& userId);
    void LogRevenueEvent(const std::string& text, float amount);
    void LogEconomyEvent(const std::string& name, const std::string& kind, float amount);
    // The dictionary's keys and their texts as two arrays in the dictionary's order.
    void LogCustomEvent(const std::string& name, const engine::Dictionary* parameters);

private:
    std::string key_;
    bool sessionStarted_ = false;
};

}  // namespace kestrane
