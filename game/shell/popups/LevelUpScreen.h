#pragma once

#include <cstdint>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "game/offers/CoinFlight.h"
#include "game/shell/base/PopUp.h"

namespace oxb {

// The level-up popup: the level reached and its three bonuses. The tokens and rewards-club points
// are credited when it shows, the coins once: on Collect (five gold coins then fly from the button
// to the layout's "ParticleCoin" and the popup closes when the last has landed), on closing, or on
// Unlock, which opens the lobby on the next locked machine when the player's tokens with the bonus
// reach its price. The HUD's coin amount is drawn above the dim. GL thread only.
class LevelUpScreen : public PopUp {
public:
    static constexpr const char* kLayout = "LevelUpScreen";
    static constexpr int kCoins = 5;
    static constexpr int kFirstCoinSteps = 20;
    static constexpr int kCoinStepsApart = 8;
    static constexpr int kCollectShiftWithoutUnlock = 60;

    LevelUpScreen(int level, std::int64_t coinBonus, int tokenBonus, int pointsBonus);
    ~LevelUpScreen() override;

    void LoadContent() override;
    void Draw() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void ClosePopUp() override;

    void CollectButtonAction();
    void ShareButtonAction();
    void UnlockButtonAction();
    void PlayCoinAnim();

    int level() const { return level_; }
    std::int64_t coinBonus() const { return coinBonus_; }
    int tokenBonus() const { return tokenBonus_; }
    int pointsBonus() const { return pointsBonus_; }
    bool isCollected() const { return collected_; }
    bool isUnlockAvailable() const { return unlockAvailable_; }
    bool shareOption() const { return shareOption_; }
    const engine::Array* coinParticles() const { return coinFlight_.coins(); }
    const engine::Point& coinTarget() const { return coinTarget_; }

    // The text of a token bonus: "1 Token", "2 Tokens", "0 Token".
    static std::string TokenText(int tokens);
    // The points bonus with commas, padded on the left to six characters, then the caption.
    static std::string PointsText(int points);

private:
    // Whether the first locked machine of the configuration is within reach of the player's tokens
    // and the bonus, and playable on this version.
    bool unlockTest() const;
    // Credits the coin bonus unless it was credited already, whatever the path.
    bool creditCoins();
    lumora::LMRBMFontLabel* addLabel(const char* font, const std::string& text, int x, int y, float width);

    int level_;
    std::int64_t coinBonus_;
    int tokenBonus_;
    int pointsBonus_;
    bool collected_ = false;
    bool coinsCredited_ = false;
    bool shareOption_ = false;
    bool unlockAvailable_ = false;
    CoinFlight coinFlight_;
    engine::Point coinTarget_;
};

}  // namespace oxb
