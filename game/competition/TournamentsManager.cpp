#include "game/competition/TournamentsManager.h"

#include "studio/services/common/StandInCalls.h"

namespace oxb {

TournamentsManager* TournamentsManager::GetInstance() {
    static TournamentsManager manager;
    return &manager;
}

void TournamentsManager::GetLobbyData() {
    kestrane::StandInCalls::Record("TournamentsManager::GetLobbyData");
}

void TournamentsManager::JoinTournament(const std::string& playerId, int defaultBet) {
    kestrane::StandInCalls::Record("TournamentsManager::JoinTournament " + playerId + " " + std::to_string(defaultBet));
}

void TournamentsManager::ExitUser() { kestrane::StandInCalls::Record("TournamentsManager::ExitUser"); }

}  // namespace oxb
