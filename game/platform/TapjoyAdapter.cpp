/*
 * Carries offer wall requests to static Java methods and brings the answers back as posted
 * notifications. GetInstance builds the adapter on first use, and its constructor registers the
 * two native callbacks, so answers by that route need an earlier GetInstance or RegisterNatives
 * call. ShowOffers and offerwallClosed work as a pair around observesClosing_, which says whether
 * the closing observer is in place.
 */
#include "game/platform/TapjoyAdapter.h"

#include <mutex>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/base/String.h"
#include "engine/java/JavaNatives.h"
#include "engine/java/JavaPart.h"

namespace oxb {
namespace {

using engine::JavaPart;
using engine::JavaValue;

constexpr const char* kClass = TapjoyAdapter::kJavaClass;

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

}  // namespace

TapjoyAdapter::TapjoyAdapter() {
    RegisterNatives();
}

TapjoyAdapter* TapjoyAdapter::GetInstance() {
    static TapjoyAdapter* instance = new TapjoyAdapter();  // lives until the process ends
    return instance;
}

void TapjoyAdapter::ShowOffers() {
    JavaPart::callStaticVoid(kClass, "LaunchOfferWall", "()V");
    // A second opening before the first closing has been delivered keeps the observer already
    // there, so offerwallClosed is not registered twice.
    if (!observesClosing_) {
        centre()->addObserver(this, &TapjoyAdapter::offerwallClosed, kViewClosedNotification);
        observesClosing_ = true;
    }
}

void TapjoyAdapter::offerwallClosed(engine::Object*) {
    // Undoes the registration of ShowOffers together with its flag; if only one of them changed,
    // the next opening would add a duplicate observer or none.
    centre()->removeObserver(this, kViewClosedNotification);
    observesClosing_ = false;
}

void TapjoyAdapter::getTapPoints() {
    JavaPart::callStaticVoid(kClass, "GetTapPoints", "()V");
}

void TapjoyAdapter::getTapPointsResponse(engine::Object*) {}

void TapjoyAdapter::spendTapPoints(std::int32_t points) {
    // The signature has to agree with the argument list: "(I)V" takes one int and returns nothing.
    JavaPart::callStaticVoid(kClass, "SpendTapPoints", "(I)V", {JavaValue::integer(points)});
}

void TapjoyAdapter::awardTapPoints(std::int32_t points) {
    JavaPart::callStaticVoid(kClass, "AwardTapPoints", "(I)V", {JavaValue::integer(points)});
}

void TapjoyAdapter::ShowFullScreenAd() {
    JavaPart::callStaticVoid(kClass, "ShowFullScreenAd", "()V");
}

void TapjoyAdapter::OnEarnedTapPoints(const std::string& points) {
    // Off the GL thread: the notification holds the only reference.
    auto* payload = new engine::String(points);
    centre()->postNotification(kResponseNotification, payload);
    payload->release();
}

void TapjoyAdapter::OnViewClosed() {
    centre()->postNotification(kViewClosedNotification);
}

void TapjoyAdapter::RegisterNatives() {
    // RegisterNatives is public as well as called by the constructor; the flag keeps repeated or
    // concurrent calls from registering again.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::JavaNatives::registerNative(
            kClass, "nativeEarnedTapPointsCallBack", [](const std::vector<JavaValue>& arguments) {
                // A call without arguments is passed on as empty text, since arguments[0] would
                // not exist.
                OnEarnedTapPoints(arguments.empty() ? std::string() : arguments[0].asText());
                return JavaValue();
            });
        // The unusual capitals are part of the name: the exported JNI function in
        // TapjoyManagerJni.cpp ends with the same spelling.
        engine::JavaNatives::registerNative(kClass, "nativeTJViewClosedCallBAck",
                                            [](const std::vector<JavaValue>&) {
                                                OnViewClosed();
                                                return JavaValue();
                                            });
    });
}

}  // namespace oxb
