#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "game/shell/base/InteractiveScreen.h"

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

class GHButton;
class MachineInfo;
class TournamentButton;

// The lobby: one strip of machine tiles under the HUD, moved by drags that snap to whole tiles and
// by the arrow buttons, with the camera easing toward its target; one visible tile's reels turn at
// a time; a tap on a ready tile opens its machine by type through the machine loading look. The
// first lobby of a run makes the run's login decisions. A new lobby is built for every entry.
// GL thread only.
class MachineSelectionScreen : public InteractiveScreen {
public:
    static constexpr const char* kLayout = "MachineSelectionScreen";
    static constexpr const char* kBackdropSheet = "BG";
    static constexpr const char* kMusic = "machine_selection_bg.mp3";
    static constexpr int kTileSpacing = 155;
    // Frames one tile's reels turn before the next tile's do.
    static constexpr int kReelTurnFrames = 120;
    // A touch-down farther than this from the target is ignored; a move within the dead band
    // keeps the strip still, and a touch-up within it is a tap.
    static constexpr int kTouchAcceptDistance = 40;
    static constexpr int kDragDeadBand = 20;
    static constexpr int kRateUsDelaySeconds = 259200;

    // `openedForUnlock`: the level-up popup's Unlock button opened this lobby.
    explicit MachineSelectionScreen(bool openedForUnlock);
    ~MachineSelectionScreen() override;

    // The lobby that is alive, or null.
    static MachineSelectionScreen* GetInstance();

    virtual std::string getSpecialOfferKey() const { return specialOfferKey_; }
    virtual void setSpecialOfferKey(std::string key) { specialOfferKey_ = std::move(key); }
    virtual bool getIsSpecialOfferActive() const { return isSpecialOfferActive_; }
    virtual void setIsSpecialOfferActive(bool active) { isSpecialOfferActive_ = active; }
    virtual bool getIsSpecialOfferExpired() const { return isSpecialOfferExpired_; }
    virtual void setIsSpecialOfferExpired(bool expired) { isSpecialOfferExpired_ = expired; }
    virtual bool getPlayBonusAnim() const { return playBonusAnim_; }
    // Also shows or hides the daily-bonus animation.
    virtual void setPlayBonusAnim(bool play);

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    void HandleBackButton() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    void OnLeftButtonPushed();
    void OnRightButtonPushed();
    void OpenMachine(engine::String* name);
    void MachineUnlockPopupClosed();
    // The icons of the type-0 machines, for the tutorial's pointer.
    void DrawCreation();
    void FBInviteSuccess(engine::Object* object);

    // One step of the start-of-lobby queue: the first due popup, pushed with its close callback, or
    // the end (offsets saved, the run's one interstitial for a player who never paid).
    void ShowNextPopUp();
    // Close callback of the queued popups: the next step runs in the next frame.
    void SetShowPopUp();
    // Close callback of the welcome popup: the tutorial over the lobby, in place of the queue.
    void LoadTutorial();
    // Close callback of the tutorial: the first machine opens, or its download starts.
    void TutorialCallBack();
    // Decides the starter-pack and special-offer popups from the current event, keeps the offer's
    // first-seen time and builds the sale button while the offer lasts.
    void CheckSaleData();
    // The sale button and its countdown, from the event's downloaded sheet; nothing when the sheet
    // is missing or its name is not one path segment.
    void SetSalesButton();
    // The countdown's text, re-set only when the remaining second changes; at the end the button
    // hides and disables.
    void UpdateSpecialOfferDetails();
    void OnSpecialOfferButtonPushed();

    // The queue's due flags, in its order; tests and benchmarks set them in place of the decisions.
    struct DuePopUps {
        bool welcome, starterPack, specialOffer, krcWelcome, krcStatus, rateUs, crossPromo;
    };
    void SetDuePopUpsForTesting(const DuePopUps& due);

    // "Expires in 1d:02:03:04" from one day on, "Expires in 00:59:59" below; what the buffer holds.
    static const char* FormatExpiresIn(std::int64_t seconds, char* buffer, std::size_t size);

    bool isOpenedForUnlock() const { return isOpenedForUnlock_; }
    // The constructor's flag, as the older callers read it.
    bool flag() const { return isOpenedForUnlock_; }
    int getMachineCount() const { return machineCount_; }
    int getTargetCameraX() const { return targetCameraX_; }
    int getSelectedMachineIndex() const { return selectedMachineIndex_; }
    bool getIsDragging() const { return isDragging_; }
    bool getIsArrowScrolling() const { return isArrowScrolling_; }
    bool getIsTileTouched() const { return isTileTouched_; }
    int getAnimatedTileIndex() const { return animatedTileIndex_; }
    int getReelAnimationCounter() const { return reelAnimationCounter_; }
    MachineInfo* getTile(int index) const;
    lumora::LMRBMFontLabel* getBonusTimerLabel() const { return bonusTimerLabel_; }
    lumora::LMRBasicObject* getDailyBonusAnim() const { return dailyBonusAnim_; }
    TournamentButton* getTournamentButton() const { return tournamentButton_; }
    bool getShowWelcome() const { return showWelcome_; }
    bool getShowKRCWelcome() const { return showKRCWelcome_; }
    bool getShowKRCStatus() const { return showKRCStatus_; }
    bool getShowRateUs() const { return showRateUs_; }
    bool getShowSpecialOffer() const { return showSpecialOffer_; }
    bool getShowCrossPromo() const { return showCrossPromo_; }
    bool getShowStarterPack() const { return showStarterPack_; }
    bool getIsPopUpPending() const { return isPopUpPending_; }
    std::int64_t getSpecialOfferEndTime() const { return specialOfferEndTime_; }
    GHButton* getSaleButton() const { return saleButton_; }
    lumora::LMRBMFontLabel* getSaleTimerLabel() const { return saleTimerLabel_; }

private:
    void buildTiles();
    void makeLoginDecisions();
    void decidePopups();
    void rotateReelAnimation();
    void easeCamera();
    void updateBonusCountdown();
    void setBonusTimerText(const char* text);
    void arrowsDisabled();
    void arrowsEnabled();
    void showButton(const char* name, bool visible);
    int snappedIndex() const;
    int dragLimit() const;
    static float cameraX();
    static void setCameraX(float x);

    int selectedMachineIndex_ = 0;
    bool isTileTouched_ = false;
    int machineCount_ = 0;
    bool isDragging_ = false;
    int touchStartX_ = 0;
    int cameraStartX_ = 0;
    int targetCameraX_ = 0;
    int reelAnimationCounter_ = 0;
    int animatedTileIndex_ = 0;
    int previousAnimatedTileIndex_ = 0;
    bool isArrowScrolling_ = false;
    bool isOpenedForUnlock_;
    bool showWelcome_ = false;
    bool showStarterPack_ = false;
    bool showCrossPromo_ = false;
    bool showSavingNotice_ = false;
    bool isPopUpPending_ = true;
    bool showKRCWelcome_ = false;
    bool showKRCStatus_ = false;
    std::int64_t specialOfferEndTime_ = 0;  // server seconds
    bool showRateUs_ = false;
    bool showSpecialOffer_ = false;
    std::string saleButtonSheetPath_;
    engine::Array* machineList_;
    lumora::LMRBMFontLabel* bonusTimerLabel_ = nullptr;  // a display child
    GHButton* saleButton_ = nullptr;
    lumora::LMRBMFontLabel* saleTimerLabel_ = nullptr;
    lumora::LMRBasicObject* dailyBonusAnim_ = nullptr;  // a display child
    TournamentButton* tournamentButton_;
    std::string specialOfferKey_;
    bool isSpecialOfferActive_ = false;
    bool isSpecialOfferExpired_ = true;
    bool playBonusAnim_ = true;

    std::int64_t countdownShown_ = -1;  // the seconds the countdown label shows
    char countdownText_[64] = {};
    // The countdown handed to its label: a kept string takes each second's text without allocating.
    std::string countdownString_;
    const char* bonusTimerText_ = nullptr;  // the countdown's last fixed text, so it is set once
    std::string bonusTimerRemaining_;
    std::string bonusTimerLine_;  // "Ready in ...", rebuilt in place as the countdown ticks
    bool backdropLoaded_ = false;
};

}  // namespace oxb
