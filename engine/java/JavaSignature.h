#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaValue.h"

namespace engine {

// A JNI method signature such as "(Ljava/lang/String;Z)V", reduced to the kinds JavaValue carries.
struct JavaSignature {
    std::vector<JavaValue::Kind> arguments;
    JavaValue::Kind result = JavaValue::Kind::Void;

    // Empty when the text is not a signature or names a type JavaValue cannot carry.
    static std::optional<JavaSignature> parse(const std::string& signature);
    // Whether the values match the argument kinds one for one.
    bool accepts(const std::vector<JavaValue>& values) const;
};

}  // namespace engine
