#pragma once

#include <string>

namespace kestrane {

// The device utilities. Some answer with facts set by the host (or a test) until the platform
// bridge asks the app's Java part for them (the host keeps a vendor id of its own in the documents
// folder, so a second start is the same device); the others already call its utility class.
class KEGenericUtils {
public:
    static constexpr const char* kJavaClass = "com/lumora/lmrjavalib/KEGenericUtils";

    static KEGenericUtils* GetInstance();

    // Whether the device has a network connection; false when the Java part cannot be asked.
    bool IsConnectedToNetwork() const;
    // Opens a link outside the game.
    void OpenURL(const std::string& url) const;
    // Shows a page in the Java part's in-app web view.
    void ShowWebView(const std::string& url) const;

    // Asked of the Java part; empty when it cannot be asked.
    std::string GetGameVersion() const;
    std::string GetDeviceModel() const;

    // True keeps the screen awake, false lets it sleep again.
    void SetAutomaticSleepModeDisable(bool disable) const;
    // The native alerts; the texts pass unchanged.
    void ShowNativeForceUpdateAlert(const std::string& title, const std::string& message,
                                    const std::string& button, const std::string& url) const;
    void ShowNativeMaintenanceModeAlert(const std::string& title, const std::string& message) const;
    void ShowAlert(const std::string& title, const std::string& message) const;
    void HideAlert() const;
    void ShowQuitAlert() const;
    // Opens the support-ticket page of the player: the support site's "open.php" with the app id
    // and store, the user id, the game version and the base64 user agent as its query.
    void ShowSupportTicket(const std::string& userId) const;
    std::string SupportTicketAddress(const std::string& userId) const;
    // The support site's scheme and host, ending in "/".
    const std::string& GetSupportSite() const { return supportSite_; }
    void SetSupportSite(const std::string& site) { supportSite_ = site; }

    // The store platform's name.
    std::string GetPlatform() const;
    void SetPlatform(const std::string& platform) { platform_ = platform; }
    // The operating-system name.
    std::string GetOS() const { return os_; }
    void SetOS(const std::string& os) { os_ = os; }

    std::string GetIdentifierForVendor() const { return vendorId_; }
    void SetIdentifierForVendor(const std::string& id) { vendorId_ = id; }
    std::string GetAdvertisingIdentifier() const { return advertisingId_; }
    void SetAdvertisingIdentifier(const std::string& id) { advertisingId_ = id; }
    // Empty when the device has no push registration.
    std::string GetPushNotificationRegistrationID() const { return pushRegistrationId_; }
    void SetPushNotificationRegistrationID(const std::string& id) { pushRegistrationId_ = id; }
    std::string GetVersionName() const { return versionName_; }
    void SetVersionName(const std::string& name) { versionName_ = name; }
    // The social-network app id.
    std::string getFacebookAppID() const { return socialAppId_; }
    void SetFacebookAppID(const std::string& id) { socialAppId_ = id; }

    // The native loading indicator, shown while at least one request for it is outstanding.
    void ShowLoader();
    void HideLoader();
    int loaderCount() const { return loaderCount_; }
    bool isLoaderShown() const { return loaderCount_ > 0; }

    int platformQueries() const { return platformQueries_; }
    // Back to the answers at creation. For tests.
    void Reset();

private:
    KEGenericUtils() = default;

    std::string platform_ = "android";
    std::string os_ = "android";
    std::string vendorId_;
    std::string advertisingId_;
    std::string pushRegistrationId_;
    std::string versionName_;
    std::string socialAppId_;
    std::string supportSite_ = "https://support.glimmerhall.example/";
    int loaderCount_ = 0;
    mutable int platformQueries_ = 0;
};

}  // namespace kestrane
