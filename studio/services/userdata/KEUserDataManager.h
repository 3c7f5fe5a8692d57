#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "studio/services/userdata/KEUserData.h"

namespace kestrane {

// Speaks for the player to the game server: the player's ids (the game id the server issues, the
// social-network id and the id prefix), the push key, the record's load and saves, the server
// clock, the reward points between the server and the rewards club, and the social profile. Most
// calls are the bodies of loading steps and report their step done or failed to the sequence
// controller. One object, made on first use. GL thread only.
//
// The JSON-RPC client drops a call of a method still in flight, so this object keeps count itself:
// a save asked meanwhile goes once more after the reply (measured from the acknowledged values),
// reward points asked meanwhile go together after it, and a push-key or server-time step asked
// meanwhile takes the outcome of the call in flight.
class KEUserDataManager : public engine::Object {
public:
    static constexpr const char* kGameIdKey = "KE_ID_KEY";
    static constexpr const char* kSocialIdKey = "KE_FB_ID_KEY";
    static constexpr const char* kVendorIdKey = "vendorID";
    static constexpr const char* kAdvertiserIdKey = "advertiserID";
    static constexpr const char* kDeviceIdKey = "deviceId";
    static constexpr const char* kLocalDataKey = "USER_LOCAL_DATA_KEY";
    static constexpr const char* kRewardOffsetKey = "KRC_OFFSET_POINTS";
    // Balance offsets not acknowledged yet, kept beside the local copy so that a session that ends
    // (a quit, a kill) leaves them to the next start: the player they belong to, the whole
    // difference against the server-known values ("coins tokens xp"), and the delta under way with
    // its key ("key coins tokens xp"), which goes again under that key until the server answers.
    static constexpr const char* kPendingOffsetsPlayerKey = "USER_PENDING_OFFSETS_PLAYER";
    static constexpr const char* kPendingOffsetsKey = "USER_PENDING_OFFSETS";
    static constexpr const char* kSentOffsetsKey = "USER_SENT_OFFSETS";
    static constexpr const char* kOffsetSerialKey = "USER_OFFSET_SERIAL";

    static KEUserDataManager* GetInstance();

    virtual KEUserData* getKEUserObject() const { return record_; }
    // Retaining setter; the same record again changes nothing.
    virtual void setKEUserObject(KEUserData* record);
    virtual std::string getPreFix() const { return prefix_; }
    virtual void setPreFix(const std::string& prefix) { prefix_ = prefix; }
    virtual std::string getFBSecretKey() const { return secretKey_; }
    virtual void setFBSecretKey(const std::string& key) { secretKey_ = key; }

    std::string GetKEID() const { return gameId_; }
    // The signed-in player's social-network id; the social network's token for it goes with the
    // calls from now on (lumora::SocialProof), so the server can take the id.
    void SetFacebookID(const std::string& socialId);
    // The social-network id when there is one, else the game id.
    std::string GetUserId() const;
    // The prefix and the social-network id when there is one, else the bare game id.
    std::string GetUserIdWithPrefix() const;
    // The server time last received plus the device seconds since it arrived; the device clock
    // before any server time has arrived.
    double GetCurrentServerTime() const;
    // Keeps a server time that has just arrived.
    void SetServerTime(double serverSeconds);
    double GetKestraneRewardPoints() const { return rewardTotal_; }
    double pendingRewardOffset() const { return pendingRewardOffset_; }
    bool firstSaveDone() const { return firstSaveDone_; }
    // A record or offset save is waiting for its answer.
    bool isSaving() const { return saveInFlight_ || offsetSaveInFlight_; }

    // Loading steps.
    void GetGameIDFromServer();
    void SetAPNSKeyToServer();
    void GetUserDataFromServer();
    void GetServerTime();
    void AddKestraneRewardPoints(double points);
    void ResetKestraneRewardPoints();
    void SyncWithFb();

    // Saves.
    void SaveUserDataToServer(engine::Dictionary* record);
    void SaveOffsetUserDataToServer(engine::Dictionary* offsets);
    void SaveModifiedUserData();
    void SaveOffsetUserData();
    void SaveUserDataToLocal();
    // Writes the record's unacknowledged offsets into the stored settings (the caller synchronises,
    // with the local copy). Nothing before the record is set up.
    void KeepPendingOffsets();
    // The key of the delta under way; empty when none waits for its answer.
    const std::string& sentOffsetKey() const { return sent_.key; }
    // The record's own push key ("User.setApnsKey" without a loading step).
    void SendPushKey(const std::string& key);

    // Server callbacks.
    void GetGameIDFromServerSuccess(engine::Object* result);
    void GetGameIDFromServerFailed(engine::Object* payload);
    void SetAPNSKeyToServerSuccess(engine::Object* result);
    void SetAPNSKeyToServerFailed(engine::Object* payload);
    void GetUserDataFromServerSuccess(engine::Object* result);
    void GetUserDataFromServerFailed(engine::Object* payload);
    void GetServerTimeSucess(engine::Object* result);
    void GetServerTimeFail(engine::Object* payload);
    void AddKestraneRewardPointsSuccess(engine::Object* result);
    void AddKestraneRewardPointsFailed(engine::Object* payload);
    void ResetKestraneRewardPointsSuccess(engine::Object* result);
    void ResetKestraneRewardPointsFailed(engine::Object* payload);
    void SyncWithFbSuccess(engine::Object* result);
    void SyncWithFbFailed(engine::Object* payload);
    void SaveUserDataToServerSuccess(engine::Object* result);
    void SaveUserDataToServerFailed(engine::Object* payload);
    void SaveOffsetUserDataToServerSuccess(engine::Object* result);
    void SaveOffsetUserDataToServerFailed(engine::Object* payload);
    void FlushOffsetsSuccess(engine::Object* result);
    void ReadServerBalancesSuccess(engine::Object* result);
    void ReadServerBalancesFailed(engine::Object* payload);
    void FlushOffsetsFailed(engine::Object* payload);

    // Back to a new object's state, with the ids and the reward offset read again from the stored
    // settings. Calls in flight are forgotten. For tests.
    void Reset();

private:
    struct Amounts {
        long long coins = 0;
        long long tokens = 0;
        long long xp = 0;
        bool zero() const { return coins == 0 && tokens == 0 && xp == 0; }
        bool operator==(const Amounts& other) const {
            return coins == other.coins && tokens == other.tokens && xp == other.xp;
        }
    };
    struct SentDelta {
        std::string key;  // empty: none
        std::string player;
        Amounts amounts;
    };
    static Amounts amountsOf(const engine::Dictionary* offsets);

    KEUserDataManager();
    ~KEUserDataManager() override;

    void KEIDFetchCompleted();
    void reportDone(const std::string& parallelKey);
    void reportFailed(const std::string& parallelKey);
    void sendPushKey(const std::string& key);
    void finishPushKey(bool succeeded);
    void finishServerTime(bool succeeded);
    void sendRewardPoints(double points);
    // Takes the reward answer; false when it lacks what is read.
    bool applyRewardAnswer(engine::Object* result);
    void afterSave();
    void sendDeferredSave();
    void afterOffsetSave();
    void postSaveResult(const std::string& name, bool succeeded);
    void addPlatformAndVersion(engine::Dictionary* record);
    // The delta under way and the unsent rest, from and to the stored settings.
    void readStoredOffsets();
    void storeSentDelta();
    // Gives the amounts a key of their own and keeps them, on disk, before they leave.
    void freeze(const std::string& player, const Amounts& amounts);
    void sendSentDelta(bool flushing);
    // What the last session left unsent goes before the record is read, so the record read holds it.
    bool flushStoredOffsets();
    void loadRecord();
    // "User.getGameId" for this device's ids.
    void requestGameId();
    // Reads the record to take the server's balances, after a refused delta.
    void readServerBalances();

    KEUserData* record_ = nullptr;
    std::string prefix_;
    std::string secretKey_;
    bool firstSaveDone_ = false;
    double rewardTotal_ = 0.0;
    double pendingRewardOffset_ = 0.0;
    double serverTime_ = 0.0;
    long long arrivalSeconds_ = 0;
    bool serverTimeKnown_ = false;
    std::string gameId_;
    std::string socialId_;

    // What is in flight, and what was asked meanwhile.
    bool saveInFlight_ = false;
    bool saveAgain_ = false;
    bool offsetSaveInFlight_ = false;
    bool offsetSaveAgain_ = false;
    SentDelta sent_;
    Amounts storedPending_;
    std::string storedPlayer_;
    bool flushing_ = false;
    bool loadWaiting_ = false;
    // A record read or a sync refused for the key: the game id is asked for again (once a session),
    // then the refused call is made again for the new id.
    enum class AfterGameId { Loading, ReadRecord, Sync };
    bool askedGameIdAgain_ = false;
    AfterGameId afterGameId_ = AfterGameId::Loading;
    // Asks for the game id again when the payload refuses the key and it was not asked again yet;
    // true when it is asked.
    bool askGameIdAgain(const engine::Object* payload, AfterGameId then);
    // Saves sent so far, and their count when the balances were asked for: a reply read while
    // another save went out is not taken.
    long long savesSent_ = 0;
    long long balancesAskedAt_ = -1;
    std::string balancesPlayer_;
    bool pushKeyInFlight_ = false;
    std::string pushKeyInFlightText_;
    int pushKeyStepsWaiting_ = 0;
    std::string pushKeyToSendNext_;
    bool serverTimeInFlight_ = false;
    int serverTimeStepsWaiting_ = 0;
    bool rewardInFlight_ = false;
    double rewardPointsQueued_ = 0.0;
    bool rewardQueued_ = false;
};

}  // namespace kestrane
