#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Object.h"
#include "game/competition/JackpotCountUp.h"

namespace kestrane {
class ProgressiveJackpotVO;
}

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

class JackpotAnnouncePopUp;

// The jackpot machine's meter: the live amount of the tier the bet plays for (row i of
// "progressiveJackpot" with the jackpot manager's record i, at most four), counted up as the pot
// grows; a needle swung by each spin; a light for a qualifying bet; the tier indicator; and a
// banner for each newer win of the tier that the server reports. A hit queues the winner screen and
// the mini-game. It polls the server every 20 s. With no tier row it stays hidden and does nothing.
// The machine owns it and calls its update and drawing each frame. GL thread only.
class ProgressiveJackpot : public engine::Object {
public:
    static constexpr float kRestAngle = 85.0f;
    static constexpr int kIdleFrames = 500;
    static constexpr std::int64_t kPollSeconds = 20;
    static constexpr const char* kWinnerSetNotification = "JackpotWinnerSet";

    ProgressiveJackpot();
    ~ProgressiveJackpot() override;

    virtual long getJackpotWinTime() const { return jackpotWinTime_; }
    virtual void setJackpotWinTime(long winTime) { jackpotWinTime_ = winTime; }
    virtual std::int64_t getJackpotAmount() const { return jackpotAmount_; }
    virtual void setJackpotAmount(std::int64_t amount) { jackpotAmount_ = amount; }

    // One part of the machine's "ProgressiveJackpot" layout, chosen by its type.
    lumora::LMRBasicObject* CreateCustomObject(const std::string& name, const std::string& type, int x, int y,
                                               int w, int h);
    void Update();
    void Draw();
    // A spin's end: the needle swings to the angle of the value's class.
    void UpdateSpinValue(std::int64_t value);
    void OnBetAmountChanged(std::int64_t totalBet, bool qualifies);
    void ShowJackpot();
    void OnJackpotUpdate(engine::Object* unused = nullptr);
    void OnJackpotWinnerSet(engine::Object* unused = nullptr);

    // The needle's angle for a spin's value: 75 - 20 x its class.
    static int NeedleTargetFor(std::int64_t value);

    float GetNeedleAngle() const { return needleAngle_; }
    int GetNeedleTarget() const { return needleTarget_; }
    bool IsNeedleMoving() const { return needleMoving_; }
    int GetIdleCountdown() const { return idleCountdown_; }
    const JackpotCountUp& GetAmount() const { return amount_; }
    int GetTierIndex() const { return tierIndex_; }
    std::size_t GetTierCount() const { return tiers_->count(); }
    JackpotAnnouncePopUp* GetBanner() const { return banner_; }
    lumora::LMRBasicObject* GetNeedle() const { return needle_; }
    lumora::LMRBMFontLabel* GetAmountLabel() const { return amountLabel_; }
    lumora::LMRBasicObject* GetQualifyLight() const { return qualifyLight_; }
    lumora::LMRBasicObject* GetTierIndicator() const { return tierIndicator_; }

private:
    const kestrane::ProgressiveJackpotVO* row(int index) const;
    std::uint64_t tierAmount(std::int64_t now) const;
    // The shown amount and the tier's start from the manager's record of the current tier.
    void reloadTier(std::int64_t now);
    void showAmount();
    void stepNeedle();

    lumora::LMRBasicObject* background_ = nullptr;
    lumora::LMRBasicObject* needle_ = nullptr;
    lumora::LMRBasicObject* mask_ = nullptr;
    lumora::LMRBMFontLabel* amountLabel_ = nullptr;
    lumora::LMRBasicObject* qualifyLight_ = nullptr;
    lumora::LMRBasicObject* tierIndicator_ = nullptr;
    JackpotAnnouncePopUp* banner_ = nullptr;
    bool bannerShown_ = false;
    float needleAngle_ = 0.0f;
    int needleTarget_ = 0;
    bool needleMoving_ = false;
    float swingDirection_ = 0.0f;
    JackpotCountUp amount_;
    engine::Array* tiers_ = nullptr;
    int tierIndex_ = 0;
    std::int64_t lastSecond_ = 0;
    std::int64_t tierStartTime_ = 0;
    std::int64_t lastPollTime_ = 0;
    int idleCountdown_ = 0;
    long jackpotWinTime_ = 0;
    std::int64_t jackpotAmount_ = 0;
};

}  // namespace oxb
