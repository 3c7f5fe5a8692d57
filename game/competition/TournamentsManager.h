#pragma once

namespace oxb {

// The tournaments. So far it keeps the lobby-data requests in the stand-in journal; the server
// calls come with the tournaments.
class TournamentsManager {
public:
    static TournamentsManager* GetInstance();

    void GetLobbyData();

private:
    TournamentsManager() = default;
};

}  // namespace oxb
