#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/String.h"
#include "game/state/GameUtils.h"
#include "studio/services/common/CallWatcher.h"

namespace lumora {
class LMRBMFontLabel;
class LMRGameScreen;
}  // namespace lumora

namespace oxb {

class AchievementScreen;
class HUDButton;

// Where the HUD bar sits.
enum CurrentScreen { ScreenNone = 0, ScreenLobby = 1, ScreenMachine = 2 };

// The bar of balances over the lobby and every machine: the coin amount rolling up to the balance,
// the tokens as digits, the level with its experience meter in a fire or ice frame, the machine's
// logo, a row of buttons, the experience particles and the achievement toast. One for the run, made
// on first use from the layout "HUD_layout_iPhone4.json" and the sheet "HUD"; it is no screen of the
// stack: the lobby and the machines call its update, drawing and touch handlers from their own.
// Pieces the layout lacks are logged once, not drawn, and their look-ups do nothing. It is also the
// one receiver of the store's purchase results and of offer-wall points for the whole run, so a
// purchase is answered wherever the player is. GL thread only.
class HUD : public lumora::LMRBasicObject {
public:
    static constexpr const char* kLayoutName = "HUD";
    static constexpr const char* kSheetName = "HUD";
    static constexpr int kRollUpdates = 60;
    static constexpr int kTokenDigitSpacing = -7;
    static constexpr double kSweepStep = 2.0;
    static constexpr int kParticlesPerHit = 3;

    static HUD* GetInstance();
    // Destroys the HUD (when made), so the next GetInstance makes and lays out a new one. For tests.
    static void DropInstanceForTesting();

    virtual std::string getTimeRemainingForDailyBonus() const { return timeRemainingForDailyBonus_; }
    virtual void setTimeRemainingForDailyBonus(const std::string& text) {
        timeRemainingForDailyBonus_ = text;
    }
    virtual bool getIsCollectButtonActive() const { return isCollectButtonActive_; }
    virtual void setIsCollectButtonActive(bool active);
    // Each setIsCollectButtonActive as it is called, for the tests of when a popup lets the button
    // go; empty in play.
    static void SetCallWatcherForTesting(kestrane::CallWatcher::Function watcher);

    void Update();
    void Draw() override;
    void DrawMeter();
    void DrawToken();
    // The coin holder, the coin and the amount again: popups that dim the screen keep them visible.
    void DrawAmountDisplay();
    void SetDisplayCoins();
    void SetDisplayToken();
    void SetDisplayLevel();
    void DisableHUD(bool disable);
    void SetCurrentScreen(CurrentScreen screen);
    void SetLevelTextColor(float r, float g, float b);
    // The first button whose name contains the text, or null with a log line.
    HUDButton* GetHUDButtonByName(const std::string& text) const;
    // Touches in world units.
    void HandleTouchStart(int x, int y);
    void HandleTouchMove(int x, int y);
    void HandleTouchEnd(int x, int y);

    // Experience and levels.
    void RefreshUserData();
    void CalculateProgressFactors();
    void UpdateXPProgress();
    void SetXPMeterElement(GameUtils::elementType element);
    void XPIncrimentOnSpin(int xp);
    void OnHitXPIncrimentSymbol(int x, int y);
    void AddLevelUpPopUp();

    // Queues an achievement for the toast; the newest queued shows first.
    void SetAchievement(const std::string& achievementId);

    // Button actions of the bar and of the lobby's buttons: a sound and, mostly, a popup pushed.
    void OnHomeButtonClick();
    void OnBackButtonClick();
    void OnGiftButtonClick();
    void OnBuyButtonClick();
    void OnTokenBuyButtonClick();
    void OnStatsButtonClick();
    void OnSettingsButtonClick();
    void OnKRCButtonClick();
    void OnKRCFBReminderClose();
    void OnKRCTierUp(engine::Object* unused);
    void OnLoginButtonClick();
    void OnBonusButtonClick();
    void OnMoreGamesButtonClick();
    void OnDDButtonClick();

    // Purchase results (the object a KECoinPackageVO) and offer-wall points (an engine string).
    void PurchaseSuccessfulAction(engine::Object* pack);
    void PurchaseUnsuccessfulAction(engine::Object* pack);
    void PurchaseCanceledAction(engine::Object* pack);
    void GetTapPointsResponse(engine::Object* points);

    bool getTierUpObserverAdded() const { return tierUpObserverAdded_; }
    void setTierUpObserverAdded(bool added) { tierUpObserverAdded_ = added; }

    // State, for the hosts and tests.
    CurrentScreen GetCurrentScreen() const { return currentScreen_; }
    bool IsDisabled() const { return isDisabled_; }
    std::int64_t GetDisplayedCoins() const { return displayedCoins_; }
    std::int64_t GetCoinRollStep() const { return coinRollStep_; }
    int GetDisplayedTokens() const { return displayedTokens_; }
    int GetXPSymbolHits() const { return xpSymbolHits_; }
    double GetXPSymbolFactor() const { return xpSymbolFactor_; }
    double GetMeterTargetLength() const { return meterTargetLength_; }
    double GetMeterLength() const { return meterLength_; }
    double GetMeterFullLength() const { return meterFullLength_; }
    int GetPendingLevelUps() const { return pendingLevelUps_; }
    int GetCurrentLevel() const { return currentLevel_; }
    int GetLastRewardedLevel() const { return lastRewardedLevel_; }
    bool GetMeterNeedsUpdate() const { return meterNeedsUpdate_; }
    const engine::Point& GetMeterPoint() const { return meterPoint_; }
    const engine::Point& GetTokenDigitsCenter() const { return tokenDigitsCenter_; }
    const engine::Array* GetParticles() const { return particles_; }
    const engine::Array* GetButtons() const { return buttons_; }
    const engine::Array* GetTokenDigits() const { return tokenDigits_; }
    AchievementScreen* GetAchievementScreen() const { return achievementScreen_; }
    // The achievement ids waiting for the toast, oldest first.
    std::vector<std::string> pendingAchievements() const;
    lumora::LMRBMFontLabel* GetAmountLabel() const { return amountLabel_; }
    lumora::LMRBMFontLabel* GetTokenLabel() const { return tokenLabel_; }
    lumora::LMRBMFontLabel* GetLevelLabel() const { return levelLabel_; }
    lumora::LMRBMFontLabel* GetLevelLabel2() const { return levelLabel2_; }
    lumora::LMRBMFontLabel* GetVersionLabel() const { return versionLabel_; }
    lumora::LMRBasicObject* GetLogo() const { return logo_; }
    lumora::LMRBasicObject* GetLevelMeterFill() const { return levelMeterFill_; }

private:
    HUD();
    ~HUD() override;

    void LayoutHUD();
    void layoutEntry(const std::string& name, int x, int y, int w);
    void addButton(const std::string& name, int x, int y, void (HUD::*action)(), int frame);
    lumora::LMRBMFontLabel* makeLabel(const char* font, int x, int y, int w);
    void setUpMeter();
    // The fill's source rectangle: its frame's, with the given height (the meter's length).
    void setFillLength(double length);
    void updateCoinRoll();
    void updateParticles();
    void updateDailyBonusCountdown();
    void releaseTokenDigits();
    // Shrinks the token digit row about its centre to the width of its place.
    void fitTokenDigits();
    static void pushPopUp(lumora::LMRGameScreen* popup);
    void observePurchases();

    lumora::LMRBasicObject* bg_ = nullptr;
    lumora::LMRBasicObject* levelMeterFire_ = nullptr;
    lumora::LMRBasicObject* levelMeterIce_ = nullptr;
    lumora::LMRBasicObject* levelMeterFill_ = nullptr;
    lumora::LMRBasicObject* logo_ = nullptr;
    lumora::LMRBasicObject* levelText_ = nullptr;
    lumora::LMRBMFontLabel* versionLabel_ = nullptr;
    lumora::LMRBMFontLabel* amountLabel_ = nullptr;
    lumora::LMRBMFontLabel* levelLabel_ = nullptr;
    lumora::LMRBMFontLabel* tokenLabel_ = nullptr;
    lumora::LMRBasicObject* fireBall_ = nullptr;
    lumora::LMRBasicObject* levelMeterAnim_ = nullptr;
    lumora::LMRBasicObject* coinAnim_ = nullptr;
    lumora::LMRBMFontLabel* levelLabel2_ = nullptr;
    engine::Array* tokenDigits_ = nullptr;
    engine::Point tokenDigitsCenter_;
    // The widths the layout gives the counts: a larger amount shrinks to them (0: as it comes).
    float tokenDigitsWidth_ = 0.0f;
    float amountWidth_ = 0.0f;
    float levelWidth_ = 0.0f;
    engine::Array* buttons_;
    // Buttons the bar itself reaches, looked up once at layout; null when the layout lacks them.
    HUDButton* homeButton_ = nullptr;
    HUDButton* krcButton_ = nullptr;
    HUDButton* amountHolder_ = nullptr;
    engine::Point meterPoint_;
    bool meterLaid_ = false;  // the fill is drawn turned along a lying frame
    engine::Point logoPoint_;
    std::int64_t displayedCoins_ = 0;
    std::int64_t coinRollStep_ = 0;
    int displayedTokens_ = 0;
    int xpSymbolHits_ = 0;
    double xpSymbolFactor_ = 0.0;
    double meterTargetLength_ = 0.0;
    double meterLength_ = 0.0;
    double meterFullLength_ = 0.0;
    int pendingLevelUps_ = 0;
    int currentLevel_ = 0;
    bool meterNeedsUpdate_ = false;
    engine::Array* particles_;
    // Finished particles, taken again by the next hits: a spin's hits then make none anew.
    engine::Array* spareParticles_;
    int lastRewardedLevel_ = 0;
    CurrentScreen currentScreen_ = ScreenNone;
    AchievementScreen* achievementScreen_ = nullptr;
    engine::Array* achievementQueue_;
    bool openKRCStatus_ = false;
    bool tierUpObserverAdded_ = false;
    std::string timeRemainingForDailyBonus_;
    bool isCollectButtonActive_ = false;
    bool isDisabled_ = false;
    bool sheetLoaded_ = false;
    // The amount the label shows, so its text is rebuilt only when it changes.
    std::int64_t labelCoins_ = 0;
    bool labelCoinsSet_ = false;
    // A negative shown amount is reported once per spell of negative balances.
    bool negativeReported_ = false;
    long long shownCountdown_ = -1;
};

}  // namespace oxb
