#include "studio/services/platform/KEGenericUtils.h"

#include "engine/java/JavaPart.h"

namespace kestrane {

KEGenericUtils* KEGenericUtils::GetInstance() {
    static KEGenericUtils instance;
    return &instance;
}

bool KEGenericUtils::IsConnectedToNetwork() const {
    return engine::JavaPart::callStaticBoolean(kJavaClass, "IsConnectedToNetwork", "()Z");
}

void KEGenericUtils::OpenURL(const std::string& url) const {
    engine::JavaPart::callStaticVoid(kJavaClass, "OpenURL", "(Ljava/lang/String;)V", {engine::JavaValue::text(url)});
}

std::string KEGenericUtils::GetPlatform() const {
    ++platformQueries_;
    return platform_;
}

void KEGenericUtils::ShowLoader() {
    ++loaderCount_;
}

void KEGenericUtils::HideLoader() {
    // More hides than shows must not leave the next show unseen.
    if (loaderCount_ > 0) {
        --loaderCount_;
    }
}

void KEGenericUtils::Reset() {
    *this = KEGenericUtils();
}

}  // namespace kestrane
