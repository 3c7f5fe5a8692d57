#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace oxb {

// The game's analytics facade. So far it keeps the events it is asked, each as its name and
// arguments ("TrackMachineUnlock:ICEAGE", "LogSink:spin:3000"); the analytics services come with it.
class AnalyticManager : public engine::Object {
public:
    static AnalyticManager* GetInstance();

    // Sets up the analytics services at launch.
    static void Initialize();

    void TrackMachineUnlock(const std::string& machineName);

    // A machine's activity, coins and button presses.
    void LogActivityStart(const std::string& machineName);
    void LogActivityEnd(const std::string& machineName);
    void LogSink(const std::string& sink, std::int64_t amount);
    void LogSource(const std::string& source, std::int64_t amount, int kind);
    void TrackSpinButtonTap(const std::string& machineName);
    void TrackAutoSpinStarted(const std::string& machineName);
    void TrackAutoSpinStopped(const std::string& machineName, int spinsPlayed);
    void TrackPayTableButtonTap(const std::string& machineName);
    void TrackBetButtonTap(const std::string& machineName);
    void TrackLinesButtonTap(const std::string& machineName);
    void TrackBetMaxButtonTap(const std::string& machineName);
    void TrackWinAwarded(const std::string& machineName, std::int64_t amount);
    void TrackBigWinAwarded(const std::string& machineName, std::int64_t amount);
    void TrackSuperWinAwarded(const std::string& machineName, std::int64_t amount);
    // Levels and rewards.
    void LogLevelUp(int previousLevel, int newLevel);
    void LogKRCPointSource(int points, bool paid, const std::string& product);
    void LogKRCGUI(const std::string& screen, const std::string& action);
    void LogKRCTierUp(int tier);
    // A home-button press in a machine; also kept in the stand-ins' journal, so that its place among
    // the other stand-ins' calls shows.
    void TrackHomeButtonTap();
    // The store cart's and the purchase survey's events; an empty label stands for the action.
    void TrackPurchaseCartGUIEvent(const std::string& action, const std::string& label);
    void TrackSurveyEvent(const std::string& event, const std::string& label);

    const std::vector<std::string>& calls() const { return calls_; }
    // The calls whose text starts with the prefix, in order.
    std::vector<std::string> callsOf(const std::string& prefix) const;
    void Reset() { calls_.clear(); }

private:
    AnalyticManager() = default;
    ~AnalyticManager() override = default;

    std::vector<std::string> calls_;
};

}  // namespace oxb
