#pragma once

#include "game/shell/base/PopUp.h"

namespace oxb {

// The jackpot tiers' information popup. So far the shared popup frame, closed by its close button
// or the back key, and its opening in the stand-in journal; the tiers' texts come with the jackpots.
class JackpotInfoPopUp : public PopUp {
public:
    JackpotInfoPopUp();
    void LoadContent() override;
};

// The two screens a jackpot hit queues: the winner screen (with its sound) and the mini game. So
// far the shared popup frame, closed by its close button or the back key, and their opening in
// the stand-in journal.
class JackpotWinnerScreen : public PopUp {
public:
    static constexpr const char* kSound = "bonuswin.wav";
    JackpotWinnerScreen();
    void LoadContent() override;
};

class JackpotMiniGame : public PopUp {
public:
    JackpotMiniGame();
    void LoadContent() override;
};

}  // namespace oxb
