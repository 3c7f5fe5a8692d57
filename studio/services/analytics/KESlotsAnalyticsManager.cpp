/*
 * Gives slot machine events their fixed names and passes them to the base class. All but the
 * machine unlock go through slotEvent, which adds the machine prefix and sends to the main and the
 * AB user Kontagent clients, where they exist. The unlock goes to the in-house client. Nothing is
 * kept between calls, so a start and its completion are not checked against each other.
 */
#include "studio/services/analytics/KESlotsAnalyticsManager.h"

namespace kestrane {
namespace {

const std::string kEmpty;
// The value of a single tap, sent as a text because the event fields are texts.
const std::string kPressed = "1";

}  // namespace

KESlotsAnalyticsManager* KESlotsAnalyticsManager::GetInstance() {
    return CreateInstance<KESlotsAnalyticsManager>();
}

// Machine "7" with label "win" becomes "machine_7", "win". The level comes before value2 in the
// event, whichever order the public method takes them in.
void KESlotsAnalyticsManager::slotEvent(const std::string& machine, const char* label,
                                        const std::string& eventName, const std::string& level,
                                        const std::string& value2) {
    TrackKontagentEvent("slots_game_action", "machine_" + machine, label, eventName, level, value2, kEmpty);
}

void KESlotsAnalyticsManager::TrackFreeSpinStarted(const std::string& machine, const std::string& count,
                                                   const std::string& level) {
    // The number of spins goes in the value field; the completed event uses the same field for its
    // value.
    slotEvent(machine, "free_spins", "fs_triggered", level, count);
}

void KESlotsAnalyticsManager::TrackFreeSpinCompleted(const std::string& machine, const std::string& value,
                                                     const std::string& level) {
    slotEvent(machine, "free_spins", "fs_completed", level, value);
}

void KESlotsAnalyticsManager::TrackAutoSpinStarted(const std::string& machine, const std::string& level) {
    // No spin count is sent at the start, so the value is empty. The stop event carries the spins
    // done.
    slotEvent(machine, "autospin", "autospins_started", level, kEmpty);
}

void KESlotsAnalyticsManager::TrackAutoSpinStopped(const std::string& machine, const std::string& spinsDone,
                                                   const std::string& level) {
    slotEvent(machine, "autospin", "autospins_stopped", level, spinsDone);
}

void KESlotsAnalyticsManager::TrackWinAwarded(const std::string& machine, const std::string& amount,
                                              const std::string& level) {
    // The three win methods differ only in label and event name. No threshold is applied here: the
    // caller decides whether a win is plain, big or super, and calling two of them sends two
    // events.
    slotEvent(machine, "win", "win_awarded", level, amount);
}

void KESlotsAnalyticsManager::TrackBigWinAwarded(const std::string& machine, const std::string& amount,
                                                 const std::string& level) {
    slotEvent(machine, "big_win", "big_win_awarded", level, amount);
}

void KESlotsAnalyticsManager::TrackSuperWinAwarded(const std::string& machine, const std::string& amount,
                                                   const std::string& level) {
    slotEvent(machine, "super_win", "super_win_awarded", level, amount);
}

void KESlotsAnalyticsManager::TrackBetButtonTap(const std::string& machine, const std::string& level) {
    // The button taps share the label "button_press" and are told apart by the event name.
    slotEvent(machine, "button_press", "bet_button", level, kPressed);
}

void KESlotsAnalyticsManager::TrackLinesButtonTap(const std::string& machine, const std::string& level) {
    slotEvent(machine, "button_press", "lines_button", level, kPressed);
}

void KESlotsAnalyticsManager::TrackSpinButtonTap(const std::string& machine, const std::string& level) {
    slotEvent(machine, "button_press", "spin_button", level, kPressed);
}

void KESlotsAnalyticsManager::TrackBetMaxButtonTap(const std::string& machine, const std::string& level) {
    slotEvent(machine, "button_press", "betmax_button", level, kPressed);
}

void KESlotsAnalyticsManager::TrackHomeButtonTap(const std::string& machine, const std::string& level) {
    slotEvent(machine, "button_press", "home_button", level, kPressed);
}

void KESlotsAnalyticsManager::TrackPayTableButtonTap(const std::string& machine, const std::string& level) {
    slotEvent(machine, "button_press", "paytable_button", level, kEmpty);
}

void KESlotsAnalyticsManager::TrackSymbolWin(const std::string& machine, const std::string& symbol,
                                             const std::string& count, const std::string& level) {
    // The symbol is joined without a separator, so symbol "4" gives "symbol_win4" under the label
    // "symbol_win". The count goes in the value field.
    slotEvent(machine, "symbol_win", "symbol_win" + symbol, level, count);
}

void KESlotsAnalyticsManager::TrackMinigameStart(const std::string& machine, const std::string& level) {
    slotEvent(machine, "bonus_minigame", "bonus_minigame_triggered", level, kEmpty);
}

void KESlotsAnalyticsManager::TrackMinigameComplete(const std::string& machine, const std::string& amount,
                                                    const std::string& level) {
    slotEvent(machine, "bonus_minigame", "bonus_minigame_completed", level, amount);
}

void KESlotsAnalyticsManager::TrackMachineUnlock(const std::string& machine, const std::string&,
                                                 const std::string& coins, const std::string& xp,
                                                 const std::string& spins) {
    // The machine is the label here and gets no "machine_" prefix, unlike in slotEvent. The spins
    // travel in the last field, after coins and xp.
    TrackInHouseEvent("game_action", "machine_unlock", machine, kEmpty, kEmpty, kEmpty, coins, xp, spins);
}

}  // namespace kestrane
