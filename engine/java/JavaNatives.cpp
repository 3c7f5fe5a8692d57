/*
 * Keeps one process-wide map from class path and method name to a callable, guarded by one mutex.
 * A call copies the callable out under the lock and runs it afterwards, so registering, asking and
 * calling can overlap on several threads.
 */
#include "engine/java/JavaNatives.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, JavaNatives::Native> natives;
};

Registry& registry() {
    static Registry* shared = new Registry();  // callbacks may run while the process ends
    return *shared;
}

}  // namespace

void JavaNatives::registerNative(const std::string& classPath, const std::string& method, Native native) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().natives[{classPath, method}] = std::move(native);
}

std::optional<JavaValue> JavaNatives::call(const std::string& classPath, const std::string& method,
                                           const std::vector<JavaValue>& arguments) {
    // Copied rather than used in place: the native runs unlocked, so it may itself register or
    // call natives, and a replacement made meanwhile does not destroy the function being run.
    Native native;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        const auto found = registry().natives.find({classPath, method});
        if (found != registry().natives.end()) {
            native = found->second;
        }
    }
    // Empty when nothing was found; invoking an empty std::function would throw.
    if (!native) {
        log(LogPriority::Error, "JavaNatives", "no native %s.%s", classPath.c_str(), method.c_str());
        return std::nullopt;
    }
    return native(arguments);
}

bool JavaNatives::isRegistered(const std::string& classPath, const std::string& method) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    return registry().natives.count({classPath, method}) != 0;
}

}  // namespace engine
