#pragma once

#include <string>

namespace kestrane {

// The calls into the Java class "com/lumora/lmrjavalib/KEKontagentManager", each looked up by class,
// name and signature on every call; a missing method makes the call do nothing (the sender id is
// then empty).
void KEStartSessionJni(const char* key, int testFlag);
void KEStopKontagentSessionJni(const char* key);
void KELogEventJni(const char* key, const char* category, const char* subcategory, const char* thirdLevel,
                   const char* eventName, const char* level, const char* value, const char* extra);
std::string KEGetSenderIdJni(const char* key);

}  // namespace kestrane
