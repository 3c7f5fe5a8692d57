/*
 * Turns poker results into Kontagent events. The public methods choose an event name and pass it
 * to pokerEvent, which adds the prefixes and calls the base class; from there the event goes to
 * the main client and the AB user client, where they exist.
 */
#include "studio/services/analytics/KEPokerAnalyticsManager.h"

namespace kestrane {
namespace {

const std::string kEmpty;

}  // namespace

KEPokerAnalyticsManager* KEPokerAnalyticsManager::GetInstance() {
    return CreateInstance<KEPokerAnalyticsManager>();
}

void KEPokerAnalyticsManager::pokerEvent(const std::string& room, const std::string& ante,
                                         const std::string& eventName, const std::string& value) {
    // Room "3", ante "50" and a one-coin win give "room_3", "ante_50", "bet_one". The level and
    // extra fields stay empty, and the value goes in the second value field.
    TrackKontagentEvent("poker_game_action", "room_" + room, "ante_" + ante, eventName, kEmpty, value,
                        kEmpty);
}

void KEPokerAnalyticsManager::TrackHandWin(const std::string& room, const std::string& ante,
                                           const std::string& hand, const std::string& value) {
    // The hand itself is the event name, without a prefix.
    pokerEvent(room, ante, hand, value);
}

void KEPokerAnalyticsManager::TrackBetOneWin(const std::string& room, const std::string& ante,
                                             const std::string& value) {
    pokerEvent(room, ante, "bet_one", value);
}

void KEPokerAnalyticsManager::TrackBetTwoWin(const std::string& room, const std::string& ante,
                                             const std::string& value) {
    pokerEvent(room, ante, "bet_two", value);
}

void KEPokerAnalyticsManager::TrackBetThreeWin(const std::string& room, const std::string& ante,
                                               const std::string& value) {
    pokerEvent(room, ante, "bet_three", value);
}

void KEPokerAnalyticsManager::TrackBetFourWin(const std::string& room, const std::string& ante,
                                              const std::string& value) {
    pokerEvent(room, ante, "bet_four", value);
}

void KEPokerAnalyticsManager::TrackBetMaxWin(const std::string& room, const std::string& ante,
                                             const std::string& value) {
    pokerEvent(room, ante, "bet_max", value);
}

}  // namespace kestrane
