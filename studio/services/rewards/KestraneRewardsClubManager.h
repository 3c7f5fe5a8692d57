#pragma once

#include <string>

namespace kestrane {

// The rewards-club manager. So far the player's tier, which the club's own calls will set once it
// is initialised, and the points added to the club's total (the club server comes with the club).
class KestraneRewardsClubManager {
public:
    enum class InitializeAnswer { Succeeds, Fails, None };

    static KestraneRewardsClubManager* GetInstance();

    // 0 to 4 once the club is initialised; 0 (and an error line) before.
    int GetTier();
    bool IsKRCInitialized() const { return initialised_; }
    // Marks the club initialised with the player's tier.
    void SetInitializedTier(int tier);
    // Adds points to the club's total; the total goes to the club server once the club exists.
    void AddPoints(double points);
    // Starts the club for the player (club mode 1 production, 0 staging); answers the next frame
    // with "KRCEvents::OnInitialize" (the club then counts as initialised) or
    // "KRCEvents::OnInitializeFailed", or not at all, as a test sets. Kept in the stand-in journal.
    void Initialize(int clubMode, const std::string& email, const std::string& socialId, const std::string& firstName,
                    const std::string& lastName, const std::string& gender, double points);
    // Lets the club be initialised again.
    void EnableReInit();
    void SetInitializeAnswer(InitializeAnswer answer) { initializeAnswer_ = answer; }
    double addedPoints() const { return addedPoints_; }
    int addPointsCalls() const { return addPointsCalls_; }

    int tierQueries() const { return tierQueries_; }
    void Reset();

private:
    KestraneRewardsClubManager() = default;

    bool initialised_ = false;
    InitializeAnswer initializeAnswer_ = InitializeAnswer::Succeeds;
    int tier_ = 0;
    int tierQueries_ = 0;
    double addedPoints_ = 0.0;
    int addPointsCalls_ = 0;
};

}  // namespace kestrane
