#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace lumora {

// The device's facts and small native services, each one call of a static method of the app's Java
// utility class; a method that cannot be found answers an empty text or false and does nothing.
// Three operations hold logic of their own: the support-ticket address, the loader counter and the
// store code. GL thread.
class KEGenericUtils : public engine::Object {
public:
    static constexpr const char* kJavaClass = "com/lumora/lmrjavalib/KEGenericUtils";
    // Store codes of GetApplicationPlatform.
    static constexpr std::int32_t kPlatformUnknown = 1001;
    static constexpr std::int32_t kPlatformGooglePlay = 1003;
    static constexpr std::int32_t kPlatformAmazon = 1004;

    // The first call asks the Java part for the social-network app id, kept for the process.
    static KEGenericUtils* GetInstance();

    virtual std::string getFacebookAppID() const { return socialAppId_; }

    std::string GetGameVersion() const;
    // The store's name ("amazon" for the Amazon build).
    std::string GetPlatform() const;
    // Always "android", without asking the Java part.
    std::string GetOS() const { return "android"; }
    std::string GetDeviceModel() const;
    // 1004 for the Amazon store, 1003 for any other; the store name is asked once per process.
    std::int32_t GetApplicationPlatform() const;
    std::string GetIdentifierForVendor() const;
    std::string GetAdvertisingIdentifier() const;
    bool IsConnectedToNetwork() const;
    // True keeps the screen awake, false lets it sleep again.
    void SetAutomaticSleepModeDisable(bool disable) const;
    // The texts pass unchanged and in this order.
    void ShowNativeForceUpdateAlert(const std::string& title, const std::string& message,
                                    const std::string& button, const std::string& url) const;
    void ShowNativeMaintenanceModeAlert(const std::string& title, const std::string& message) const;
    void ShowAlert(const std::string& title, const std::string& message) const;
    void HideAlert() const;
    void ShowWebView(const std::string& url) const;
    // Opens the support-ticket page (SupportTicketAddress) of the player.
    void ShowSupportTicket(const std::string& userId) const;
    // The support site's "open.php" with the app id and store, the user id, the game version and the
    // base64 user agent as its query, each value percent-encoded so that base64's "+", "/" and "="
    // and an "&" in an id arrive as sent.
    std::string SupportTicketAddress(const std::string& userId) const;
    void OpenURL(const std::string& url) const;
    // The modal loading indicator: shown by the first of nested requests, hidden by the hide that
    // matches the last; surplus hides are absorbed.
    void ShowLoader();
    void HideLoader();
    std::string GetVersionName() const;
    void ShowQuitAlert() const;
    void QuitGame() const;
    std::string GetPushNotificationRegistrationID() const;
    std::string GetDeviceDetails() const;
    bool IsAppInstalled(const std::string& name) const;

    int loaderCount() const { return loaderCount_; }
    // The state of a new process: the app id asked again, the loader and store code unknown. Tests.
    void Reset();

private:
    KEGenericUtils();

    std::string socialAppId_;
    std::int32_t loaderCount_ = 0;
};

}  // namespace lumora

namespace kestrane {
using lumora::KEGenericUtils;
}  // namespace kestrane
