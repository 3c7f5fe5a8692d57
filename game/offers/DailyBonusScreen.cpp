#include "game/offers/DailyBonusScreen.h"

#include "game/state/User.h"

namespace oxb {

namespace {
bool boughtRound() {
    const User* user = User::GetInstance();
    return user != nullptr && user->getdailyBonusIsPurchased();
}
}  // namespace

DailyBonusScreen::DailyBonusScreen()
    : StandInPopUp(boughtRound() ? "DailyBonusScreen bought" : "DailyBonusScreen"), bought_(boughtRound()) {}

}  // namespace oxb
