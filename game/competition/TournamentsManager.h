#pragma once

#include <string>

namespace oxb {

// The tournaments. So far it keeps what it is asked (the lobby's data, a machine's join and leave)
// in the stand-in journal; the server calls come with the tournaments.
class TournamentsManager {
public:
    static constexpr const char* kWinnersNotification = "TournamentWinnersSuccess";

    static TournamentsManager* GetInstance();

    void GetLobbyData();
    void JoinTournament(const std::string& playerId, int defaultBet);
    void ExitUser();

private:
    TournamentsManager() = default;
};

}  // namespace oxb
