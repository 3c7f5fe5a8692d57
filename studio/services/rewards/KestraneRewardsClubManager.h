#pragma once

#include <deque>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace lumora {
class LMRString;
}

namespace kestrane {

// Which club server Initialize talks to: production for 1, staging for every other value.
enum KRCMode { kKRCModeStaging = 0, kKRCModeProduction = 1 };

// The game's client of the rewards club: the member's point total, the tier table the club server
// sends and the member's tier (0 to 4), kept against the club's JSON-RPC server over HTTPS (the
// deployment's club hosts). Reads are plain; the three writes are signed with the MD5 of their
// values joined with "|", then "|" and the club's key (the deployment's key file, never a literal).
// Results go out as the notifications of KRCEvents. GL thread only.
//
// Points are never lost: points not yet confirmed by the club server are kept with the player's
// stored settings (per member) until a write carrying them answers 200, so a failed update goes
// again with the next AddPoints or the next load. One write is out at a time (the JSON-RPC client
// would drop a second clock read); points added meanwhile join the next update, and a confirmed
// update takes off only what it carried. A reply lost after the server took the write makes the
// points go once more: delivery is at least once.
class KestraneRewardsClubManager : public engine::Object {
public:
    static KestraneRewardsClubManager* GetInstance();

    // Starts the initialisation chain (tier table, member record, and for a new member or points to
    // send the member-record write); refused with a log line while initialised or while a chain runs.
    // Answers "KRCEvents::OnInitialize" or "KRCEvents::OnInitializeFailed". Without a signing key it
    // fails at once.
    void Initialize(int mode, const std::string& email, const std::string& identity,
                    const std::string& firstName, const std::string& lastName, const std::string& gender,
                    double points);
    // Lets Initialize run again; everything else stays until the next chain replaces it.
    void EnableReInit();
    bool IsKRCInitialized() const { return initialised_; }
    // True once after a confirmed member-record write.
    bool IsWelcomePopupActive();

    // Readers: 0 (or null) with the not-initialised log line before initialisation.
    double GetPoints();
    int GetTier();
    // The row's "max_points"; 0 for an index without a row.
    double GetTierMaxPoints(int index);
    engine::Array* GetTierMaxPoints();
    virtual engine::Array* getTierInfoArray() const { return tierInfo_; }
    virtual void setTierInfoArray(engine::Array* tiers);

    // Adds to the total and sends the points (ignored, logged, before initialisation).
    void AddPoints(double points);
    void AddPurchaseData(const std::string& appId, const std::string& item, const std::string& amount,
                         const std::string& platform);

    // The tier the total reaches in the table (the last row whose limit it has reached, plus one,
    // at most 4); stored as the current tier.
    int GetCurrentTier();
    // One step up from the stored tier when the total reached its limit; posts
    // "KRCEvents::OnTierUpgrade" unless that goes past the last tier.
    void CheckForTierUpgrade();

    // The server steps and their answers.
    void GetKRCDataFromServer();
    void OnKRCDataReadFromServerSuccess(engine::Object* result);
    void OnKRCDataReadFromServerFailed(engine::Object* error);
    void GetUserDataFromServer();
    void OnUserDataReadFromServerSuccess(engine::Object* result);
    void OnUserDataReadFromServerFailed(engine::Object* error);
    void SaveUserDataToServer();
    void UpdateKRCInfoToServer();
    void AddPurchaseDataToServer();
    void SaveUserDataToServerWithTime(engine::Object* result);
    void UpdateKRCInfoToServerWithTime(engine::Object* result);
    void AddPurchaseDataToServerWithTime(engine::Object* result);
    void OnServerTimeReadFromServerFailed(engine::Object* error);
    void OnSaveUserDataWriteToServerSuccess(engine::Object* result);
    void OnSaveUserDataWriteToServerFailed(engine::Object* error);
    void OnUpdateKRCInfoToServerSuccess(engine::Object* result);
    void OnUpdateKRCInfoToServerFailed(engine::Object* error);
    void OnAddPurchaseDataToServerSuccess(engine::Object* result);
    void OnAddPurchaseDataToServerFailed(engine::Object* error);

    // Points added but not yet confirmed by the club server (kept in the stored settings).
    double GetUnsentPoints() const { return unsent_; }
    // The stored-settings key of a member's unconfirmed points.
    static std::string UnsentPointsKey(const std::string& identity);

    // For other suites: marks the club initialised at a fixed tier, with no server behind it.
    void SetInitializedTier(int tier);
    // For the popups' suites: initialised with this total and tier table (its tier read from them),
    // with no server behind it.
    void SetInitializedState(double points, engine::Array* tiers);
    // Back to a fresh manager (no chain, no write out, nothing stored read).
    void Reset();

private:
    enum class Write { None, Member, Points, Purchase };
    struct Purchase {
        std::string appId, item, amount, platform;
    };

    KestraneRewardsClubManager() = default;
    ~KestraneRewardsClubManager() override;

    bool readKey();
    void failInitialisation(const char* line);
    // Runs the write now, or once the one out has answered.
    void startWrite(Write write);
    void finishWrite();
    void readClock(void (KestraneRewardsClubManager::*then)(engine::Object*));
    // The clock reply's seconds; null, and the write failed, for a reply without them.
    const lumora::LMRString* clockOf(engine::Object* result);
    // Signs the joined values, logs the hash and the blob with identity and names hidden, and sends.
    void sendSigned(const char* method, engine::Object* data, const std::string& joined, const char* blobLine,
                    void (KestraneRewardsClubManager::*success)(engine::Object*),
                    void (KestraneRewardsClubManager::*failure)(engine::Object*));
    void storeUnsent();
    // Takes what a confirmed write carried off the unconfirmed points.
    void confirmSent(double& carried);
    // Logs the not-initialised line the first time it answers true in a state.
    bool notInitialised();
    void setInitialised(bool initialised);

    std::string identity_;
    std::string firstName_;
    std::string lastName_;
    std::string gender_;
    double points_ = 0.0;
    std::string serverUrl_;
    std::string email_;
    bool initialised_ = false;
    bool notInitialisedLogged_ = false;
    bool welcomePending_ = false;
    int currentTier_ = 0;
    Purchase purchase_;
    double pointsToSend_ = 0.0;
    engine::Array* tierInfo_ = nullptr;

    std::string key_;
    bool chainRunning_ = false;
    // The part of the member-record write's points that came from the unconfirmed store.
    double chainUnsent_ = 0.0;
    double unsent_ = 0.0;
    double carried_ = 0.0;  // what the update out carries
    Write writing_ = Write::None;
    bool memberWriteWaiting_ = false;
    bool pointsWaiting_ = false;
    std::deque<Purchase> purchasesWaiting_;
    int forcedTier_ = -1;
};

}  // namespace kestrane
