#include "game/competition/JackpotInfoPopUp.h"

#include "studio/services/common/StandInCalls.h"

namespace oxb {

using kestrane::StandInCalls;

JackpotInfoPopUp::JackpotInfoPopUp() { StandInCalls::Record("JackpotInfoPopUp::JackpotInfoPopUp"); }

void JackpotInfoPopUp::LoadContent() {
    StandInCalls::Record("JackpotInfoPopUp::LoadContent");
    PopUp::LoadContent();
    RevealScreen();
}

JackpotWinnerScreen::JackpotWinnerScreen() {
    StandInCalls::Record(std::string("JackpotWinnerScreen::JackpotWinnerScreen ") + kSound);
}

void JackpotWinnerScreen::LoadContent() {
    StandInCalls::Record("JackpotWinnerScreen::LoadContent");
    PopUp::LoadContent();
    RevealScreen();
}

JackpotMiniGame::JackpotMiniGame() { StandInCalls::Record("JackpotMiniGame::JackpotMiniGame"); }

void JackpotMiniGame::LoadContent() {
    StandInCalls::Record("JackpotMiniGame::LoadContent");
    PopUp::LoadContent();
    RevealScreen();
}

}  // namespace oxb
