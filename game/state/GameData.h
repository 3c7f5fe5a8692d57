#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "studio/services/gamedata/sheets/BetStructureVO.h"
#include "studio/services/gamedata/sheets/BotUsersVO.h"
#include "studio/services/gamedata/sheets/InAppPurchaseVO.h"
#include "studio/services/gamedata/sheets/MobileDefaultsVO.h"
#include "studio/services/gamedata/sheets/SuperChargedReelsVO.h"

namespace oxb {

// Typed look-ups over the server's configuration sheets and the machine configuration. Every
// accessor reads the current sheet from the game-data manager when it is called; only the
// "mobileDefaults" rows (read when the object is made, or when they first exist) and the machine
// configuration are kept.
//
// Arrays described as new are owned by the caller, who releases them. Rows and value objects
// returned belong to the current sheet (value objects to the current frame) unless said otherwise.
class GameData : public engine::Object {
public:
    static constexpr const char* kLeanplumContentLoaded = "kLeanplumContentLoadedNotification";
    static constexpr const char* kDefaultPictureBaseAddress = "http://127.0.0.1:8080/pictures/";

    // Made on first use (after the sheets have arrived) and kept for the run.
    static GameData* GetInstance();
    // Test seam: drops the object, so the next GetInstance makes a new one.
    static void DropInstanceForTesting();

    virtual engine::Dictionary* getGameData() const { return gameData_; }
    virtual void setGameData(engine::Dictionary* gameData);
    virtual engine::Dictionary* getMachineConfig() const { return machineConfig_; }
    virtual void setMachineConfig(engine::Dictionary* machineConfig);
    virtual bool getGameDataLoaded() const { return gameDataLoaded_; }
    virtual engine::Array* getMobileDefaults() const { return mobileDefaults_; }
    virtual void setMobileDefaults(engine::Array* mobileDefaults);

    // Bets by coin balance. The segment is the row before the first whose threshold lies above the
    // balance; -1 below the first threshold. The other bet accessors then use the first row.
    int GetUserSegmentIndex(long long balance);
    int GetNumBetAmountsforBalance(long long balance);
    int GetDefaultBetAmount(long long balance);
    long long GetMaxBetAmount(long long balance);
    int GetDefaultBetLines(long long balance);
    // The row's own array (an empty one when there is no row).
    engine::Array* GetBetAmountsforBalance(long long balance);

    // Levels. A row's xpRequired is the experience at which its level ends.
    int GetLevelFromXP(long long xp);
    bool IsLevelMax(long long xp);
    long long GetXPLimitOfLevel(int level);
    int GetLevelBonusOfLevel(int level);
    int GetTokenBonusOfLevel(int level);

    // Daily bonus and instant money: new arrays of int-flagged strings.
    engine::Array* GetDailyBonusValues(int level);
    engine::Array* GetPurchasedDailyBonusValues();
    engine::Array* GetInstantMoneyValues();

    // Store packs.
    float GetPackPriceInServer(const std::string& packId);
    kestrane::InAppPurchaseVO* GetPackByName(const std::string& packId);
    engine::Array* GetInAppCoinPacks();
    engine::Array* GetAnalyticsLoggingPrice();

    // Segmentation factors.
    float GetInAppCartMonetizationFactor();
    float GetInGameItemMonetizationFactor();
    float GetLogInActivityFactor();
    float GetSessionActivityFactor();
    float GetInviteViralityFactor();
    float GetPublishViralityFactor();

    // The outcome-steering row of a machine in a rig mode; it stays valid for the run.
    kestrane::SuperChargedReelsVO* getRigValues(const std::string& machineName, int rigPosition);
    long long GetRiggedUserPurchaseLossTimeLimit();
    long long GetRiggedUserReturnLimit();

    void StoreGameData(engine::Dictionary* gameData);
    void StoreMachineConfig(engine::Dictionary* machineConfig);
    // The machine rows; null before the configuration arrived.
    engine::Array* GetMachineConfigValues();
    engine::Array* GetMachineConfigSheetValues(const std::string& sheetName);

    // Row 0 of "mobileDefaults" as kept at creation (or when the sheet first came); zeros without it.
    int GetWelcomeBonusAmount();
    int GetDailyBonusDuration();
    int FriendInviteBonus();
    int InstantMoneyRounds();
    int OutOfCoinsBonus();
    int GiftAmount();
    int GetXPFactor();
    float GetMonetizationLimit();
    int GetActiveIAPCount();
    bool IsLeanplumActive();
    int GetFBLoginBonus();
    int GetPurchaseOfferPercent();
    bool IsGiftingActive();
    long long GetNPSLimit();
    bool ShouldShowOOCPurchaseCartSpender();
    long long GetLevelUpBetLimit();
    int GetProgressiveBonusDaysLimit();
    bool GetTapjoyEnabled();

    // Rewards club.
    bool IsKRCEnabled();
    int GetKRCBonusForCurrentTier(int points);
    int GetKRCBonusOfLevel(int level);
    int GetKRCBonusOfPurchase(float price);
    float GetLevelUpKRCFactor();
    float GetPurchaseKRCFactor();
    std::string GetKRCBenefitForTier(const std::string& benefit, const std::string& column);

    // Tournaments and bots.
    std::string GetUserTournamentSegment();
    int TournamentConfigMinDuration();
    // The bot's row; it stays valid for the run.
    kestrane::BotUsersVO* GetBotForID(const std::string& botId);

    // Achievements and social posts. Post dictionaries belong to the current frame.
    std::string GetAchievementDescription(const std::string& achievementId);
    engine::Dictionary* GetAchievementFeed(const std::string& achievementId);
    engine::Dictionary* GetPublishFeed(const std::string& feedId, const std::string& text);
    std::string GetFBInviteMessage();

    // Remote-variable purchase packs.
    void LoadLeanplumValues();
    void SetLeanplumPurchasePacks(engine::Object* content);
    engine::Array* getLeanplumPurchasePacks() const { return leanplumPurchasePacks_; }

    // The web address that feed pictures are relative to; ends in "/".
    const std::string& getPictureBaseAddress() const { return pictureBaseAddress_; }
    void setPictureBaseAddress(const std::string& address) { pictureBaseAddress_ = address; }

private:
    // Value objects of a sheet, kept while the sheet stays the same object; arrays built for an
    // earlier sheet are kept too, so rows handed out before a reload stay valid.
    struct KeptSheet {
        // Held, so that a reloaded sheet can never take its address and be taken for it.
        engine::Array* sheet = nullptr;
        engine::Array* objects = nullptr;
    };

    GameData();
    ~GameData() override;

    const kestrane::MobileDefaultsVO* defaults() const;
    const kestrane::BetStructureVO* betRow(long long balance);
    float tierFactor(const std::string& benefit);
    template <typename T>
    engine::Array* keptObjects(const std::string& sheetName, KeptSheet& kept);
    // A sheet's rows as its value objects, made once for each version of the sheet: look-ups run
    // every frame (the lobby's tournament button, the HUD's level) and made them a frame each.
    template <typename T>
    struct Rows {
        const engine::Array* objects;
        struct Iterator {
            std::vector<engine::Object*>::const_iterator at;
            T* operator*() const { return static_cast<T*>(*at); }
            Iterator& operator++() {
                ++at;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return at != other.at; }
        };
        Iterator begin() const { return {objects->begin()}; }
        Iterator end() const { return {objects->end()}; }
        bool empty() const { return objects->count() == 0; }
        T* back() const { return static_cast<T*>(objects->objectAt(objects->count() - 1)); }
    };
    template <typename T>
    Rows<T> rows(const char* sheetName);

    engine::Dictionary* gameData_;
    engine::Dictionary* machineConfig_;
    bool gameDataLoaded_ = false;
    mutable engine::Array* mobileDefaults_ = nullptr;  // filled late when made before the sheets
    engine::Array* leanplumPurchasePacks_;

    std::string pictureBaseAddress_ = kDefaultPictureBaseAddress;
    engine::Array* emptyBetRange_;
    bool betFallbackReported_ = false;
    engine::Array* superseded_;  // value-object arrays of sheets since reloaded
    std::map<std::string, KeptSheet, std::less<>> keptSheets_;
};

}  // namespace oxb
