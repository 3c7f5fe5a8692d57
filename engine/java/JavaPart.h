#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaValue.h"

namespace engine {

// What answers the calls into the app's Java part: JNI on a device, the desktop stand-in elsewhere.
// Backends may be called from any thread.
class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    // The result of the static method, or nothing when its class or the method with exactly this
    // name and signature is missing. The arguments already match the signature.
    virtual std::optional<JavaValue> callStatic(const std::string& classPath, const std::string& method,
                                                const std::string& signature,
                                                const std::vector<JavaValue>& arguments) = 0;
};

// The seam through which the framework calls static methods of the app's Java part, by class path
// ("com/example/Name"), method name and JNI signature. A missing backend, class or method gives the
// result kind's default (nothing, false, 0, an empty text or array) and no log line, as a failed
// method lookup does on a device. Arguments that do not fit the signature are refused with a log
// line, since JNI would crash on them.
class JavaPart {
public:
    // Installs the backend and returns the one it replaces; null removes it.
    static std::shared_ptr<JavaBackend> setBackend(std::shared_ptr<JavaBackend> backend);
    static std::shared_ptr<JavaBackend> backend();

    // The method's result, or nothing when it could not be called.
    static std::optional<JavaValue> callStatic(const std::string& classPath, const std::string& method,
                                               const std::string& signature,
                                               const std::vector<JavaValue>& arguments = {});

    // Typed forms for the usual result kinds; each answers the default when the call fails.
    static void callStaticVoid(const std::string& classPath, const std::string& method,
                               const std::string& signature, const std::vector<JavaValue>& arguments = {});
    static bool callStaticBoolean(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::vector<JavaValue>& arguments = {});
    static std::int32_t callStaticInt(const std::string& classPath, const std::string& method,
                                      const std::string& signature,
                                      const std::vector<JavaValue>& arguments = {});
    static std::int64_t callStaticLong(const std::string& classPath, const std::string& method,
                                       const std::string& signature,
                                       const std::vector<JavaValue>& arguments = {});
    static double callStaticDouble(const std::string& classPath, const std::string& method,
                                   const std::string& signature,
                                   const std::vector<JavaValue>& arguments = {});
    static std::string callStaticText(const std::string& classPath, const std::string& method,
                                      const std::string& signature,
                                      const std::vector<JavaValue>& arguments = {});
    static std::vector<std::string> callStaticTextArray(const std::string& classPath,
                                                        const std::string& method,
                                                        const std::string& signature,
                                                        const std::vector<JavaValue>& arguments = {});
};

}  // namespace engine
