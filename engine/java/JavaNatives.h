#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaValue.h"

namespace engine {

// The native methods of the app's Java classes, for a Java part that is not a JVM: on a device the
// JVM finds the exported "Java_..." functions by name, on the desktop the stand-in classes call the
// same plain functions through this registry. An adapter registers its class's natives before its
// first bridge call, as loading the library would. Any thread.
class JavaNatives {
public:
    using Native = std::function<JavaValue(const std::vector<JavaValue>& arguments)>;

    JavaNatives() = delete;

    // A later registration of the same method replaces the earlier one.
    static void registerNative(const std::string& classPath, const std::string& method, Native native);
    // The native's result; nothing, with a log line, when it is not registered (the JVM would throw
    // UnsatisfiedLinkError).
    static std::optional<JavaValue> call(const std::string& classPath, const std::string& method,
                                         const std::vector<JavaValue>& arguments = {});
    static bool isRegistered(const std::string& classPath, const std::string& method);
};

}  // namespace engine
