/*
 * Holds the readings that return references, and the JNI spelling of each kind. The spellings
 * appear in log lines and are also matched against the end of signatures by the JNI backend, so
 * they must stay exact.
 */
#include "engine/java/JavaValue.h"

namespace engine {

const std::string& JavaValue::asText() const {
    // A reference is returned, so the fallback must outlive the call; it is shared and not
    // destroyed.
    static const std::string* const empty = new std::string();
    const std::string* value = std::get_if<std::string>(&value_);
    return value ? *value : *empty;
}

const std::vector<std::string>& JavaValue::asTextArray() const {
    static const std::vector<std::string>* const empty = new std::vector<std::string>();
    const std::vector<std::string>* value = std::get_if<std::vector<std::string>>(&value_);
    return value ? *value : *empty;
}

const char* jniTypeName(JavaValue::Kind kind) {
    switch (kind) {
        case JavaValue::Kind::Void:
            return "V";
        case JavaValue::Kind::Boolean:
            return "Z";
        case JavaValue::Kind::Int:
            return "I";
        case JavaValue::Kind::Long:
            return "J";
        case JavaValue::Kind::Float:
            return "F";
        case JavaValue::Kind::Double:
            return "D";
        case JavaValue::Kind::Text:
            return "Ljava/lang/String;";
        case JavaValue::Kind::TextArray:
            return "[Ljava/lang/String;";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

}  // namespace engine
