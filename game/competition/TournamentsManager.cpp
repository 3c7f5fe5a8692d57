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

}  // namespace oxb
