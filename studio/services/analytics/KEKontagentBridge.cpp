/*
 * Carries the Kontagent adapter's requests to static methods of one Java class. Each function
 * wraps its C strings as Java values and gives the method's signature, which must agree with the
 * Java method in number, order and type of arguments. No state is kept here, so the caller passes
 * the logging key every time.
 */
#include "studio/services/analytics/KEKontagentBridge.h"

#include "engine/java/JavaPart.h"
#include "engine/platform/Log.h"

namespace kestrane {
namespace {

constexpr const char* kClass = "com/lumora/lmrjavalib/KEKontagentManager";

// Null becomes an empty text here, so the functions below accept null for any of their strings.
engine::JavaValue text(const char* characters) {
    return engine::JavaValue::text(characters ? characters : "");
}

}  // namespace

void KEStartSessionJni(const char* key, int testFlag) {
    engine::log(engine::LogPriority::Debug, "KEKontagentAdapter", "kont-> KEStartSessionJni");
    engine::JavaPart::callStaticVoid(kClass, "StartSession", "(Ljava/lang/String;I)V",
                                     {text(key), engine::JavaValue::integer(testFlag)});
}

void KEStopKontagentSessionJni(const char* key) {
    engine::JavaPart::callStaticVoid(kClass, "StopSession", "(Ljava/lang/String;)V", {text(key)});
}

void KELogEventJni(const char* key, const char* category, const char* subcategory, const char* thirdLevel,
                   const char* eventName, const char* level, const char* value, const char* extra) {
    // Eight String entries in the signature match the eight values, the key first.
    engine::JavaPart::callStaticVoid(
        kClass, "LogEvent",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
        "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        {text(key), text(category), text(subcategory), text(thirdLevel), text(eventName), text(level),
         text(value), text(extra)});
}

std::string KEGetSenderIdJni(const char* key) {
    return engine::JavaPart::callStaticText(kClass, "GetSenderId", "(Ljava/lang/String;)Ljava/lang/String;",
                                            {text(key)});
}

}  // namespace kestrane
