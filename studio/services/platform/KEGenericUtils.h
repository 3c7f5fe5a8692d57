#pragma once

#include <string>

namespace kestrane {

// The device utilities. For now they answer with facts set by the host (or a test) instead of
// asking the app's Java part, which comes with the platform bridge.
class KEGenericUtils {
public:
    static KEGenericUtils* GetInstance();

    // The store platform's name.
    std::string GetPlatform() const;
    void SetPlatform(const std::string& platform) { platform_ = platform; }
    // The operating-system name.
    std::string GetOS() const { return os_; }
    void SetOS(const std::string& os) { os_ = os; }

    int platformQueries() const { return platformQueries_; }
    // Back to the answers at creation. For tests.
    void Reset();

private:
    KEGenericUtils() = default;

    std::string platform_ = "android";
    std::string os_ = "android";
    mutable int platformQueries_ = 0;
};

}  // namespace kestrane
