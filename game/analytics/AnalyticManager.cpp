#include "game/analytics/AnalyticManager.h"

#include "studio/services/common/StandInCalls.h"

namespace oxb {

AnalyticManager* AnalyticManager::GetInstance() {
    static AnalyticManager* manager = new AnalyticManager();
    return manager;
}

void AnalyticManager::Initialize() {
    GetInstance()->calls_.push_back("Initialize");
    kestrane::StandInCalls::Record("AnalyticManager::Initialize");
}

void AnalyticManager::TrackMachineUnlock(const std::string& machineName) {
    calls_.push_back("TrackMachineUnlock:" + machineName);
}

std::vector<std::string> AnalyticManager::callsOf(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls_) {
        if (call.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

void AnalyticManager::LogActivityStart(const std::string& machineName) {
    calls_.push_back("LogActivityStart:" + machineName);
}

void AnalyticManager::LogActivityEnd(const std::string& machineName) {
    calls_.push_back("LogActivityEnd:" + machineName);
}

void AnalyticManager::LogSink(const std::string& sink, std::int64_t amount) {
    calls_.push_back("LogSink:" + sink + ":" + std::to_string(amount));
}

void AnalyticManager::LogLevelUp(int previousLevel, int newLevel) {
    calls_.push_back("LogLevelUp:" + std::to_string(previousLevel) + ":" + std::to_string(newLevel));
}

void AnalyticManager::LogKRCPointSource(int points, bool paid, const std::string& product) {
    calls_.push_back("LogKRCPointSource:" + std::to_string(points) + ":" + (paid ? "true" : "false") + ":" + product);
}

void AnalyticManager::LogKRCGUI(const std::string& screen, const std::string& action) {
    calls_.push_back("LogKRCGUI:" + screen + ":" + action);
}

void AnalyticManager::LogKRCTierUp(int tier) {
    calls_.push_back("LogKRCTierUp:" + std::to_string(tier));
}

void AnalyticManager::TrackHomeButtonTap() {
    calls_.push_back("TrackHomeButtonTap");
    kestrane::StandInCalls::Record("AnalyticManager::TrackHomeButtonTap");
}

void AnalyticManager::TrackPurchaseCartGUIEvent(const std::string& action, const std::string& label) {
    calls_.push_back("TrackPurchaseCartGUIEvent:" + action + ":" + (label.empty() ? action : label));
}

void AnalyticManager::TrackSurveyEvent(const std::string& event, const std::string& label) {
    calls_.push_back("TrackSurveyEvent:" + event + ":" + label);
}

void AnalyticManager::LogSource(const std::string& source, std::int64_t amount, int kind) {
    calls_.push_back("LogSource:" + source + ":" + std::to_string(amount) + ":" + std::to_string(kind));
}

void AnalyticManager::TrackSpinButtonTap(const std::string& machineName) {
    calls_.push_back("TrackSpinButtonTap:" + machineName);
}

void AnalyticManager::TrackAutoSpinStarted(const std::string& machineName) {
    calls_.push_back("TrackAutoSpinStarted:" + machineName);
}

void AnalyticManager::TrackAutoSpinStopped(const std::string& machineName, int spinsPlayed) {
    calls_.push_back("TrackAutoSpinStopped:" + machineName + ":" + std::to_string(spinsPlayed));
}

void AnalyticManager::TrackPayTableButtonTap(const std::string& machineName) {
    calls_.push_back("TrackPayTableButtonTap:" + machineName);
}

void AnalyticManager::TrackBetButtonTap(const std::string& machineName) {
    calls_.push_back("TrackBetButtonTap:" + machineName);
}

void AnalyticManager::TrackLinesButtonTap(const std::string& machineName) {
    calls_.push_back("TrackLinesButtonTap:" + machineName);
}

void AnalyticManager::TrackBetMaxButtonTap(const std::string& machineName) {
    calls_.push_back("TrackBetMaxButtonTap:" + machineName);
}

void AnalyticManager::TrackWinAwarded(const std::string& machineName, std::int64_t amount) {
    calls_.push_back("TrackWinAwarded:" + machineName + ":" + std::to_string(amount));
}

void AnalyticManager::TrackBigWinAwarded(const std::string& machineName, std::int64_t amount) {
    calls_.push_back("TrackBigWinAwarded:" + machineName + ":" + std::to_string(amount));
}

void AnalyticManager::TrackSuperWinAwarded(const std::string& machineName, std::int64_t amount) {
    calls_.push_back("TrackSuperWinAwarded:" + machineName + ":" + std::to_string(amount));
}

}  // namespace oxb
