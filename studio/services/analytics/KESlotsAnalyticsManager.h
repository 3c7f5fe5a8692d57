/*
 * Declares the slot machine vocabulary on top of the general analytics manager. The public methods
 * take the machine first and funnel into the private slotEvent, which builds the event; the base
 * class owns the clients and delivers it. The base is virtual, so a class that joins these words
 * with the bingo or poker ones still has one base part, and with it one set of clients.
 */
#pragma once

#include <string>

#include "studio/services/analytics/KestraneAnalyticsManager.h"

namespace kestrane {

// The slot machine's words: each operation is one Kontagent event under "slots_game_action" and
// "machine_" + machine, with the level in value 1 (the unlock is one in-house event instead). The
// numbers arrive as decimal texts.
class KESlotsAnalyticsManager : public virtual KestraneAnalyticsManager {
public:
    // Goes through the CreateInstance specialization declared at the end of this header.
    static KESlotsAnalyticsManager* GetInstance();

    void TrackFreeSpinStarted(const std::string& machine, const std::string& count, const std::string& level);
    void TrackFreeSpinCompleted(const std::string& machine, const std::string& value,
                                const std::string& level);
    void TrackAutoSpinStarted(const std::string& machine, const std::string& level);
    void TrackAutoSpinStopped(const std::string& machine, const std::string& spinsDone,
                              const std::string& level);
    void TrackWinAwarded(const std::string& machine, const std::string& amount, const std::string& level);
    void TrackBigWinAwarded(const std::string& machine, const std::string& amount, const std::string& level);
    void TrackSuperWinAwarded(const std::string& machine, const std::string& amount,
                              const std::string& level);
    void TrackBetButtonTap(const std::string& machine, const std::string& level);
    void TrackLinesButtonTap(const std::string& machine, const std::string& level);
    void TrackSpinButtonTap(const std::string& machine, const std::string& level);
    void TrackBetMaxButtonTap(const std::string& machine, const std::string& level);
    void TrackHomeButtonTap(const std::string& machine, const std::string& level);
    void TrackPayTableButtonTap(const std::string& machine, const std::string& level);
    // The symbol becomes part of the event name, so each symbol makes an event of its own.
    void TrackSymbolWin(const std::string& machine, const std::string& symbol, const std::string& count,
                        const std::string& level);
    void TrackMinigameStart(const std::string& machine, const std::string& level);
    void TrackMinigameComplete(const std::string& machine, const std::string& amount,
                               const std::string& level);
    // The level is not part of the event.
    void TrackMachineUnlock(const std::string& machine, const std::string& level, const std::string& coins,
                            const std::string& xp, const std::string& spins);

protected:
    // Protected, so other code uses GetInstance or derives from this class.
    KESlotsAnalyticsManager() = default;
    ~KESlotsAnalyticsManager() override = default;

private:
    // The label is a C string because the callers pass literals; the other fields are already
    // strings.
    void slotEvent(const std::string& machine, const char* label, const std::string& eventName,
                   const std::string& level, const std::string& value2);
};

// Declared before any use, as the language requires of an explicit specialization: otherwise the
// general template could be instantiated in its place.
template <>
KESlotsAnalyticsManager* KestraneAnalyticsManager::CreateInstance<KESlotsAnalyticsManager>();

}  // namespace kestrane
