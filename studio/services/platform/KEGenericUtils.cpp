#include "studio/services/platform/KEGenericUtils.h"

#include <cstdint>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "engine/java/JavaPart.h"

namespace kestrane {
namespace {

constexpr const char* kText = "Ljava/lang/String;";

engine::JavaValue text(const std::string& value) {
    return engine::JavaValue::text(value);
}

// RFC 4648 with "=" padding.
std::string base64(const std::string& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (left > 1) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (left > 2) group |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += left > 1 ? alphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? alphabet[group & 63] : '=';
    }
    return out;
}

}  // namespace

KEGenericUtils* KEGenericUtils::GetInstance() {
    static KEGenericUtils instance;
    return &instance;
}

bool KEGenericUtils::IsConnectedToNetwork() const {
    return engine::JavaPart::callStaticBoolean(kJavaClass, "IsConnectedToNetwork", "()Z");
}

void KEGenericUtils::OpenURL(const std::string& url) const {
    engine::JavaPart::callStaticVoid(kJavaClass, "OpenURL", "(Ljava/lang/String;)V", {text(url)});
}

void KEGenericUtils::ShowWebView(const std::string& url) const {
    engine::JavaPart::callStaticVoid(kJavaClass, "ShowWebView", "(Ljava/lang/String;)V", {text(url)});
}

std::string KEGenericUtils::GetGameVersion() const {
    return engine::JavaPart::callStaticText(kJavaClass, "GetGameVersion", "()Ljava/lang/String;");
}

std::string KEGenericUtils::GetDeviceModel() const {
    return engine::JavaPart::callStaticText(kJavaClass, "GetDeviceModel", "()Ljava/lang/String;");
}

void KEGenericUtils::SetAutomaticSleepModeDisable(bool disable) const {
    engine::JavaPart::callStaticVoid(kJavaClass, "SetAutomaticSleepModeDisable", "(Z)V",
                                     {engine::JavaValue::boolean(disable)});
}

void KEGenericUtils::ShowNativeForceUpdateAlert(const std::string& title, const std::string& message,
                                                const std::string& button, const std::string& url) const {
    engine::JavaPart::callStaticVoid(kJavaClass, "ShowNativeForceUpdateAlert",
                                     std::string("(") + kText + kText + kText + kText + ")V",
                                     {text(title), text(message), text(button), text(url)});
}

void KEGenericUtils::ShowNativeMaintenanceModeAlert(const std::string& title, const std::string& message) const {
    ShowAlert(title, message);
}

void KEGenericUtils::ShowAlert(const std::string& title, const std::string& message) const {
    engine::JavaPart::callStaticVoid(kJavaClass, "ShowAlert", std::string("(") + kText + kText + ")V",
                                     {text(title), text(message)});
}

void KEGenericUtils::HideAlert() const {
    engine::JavaPart::callStaticVoid(kJavaClass, "HideAlertView", "()V");
}

void KEGenericUtils::ShowQuitAlert() const {
    engine::JavaPart::callStaticVoid(kJavaClass, "ShowQuitAlert", "()V");
}

std::string KEGenericUtils::SupportTicketAddress(const std::string& userId) const {
    // Values go in as they are: the page takes them unescaped.
    return supportSite_ + "open.php?appid=" + getFacebookAppID() + "_" + GetPlatform() + "&uid=" + userId +
           "&ver=" + GetGameVersion() + "&info=" + base64(lumora::LMRFileSaverAdapter::GetUserAgent());
}

void KEGenericUtils::ShowSupportTicket(const std::string& userId) const {
    engine::JavaPart::callStaticVoid(kJavaClass, "ShowSupportTicket", "(Ljava/lang/String;)V",
                                     {text(SupportTicketAddress(userId))});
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
