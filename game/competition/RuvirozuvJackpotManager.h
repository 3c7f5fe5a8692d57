#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace oxb {

// One jackpot tier as the server last told it: when its pot started growing and its last win.
struct TierInfo {
    std::string tierKey;
    std::int64_t startTime = 0;
    std::string firstName;
    std::string userId;
    std::int64_t coins = 0;
    std::int64_t winTime = 0;
};

// The client of the game server's jackpot tiers ("JackpotBonus.*"): holds the four tier records of
// the latest reply and posts "JackpotUpdateSuccess" after each, reports a hit and a winner, and
// keeps per tier the win time of the last win announced on screen (starting at its creation, so
// only later wins are announced). Failures change nothing and are not retried. GL thread only.
class RuvirozuvJackpotManager : public engine::Object {
public:
    static constexpr const char* kUpdateSuccess = "JackpotUpdateSuccess";
    static constexpr int kTierCount = 4;

    static RuvirozuvJackpotManager* GetInstance();
    // As made now: no records, not loaded, announced times at this second. The one manager stays,
    // since replies still on their way name it. For tests.
    void ResetForTesting();

    TierInfo GetTierInfo(int index) const;
    bool IsLoaded() const { return loaded_; }

    void UpdateJackpot();
    // The tier id is the "id" of the tier's "progressiveJackpot" row.
    void JackpotHit(const std::string& tierId);
    // The prize in decimal, then the tier id.
    void SetWinner(const std::string& amount, const std::string& tierId);

    // The last win announced per tier, read and moved on by the meter.
    std::int64_t GetAnnouncedWinTime(int index) const;
    void SetAnnouncedWinTime(int index, std::int64_t winTime);

    // The server's callbacks.
    void UpdateJackpotSuccess(engine::Object* result);
    void UpdateJackpotFailed(engine::Object* payload);
    void JackpotHitSuccess(engine::Object* result);
    void JackpotHitFailed(engine::Object* payload);
    void SetWinnerSuccess(engine::Object* result);
    void SetWinnerFailed(engine::Object* payload);

private:
    RuvirozuvJackpotManager();

    std::array<TierInfo, kTierCount> tiers_;
    std::array<std::int64_t, kTierCount> announcedWinTime_{};
    bool loaded_ = false;
};

}  // namespace oxb
