#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/java/JavaPart.h"

namespace desktop {

// The app's Java part on the desktop: a registry of C++ handlers that behave like the Java classes'
// static methods, looked up by class path, method name and JNI signature exactly as JNI would.
class DesktopJavaPart : public engine::JavaBackend {
public:
    using Handler = std::function<engine::JavaValue(const std::vector<engine::JavaValue>& arguments)>;

    // A handler replaces any earlier one for the same method.
    void registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                        Handler handler);
    // Makes every method of the class unfindable, as in an app built without the class; for the
    // failure paths of callers.
    void setClassMissing(const std::string& classPath, bool missing);
    bool hasMethod(const std::string& classPath, const std::string& method,
                   const std::string& signature) const;

    std::optional<engine::JavaValue> callStatic(const std::string& classPath, const std::string& method,
                                                const std::string& signature,
                                                const std::vector<engine::JavaValue>& arguments) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;
    std::map<Key, Handler> handlers_;
    std::set<std::string> missingClasses_;
};

// A desktop Java part with every class this program has, installed as the engine's Java part.
std::shared_ptr<DesktopJavaPart> installDesktopJavaPart();

}  // namespace desktop
