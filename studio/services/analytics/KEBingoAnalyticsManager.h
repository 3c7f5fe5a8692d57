#pragma once

#include <string>

#include "studio/services/analytics/KestraneAnalyticsManager.h"

namespace kestrane {

// Bingo's words, for a game built on them (this one never calls them): each operation is one
// Kontagent event under "bingo_game_action" and "room_" + room.
class KEBingoAnalyticsManager : public virtual KestraneAnalyticsManager {
public:
    static KEBingoAnalyticsManager* GetInstance();

    // The second text never reaches the event.
    void TrackRoomSelection(const std::string& room, const std::string& unused);
    void TrackCardSelection(const std::string& room, const std::string& cards, const std::string& value);
    void TrackBingoWon(const std::string& room, const std::string& cards, const std::string& value);
    void TrackBadBingo(const std::string& room, const std::string& cards);
    void TrackNoBingo(const std::string& room, const std::string& cards);
    void TrackPowerUpUsage(const std::string& room, const std::string& cards, const std::string& powerUp);
    void TrackUnclaimedBingo(const std::string& room, const std::string& cards);
    void TrackBingoGameSessionStart(const std::string& room, const std::string& cards);
    void TrackBingoGameSessionCompleted(const std::string& room, const std::string& cards);
    void TrackBingoGameSessionQuit(const std::string& room, const std::string& cards);

protected:
    KEBingoAnalyticsManager() = default;
    ~KEBingoAnalyticsManager() override = default;

private:
    void bingoEvent(const std::string& room, const std::string& label, const std::string& eventName,
                    const std::string& value);
};

template <>
KEBingoAnalyticsManager* KestraneAnalyticsManager::CreateInstance<KEBingoAnalyticsManager>();

}  // namespace kestrane
