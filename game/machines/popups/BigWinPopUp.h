#pragma once

#include <cstdint>
#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// The celebration of a win of 20 times the bet or more: dims the screen in proportion to its
// growth, grows in with an overshoot while its sound plays, shows the win with separators and lets
// 80 spinning coins fall down both sides. It closes by itself after 200 fully shown frames or at a
// touch after 100, and then may put the big-win share popup at the head of the popup queue.
// GL thread only.
class BigWinPopUp : public PopUp {
public:
    static constexpr int kCoins = 80;
    static constexpr int kTweenInUpdates = 50;
    static constexpr int kAutoCloseFrames = 200;
    static constexpr int kTouchCloseFrames = 100;
    static constexpr int kRays = 80;
    static constexpr float kDimAlpha = 0.4f;
    static constexpr float kCoinFall = 3.0f;

    BigWinPopUp(std::int64_t win, std::string sound, bool outsideFreeSpins);
    ~BigWinPopUp() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchEndAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void PlayPopUpTweenInSound() override;
    void StartTweenIn() override;
    void ShareButtonAction() {}

    std::int64_t getWinAmount() const { return winAmount; }
    bool getOutsideFreeSpins() const { return outsideFreeSpins; }
    const std::string& getTweenInSound() const { return tweenInSound; }
    int getFrameCount() const { return frameCount; }
    engine::Array* getCoins() const { return coins; }

private:
    // The share offer, then the tween out.
    void Finish();

    std::int32_t frameCount = 0;
    std::int64_t winAmount;
    bool outsideFreeSpins;
    engine::Array* coins;  // owned
    std::string tweenInSound;
};

}  // namespace oxb
