#pragma once

#include <string>

namespace kestrane {

// Names of the social-network adapter's notifications.
class KEFacebookEvents {
public:
    KEFacebookEvents() = delete;

    static const std::string& FBSessionLoginSuccess();
    static const std::string& FBSessionLoginFail();
};

}  // namespace kestrane
