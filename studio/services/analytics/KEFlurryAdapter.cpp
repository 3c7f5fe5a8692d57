/*
 * Hands session starts, user ids, revenue, economy and custom events to the Java class named by
 * kJavaClass, through static calls. Each call first checks the key that Initialize keeps, so
 * whatever arrives before a key is dropped, not queued. The event calls don't look at the session
 * flag.
 */
#include "studio/services/analytics/KEFlurryAdapter.h"

#include "engine/java/JavaArguments.h"
#include "engine/java/JavaPart.h"

namespace kestrane {

using engine::JavaValue;

void KEFlurryAdapter::StartSession() {
    if (key_.empty()) {
        return;
    }
    // Records only that a start was asked for with a key, since the Java call returns nothing.
    // ReinitializeFlurry in the manager reads it before starting again under a new key.
    sessionStarted_ = true;
    engine::JavaPart::callStaticVoid(kJavaClass, "StartSession", "()V");
}

void KEFlurryAdapter::SetUserID(const std::string& userId) {
    if (key_.empty()) {
        return;
    }
    engine::JavaPart::callStaticVoid(kJavaClass, "SetUserID", "(Ljava/lang/String;)V",
                                     {JavaValue::text(userId)});
}

void KEFlurryAdapter::LogRevenueEvent(const std::string& text, float amount) {
    if (key_.empty()) {
        return;
    }
    engine::JavaPart::callStaticVoid(kJavaClass, "LogRevenueEvent", "(Ljava/lang/String;D)V",
                                     {JavaValue::text(text), JavaValue::doubleFloating(amount)});
}

void KEFlurryAdapter::LogEconomyEvent(const std::string& name, const std::string& kind, float amount) {
    if (key_.empty()) {
        return;
    }
    engine::JavaPart::callStaticVoid(
        kJavaClass, "LogEconomyEvent", "(Ljava/lang/String;Ljava/lang/String;D)V",
        {JavaValue::text(name), JavaValue::text(kind), JavaValue::doubleFloating(amount)});
}

void KEFlurryAdapter::LogCustomEvent(const std::string& name, const engine::Dictionary* parameters) {
    if (key_.empty()) {
        return;
    }
    // A key and its text share one index across the two arrays.
    auto [keys, values] = engine::JavaArguments::keysAndValues(parameters);
    engine::JavaPart::callStaticVoid(kJavaClass, "LogCustomEvent",
                                     "(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;)V",
                                     {JavaValue::text(name), std::move(keys), std::move(values)});
}

}  // namespace kestrane
