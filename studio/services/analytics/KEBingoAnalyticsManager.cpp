/*
 * Turns bingo actions into "bingo_game_action" events. The tracking methods choose a label, an
 * event name and a value, and bingoEvent adds the room and sends them through TrackKontagentEvent.
 * Most put the cards in the label and the outcome in the event name; the two selection methods put
 * the action in the label instead.
 */
#include "studio/services/analytics/KEBingoAnalyticsManager.h"

namespace kestrane {
namespace {

const std::string kEmpty;

}  // namespace

// The object is the process-wide one that the slots and poker creators return too.
KEBingoAnalyticsManager* KEBingoAnalyticsManager::GetInstance() {
    return CreateInstance<KEBingoAnalyticsManager>();
}

// Room "5" with cards "3" in TrackBadBingo is sent as "room_5", "cards_3", "bad_bingo".
void KEBingoAnalyticsManager::bingoEvent(const std::string& room, const std::string& label,
                                         const std::string& eventName, const std::string& value) {
    TrackKontagentEvent("bingo_game_action", "room_" + room, label, eventName, kEmpty, value, kEmpty);
}

// The second argument is ignored. The room goes out twice, prefixed by bingoEvent and bare as the
// event name.
void KEBingoAnalyticsManager::TrackRoomSelection(const std::string& room, const std::string&) {
    bingoEvent(room, "room_selected", room, kEmpty);
}

// Here the cards are the event name, not the label: "card_selected", then "cards_3".
void KEBingoAnalyticsManager::TrackCardSelection(const std::string& room, const std::string& cards,
                                                 const std::string& value) {
    bingoEvent(room, "card_selected", "cards_" + cards, value);
}

void KEBingoAnalyticsManager::TrackBingoWon(const std::string& room, const std::string& cards,
                                            const std::string& value) {
    bingoEvent(room, "cards_" + cards, "bingo_won", value);
}

void KEBingoAnalyticsManager::TrackBadBingo(const std::string& room, const std::string& cards) {
    bingoEvent(room, "cards_" + cards, "bad_bingo", kEmpty);
}

void KEBingoAnalyticsManager::TrackNoBingo(const std::string& room, const std::string& cards) {
    bingoEvent(room, "cards_" + cards, "no_bingo", kEmpty);
}

// The event name is built from the argument, so each distinct powerUp text makes its own: "x"
// gives "x_used".
void KEBingoAnalyticsManager::TrackPowerUpUsage(const std::string& room, const std::string& cards,
                                                const std::string& powerUp) {
    bingoEvent(room, "cards_" + cards, powerUp + "_used", kEmpty);
}

void KEBingoAnalyticsManager::TrackUnclaimedBingo(const std::string& room, const std::string& cards) {
    bingoEvent(room, "cards_" + cards, "unclaimed_bingo", kEmpty);
}

void KEBingoAnalyticsManager::TrackBingoGameSessionStart(const std::string& room, const std::string& cards) {
    bingoEvent(room, "cards_" + cards, "game_session_started", kEmpty);
}

void KEBingoAnalyticsManager::TrackBingoGameSessionCompleted(const std::string& room,
                                                             const std::string& cards) {
    bingoEvent(room, "cards_" + cards, "game_session_completed", kEmpty);
}

void KEBingoAnalyticsManager::TrackBingoGameSessionQuit(const std::string& room, const std::string& cards) {
    bingoEvent(room, "cards_" + cards, "game_session_quit", kEmpty);
}

}  // namespace kestrane
