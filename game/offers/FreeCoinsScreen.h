#pragma once

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "game/offers/CoinFlight.h"
#include "game/shell/base/PopUp.h"

namespace oxb {

// The two kinds of free award; they differ in one picture and in the coin source reported.
enum freeCoinsType : int { OutOfCoinsBonus = 0, FriendInviteReward = 1 };

// A fixed amount of free coins: Collect flies five coins from its button to the HUD's coin display
// and closes the popup when the last has landed; Close closes at once. The amount is credited once,
// whichever way the popup goes (Collect, Close or the back key). GL thread only.
class FreeCoinsScreen : public PopUp {
public:
    static constexpr const char* kLayout = "FreeCoinsScreen";
    static constexpr const char* kCoinAnimation = "FreeCoinsScreen_00/coin";
    static constexpr int kCoins = 5;
    static constexpr int kFirstCoinSteps = 20;
    static constexpr int kCoinStepsApart = 8;

    FreeCoinsScreen(freeCoinsType kind, int amount);
    ~FreeCoinsScreen() override;

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void DrawPopUp() override;
    void HandleTouchAtX(int x, int y) override;
    void ClosePopUp() override;

    void CollectButtonAction();
    void CloseButtonAction();
    void PlayCoinAnim();

    // "1,500 FREE COINS".
    static std::string AmountText(int amount);
    // "friendinvite_reward" or "ooc_bonus".
    static const char* SourceOf(freeCoinsType kind);

    bool IsCollecting() const { return collecting_; }
    bool IsCredited() const { return credited_; }
    int GetAmount() const { return amount_; }
    freeCoinsType GetKind() const { return kind_; }
    const engine::Array* GetCoins() const { return coins_.coins(); }
    const engine::Point& GetCoinTarget() const { return coinTarget_; }

private:
    // The sound, the coins, the awarded flag and the source report, the first time only.
    void credit();

    bool collecting_ = false;
    bool credited_ = false;
    int amount_;
    freeCoinsType kind_;
    CoinFlight coins_;
    engine::Point coinTarget_{0.0f, 0.0f};
};

}  // namespace oxb
