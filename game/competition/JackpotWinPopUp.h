#pragma once

#include <cstdint>

#include "game/shell/base/PopUp.h"

namespace oxb {

// The popup that pays the jackpot mini-game's prize: the prize with its close and (signed in) share
// buttons, or an "oops" picture for no prize. Closing, however often and by whichever button or the
// back key, credits the prize once.
class JackpotWinPopUp : public PopUp {
public:
    static constexpr const char* kSound = "bonuswin.wav";
    static constexpr const char* kSource = "jackpot_win";

    explicit JackpotWinPopUp(std::uint64_t prize);

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void ClosePopUp() override;
    void PlayPopUpTweenInSound() override;
    void ShareToFacebook();

    std::uint64_t GetPrize() const { return prize_; }
    GHButton* GetShareButton() const { return shareButton_; }
    bool IsCredited() const { return credited_; }

private:
    std::uint64_t prize_;
    GHButton* shareButton_ = nullptr;  // a display child
    bool credited_ = false;
};

}  // namespace oxb
