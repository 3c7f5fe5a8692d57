#pragma once

#include <string>

#include "studio/services/analytics/KestraneAnalyticsManager.h"

namespace kestrane {

// Video poker's words, for a game built on them (this one never calls them): each operation is one
// Kontagent event under "poker_game_action", "room_" + room and "ante_" + ante.
class KEPokerAnalyticsManager : public virtual KestraneAnalyticsManager {
public:
    static KEPokerAnalyticsManager* GetInstance();

    void TrackHandWin(const std::string& room, const std::string& ante, const std::string& hand,
                      const std::string& value);
    void TrackBetOneWin(const std::string& room, const std::string& ante, const std::string& value);
    void TrackBetTwoWin(const std::string& room, const std::string& ante, const std::string& value);
    void TrackBetThreeWin(const std::string& room, const std::string& ante, const std::string& value);
    void TrackBetFourWin(const std::string& room, const std::string& ante, const std::string& value);
    void TrackBetMaxWin(const std::string& room, const std::string& ante, const std::string& value);

protected:
    KEPokerAnalyticsManager() = default;
    ~KEPokerAnalyticsManager() override = default;

private:
    void pokerEvent(const std::string& room, const std::string& ante, const std::string& eventName,
                    const std::string& value);
};

template <>
KEPokerAnalyticsManager* KestraneAnalyticsManager::CreateInstance<KEPokerAnalyticsManager>();

}  // namespace kestrane
