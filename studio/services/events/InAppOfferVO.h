#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Timers/LMRTimer.h"
#include "studio/services/events/LTEMIappVO.h"
#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// The offer of a limited-time event ("data" of the event) and its timing: once the event's
// resource is on the device, InitAndEnable decides whether the offer is live, announces it and
// schedules its start or end with one-shot main-thread timers. A special offer (offer type 2, not
// a cross-promotion) owns the prices of the five rewards-club tiers. Times are 64-bit seconds.
class InAppOfferVO : public KEBasicVO {
public:
    static constexpr int kTiers = 5;

    enum Availability { kAlwaysOn = 0, kForDuration = 1, kBetweenTimes = 2, kCrossPromotion = 3 };

    void SetVOVariables() override;
    // Writes nothing back: the dictionary form is the one read.
    void SetVODictionary() override {}

    virtual lumora::LMRTimer* getOfferTimer() const { return offerTimer_; }
    // Holds the new timer; the one replaced is invalidated first.
    virtual void setOfferTimer(lumora::LMRTimer* timer);
    virtual LTEMIappVO* getTierData(int tier) const;
    virtual void setTierData(int tier, LTEMIappVO* data);

    // Reads the keys, then the tier prices of a special offer (a missing tier reads as empty).
    void InitWithDictionary(engine::Dictionary* offer);
    // True when the offer is live at the call; posts "LTEventManagerEvents::EventEnabled" (or
    // only "LTEventManagerEvents::CrossPromoEnabled" for a cross-promotion) with the enabled event
    // of that id.
    bool InitAndEnable(const std::string& eventId);
    // Timer callbacks: the start of a timed offer, and the end of one.
    void OfferEnabled();
    void OfferDissabled();

    int GetOfferType() const { return offerType; }
    int GetPurchaseCartType() const { return purchaseCartType; }
    int GetAvailabilityType() const { return availabilityType; }
    // The player's tier's prices: tiers 0 to 3 their own, any other the fifth; none without tiers.
    LTEMIappVO* GetOfferDataForTier() const;
    bool CheckAvailablity() const;
    std::int64_t GetRemainingTime() const;

    // The device clock's seconds plus the local time zone's offset now.
    static std::int64_t LocalNow();

    const std::string& getEventId() const { return eventId_; }
    std::int64_t getEndTime() const { return endTime_; }

    std::string cartResourceName;
    std::string flashSaleResourceName;
    std::string npsResourceName;
    std::string crossPromoResource;
    std::string gameUrl;
    std::string saleButtonName;
    std::string flashSaleType;
    std::string saleButtonTexture;
    std::string npsPriceValue;
    std::string npsPackName;
    int npsCoinValue = 0;
    int npsTokenValue = 0;
    int offerType = 0;
    int purchaseCartType = 0;
    int availabilityType = 0;
    long long offerDuration = 0;
    int saleButtonPosX = 0;
    int saleButtonPosY = 0;
    int expireInTextPosX = 0;
    int expireInTextPosY = 0;
    long long startTime = 0;
    long long endTime = 0;
    std::string npsText;
    float textSize = 0.0f;
    float textRed = 0.0f;
    float textBlue = 0.0f;
    float textGreen = 0.0f;

protected:
    ~InAppOfferVO() override;

private:
    void post(const std::string& name) const;
    void scheduleEnd(std::int64_t now);

    std::string eventId_;
    std::int64_t endTime_ = 0;  // of a type-1 offer, device seconds
    lumora::LMRTimer* offerTimer_ = nullptr;
    LTEMIappVO* tierData_[kTiers] = {};
};

}  // namespace kestrane
