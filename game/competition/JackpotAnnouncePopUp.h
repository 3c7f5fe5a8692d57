#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

// The banner that slides over the jackpot meter with another player's win: 27 updates in, on show
// until the 201st, 26 back out; inactive from its 227th update. Drawn by the meter.
class JackpotAnnouncePopUp : public engine::Object {
public:
    static constexpr const char* kSheet = "ProgressiveJackpot_00";

    JackpotAnnouncePopUp();
    ~JackpotAnnouncePopUp() override;

    void SetJackpot(std::uint64_t amount, const std::string& name);
    void Update();
    void Draw();
    bool IsPopUpActive() const { return active_; }

    lumora::LMRBasicObject* GetBackground() const { return background_; }
    lumora::LMRBMFontLabel* GetAmountLabel() const { return amountLabel_; }
    lumora::LMRBMFontLabel* GetNameLabel() const { return nameLabel_; }

private:
    void Move(float dy);

    bool active_ = false;
    bool slidingIn_ = false;
    bool slidingOut_ = false;
    int counter_ = 0;
    lumora::LMRBasicObject* background_ = nullptr;
    lumora::LMRBMFontLabel* nameLabel_ = nullptr;
    lumora::LMRBMFontLabel* amountLabel_ = nullptr;
};

}  // namespace oxb
