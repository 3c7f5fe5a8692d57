#include "app/desktop/DesktopJavaPart.h"

#include "app/desktop/DesktopFileSaver.h"

namespace desktop {

void DesktopJavaPart::registerMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[Key(classPath, method, signature)] = std::move(handler);
}

void DesktopJavaPart::setClassMissing(const std::string& classPath, bool missing) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (missing) {
        missingClasses_.insert(classPath);
    } else {
        missingClasses_.erase(classPath);
    }
}

bool DesktopJavaPart::hasMethod(const std::string& classPath, const std::string& method,
                                const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return missingClasses_.count(classPath) == 0 && handlers_.count(Key(classPath, method, signature)) != 0;
}

std::optional<engine::JavaValue> DesktopJavaPart::callStatic(
    const std::string& classPath, const std::string& method, const std::string& signature,
    const std::vector<engine::JavaValue>& arguments) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (missingClasses_.count(classPath) != 0) {
            return std::nullopt;
        }
        const auto found = handlers_.find(Key(classPath, method, signature));
        if (found == handlers_.end()) {
            return std::nullopt;
        }
        handler = found->second;
    }
    // Handlers run unlocked: a download may take seconds and other threads call meanwhile.
    return handler(arguments);
}

std::shared_ptr<DesktopJavaPart> installDesktopJavaPart() {
    auto javaPart = std::make_shared<DesktopJavaPart>();
    registerFileSaver(*javaPart);
    engine::JavaPart::setBackend(javaPart);
    return javaPart;
}

}  // namespace desktop
