/*
 * Connects the game with a Java class for stored values, local notifications, vibration, downloads
 * and other device services, and also loads pictures and builds the version label. Outgoing calls
 * are static Java calls with a JNI signature. Incoming callbacks are static functions that may run
 * off the GL thread, so they mostly wrap their text in an engine string and post it as a
 * notification. The push registration id takes that path back into this class: OnRegistrationId
 * posts it, and the observer added by the constructor stores it in the user defaults.
 */
#include "studio/services/platform/MiscAdapter.h"

#include <exception>
#include <mutex>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/base/String.h"
#include "engine/files/FileUtils.h"
#include "engine/java/JavaArguments.h"
#include "engine/java/JavaNatives.h"
#include "engine/java/JavaPart.h"
#include "engine/platform/Log.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace lumora {
namespace {

using engine::JavaPart;
using engine::JavaValue;

constexpr const char* kClass = MiscAdapter::kJavaClass;
constexpr const char* kTag = "MiscAdapter";

JavaValue text(const std::string& value) {
    return JavaValue::text(value);
}

void call(const char* method) {
    JavaPart::callStaticVoid(kClass, method, "()V");
}

// A payload made off the GL thread: the notification holds the only reference.
void postText(const std::string& name, const std::string& value) {
    // The new string starts with one reference owned here. It is given up after posting, so this
    // function keeps nothing and the payload lives as long as the notification side holds it.
    auto* payload = new engine::String(value);
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, payload);
    payload->release();
}

// Makes one attempt and never returns null: a missing file, undecodable data or a failed texture
// creation ends in an empty texture. Exceptions pass through to GetImageFromPath, which decides
// about another try.
engine::Texture2D* loadImage(const std::string& path) {
    engine::Image image;
    const auto bytes = engine::FileUtils::readFile(path);
    // An unreadable file skips decoding and leaves the image empty, which the test further down
    // turns into an empty texture.
    if (bytes) {
        std::string error;
        if (!image.decode(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), &error)) {
            engine::log(engine::LogPriority::Error, kTag, "%s is not a readable picture (%s)", path.c_str(),
                        error.c_str());
        }
        // Colours are scaled by alpha before the texture is made: a red of 200 at alpha 128
        // becomes about 100. Code drawing the texture has to blend it as premultiplied.
        image.premultiplyAlpha();
    }
    engine::Texture2D* texture = image.empty() ? nullptr : engine::Texture2D::createWithImage(image);
    return texture != nullptr ? texture : new engine::Texture2D();
}

}  // namespace

// The order matters: the callbacks and the observer are in place before Init starts the Java side,
// so a registration id reported during Init is already received and stored. The callbacks are
// static and do not go through GetInstance, whose object is still being built at that point.
MiscAdapter::MiscAdapter() {
    RegisterNatives();
    LMRNotificationCenter::sharedNotificationCenter()->addObserver(this, &MiscAdapter::StoreRegistrationId,
                                                                   kRegistrationIdNotification);
    call("Init");
}

MiscAdapter* MiscAdapter::GetInstance() {
    static MiscAdapter* instance = new MiscAdapter();  // lives until the process ends
    return instance;
}

std::string MiscAdapter::GetFBAppID() const {
    return JavaPart::callStaticText(kClass, "GetFBAppID", "()Ljava/lang/String;");
}

// Creates a new label on each call, reads the screen offsets and asks Java for the version name; a
// version of "1.2" shows as "v1.2".
LMRBMFontLabel* MiscAdapter::GetVersionLabel() const {
    auto* label = new LMRBMFontLabel(kVersionFont, 20.0f, 0);
    const EngineUtils* settings = EngineUtils::GetInstance();
    const int offsetWidth = settings->getscreenWidthOffset();
    const int offsetHeight = settings->getscreenHeightOffset();
    engine::log(engine::LogPriority::Debug, kTag, "OffsetWidth : %d    OffsetHeight : %d", offsetWidth,
                offsetHeight);
    // The divisions are integer divisions and happen before the conversion to float. Offsets of 10
    // and 9 give 4 - 2 = 2 and 6 - 4 = 2, so the origin falls on whole units.
    label->SetOrigin({static_cast<float>(4 - offsetWidth / 4), static_cast<float>(6 - offsetHeight / 2)});
    label->SetText("v" + JavaPart::callStaticText(kClass, "GetVersionName", "()Ljava/lang/String;"));
    // White at one fifth opacity keeps the label faint over the screen.
    label->SetColor(1.0f, 1.0f, 1.0f, 0.2f);
    return label;
}

void MiscAdapter::VibrateDevice() const {
    JavaPart::callStaticVoid(kClass, "VibrateDevice", "(I)V", {JavaValue::integer(kVibrationMilliseconds)});
}

// Only a thrown exception leads to another attempt. A missing or undecodable file returns an empty
// texture from the first one, as loadImage reports those without throwing.
engine::Texture2D* MiscAdapter::GetImageFromPath(const std::string& path) const {
    for (int attempt = 1;; ++attempt) {
        try {
            return loadImage(path);
        } catch (const std::exception& failure) {
            engine::log(engine::LogPriority::Error, kTag, "loading %s failed: %s", path.c_str(),
                        failure.what());
            // Attempts count from 1, so equality here means exactly kImageLoadAttempts tries were
            // made. The loop has no condition of its own and ends only by a return, which requires
            // the constant to be at least 1.
            if (attempt == kImageLoadAttempts) {
                return new engine::Texture2D();
            }
        }
    }
}

void MiscAdapter::SetLocalNotificationForFreshInstallWithTimeRemaining(std::int32_t seconds,
                                                                       const std::string& message) const {
    JavaPart::callStaticVoid(kClass, "SetLocalNotificationForFreshInstallWithTimeRemaining",
                             "(ILjava/lang/String;)V", {JavaValue::integer(seconds), text(message)});
}

// The time is 64 bits wide here, J in the signature, while the fresh-install variant passes a
// 32-bit I. The value's type and the signature letter have to change together.
void MiscAdapter::SetLocalNotificationWithSpecificValuesWithTimeRemaining(std::int64_t seconds,
                                                                          const std::string& message,
                                                                          const std::string& key) const {
    JavaPart::callStaticVoid(kClass, "SetLocalNotificationWithSpecificValuesWithTimeRemaining",
                             "(JLjava/lang/String;Ljava/lang/String;)V",
                             {JavaValue::longInteger(seconds), text(message), text(key)});
}

// The Java method takes both dates before the message, unlike this function, and its name starts
// with a capital S. The value list follows the Java order.
void MiscAdapter::setLocalNotificationWithSpecificMessageswithStartDateAndEndDate(
    const std::string& message, std::int32_t start, std::int32_t end, const std::string& key) const {
    JavaPart::callStaticVoid(kClass, "SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate",
                             "(IILjava/lang/String;Ljava/lang/String;)V",
                             {JavaValue::integer(start), JavaValue::integer(end), text(message), text(key)});
}

// Here too the start goes to Java ahead of the message, although the message comes first in this
// function.
void MiscAdapter::setLocalNotificationWithSpecificMessagesFromStartDay(const std::string& message,
                                                                       std::int32_t start,
                                                                       const std::string& key) const {
    JavaPart::callStaticVoid(kClass, "SetLocalNotificationWithSpecificMessagesFromStartDay",
                             "(ILjava/lang/String;Ljava/lang/String;)V",
                             {JavaValue::integer(start), text(message), text(key)});
}

// Calls a different Java method from CancelAllLocalNotification below; this one's name begins with
// a small letter on the Java side as well, and method lookup is case-sensitive.
void MiscAdapter::clearAllLocalNotifications() const {
    call("clearAllLocalNotifications");
}

void MiscAdapter::CancelAllLocalNotification() {
    call("CancelAllLocalNotification");
}

void MiscAdapter::ShowSearch() {
    call("ShowSearch");
}

void MiscAdapter::HideSearch() {
    call("HideSearch");
}

// The Save and Get functions are static and make no use of the instance, so they work without
// GetInstance and its set-up. Each value type has its own Java method and signature letter: Z, I,
// J or String.
void MiscAdapter::SaveBoolean(const std::string& key, bool value) {
    JavaPart::callStaticVoid(kClass, "SaveBoolean", "(Ljava/lang/String;Z)V",
                             {text(key), JavaValue::boolean(value)});
}

void MiscAdapter::SaveInteger(const std::string& key, std::int32_t value) {
    JavaPart::callStaticVoid(kClass, "SaveInteger", "(Ljava/lang/String;I)V",
                             {text(key), JavaValue::integer(value)});
}

void MiscAdapter::SaveLong(const std::string& key, std::int64_t value) {
    JavaPart::callStaticVoid(kClass, "SaveLong", "(Ljava/lang/String;J)V",
                             {text(key), JavaValue::longInteger(value)});
}

void MiscAdapter::SaveString(const std::string& key, const std::string& value) {
    JavaPart::callStaticVoid(kClass, "SaveString", "(Ljava/lang/String;Ljava/lang/String;)V",
                             {text(key), text(value)});
}

// The fallback travels to Java as the second argument and is not applied on this side. The same
// holds for the other Get functions, so the choice between stored value and fallback is made in
// Java.
bool MiscAdapter::GetBoolean(const std::string& key, bool fallback) {
    return JavaPart::callStaticBoolean(kClass, "GetBoolean", "(Ljava/lang/String;Z)Z",
                                       {text(key), JavaValue::boolean(fallback)});
}

std::int32_t MiscAdapter::GetInteger(const std::string& key, std::int32_t fallback) {
    return JavaPart::callStaticInt(kClass, "GetInteger", "(Ljava/lang/String;I)I",
                                   {text(key), JavaValue::integer(fallback)});
}

std::int64_t MiscAdapter::GetLong(const std::string& key, std::int64_t fallback) {
    return JavaPart::callStaticLong(kClass, "GetLong", "(Ljava/lang/String;J)J",
                                    {text(key), JavaValue::longInteger(fallback)});
}

std::string MiscAdapter::GetString(const std::string& key, const std::string& fallback) {
    return JavaPart::callStaticText(kClass, "GetString",
                                    "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                                    {text(key), text(fallback)});
}

void MiscAdapter::ShowCrossPromo(const std::string& value) {
    JavaPart::callStaticVoid(kClass, "ShowCrossPromo", "(Ljava/lang/String;)V", {text(value)});
}

// The Java name starts with a small "i", unlike this one; it must stay so for the lookup to
// succeed.
bool MiscAdapter::IsMainThread() {
    return JavaPart::callStaticBoolean(kClass, "isMainThread", "()Z");
}

void MiscAdapter::SetLocalNotificationForHourlyBonus() {
    call("SetLocalNotificationForHourlyBonus");
}

void MiscAdapter::SetLocalNotificationForHourlyBonusWithTimeRemaining(std::int32_t seconds) {
    JavaPart::callStaticVoid(kClass, "SetLocalNotificationForHourlyBonusWithTimeRemaining", "(I)V",
                             {JavaValue::integer(seconds)});
}

// Both lists cross as Java String arrays, the addresses first and the names second. Since the two
// have the same type, a swap would not be noticed by the compiler.
void MiscAdapter::DownloadImages(const engine::Array* urls, const engine::Array* names) {
    JavaPart::callStaticVoid(
        kClass, "DownloadImages", "([Ljava/lang/String;[Ljava/lang/String;)V",
        {engine::JavaArguments::textArray(urls), engine::JavaArguments::textArray(names)});
}

void MiscAdapter::RemoveFile(const std::string& path) {
    JavaPart::callStaticVoid(kClass, "RemoveFile", "(Ljava/lang/String;)V", {text(path)});
}

// Only logs and posts; the actual storing happens in StoreRegistrationId once the notification is
// delivered.
void MiscAdapter::OnRegistrationId(const std::string& id) {
    engine::log(engine::LogPriority::Info, kTag, "native registration call");
    // The stored settings belong to the GL thread.
    postText(kRegistrationIdNotification, id);
}

// Receives the notification's payload. The cast yields null both for a missing payload and for an
// object that is not an engine string, and either leaves the stored id as it was.
void MiscAdapter::StoreRegistrationId(engine::Object* id) {
    const auto* text = dynamic_cast<const engine::String*>(id);
    if (text == nullptr) {
        return;
    }
    // The local variable hides the file's text() helper within this function. After setting the
    // value, synchronize is called at once instead of leaving the id to a later save.
    LMRUserDefaults* settings = LMRUserDefaults::standardUserDefaults();
    settings->setString(text->text(), kPushKey);
    settings->synchronize();
}

void MiscAdapter::OnCrossPromoReward() {
    // Called on the Java thread that delivered the reward, with that thread's environment.
    SaveBoolean("AddCrossPromoCoins", true);
    // The flag is saved before the notification goes out, so a listener that reads
    // "AddCrossPromoCoins" in response finds it set. The notification itself carries no payload.
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(kCrossPromoRewardNotification);
}

void MiscAdapter::OnIconImage(const std::string& path) {
    postText(kIconImageNotification, path);
}

// The Java side chooses the notification name, so this one callback can serve different listeners;
// a name changed in the game must change in Java too.
void MiscAdapter::OnHttpRequest(const std::string& notification, const std::string& value) {
    postText(notification, value);
}

void MiscAdapter::OnSupportText(const std::string& value) {
    postText(kSupportMailNotification, value);
}

// Gives the Java part callable versions of the static callbacks above. The once flag makes
// repeated calls harmless, so the constructor can call it without knowing whether it has already
// run.
void MiscAdapter::RegisterNatives() {
    static std::once_flag once;
    std::call_once(once, [] {
        using Arguments = std::vector<JavaValue>;
        // A missing argument becomes an empty text instead of a read past the end: with a single
        // argument, index 1 is not below the size 1 and yields "".
        const auto textAt = [](const Arguments& arguments, std::size_t i) {
            return i < arguments.size() ? arguments[i].asText() : std::string();
        };
        // The callbacks are kept after this function has returned, so they capture textAt by
        // value; a reference to the local helper would dangle by the time Java calls.
        engine::JavaNatives::registerNative(kClass, "nativeSaveRegistrationIDCallBack",
                                            [textAt](const Arguments& a) {
                                                OnRegistrationId(textAt(a, 0));
                                                return JavaValue();
                                            });
        engine::JavaNatives::registerNative(kClass, "nativeCrossPromoCallBack", [](const Arguments&) {
            OnCrossPromoReward();
            return JavaValue();
        });
        engine::JavaNatives::registerNative(kClass, "nativeIconImageCallBack", [textAt](const Arguments& a) {
            OnIconImage(textAt(a, 0));
            return JavaValue();
        });
        // Argument 0 is the notification name and argument 1 its text, in the order OnHttpRequest
        // expects.
        engine::JavaNatives::registerNative(kClass, "nativeHttpRequestCallBack",
                                            [textAt](const Arguments& a) {
                                                OnHttpRequest(textAt(a, 0), textAt(a, 1));
                                                return JavaValue();
                                            });
        engine::JavaNatives::registerNative(kClass, "nativeTextCallBack", [textAt](const Arguments& a) {
            OnSupportText(textAt(a, 0));
            return JavaValue();
        });
    });
}

}  // namespace lumora
