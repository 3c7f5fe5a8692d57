#pragma once

#include <cstdint>

#include "game/competition/JackpotCountUp.h"
#include "game/shell/base/PopUp.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

// The jackpot tiers' information popup: the live amount of each tier that has a "progressiveJackpot"
// row, counted up as the meter counts its own; closed by its close button or the back key.
class JackpotInfoPopUp : public PopUp {
public:
    static constexpr int kTiers = 4;

    JackpotInfoPopUp();
    ~JackpotInfoPopUp() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    // The tiers shown: those with both a row and a label.
    int GetTierCount() const;
    lumora::LMRBMFontLabel* GetLabel(int tier) const;
    const JackpotCountUp& GetAmount(int tier) const { return amounts_[tier]; }

private:
    std::uint64_t tierAmount(int tier, std::int64_t now) const;
    void showAmount(int tier);

    engine::Array* tiers_ = nullptr;
    lumora::LMRBMFontLabel* labels_[kTiers] = {};  // display children
    int labelCount_ = 0;
    std::int64_t lastSecond_ = 0;
    JackpotCountUp amounts_[kTiers];
    std::int64_t startTimes_[kTiers] = {};
};

}  // namespace oxb
