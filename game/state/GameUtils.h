#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include <map>
#include <set>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace kestrane {
class GenericSlotMachine;
class LTEMEventVO;
}  // namespace kestrane

namespace oxb {

class GHMachineLoadingScreen;

// The session state of a run, never stored: which machine is open, what a bonus machine inherits,
// the daily-bonus status, the popups waiting over a machine, the lobby's icons and the flags that
// step their downloads, the touch gate, the loading flags, the active offer and cross-promotion,
// the steering mode and the shares already offered. It also observes the notifications of limited
// events, finished and failed downloads, the reload after a long absence and the social sign-in.
// One object for the run, reached through GetInstance. GL thread only.
class GameUtils : public engine::Object {
public:
    static constexpr int _symFireBonus = 16;
    static constexpr int _symIceBonus = 15;

    enum machineTypes {
        TypeCreation = 0,
        TypeCooldown = 1,
        TypeTheBattle = 2,
        TypeRuvirozuv = 3,
        TypeIceAge = 4,
        TypeHarmony = 5,
        TypeTransformation = 6,
    };
    enum elementType { ElementFire = 0, ElementIce = 1 };
    // Int-based: a value from outside (a caller, a test) may fall outside the named ones.
    enum cheatTypes : int {
        CheatNone = 0,
        CheatFireWild = 1,
        CheatIceWild = 2,
        CheatBothWilds = 3,
        CheatFireBonus = 4,
        CheatIceBonus = 5,
        CheatScatterBonus = 6,
        CheatJackpotWin = 7,
    };
    enum riggingType { RigNone = 0, RigFirstUser = 1, RigOnPurchase = 2, RigOnLoss = 3, RigOnReturn = 4 };
    enum sharePostType {
        ShareNormalWin = 0,
        ShareEmerald = 1,
        ShareFireBonus = 2,
        ShareIceBonus = 3,
        ShareScatterBonus = 4,
    };
    // Slots of machineStoryPosted: one per machine type and a spare.
    static constexpr int kMachineStorySlots = 8;

    // Made, with its observers, on first use.
    static GameUtils* GetInstance();
    // Destroys the object (its observers go with it), so the next GetInstance makes a fresh one. For
    // tests.
    static void DropInstanceForTesting();

    // The number's decimal text with a comma after every three digits from the right.
    static std::string FormatNumberWithComma(std::int64_t number);
    // Whether a machine's version is newer than the game's: both read as their leading decimal
    // numbers, so "1.1" against "1.1" is not newer. The machine is playable when it is not.
    static bool IsNewerThanGameVersion(const std::string& machineVersion);

    virtual kestrane::GenericSlotMachine* getMachineInstance() const { return machineInstance_; }
    virtual void setMachineInstance(kestrane::GenericSlotMachine* value) { machineInstance_ = value; }
    virtual cheatTypes getCurrentCheatType() const { return currentCheatType_; }
    virtual void setCurrentCheatType(cheatTypes value) { currentCheatType_ = value; }
    virtual machineTypes getCurrentMachineType() const { return currentMachineType_; }
    virtual void setCurrentMachineType(machineTypes value) { currentMachineType_ = value; }
    virtual int getCurrentBetAmount() const { return currentBetAmount_; }
    virtual void setCurrentBetAmount(int value) { currentBetAmount_ = value; }
    virtual int getCurrentBetLines() const { return currentBetLines_; }
    virtual void setCurrentBetLines(int value) { currentBetLines_ = value; }
    virtual elementType getCurrentElementType() const { return currentElementType_; }
    virtual void setCurrentElementType(elementType value) { currentElementType_ = value; }
    virtual bool getDailyBonusActive() const { return dailyBonusActive_; }
    virtual void setDailyBonusActive(bool value) { dailyBonusActive_ = value; }
    virtual bool getDailyBonusInSync() const { return dailyBonusInSync_; }
    virtual void setDailyBonusInSync(bool value) { dailyBonusInSync_ = value; }
    virtual long long getNextDailyBonusTime() const { return nextDailyBonusTime_; }
    virtual void setNextDailyBonusTime(long long value) { nextDailyBonusTime_ = value; }
    virtual bool getForceUpdateStatus() const { return forceUpdateStatus_; }
    virtual void setForceUpdateStatus(bool value) { forceUpdateStatus_ = value; }
    virtual bool getTutorialActive() const { return tutorialActive_; }
    virtual void setTutorialActive(bool value) { tutorialActive_ = value; }
    virtual engine::Array* getPopupQueue() const { return popupQueue_; }
    virtual void setPopupQueue(engine::Array* value) { engine::assignRetained(popupQueue_, value); }
    virtual engine::Array* getInvitedFriends() const { return invitedFriends_; }
    virtual void setInvitedFriends(engine::Array* value) { engine::assignRetained(invitedFriends_, value); }
    virtual engine::Dictionary* getCrossPromoIconList() const { return crossPromoIconList_; }
    virtual void setCrossPromoIconList(engine::Dictionary* value) {
        engine::assignRetained(crossPromoIconList_, value);
    }
    virtual engine::Dictionary* getCrossPromoIconPathList() const { return crossPromoIconPathList_; }
    virtual void setCrossPromoIconPathList(engine::Dictionary* value) {
        engine::assignRetained(crossPromoIconPathList_, value);
    }
    virtual engine::Dictionary* getMachineIconList() const { return machineIconList_; }
    virtual void setMachineIconList(engine::Dictionary* value) {
        engine::assignRetained(machineIconList_, value);
    }
    virtual engine::Dictionary* getMachineIconPathList() const { return machineIconPathList_; }
    virtual void setMachineIconPathList(engine::Dictionary* value) {
        engine::assignRetained(machineIconPathList_, value);
    }
    virtual bool getDownloadNextCrossPromoIcon() const { return downloadNextCrossPromoIcon_; }
    virtual void setDownloadNextCrossPromoIcon(bool value) { downloadNextCrossPromoIcon_ = value; }
    virtual bool getDownloadingCrossPromoIcon() const { return downloadingCrossPromoIcon_; }
    virtual void setDownloadingCrossPromoIcon(bool value) { downloadingCrossPromoIcon_ = value; }
    virtual bool getProcessDownloadedImage() const { return processDownloadedImage_; }
    virtual void setProcessDownloadedImage(bool value) { processDownloadedImage_ = value; }
    virtual bool getGlobalTouchState() const { return globalTouchState_; }
    virtual void setGlobalTouchState(bool value) { globalTouchState_ = value; }
    virtual bool getFirstLogin() const { return firstLogin_; }
    virtual void setFirstLogin(bool value) { firstLogin_ = value; }
    virtual bool getFBLoginUIInitiated() const { return fbLoginUIInitiated_; }
    virtual void setFBLoginUIInitiated(bool value) { fbLoginUIInitiated_ = value; }
    virtual bool getShouldCheckForFBSession() const { return shouldCheckForFBSession_; }
    virtual void setShouldCheckForFBSession(bool value) { shouldCheckForFBSession_ = value; }
    virtual bool getLoadingCompleteOnce() const { return loadingCompleteOnce_; }
    virtual void setLoadingCompleteOnce(bool value) { loadingCompleteOnce_ = value; }
    virtual bool getLoadingInProgress() const { return loadingInProgress_; }
    virtual void setLoadingInProgress(bool value) { loadingInProgress_ = value; }
    virtual bool getDownloadNextIcon() const { return downloadNextIcon_; }
    virtual void setDownloadNextIcon(bool value) { downloadNextIcon_ = value; }
    virtual int getValueAddedOnPurchase() const { return valueAddedOnPurchase_; }
    virtual void setValueAddedOnPurchase(int value) { valueAddedOnPurchase_ = value; }
    virtual std::string getPurchaseOfferType() const { return purchaseOfferType_; }
    virtual void setPurchaseOfferType(std::string value) { purchaseOfferType_ = std::move(value); }
    virtual bool getDailyBonusInProgress() const { return dailyBonusInProgress_; }
    virtual void setDailyBonusInProgress(bool value) { dailyBonusInProgress_ = value; }
    virtual int getLastPlayedMachineIndex() const { return lastPlayedMachineIndex_; }
    virtual void setLastPlayedMachineIndex(int value) { lastPlayedMachineIndex_ = value; }
    virtual bool getShowSpecialOffer() const { return showSpecialOffer_; }
    virtual void setShowSpecialOffer(bool value) { showSpecialOffer_ = value; }
    virtual bool getSaleOfferShown() const { return saleOfferShown_; }
    virtual void setSaleOfferShown(bool value) { saleOfferShown_ = value; }
    virtual int getRigPosition() const { return rigPosition_; }
    virtual void setRigPosition(int value) { rigPosition_ = value; }
    virtual bool getCrossPromoShown() const { return crossPromoShown_; }
    virtual void setCrossPromoShown(bool value) { crossPromoShown_ = value; }
    virtual bool getIsCrossPromoActive() const { return isCrossPromoActive_; }
    virtual void setIsCrossPromoActive(bool value) { isCrossPromoActive_ = value; }
    // Whether the lobby told the player this run that progress cannot be saved, or found it can.
    bool getSavingChecked() const { return savingChecked_; }
    void setSavingChecked(bool value) { savingChecked_ = value; }
    virtual bool getIsMainLobbyReached() const { return isMainLobbyReached_; }
    virtual void setIsMainLobbyReached(bool value) { isMainLobbyReached_ = value; }
    virtual int getLobbyReturnCount() const { return lobbyReturnCount_; }
    virtual void setLobbyReturnCount(int value) { lobbyReturnCount_ = value; }
    virtual bool getDefaultBetPopupShown() const { return defaultBetPopupShown_; }
    virtual void setDefaultBetPopupShown(bool value) { defaultBetPopupShown_ = value; }
    virtual long long getOfferExpireTime() const { return offerExpireTime_; }
    virtual void setOfferExpireTime(long long value) { offerExpireTime_ = value; }
    virtual bool getIsBigWinOGShown() const { return isBigWinOGShown_; }
    virtual void setIsBigWinOGShown(bool value) { isBigWinOGShown_ = value; }
    virtual bool getIsIceBonusOGShown() const { return isIceBonusOGShown_; }
    virtual void setIsIceBonusOGShown(bool value) { isIceBonusOGShown_ = value; }
    virtual bool getIsFireBonusOGShown() const { return isFireBonusOGShown_; }
    virtual void setIsFireBonusOGShown(bool value) { isFireBonusOGShown_ = value; }
    virtual bool getJackpotHit() const { return jackpotHit_; }
    virtual void setJackpotHit(bool value) { jackpotHit_ = value; }
    virtual bool getFiveDiamondWin() const { return fiveDiamondWin_; }
    virtual void setFiveDiamondWin(bool value) { fiveDiamondWin_ = value; }
    virtual riggingType getActiveRigType() const { return activeRigType_; }
    virtual void setActiveRigType(riggingType value) { activeRigType_ = value; }
    virtual std::string getBonusMachineName() const { return bonusMachineName_; }
    virtual void setBonusMachineName(std::string value) { bonusMachineName_ = std::move(value); }

    // The machine-loading look, made on first use and held until UnloadMachineLoadingScreen.
    GHMachineLoadingScreen* getMachineLoadingScreenDelegate();
    void UnloadMachineLoadingScreen();

    // Whether the player is signed in to the social network; once a session was seen the answer
    // stays true for the rest of the run.
    bool IsFBLoggedIn();
    // Marks the player signed in and stores "FBLoggedIn".
    void SetFBLoggedIn();

    // Whether the machine type's story was posted in this run; types outside 0 to 7 read false and
    // are not recorded.
    bool getMachineStoryPosted(int machineType) const;
    void setMachineStoryPosted(int machineType, bool posted);

    // Observers.
    void GetLTEventData(engine::Object* event);
    void GetCrossPromoEventData(engine::Object* event);
    void FetchCrossPromoEventData(engine::Object* type);
    void DownloadCompleted(engine::Object* path);
    void DownloadFailed(engine::Object* path);
    void ReloadGame(engine::Object* unused);
    void FBSessionOpened(engine::Object* unused);

    // Observes "KELoadingEvents::GameReloading" (once, however often it is asked).
    void AddReloadObserver();
    // Starts the social-network login and waits for its success.
    void DoFBSignIn();

    // The short number formats; a negative value is "-" and the format of its magnitude, as in
    // FormatNumberWithComma.
    static std::string FormatCoinsForHUD(std::int64_t value);
    static std::string FormatCoinsForDisplay(std::int64_t value);

    // A row of digit pictures (frames 0 to 9 of the named animation) centred on the position; the
    // caller owns the array (one reference). A negative value shows its magnitude.
    engine::Array* GetNumberDisplayArrayFor(int value, engine::String* animationName, engine::Point position,
                                            int spacing);
    void SetNumberDisplayObjects(int value, engine::String* animationName);
    void SetNumberDisplayPositions(engine::Point position, int spacing);

    // Clips drawing to the rectangle in design units (origin bottom left), as the framework's clip.
    static void EnableClippingInRect(float x, float y, float width, float height);
    static void DisableClipping();

    // Losing spins between instant-money games: "instantMoneyRounds" of the first "mobileDefaults"
    // row; 0 (no instant money) for a value of 0 or less, which callers divide by.
    int GetFrequencyOfInstantMoneyForBet(int bet);
    // A new array of the store's product ids, owned by the caller.
    engine::Array* GetIAPProductIDList();
    void StoreInvitedFriendsList();

    // Social-network stories; nothing while the player is signed out.
    void PublishOGStoryToFB(int storyId, int level, long long amount);
    void PublishExplicitOGStoryToFB(int storyId, const std::string& message, int level, long long amount);
    // A copy of a feed post built from the sheets with its texts in plain form, as the network
    // gets it; null for null.
    static engine::Dictionary* PlainFeedPost(const engine::Dictionary* post);
    void FBBackgroundPublish(engine::Dictionary* post);
    static constexpr const char* kStoryNamespace = "glimmerhallslots";
    // The action address of a story: https, the game server's host, the action path.
    static std::string StoryAddress(int storyId, double serverTime);
    // Percent-encoding for a URL query: all but ASCII letters, digits, "-", "_", "." and "~".
    static std::string URLEncode(const std::string& text);

    // Icon and picture downloads, spread over frames by the game layer's download steps.
    void DownloadMachineIcons();
    void DownloadCrossPromoIcons();
    // Takes every icon download reported complete since the last call, oldest first.
    void DownloadCompletedAction();
    void DownloadPlayerIcon();
    // The player's picture file (which need not exist); ends in "PI_" while signed out.
    std::string IconPath();
    void StartBotImageDownload();
    // How often a local path may go to the download queue in a run.
    static constexpr int kMaxQueuesPerPath = 3;
    // An icon's local file name on this display: stem + "-hd." + extension on an HD display.
    static std::string IconFileName(const std::string& address);

    // The local path of the last icon download reported complete.
    const std::string& getLastDownloadedFilePath() const { return lastDownloadedFilePath_; }
    // Icon downloads reported complete and not yet taken by the completion step, oldest first.
    const std::deque<std::string>& pendingDownloadedFiles() const { return pendingDownloadedFiles_; }

    int loginChecks() const { return loginChecks_; }

    // Plain fields, read and written directly by the machines and the evaluator.
    bool fireBonusPending = false;
    bool iceBonusPending = false;
    int fireBonusFreeSpins = 0;
    int iceBonusFreeSpins = 0;
    // Not held: the limited-time event manager owns the events.
    kestrane::LTEMEventVO* currentLTEvent = nullptr;
    engine::Object* crossPromoEvent = nullptr;
    // Working slot of the digit row being built; not held.
    engine::Array* numberDisplayArray = nullptr;

private:
    GameUtils();
    ~GameUtils() override;

    // Hands the path to the download queue unless it went there kMaxQueuesPerPath times already.
    bool queueDownload(const std::string& address, const std::string& localPath);
    std::string iconFolder();
    void completeDownload(const std::string& path);

    bool fbLoggedIn_ = false;
    std::map<std::string, int> queuedPaths_;
    // Icons handed to the queue whose news has not been processed yet: one that has just been
    // moved into place still reads as outdated until its completion is handled, and must not be
    // deleted and fetched again meanwhile.
    std::set<std::string> awaitedPaths_;
    std::string lastDownloadedFilePath_;
    std::deque<std::string> pendingDownloadedFiles_;
    bool machineStoryPosted_[kMachineStorySlots] = {};
    GHMachineLoadingScreen* machineLoadingScreenDelegate_ = nullptr;
    kestrane::GenericSlotMachine* machineInstance_ = nullptr;
    cheatTypes currentCheatType_ = CheatNone;
    machineTypes currentMachineType_ = TypeCreation;
    int currentBetAmount_ = 0;
    int currentBetLines_ = 0;
    elementType currentElementType_ = ElementFire;
    bool dailyBonusActive_ = false;
    bool dailyBonusInSync_ = false;
    long long nextDailyBonusTime_ = 0;
    bool forceUpdateStatus_ = false;
    bool tutorialActive_ = false;
    engine::Array* popupQueue_ = nullptr;
    engine::Array* invitedFriends_ = nullptr;
    engine::Dictionary* crossPromoIconList_ = nullptr;
    engine::Dictionary* crossPromoIconPathList_ = nullptr;
    engine::Dictionary* machineIconList_ = nullptr;
    engine::Dictionary* machineIconPathList_ = nullptr;
    bool downloadNextCrossPromoIcon_ = false;
    bool downloadingCrossPromoIcon_ = false;
    bool processDownloadedImage_ = false;
    bool globalTouchState_ = true;
    bool firstLogin_ = true;
    bool fbLoginUIInitiated_ = false;
    bool shouldCheckForFBSession_ = false;
    bool loadingCompleteOnce_ = false;
    bool loadingInProgress_ = true;
    bool downloadNextIcon_ = false;
    int valueAddedOnPurchase_ = 0;
    std::string purchaseOfferType_;
    bool dailyBonusInProgress_ = false;
    int lastPlayedMachineIndex_ = 0;
    bool showSpecialOffer_ = false;
    bool saleOfferShown_ = true;
    int rigPosition_ = -1;
    bool crossPromoShown_ = true;
    bool isCrossPromoActive_ = false;
    bool isMainLobbyReached_ = false;
    bool savingChecked_ = false;
    int lobbyReturnCount_ = 0;
    bool defaultBetPopupShown_ = false;
    long long offerExpireTime_ = 0;
    bool isBigWinOGShown_ = false;
    bool isIceBonusOGShown_ = false;
    bool isFireBonusOGShown_ = false;
    bool jackpotHit_ = false;
    bool fiveDiamondWin_ = false;
    riggingType activeRigType_ = RigNone;
    std::string bonusMachineName_;
    int loginChecks_ = 0;
};

}  // namespace oxb
