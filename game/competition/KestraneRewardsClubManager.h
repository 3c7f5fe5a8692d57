#pragma once

namespace kestrane {

// The rewards-club manager. So far only the player's tier, which the club's own calls will set once
// it is initialised.
class KestraneRewardsClubManager {
public:
    static KestraneRewardsClubManager* GetInstance();

    // 0 to 4 once the club is initialised; 0 (and an error line) before.
    int GetTier();
    bool IsKRCInitialized() const { return initialised_; }
    // Marks the club initialised with the player's tier.
    void SetInitializedTier(int tier);

    int tierQueries() const { return tierQueries_; }
    void Reset();

private:
    KestraneRewardsClubManager() = default;

    bool initialised_ = false;
    int tier_ = 0;
    int tierQueries_ = 0;
};

}  // namespace kestrane
