#pragma once

namespace kestrane {

// The rewards-club manager. So far the player's tier, which the club's own calls will set once it
// is initialised, and the points added to the club's total (the club server comes with the club).
class KestraneRewardsClubManager {
public:
    static KestraneRewardsClubManager* GetInstance();

    // 0 to 4 once the club is initialised; 0 (and an error line) before.
    int GetTier();
    bool IsKRCInitialized() const { return initialised_; }
    // Marks the club initialised with the player's tier.
    void SetInitializedTier(int tier);
    // Adds points to the club's total; the total goes to the club server once the club exists.
    void AddPoints(double points);
    double addedPoints() const { return addedPoints_; }
    int addPointsCalls() const { return addPointsCalls_; }

    int tierQueries() const { return tierQueries_; }
    void Reset();

private:
    KestraneRewardsClubManager() = default;

    bool initialised_ = false;
    int tier_ = 0;
    int tierQueries_ = 0;
    double addedPoints_ = 0.0;
    int addPointsCalls_ = 0;
};

}  // namespace kestrane
