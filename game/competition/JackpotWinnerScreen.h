#pragma once

#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// The screen a jackpot hit opens first: the jackpot picture over a darkened window and a burst of
// 80 coins; it closes itself 5 frames after its last coin is done. Touches do nothing.
class JackpotWinnerScreen : public PopUp {
public:
    static constexpr const char* kSound = "bonuswin.wav";
    static constexpr int kCoins = 80;
    static constexpr int kCloseFrames = 5;
    static constexpr int kTweenInUpdates = 50;

    explicit JackpotWinnerScreen(const std::string& sound);
    ~JackpotWinnerScreen() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchEndAtX(int x, int y) override;
    void PlayPopUpTweenInSound() override;
    void StartTweenIn() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    const engine::Array* GetCoins() const { return coins_; }
    int GetCloseCountdown() const { return closeCountdown_; }
    const std::string& GetSound() const { return sound_; }

private:
    std::string sound_;
    int closeCountdown_ = kCloseFrames;
    engine::Array* coins_ = nullptr;
};

}  // namespace oxb
