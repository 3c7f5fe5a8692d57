/*
 * Works out from the availability type and the clock whether an offer is live, announces it
 * through the notification center and arms a timer for what comes next. InitWithDictionary has to
 * run before InitAndEnable, which stores the event id that later posts look up. The start and the
 * end of an offer share one timer slot, so arming one replaces the other. Offers with a duration
 * are timed in device seconds through endTime_, those with a window in local seconds through
 * startTime and endTime.
 */
#include "studio/services/events/InAppOfferVO.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRDate.h"
#include "engine/platform/Clock.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/events/LTEventManagerEvents.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"

namespace kestrane {

InAppOfferVO::~InAppOfferVO() {
    setOfferTimer(nullptr);
    for (int tier = 0; tier < kTiers; ++tier) setTierData(tier, nullptr);
}

void InAppOfferVO::SetVOVariables() {
    SetVOVariable(cartResourceName, "cartResourceName", false);
    SetVOVariable(flashSaleResourceName, "flashSaleResourceName", false);
    SetVOVariable(npsResourceName, "npsResourceName", false);
    SetVOVariable(crossPromoResource, "crossPromoResource", false);
    SetVOVariable(gameUrl, "gameUrl", false);
    SetVOVariable(saleButtonName, "saleButtonName", false);
    SetVOVariable(flashSaleType, "flashSaleType", false);
    SetVOVariable(saleButtonTexture, "saleButtonTexture", false);
    SetVOVariable(npsPriceValue, "npsPriceValue", false);
    SetVOVariable(npsPackName, "npsPackName", false);
    SetVOVariable(npsCoinValue, "npsCoinValue", false);
    SetVOVariable(npsTokenValue, "npsTokenValue", false);
    SetVOVariable(offerType, "offerType", false);
    SetVOVariable(purchaseCartType, "purchaseCartType", false);
    SetVOVariable(availabilityType, "availabilityType", false);
    SetVOVariable(offerDuration, "offerDuration", false);
    SetVOVariable(saleButtonPosX, "saleButtonPosX", false);
    SetVOVariable(saleButtonPosY, "saleButtonPosY", false);
    SetVOVariable(expireInTextPosX, "expireInTextPosX", false);
    SetVOVariable(expireInTextPosY, "expireInTextPosY", false);
    SetVOVariable(startTime, "startTime", false);
    SetVOVariable(endTime, "endTime", false);
    SetVOVariable(npsText, "npsText", false);
    SetVOVariable(textSize, "textSize", false);
    SetVOVariable(textRed, "textRed", false);
    SetVOVariable(textBlue, "textBlue", false);
    SetVOVariable(textGreen, "textGreen", false);
    setOfferTimer(nullptr);
}

void InAppOfferVO::setOfferTimer(lumora::LMRTimer* timer) {
    if (offerTimer_ && offerTimer_ != timer) {
        offerTimer_->invalidate();  // it must never call back into a replaced or destroyed offer
    }
    engine::assignRetained(offerTimer_, timer);
}

LTEMIappVO* InAppOfferVO::getTierData(int tier) const {
    return tier >= 0 && tier < kTiers ? tierData_[tier] : nullptr;
}

void InAppOfferVO::setTierData(int tier, LTEMIappVO* data) {
    if (tier >= 0 && tier < kTiers) {
        engine::assignRetained(tierData_[tier], data);
    }
}

void InAppOfferVO::InitWithDictionary(engine::Dictionary* offer) {
    KEBasicVO::InitWithDictionary(offer);
    // Offers that leave here keep whatever tiers they had, null on a new object, and
    // GetOfferDataForTier then answers null.
    if (availabilityType == kCrossPromotion || offerType != 2) {
        return;
    }
    for (int tier = 0; tier < kTiers; ++tier) {
        auto* data = new LTEMIappVO();  // the frame's, until held
        setTierData(tier, data);
        engine::Dictionary* row =
            offer ? dynamic_cast<engine::Dictionary*>(offer->objectForKey("tier" + std::to_string(tier)))
                  : nullptr;
        // A null row still leaves a tier object in place, so the five are filled together and a
        // test of tier 0 speaks for them.
        data->InitWithDictionary(row);
    }
}

std::int64_t InAppOfferVO::LocalNow() {
    return engine::Clock::nowSeconds() + static_cast<std::int64_t>(lumora::LMRDate::date()->getOffsetGMT());
}

void InAppOfferVO::post(const std::string& name) const {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        name, LTEventManager::GetInstance()->GetEventData(eventId_));
}

// The caller passes the instant it already compared with endTime, so test and delay agree: endTime
// 5000 and now 4400 give 600 seconds.
void InAppOfferVO::scheduleEnd(std::int64_t now) {
    setOfferTimer(lumora::LMRTimer::setTimerWithDurationInMainThread(static_cast<double>(endTime - now), this,
                                                                     &InAppOfferVO::OfferDissabled, false));
}

bool InAppOfferVO::InitAndEnable(const std::string& eventId) {
    eventId_ = eventId;
    // After this post a cross-promotion reaches the default case below and answers false.
    if (availabilityType == kCrossPromotion) {
        post(LTEventManagerEvents::CrossPromoEnabled());
    }
    switch (availabilityType) {
        case kAlwaysOn:
            post(LTEventManagerEvents::EventEnabled());
            return true;
        case kForDuration:
            // Set before the post, so a receiver that asks at once gets the right end: at 1000
            // with a duration of 600 it is 1600. A second call starts the duration anew.
            endTime_ = engine::Clock::nowSeconds() + offerDuration;
            post(LTEventManagerEvents::EventEnabled());
            setOfferTimer(lumora::LMRTimer::setTimerWithDurationInMainThread(
                static_cast<double>(offerDuration), this, &InAppOfferVO::OfferDissabled, false));
            return true;
        case kBetweenTimes: {
            const std::int64_t now = LocalNow();
            // False here means not yet: with startTime 2000 and now 1400, OfferEnabled is due in
            // 600 seconds. Past endTime, false comes with no timer. Both ends of the window count
            // as live, as in CheckAvailablity.
            if (now < startTime) {
                setOfferTimer(lumora::LMRTimer::setTimerWithDurationInMainThread(
                    static_cast<double>(startTime - now), this, &InAppOfferVO::OfferEnabled, false));
                return false;
            }
            if (now > endTime) {
                return false;
            }
            post(LTEventManagerEvents::EventEnabled());
            scheduleEnd(now);
            return true;
        }
        default:
            return false;
    }
}

void InAppOfferVO::OfferEnabled() {
    post(LTEventManagerEvents::EventEnabled());
    const std::int64_t now = LocalNow();
    if (now < endTime) {
        // Takes the slot of the start timer that has just fired.
        scheduleEnd(now);
    } else {
        setOfferTimer(nullptr);
    }
}

void InAppOfferVO::OfferDissabled() {
    post(LTEventManagerEvents::EventDisabled());
}

LTEMIappVO* InAppOfferVO::GetOfferDataForTier() const {
    if (!tierData_[0]) {
        return nullptr;
    }
    const int tier = KestraneRewardsClubManager::GetInstance()->GetTier();
    return tierData_[tier >= 0 && tier <= 3 ? tier : 4];
}

// Before InitAndEnable endTime_ is 0, so an offer with a duration is not available yet, while a
// window can be tested as soon as the keys are read.
bool InAppOfferVO::CheckAvailablity() const {
    switch (availabilityType) {
        case kAlwaysOn:
            return true;
        case kForDuration:
            return engine::Clock::nowSeconds() <= endTime_;
        case kBetweenTimes: {
            const std::int64_t now = LocalNow();
            return startTime <= now && now <= endTime;
        }
        default:
            return false;
    }
}

// Goes negative once the end has passed: endTime_ 1600 at 1650 gives -50. The 0 of the other types
// means that no end is kept, not that the offer is over.
std::int64_t InAppOfferVO::GetRemainingTime() const {
    switch (availabilityType) {
        case kForDuration:
            return endTime_ - engine::Clock::nowSeconds();
        case kBetweenTimes:
            return endTime - LocalNow();
        default:
            return 0;
    }
}

}  // namespace kestrane
