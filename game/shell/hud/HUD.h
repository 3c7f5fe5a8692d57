#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace oxb {

// Where the HUD bar sits.
enum CurrentScreen { ScreenLobby = 0, ScreenStore = 1, ScreenMachine = 2 };

// The HUD bar over the lobby and the machines, made on first use and kept for the run. So far it
// keeps the achievements waiting for their toast, first in first out, the collect button's flag,
// where it sits, whether its buttons are disabled, the experience-symbol hits of the spin and the
// spin's experience, which it adds to the player record; the calls a machine makes outside its
// frame step are recorded in the stand-in journal. The bar itself comes with the shell.
class HUD : public engine::Object {
public:
    static HUD* GetInstance();

    void SetAchievement(const std::string& achievementId);

    bool getIsCollectButtonActive() const { return isCollectButtonActive_; }
    void setIsCollectButtonActive(bool active);

    void SetCurrentScreen(CurrentScreen screen);
    CurrentScreen GetCurrentScreen() const { return currentScreen_; }
    // The frame step and the drawing of the bar: nothing to draw yet.
    void Update() {}
    void Draw() {}
    void HandleTouchStart(int x, int y) { (void)x, (void)y; }
    void HandleTouchMove(int x, int y) { (void)x, (void)y; }
    void HandleTouchEnd(int x, int y) { (void)x, (void)y; }
    // Every frame of a machine: kept, not recorded.
    void DisableHUD(bool disable) { isDisabled_ = disable; }
    bool IsDisabled() const { return isDisabled_; }
    void OnBackButtonClick();
    void CalculateProgressFactors();
    // Adds xp + xp x the experience-symbol factor x the hits of this spin to the player's
    // experience, then clears the hits.
    void XPIncrimentOnSpin(int xp);
    // One experience-symbol hit at that screen point.
    void OnHitXPIncrimentSymbol(int x, int y);
    int GetXPSymbolHits() const { return xpSymbolHits_; }
    // The game data's experience factor in hundredths, read when the first machine sets the HUD on.
    double GetXPSymbolFactor() const { return xpSymbolFactor_; }

    const std::vector<std::string>& pendingAchievements() const { return pendingAchievements_; }
    void Reset() {
        pendingAchievements_.clear();
        isCollectButtonActive_ = false;
        currentScreen_ = ScreenLobby;
        isDisabled_ = false;
        xpSymbolHits_ = 0;
        xpSymbolFactor_ = 0.0;
    }

private:
    HUD() = default;
    ~HUD() override = default;

    std::vector<std::string> pendingAchievements_;
    bool isCollectButtonActive_ = false;
    CurrentScreen currentScreen_ = ScreenLobby;
    bool isDisabled_ = false;
    int xpSymbolHits_ = 0;
    double xpSymbolFactor_ = 0.0;
};

}  // namespace oxb
