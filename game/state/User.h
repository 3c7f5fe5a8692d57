/*
 * Keeps one player's progress in memory and carries it between a stored local copy and the server.
 * Game events change fields and then save locally; after enough local saves the balance changes go
 * out as offsets against the values the server already knows. The plain setters change memory
 * alone, so a caller who needs the value kept must follow them with a save. Private visitRecord
 * pairs each field of the record with its key. Machine unlocks and the daily-bonus request talk to
 * the server on their own paths, each with its own in-flight flag.
 */
#pragma once

#include <deque>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "studio/services/userdata/KEUserData.h"

namespace lumora {
// Pointers to these two are all this header needs, so declaring them here spares its includers the
// full definitions. Code that calls their methods has to include their own headers.
class LMRBasicObject;
class LMRTexture2D;
}  // namespace lumora

namespace oxb {

// The player record: balances, experience, profile, play statistics, unlocked machines,
// achievements, engagement factors, bonus clocks, share and gift times and the outcome-steering
// state, under the record's 44 keys. One per run, made at launch and held by the user-data manager.
// Texts are held in the JSON-escaped form in which the JSON reader gives them: the text setters
// take a raw text and keep its held form, so every record written stays valid JSON.
class User : public kestrane::KEUserData {
public:
    // The stored-settings key of the local copy.
    static constexpr const char* kLocalDataKey = "USER_LOCAL_DATA_KEY";
    // The version the migration raises every record to.
    static constexpr int kBlobVersion = 10;
    // Has no quote, backslash or control character, so its raw and its JSON-escaped form are the
    // same text.
    static constexpr const char* kDefaultEmail = "guest@glimmerhall.invalid";

    // Fills the fields from the local copy, when the stored settings hold one.
    User();

    // The user-data manager's record; never makes one.
    static User* GetInstance();

    void SetDefaultVariables(engine::Dictionary* parameters) override;
    void SetUserDataVariables(engine::Dictionary* dictionary) override;
    void SetUserDataDictionary(engine::Dictionary* dictionary) override;
    void UpdateOffsetUserDataDictionary(engine::Dictionary* reply) override;
    engine::Dictionary* GetModifiedUserDataDictionary() override;
    engine::Dictionary* GetOffsetUserDataDictionary() override;
    // The base class reads the balances through these three overrides. tokens_ is an int and is
    // widened to long long here, so no value is lost.
    long long GetPrimaryCurrency() override { return coins_; }
    long long GetSecondaryCurrency() override { return tokens_; }
    long long GetXp() override { return xp_; }
    // Each balance is handled on its own under its key. The three keys must stay the same strings
    // as in visitRecord, or a balance would be looked up under a name the record does not use.
    void RebaseBalances(const engine::Dictionary* withdrawn, const engine::Dictionary* record) override {
        RebaseBalance(coins_, "coins", withdrawn, record);
        RebaseBalance(tokens_, "tokens", withdrawn, record);
        RebaseBalance(xp_, "xp", withdrawn, record);
    }

    // Balances: each saturates at the limits of its type, then saves locally.
    void AddCoins(long long amount);
    void AddXP(long long amount);
    // Takes an int like tokens_ itself, so this balance saturates much earlier than the long long
    // ones: 2147483640 tokens plus 100 stop at 2147483647 and do not wrap to a negative number.
    void AddTokens(int amount);

    // The local copy under "USER_LOCAL_DATA_KEY"; every eleventh sends the offsets.
    void SaveUserDataToLocal();
    // A local save that sends the offsets when more than one local save waits.
    void SaveOffsets();
    void SaveOffsetsForceFully();
    // Adds bought coins and tokens; the amounts the server credited move the server-known values,
    // so they do not travel again as offsets. No save.
    void SetPuchaseValues(long long coins, int tokens, const engine::Dictionary* credited);
    // An offset is the gap between a balance and its server-known value. For the purchase method
    // above, 1000 coins known as 1000, plus 500 bought and credited, give 1500 against 1500, so
    // nothing is left to send. Had the server credited none of them, 500 would remain as an
    // offset.
    void ResetOffsets();
    // Stores nothing of its own: the caller changes the fields first, then calls this. Spins,
    // level-ups and gifts all count toward the same eleventh save, so after a send, ten spins and
    // one level-up are enough to trigger the next.
    void SetSpinValues() { SaveUserDataToLocal(); }
    void SetLevelUpValues() { SaveUserDataToLocal(); }
    void SetGiftData() { SaveUserDataToLocal(); }
    // Shows how far the local saves have moved toward the next send of offsets.
    int offsetSendCounter() const { return offsetSendCounter_; }

    // Engagement factors.
    void SetInviteVirality(int invites);
    void SetShareVirality();
    void SetInAppMonetization(float amount);
    void SetInGamePurchaseMonetization(float amount);
    void SetSessionActivity();
    void SetLogInActivity();
    bool IsUserSpender() const { return false; }

    // Flags and clocks.
    void SetDailyBonusPurchasedFlag(bool bought);
    void SetOOCBonusAwardedFlag();
    void SetWelcomeBonusAwardedFlag();
    // Advances or resets the streak of progressive-bonus days by the server clock, saves and
    // returns it.
    int GetProgressiveBonusDaysCount();
    void SetProgressiveBonusTime();
    // Asks the server how long until the next daily bonus; a request in flight answers for a
    // second one.
    void GetDailyBonusTimeRemaining();
    // A request ends in either this handler or the failure one. Whichever runs, the in-flight
    // state has to end with it, or later requests would keep waiting for an answer that has
    // already come.
    void GetDailyBonusTimeRemainingSuccess(engine::Object* result);
    void GetDailyBonusTimeRemainingFailed(engine::Object* payload);
    // Not part of the record, so the count starts from zero in each run.
    int dailyBonusFailureCount() const { return dailyBonusFailureCount_; }

    // Unlocks, achievements, shares, gifts.
    void SetMachineUnlock(const std::string& machine, int cost);
    // The next waiting unlock can go out once this call is answered, whether by success or by
    // failure. A path that leaves unlockInFlight_ set would strand the machines still in
    // unlocksToSend_.
    void SetMachineUnlockSuccess(engine::Object* result);
    void SetMachineUnlockFailed(engine::Object* payload);
    bool IsMachineUnlocked(const std::string& machine) const;
    void SetAchievementUnlock(const std::string& achievementId);
    bool CanSharePost(int kind) const;
    void SetSharePost(int kind);
    void SetGiftDataLocally(const std::string& friendId);
    void AddFriendToGiftedArray(const std::string& friendId, long time);
    bool HasUserBeenGiftedWithinDuration(const std::string& friendId);

    // Platform and outcome steering.
    void AddPlayedPlatform();
    void SaveRigValues();
    // Sends the stored "PushNotificationKey" through the user-data manager.
    void SetApnsKeyToServer();

    // The player's picture: holds the texture and shows half its pixel size. Null does nothing.
    void SetImage(lumora::LMRTexture2D* texture);
    // Hands out the held pointer without adding a reference. It is null until a picture has been
    // set, so callers must check it.
    lumora::LMRTexture2D* profilePictureTexture() const { return profilePictureTexture_; }
    lumora::LMRBasicObject* profilePictureObject() const { return profilePictureObject_; }

    // level_ has no key in visitRecord, so it does not travel with the record there and has to be
    // set separately from xp_.
    virtual int getLevel() const { return level_; }
    virtual void setLevel(int value) { level_ = value; }
    // There is no plain setter for coins, experience or tokens. Changes go through the Add methods
    // and the purchase, record and rebase methods, which keeps saturation and offsets in step with
    // the balance.
    long long getCoins() const { return coins_; }
    long long getXP() const { return xp_; }
    int getTokens() const { return tokens_; }
    virtual int getBlobVersion() const { return blobVersion_; }
    // Sets the number alone and migrates nothing. Raising it before the older fields are converted
    // would make the record look up to date.
    virtual void setBlobVersion(int value) { blobVersion_ = value; }
    // Returns the held, JSON-escaped text, not the raw one, as do the other text getters. A name
    // with a quote in it comes back with a backslash before the quote, so it must be unescaped
    // before display.
    virtual std::string getFacebookID() const { return facebookID_; }
    // Expects raw text. Passing a getter's result back in would escape it twice: a quote held as
    // backslash-quote would become three backslashes and a quote.
    virtual void setFacebookID(const std::string& value) { facebookID_ = held(value); }
    virtual std::string getEmail() const { return email_; }
    virtual void setEmail(const std::string& value) { email_ = held(value); }
    virtual std::string getFirstName() const { return firstName_; }
    virtual void setFirstName(const std::string& value) { firstName_ = held(value); }
    virtual std::string getLastName() const { return lastName_; }
    virtual void setLastName(const std::string& value) { lastName_ = held(value); }
    virtual std::string getUserName() const { return userName_; }
    virtual void setUserName(const std::string& value) { userName_ = held(value); }
    virtual std::string getGender() const { return gender_; }
    virtual void setGender(const std::string& value) { gender_ = held(value); }
    virtual long long getJoiningDate() const { return joiningDate_; }
    virtual void setJoiningDate(long long value) { joiningDate_ = value; }
    virtual long long getTotalSpin() const { return totalSpin_; }
    virtual void setTotalSpin(long long value) { totalSpin_ = value; }
    virtual long long getHighestPay() const { return highestPay_; }
    virtual void setHighestPay(long long value) { highestPay_ = value; }
    virtual long long getBonusRounds() const { return bonusRounds_; }
    virtual void setBonusRounds(long long value) { bonusRounds_ = value; }
    virtual long long getTotalFreeSpins() const { return totalFreeSpins_; }
    virtual void setTotalFreeSpins(long long value) { totalFreeSpins_ = value; }
    virtual long long getTotalNonWinningSpins() const { return totalNonWinningSpins_; }
    virtual void setTotalNonWinningSpins(long long value) { totalNonWinningSpins_ = value; }
    // Returns the record's own container, which may be null, without adding a reference. Changes
    // made through the pointer change the record directly, but reach the local copy only at the
    // next save.
    virtual engine::Dictionary* getAchievements() const { return achievements_; }
    // assignRetained keeps a reference for the record, so the caller keeps its own reference and
    // remains responsible for it. A plain pointer assignment here would upset the counts.
    virtual void setAchievements(engine::Dictionary* value) { engine::assignRetained(achievements_, value); }
    virtual engine::Dictionary* getUnlockedMachines() const { return unlockedMachines_; }
    virtual void setUnlockedMachines(engine::Dictionary* value) {
        engine::assignRetained(unlockedMachines_, value);
    }
    virtual engine::Dictionary* getGiftedFriends() const { return giftedFriends_; }
    virtual void setGiftedFriends(engine::Dictionary* value) {
        engine::assignRetained(giftedFriends_, value);
    }
    virtual long long getLastDailyBonusTime() const { return lastDailyBonusTime_; }
    virtual void setLastDailyBonusTime(long long value) { lastDailyBonusTime_ = value; }
    virtual float getMonetizationFactor() const { return monetizationFactor_; }
    virtual void setMonetizationFactor(float value) { monetizationFactor_ = value; }
    virtual float getViralityFactor() const { return viralityFactor_; }
    virtual void setViralityFactor(float value) { viralityFactor_ = value; }
    virtual float getActivityFactor() const { return activityFactor_; }
    virtual void setActivityFactor(float value) { activityFactor_ = value; }
    virtual int getMonetizationCount() const { return monetizationCount_; }
    virtual void setMonetizationCount(int value) { monetizationCount_ = value; }
    virtual int getViralityCount() const { return viralityCount_; }
    virtual void setViralityCount(int value) { viralityCount_ = value; }
    virtual int getActivityCount() const { return activityCount_; }
    virtual void setActivityCount(int value) { activityCount_ = value; }
    virtual long long getLastSavedTime() const { return lastSavedTime_; }
    virtual void setLastSavedTime(long long value) { lastSavedTime_ = value; }
    virtual bool getWelcomeBonusAwarded() const { return welcomeBonusAwarded_; }
    virtual void setWelcomeBonusAwarded(bool value) { welcomeBonusAwarded_ = value; }
    virtual bool getOOCBonusAwarded() const { return OOCBonusAwarded_; }
    virtual void setOOCBonusAwarded(bool value) { OOCBonusAwarded_ = value; }
    virtual bool getdailyBonusIsPurchased() const { return dailyBonusIsPurchased_; }
    virtual void setdailyBonusIsPurchased(bool value) { dailyBonusIsPurchased_ = value; }
    virtual engine::Dictionary* getHelpedFriends() const { return helpedFriends_; }
    virtual void setHelpedFriends(engine::Dictionary* value) {
        engine::assignRetained(helpedFriends_, value);
    }
    virtual engine::Dictionary* getEmailOffers() const { return emailOffers_; }
    virtual void setEmailOffers(engine::Dictionary* value) { engine::assignRetained(emailOffers_, value); }
    virtual double getRewardPoints() const { return rewardPoints_; }
    virtual void setRewardPoints(double value) { rewardPoints_ = value; }
    virtual engine::Dictionary* getShareTimes() const { return shareTimes_; }
    virtual void setShareTimes(engine::Dictionary* value) { engine::assignRetained(shareTimes_, value); }
    virtual engine::Array* getPlatformsPlayed() const { return platformsPlayed_; }
    virtual void setPlatformsPlayed(engine::Array* value) { engine::assignRetained(platformsPlayed_, value); }
    virtual long long getLastPurchasedCoins() const { return lastPurchasedCoins_; }
    virtual void setLastPurchasedCoins(long long value) { lastPurchasedCoins_ = value; }
    // A double, where the other clock fields are whole numbers. Converting it to long long cuts
    // the fraction, so 12.75 becomes 12.
    virtual double getLastPurchasedTime() const { return lastPurchasedTime_; }
    virtual void setLastPurchasedTime(double value) { lastPurchasedTime_ = value; }
    virtual long long getCoinBalanceAtPurchaseTime() const { return coinBalanceAtPurchaseTime_; }
    virtual void setCoinBalanceAtPurchaseTime(long long value) { coinBalanceAtPurchaseTime_ = value; }
    virtual int getCurrentRTP() const { return currentRTP_; }
    virtual void setCurrentRTP(int value) { currentRTP_ = value; }
    virtual int getRiggedSpinsLeft() const { return riggedSpinsLeft_; }
    virtual void setRiggedSpinsLeft(int value) { riggedSpinsLeft_ = value; }
    // A text and not a flag, despite its name: it cannot be tested as a bool, and comparisons must
    // be made with its held form.
    virtual std::string getRigModeActive() const { return rigModeActive_; }
    virtual void setRigModeActive(const std::string& value) { rigModeActive_ = held(value); }
    virtual long long getLastLogin() const { return lastLogin_; }
    virtual void setLastLogin(long long value) { lastLogin_ = value; }
    virtual long long getLastProgressiveBonusTime() const { return lastProgressiveBonusTime_; }
    virtual void setLastProgressiveBonusTime(long long value) { lastProgressiveBonusTime_ = value; }
    virtual int getProgressiveBonusDays() const { return progressiveBonusDays_; }
    virtual void setProgressiveBonusDays(int value) { progressiveBonusDays_ = value; }

protected:
    // Protected, so outside code can neither delete a record nor place one on the stack. The
    // references taken through assignRetained have to end here.
    ~User() override;

private:
    // Calls visit(field, key) for each of the 44 keys in record order.
    template <typename Visitor>
    void visitRecord(Visitor&& visit) {
        // The visitor gets each field by reference and can therefore fill it as well as read it.
        // It must accept int, long long, float, double, bool, std::string, Dictionary pointers and
        // Array pointers. A new record field needs a line here, and the stated count of keys
        // changes with it.
        visit(blobVersion_, "blobVersion");
        visit(coins_, "coins");
        visit(xp_, "xp");
        visit(tokens_, "tokens");
        visit(facebookID_, "facebookID");
        visit(email_, "email");
        visit(firstName_, "firstName");
        visit(lastName_, "lastName");
        visit(userName_, "userName");
        visit(gender_, "gender");
        visit(joiningDate_, "joiningDate");
        visit(totalSpin_, "totalSpin");
        visit(highestPay_, "highestPay");
        visit(bonusRounds_, "bonusRounds");
        // The key is not spelled like the field. Stored records are found by this exact string, so
        // correcting its spelling would leave existing values unread.
        visit(totalFreeSpins_, "totalFreespin");
        visit(totalNonWinningSpins_, "totalNonWinningSpins");
        // The visitor receives a reference to the pointer itself. One that replaces a container
        // must keep the reference counts right, as the setters do through assignRetained.
        visit(achievements_, "achievements");
        visit(giftedFriends_, "giftedFriends");
        visit(unlockedMachines_, "unlockedMachines");
        visit(lastDailyBonusTime_, "lastDailyBonusTime");
        // The factor and count keys use underscores, unlike the rest of the record, so a key
        // cannot be derived from its field's name.
        visit(monetizationFactor_, "monetization_factor");
        visit(viralityFactor_, "virality_factor");
        visit(activityFactor_, "activity_factor");
        visit(monetizationCount_, "monetization_count");
        visit(viralityCount_, "virality_count");
        visit(activityCount_, "activity_count");
        visit(lastSavedTime_, "lastSavedTime");
        visit(welcomeBonusAwarded_, "welcomeBonusAwarded");
        visit(OOCBonusAwarded_, "OOCBonusAwarded");
        visit(dailyBonusIsPurchased_, "dailyBonusIsPurchased");
        visit(helpedFriends_, "helpedFriends");
        visit(emailOffers_, "emailOffers");
        visit(rewardPoints_, "rewardPoints");
        visit(shareTimes_, "shareTimes");
        visit(platformsPlayed_, "platformsPlayed");
        visit(lastPurchasedCoins_, "lastPurchasedCoins");
        visit(lastPurchasedTime_, "lastPurchasedTime");
        visit(coinBalanceAtPurchaseTime_, "coinBalanceAtPurchaseTime");
        visit(currentRTP_, "currentRTP");
        visit(riggedSpinsLeft_, "riggedSpinsLeft");
        visit(rigModeActive_, "rigModeActive");
        visit(lastLogin_, "lastLogin");
        visit(lastProgressiveBonusTime_, "lastProgressiveBonusTime");
        visit(progressiveBonusDays_, "progressiveBonusDays");
    }

    // Writes the defaults of one key group into the parameters.
    void writeDefaultGroup(int group);
    // Must be applied exactly once to each raw text, since escaping is not idempotent. It needs no
    // record, hence static.
    static std::string held(const std::string& raw);
    void sendNextUnlock();

    int offsetSendCounter_ = 0;
    int level_ = 0;
    long long coins_ = 0;
    long long xp_ = 0;
    int tokens_ = 0;
    int dailyBonusFailureCount_ = 0;
    // Starts at 0, below kBlobVersion, so a record that brings no version of its own counts as
    // older than 10.
    int blobVersion_ = 0;
    // This and the other text fields hold escaped text. Assigning raw text directly, without held,
    // could put a bare quote into the written record and break its JSON.
    std::string facebookID_;
    std::string email_;
    std::string firstName_;
    std::string lastName_;
    std::string userName_;
    std::string gender_;
    long long joiningDate_ = 0;
    long long totalSpin_ = 0;
    long long highestPay_ = 0;
    long long bonusRounds_ = 0;
    long long totalFreeSpins_ = 0;
    long long totalNonWinningSpins_ = 0;
    // The containers start as null and stay so until a setter or a loaded record supplies one, so
    // code that adds an entry must first make sure there is a container.
    engine::Dictionary* achievements_ = nullptr;
    engine::Dictionary* unlockedMachines_ = nullptr;
    engine::Dictionary* giftedFriends_ = nullptr;
    long long lastDailyBonusTime_ = 0;
    float monetizationFactor_ = 0.0f;
    float viralityFactor_ = 0.0f;
    float activityFactor_ = 0.0f;
    int monetizationCount_ = 0;
    int viralityCount_ = 0;
    int activityCount_ = 0;
    long long lastSavedTime_ = 0;
    bool welcomeBonusAwarded_ = false;
    bool OOCBonusAwarded_ = false;
    bool dailyBonusIsPurchased_ = false;
    engine::Dictionary* helpedFriends_ = nullptr;
    engine::Dictionary* emailOffers_ = nullptr;
    double rewardPoints_ = 0.0;
    engine::Dictionary* shareTimes_ = nullptr;
    engine::Array* platformsPlayed_ = nullptr;
    long long lastPurchasedCoins_ = 0;
    double lastPurchasedTime_ = 0.0;
    long long coinBalanceAtPurchaseTime_ = 0;
    int currentRTP_ = 0;
    int riggedSpinsLeft_ = 0;
    std::string rigModeActive_;
    long long lastLogin_ = 0;
    long long lastProgressiveBonusTime_ = 0;
    int progressiveBonusDays_ = 0;
    // Has no key in visitRecord and starts at zero with each new object, like offsetSendCounter_.
    int rigSaveCounter_ = 0;
    lumora::LMRTexture2D* profilePictureTexture_ = nullptr;
    // Shows the texture at half its pixel size, so a 128 by 128 texture covers 64 by 64 units.
    lumora::LMRBasicObject* profilePictureObject_ = nullptr;
    // Set while a daily-bonus time request is out, so that a second caller shares its answer and
    // no second request starts.
    bool dailyBonusInFlight_ = false;
    // Machines unlocked locally whose "User.setUnlockMachines" has not gone yet: the client drops a
    // call of a method in flight, and each unlock shows the loader until its answer.
    std::deque<std::string> unlocksToSend_;
    // Guards the queue above: if two machines are unlocked in quick succession, the second waits
    // there until the first call is answered, because the client would drop it if it were sent at
    // once.
    bool unlockInFlight_ = false;
};

}  // namespace oxb
