#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "game/offers/CoinFlight.h"
#include "game/shell/base/PopUp.h"

namespace oxb {

class GHButton;

// The prize of a top-three tournament place: paid into the player's coins when the popup is made
// (so it is in the balance while the popup waits in the machine's queue), shown over a fountain of
// 80 coins; collecting (the button, or the next round being joined) flies five coins to the HUD's
// balance and closes the popup once the last has landed.
class TournamentWinPopUp : public PopUp {
public:
    TournamentWinPopUp(std::int64_t prize, const std::string& sound, bool unused);
    ~TournamentWinPopUp() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchEndAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void PlayPopUpTweenInSound() override;
    void StartTweenIn() override;

    void CollectButtonAction();
    void CollectOnJoin(engine::Object* unused);
    void PlayCoinAnim(int x, int y);
    void ShareButtonAction();

    std::int64_t prize() const { return prize_; }
    const engine::Array* fallingCoins() const { return fallingCoins_; }
    const engine::Array* flyingCoins() const { return flyingCoins_.coins(); }
    GHButton* collectButton() const { return collectButton_; }
    lumora::LMRBMFontLabel* prizeLabel() const { return prizeLabel_; }
    const engine::Point& coinTarget() const { return coinTarget_; }

    static constexpr int kFallingCoins = 80;
    static constexpr int kFlyingCoins = 5;
    static constexpr int kFirstCoinUpdates = 20;
    static constexpr int kCoinUpdatesApart = 8;
    static constexpr int kTweenInUpdates = 50;

private:
    std::int64_t prize_;
    engine::Point coinTarget_{75, 296};
    engine::Array* fallingCoins_;
    CoinFlight flyingCoins_;
    std::string sound_;
    GHButton* collectButton_ = nullptr;             // a display child and listed
    lumora::LMRBMFontLabel* prizeLabel_ = nullptr;  // a display child
    bool observing_ = false;
};

}  // namespace oxb
