/*
 * Forwards questions about the device and requests for native screens to static methods of one
 * Java class, naming each by its method name and JNI signature. Most answers are fetched anew on
 * each call. Two are kept: the social app id, read by the constructor, and the store code, held
 * outside the object after its first use. The loader calls share a counter that decides which of
 * them reach Java, and the support ticket combines several of the answers into one address.
 */
#include "studio/services/platform/KEGenericUtils.h"

#include <cstdint>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/base/Base64.h"
#include "engine/java/JavaPart.h"

namespace lumora {
namespace {

constexpr const char* kClass = KEGenericUtils::kJavaClass;
// A JNI signature lists the parameters in brackets and then the result: this one takes nothing and
// returns a String, the next takes one String and returns nothing. It has to match the Java method
// exactly for the method to be found.
constexpr const char* kTextResult = "()Ljava/lang/String;";
constexpr const char* kOneText = "(Ljava/lang/String;)V";

// Process-wide, as the store never changes while the app runs.
std::int32_t applicationPlatform = KEGenericUtils::kPlatformUnknown;

engine::JavaValue text(const std::string& value) {
    return engine::JavaValue::text(value);
}

std::string askText(const char* method) {
    return engine::JavaPart::callStaticText(kClass, method, kTextResult);
}

void call(const char* method) {
    engine::JavaPart::callStaticVoid(kClass, method, "()V");
}

}  // namespace

KEGenericUtils::KEGenericUtils() : socialAppId_(askText("GetFacebookAppID")) {}

// The function-local static makes the first call build the object, which already calls into Java,
// so the Java part must be ready by then.
KEGenericUtils* KEGenericUtils::GetInstance() {
    static KEGenericUtils* instance = new KEGenericUtils();  // lives until the process ends
    return instance;
}

std::string KEGenericUtils::GetGameVersion() const {
    return askText("GetGameVersion");
}

std::string KEGenericUtils::GetPlatform() const {
    return askText("GetPlatform");
}

std::string KEGenericUtils::GetDeviceModel() const {
    return askText("GetDeviceModel");
}

std::int32_t KEGenericUtils::GetApplicationPlatform() const {
    // The unknown code marks "not asked yet". A store text other than "amazon", an empty one
    // included, gives 1003, and that answer then stays until Reset.
    if (applicationPlatform == kPlatformUnknown) {
        applicationPlatform = GetPlatform() == "amazon" ? kPlatformAmazon : kPlatformGooglePlay;
    }
    return applicationPlatform;
}

std::string KEGenericUtils::GetIdentifierForVendor() const {
    return askText("GetDeviceIdentifier");
}

std::string KEGenericUtils::GetAdvertisingIdentifier() const {
    return askText("GetAdvertisingIdentifier");
}

bool KEGenericUtils::IsConnectedToNetwork() const {
    // The connectivity poll asks every few frames: its names are made once, not on each ask.
    static const std::string className = kClass;
    static const std::string method = "IsConnectedToNetwork";
    static const std::string signature = "()Z";
    return engine::JavaPart::callStaticBoolean(className, method, signature);
}

void KEGenericUtils::SetAutomaticSleepModeDisable(bool disable) const {
    engine::JavaPart::callStaticVoid(kClass, "SetAutomaticSleepModeDisable", "(Z)V",
                                     {engine::JavaValue::boolean(disable)});
}

void KEGenericUtils::ShowNativeForceUpdateAlert(const std::string& title, const std::string& message,
                                                const std::string& button, const std::string& url) const {
    engine::JavaPart::callStaticVoid(
        kClass, "ShowNativeForceUpdateAlert",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        {text(title), text(message), text(button), text(url)});
}

void KEGenericUtils::ShowNativeMaintenanceModeAlert(const std::string& title,
                                                    const std::string& message) const {
    // Shares the Java method of the ordinary alert, so a change to ShowAlert changes this message
    // as well.
    ShowAlert(title, message);
}

void KEGenericUtils::ShowAlert(const std::string& title, const std::string& message) const {
    engine::JavaPart::callStaticVoid(kClass, "ShowAlert", "(Ljava/lang/String;Ljava/lang/String;)V",
                                     {text(title), text(message)});
}

void KEGenericUtils::HideAlert() const {
    call("HideAlertView");
}

void KEGenericUtils::ShowWebView(const std::string& url) const {
    engine::JavaPart::callStaticVoid(kClass, "ShowWebView", kOneText, {text(url)});
}

std::string KEGenericUtils::SupportTicketAddress(const std::string& userId) const {
    const std::string store = GetPlatform();
    const std::string version = GetGameVersion();
    const std::string agent = LMRFileSaverAdapter::GetUserAgent();
    // The id and store are joined before encoding and form one value. The agent is turned into
    // base64 first and percent-encoded second; the reader has to undo the steps in the opposite
    // order. With the user id "a&b" the query holds "uid=a%26b", so the "&" does not start a new
    // parameter.
    return ServerAddresses::supportSite() +
           "open.php?appid=" + LMRString::percentEncoded(getFacebookAppID() + "_" + store) +
           "&uid=" + LMRString::percentEncoded(userId) + "&ver=" + LMRString::percentEncoded(version) +
           "&info=" + LMRString::percentEncoded(engine::base64Encode(agent));
}

void KEGenericUtils::ShowSupportTicket(const std::string& userId) const {
    engine::JavaPart::callStaticVoid(kClass, "ShowSupportTicket", kOneText,
                                     {text(SupportTicketAddress(userId))});
}

void KEGenericUtils::OpenURL(const std::string& url) const {
    engine::JavaPart::callStaticVoid(kClass, "OpenURL", kOneText, {text(url)});
}

void KEGenericUtils::ShowLoader() {
    // The old count is tested, so only the step from 0 to 1 calls Java. Show, show, hide, hide
    // takes the count through 1, 2, 1, 0 and calls Java on the first and last step.
    if (loaderCount_++ == 0) {
        call("ShowLoader");
    }
}

void KEGenericUtils::HideLoader() {
    // A hide at count 0 gives -1, makes no Java call and is set back to 0 below. Left at -1, the
    // next show would find a count other than 0 and display nothing.
    --loaderCount_;
    if (loaderCount_ == 0) {
        call("HideLoader");
    } else if (loaderCount_ < 0) {
        loaderCount_ = 0;  // more hides than shows must not leave the next show unseen
    }
}

std::string KEGenericUtils::GetVersionName() const {
    return askText("GetVersionName");
}

void KEGenericUtils::ShowQuitAlert() const {
    call("ShowQuitAlert");
}

void KEGenericUtils::QuitGame() const {
    call("QuitGame");
}

std::string KEGenericUtils::GetPushNotificationRegistrationID() const {
    return askText("GetPushRegistrationID");
}

std::string KEGenericUtils::GetDeviceDetails() const {
    return askText("GetDeviceDetails");
}

bool KEGenericUtils::IsAppInstalled(const std::string& name) const {
    return engine::JavaPart::callStaticBoolean(kClass, "IsAppInstalled", "(Ljava/lang/String;)Z",
                                               {text(name)});
}

// Only the values on this side are renewed: the count is cleared without a HideLoader call to
// Java, and the store is asked again at the next GetApplicationPlatform.
void KEGenericUtils::Reset() {
    socialAppId_ = askText("GetFacebookAppID");
    loaderCount_ = 0;
    applicationPlatform = kPlatformUnknown;
}

}  // namespace lumora
