#pragma once

#include <cstdint>
#include <string>

namespace oxb {

// The game's door to analytics: each operation adds the player's numbers (coins, experience, level,
// total spins, read from the player record at the call) and the machine being played to one game
// event, and hands it to the studio analytics manager, which sends it to every client present.
// Bonus machines (a name holding "Bonus") report under the ordinary machine they were entered
// from. Static operations, GL thread only; GetInstance serves callers that reach them through a
// pointer.
class AnalyticManager {
public:
    static AnalyticManager* GetInstance();

    // Every analytics client, at launch, before the loading starts the session.
    static void Initialize();
    static void InitKontagent();
    static void InitAAM();
    static void InitIHA();
    static void InitAdjust();
    static void InitLeanplum();
    static void ReInitKontagent(const std::string& key);
    static void ReInitAAM(const std::string& userId);
    static void ReInitIHA(const std::string& userId);
    static void StartSession();
    static void StopSession();
    static void LogLoadingStart();
    static void LogLoadingEnd();
    static void TrackFreshUser();

    // The player's numbers as decimal texts ("0" while there is no record).
    static std::string GetCoinsAsString();
    static std::string GetXpAsString();
    static std::string GetLevelAsString();
    static std::string GetTotalSpinsAsString();

    // Economy and progress. Kinds: 1 paid, 2 free one-time, anything else free.
    static void LogSource(const std::string& source, std::int64_t amount, int kind);
    static void LogSink(const std::string& sink, std::int64_t amount);
    static void LogPurchaseFail(const std::string& productId, const std::string& error,
                                const std::string& price, const std::string& packName);
    // Sends nothing: a validated purchase is reported by the store manager.
    static void LogPurchaseSuccess(const std::string& productId, const std::string& first,
                                   const std::string& second);
    static void LogLevelUp(int previousLevel, int newLevel);

    // Machine visits and slot events.
    static void LogActivityStart(const std::string& machineName);
    static void LogActivityEnd(const std::string& machineName);
    static void TrackFreeSpinStarted(const std::string& machineName, int count);
    static void TrackFreeSpinCompleted(const std::string& machineName, int value);
    static void TrackAutoSpinStarted(const std::string& machineName);
    static void TrackAutoSpinStopped(const std::string& machineName, int spinsPlayed);
    static void TrackWinAwarded(const std::string& machineName, std::int64_t amount);
    static void TrackBigWinAwarded(const std::string& machineName, std::int64_t amount);
    static void TrackSuperWinAwarded(const std::string& machineName, std::int64_t amount);
    static void TrackBetButtonTap(const std::string& machineName);
    static void TrackLinesButtonTap(const std::string& machineName);
    static void TrackSpinButtonTap(const std::string& machineName);
    static void TrackBetMaxButtonTap(const std::string& machineName);
    static void TrackHomeButtonTap();
    static void TrackPayTableButtonTap(const std::string& machineName);
    static void TrackSymbolWin(const std::string& machineName, const std::string& symbol, int count);
    static void TrackMinigameStart(const std::string& machineName);
    static void TrackMinigameComplete(const std::string& machineName, int amount);
    static void TrackMachineUnlock(const std::string& machineName);

    // The rewards club.
    static void LogKRCInitialize(bool succeeded);
    static void LogKRCTierUp(int tier);
    static void LogKRCPointSource(int points, bool paid, const std::string& product);
    static void LogKRCGUI(const std::string& kind, const std::string& action);

    // Store screens.
    static void TrackOOCGUIEvent(const std::string& action);
    static void TrackPurchaseCartGUIEvent(const std::string& action, const std::string& label);
    static void TrackSurveyEvent(const std::string& action, const std::string& unused);

    // The machine events are reported under, and the social app id; for tests, with the reset of
    // both and of the visit start.
    static const std::string& currentMachine();
    static void ResetForTesting();

private:
    AnalyticManager() = default;
};

// The analytics modes the facade gives: Adjust's and Kontagent's (1 production once set up).
extern std::int32_t sdkProductionMode;
extern std::int32_t kontagentMode;

}  // namespace oxb
