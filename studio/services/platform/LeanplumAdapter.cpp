/*
 * Turns each request about the remote variables into one static Java call and carries loaded
 * content back as a notification. LoadData and ForceReload first make sure the callback is
 * registered; the content then enters through OnContentLoaded, from the registered callback or
 * from the exported JNI function. No variable is cached here, so a getter returns what the Java
 * side answers at that moment.
 */
#include "studio/services/platform/LeanplumAdapter.h"

#include <mutex>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/base/String.h"
#include "engine/java/JavaNatives.h"
#include "engine/java/JavaPart.h"

namespace lumora {
namespace {

using engine::JavaPart;
using engine::JavaValue;

constexpr const char* kClass = LeanplumAdapter::kJavaClass;

std::string askText(const char* method) {
    return JavaPart::callStaticText(kClass, method, "()Ljava/lang/String;");
}

}  // namespace

void LeanplumAdapter::Initialize(bool flag, const std::string& appId, const std::string& firstKey,
                                 const std::string& secondKey) {
    // The signature's Z and three Strings follow the order of the value list. The two keys have
    // the same type, so only their position tells them apart.
    JavaPart::callStaticVoid(kClass, "Initialize",
                             "(ZLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                             {JavaValue::boolean(flag), JavaValue::text(appId), JavaValue::text(firstKey),
                              JavaValue::text(secondKey)});
}

void LeanplumAdapter::LoadData() {
    // Registration comes before the call so that content reported during LoadData itself already
    // finds its callback.
    RegisterNatives();
    JavaPart::callStaticVoid(kClass, "LoadData", "()V");
}

void LeanplumAdapter::ForceReload() {
    RegisterNatives();
    JavaPart::callStaticVoid(kClass, "ForceReload", "()V");
}

void LeanplumAdapter::SetUserID(const std::string& id) {
    JavaPart::callStaticVoid(kClass, "SetUserID", "(Ljava/lang/String;)V", {JavaValue::text(id)});
}

std::string LeanplumAdapter::GetIAPProducts() {
    return askText("GetIAPProducts");
}

void LeanplumAdapter::TrackPurchase(const std::string& product, float amount) {
    // F is a 32-bit float, which holds about seven digits: an amount of 4.99 crosses as roughly
    // 4.9899998.
    JavaPart::callStaticVoid(kClass, "TrackPurchase", "(Ljava/lang/String;F)V",
                             {JavaValue::text(product), JavaValue::floating(amount)});
}

void LeanplumAdapter::TrackEvent(const std::string& name) {
    JavaPart::callStaticVoid(kClass, "TrackEvent", "(Ljava/lang/String;)V", {JavaValue::text(name)});
}

std::string LeanplumAdapter::GetResourceFolderName() {
    return askText("GetResourceFolderName");
}

std::string LeanplumAdapter::GetLTEMValues() {
    return askText("GetLTEMValues");
}

std::string LeanplumAdapter::GetNPSValues() {
    return askText("GetNPSValues");
}

std::string LeanplumAdapter::GetDDValues() {
    return askText("GetDDValues");
}

std::string LeanplumAdapter::GetOOCValues() {
    return askText("GetOOCValues");
}

std::string LeanplumAdapter::GetLOCValues() {
    return askText("GetLOCValues");
}

std::string LeanplumAdapter::GetOfferButtonValues() {
    return askText("GetOfferButtonValues");
}

bool LeanplumAdapter::IsDailyDealActive() {
    return JavaPart::callStaticBoolean(kClass, "IsDailyDealActive", "()Z");
}

bool LeanplumAdapter::IsGiftingActive() {
    return JavaPart::callStaticBoolean(kClass, "IsGiftingActive", "()Z");
}

std::string LeanplumAdapter::GetDailyDealButtonText() {
    return askText("GetDailyDealButtonText");
}

void LeanplumAdapter::OnContentLoaded(const std::string& content) {
    // Off the GL thread: the notification holds the only reference.
    auto* payload = new engine::String(content);
    // The payload is released only after posting, so it stays alive while the notification is
    // handed over; the release gives up the reference that new created.
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(kContentLoadedNotification, payload);
    payload->release();
}

void LeanplumAdapter::RegisterNatives() {
    static std::once_flag once;
    // LoadData and ForceReload both come through here, repeatedly; the once flag keeps it to one
    // registration even when threads race.
    std::call_once(once, [] {
        engine::JavaNatives::registerNative(
            kClass, "nativeContentLoadedCallBack", [](const std::vector<JavaValue>& arguments) {
                // A call without arguments is treated as empty content and still posts the
                // notification. The empty JavaValue stands for a void result.
                OnContentLoaded(arguments.empty() ? std::string() : arguments[0].asText());
                return JavaValue();
            });
    });
}

}  // namespace lumora
