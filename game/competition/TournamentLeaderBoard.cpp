#include "game/competition/TournamentLeaderBoard.h"

#include "studio/services/common/StandInCalls.h"

namespace oxb {

using kestrane::StandInCalls;

TournamentLeaderBoard::TournamentLeaderBoard() { StandInCalls::Record("TournamentLeaderBoard::TournamentLeaderBoard"); }

lumora::LMRBasicObject* TournamentLeaderBoard::CreateCustomObject(const std::string& name, const std::string& type,
                                                                  int x, int y, int w, int h) {
    StandInCalls::Record("TournamentLeaderBoard::CreateCustomObject " + name + " " + type + " " + std::to_string(x) +
                         " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h));
    return nullptr;
}

void TournamentLeaderBoard::Update() { StandInCalls::Record("TournamentLeaderBoard::Update"); }

void TournamentLeaderBoard::Draw() { StandInCalls::Record("TournamentLeaderBoard::Draw"); }

void TournamentLeaderBoard::UpdateSpins(std::int64_t win, std::int64_t totalBet) {
    StandInCalls::Record("TournamentLeaderBoard::UpdateSpins " + std::to_string(win) + " " + std::to_string(totalBet));
}

}  // namespace oxb
