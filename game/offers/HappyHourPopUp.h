#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/offers/DownloadedPopUp.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

// The happy hour: the current limited-time offer of offer type 3, laid out from its event's art,
// counting down to the game state's offer end and closing there; its buy button closes it and opens
// the store cart with the offer tag "HH". Nothing in the game opens it yet. GL thread only.
class HappyHourPopUp : public DownloadedPopUp {
public:
    static constexpr const char* kStoreTag = "HH";

    HappyHourPopUp();

    // "Expires in %02d:%02d:%02d" with the total hours.
    static std::string CountdownText(std::int64_t remainingSeconds);

    void Update(std::int64_t milliseconds) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void BuyButtonAction();

    std::int64_t GetExpiry() const { return expiry_; }
    lumora::LMRBMFontLabel* GetCountdownLabel() const { return countdown_; }

private:
    std::array<std::string, 3> titles_;  // never filled: the art carries the words
    std::int64_t expiry_ = 0;
    lumora::LMRBMFontLabel* countdown_ = nullptr;  // a display child
};

}  // namespace oxb
