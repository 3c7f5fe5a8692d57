#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "game/offers/CoinFlight.h"
#include "game/shell/base/PopUp.h"

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

class Emerald;
class GHButton;

// The daily bonus: eighteen emeralds hide the shuffled prizes of the player's level (ten times as
// much in a bought game). Three picks add up the win; then the other emeralds show their values, the
// win zooms in, rolls up under a fountain of coins, and Collect flies coins to the balance. While the
// free game waits, the popup counts down to it and sells a bought one ("dailyscratchers"). The win
// is credited once, on Collect or on closing, and the close button stays off from the first pick
// until the fountain has drained. GL thread only.
class DailyBonusScreen : public PopUp {
public:
    static constexpr const char* kLayout = "DailyBonusScreen";
    static constexpr const char* kPack = "dailyscratchers";
    static constexpr int kEmeralds = 18;
    static constexpr int kPicks = 3;
    static constexpr int kCountdown = 100;
    static constexpr int kShowOthersAt = 60;
    static constexpr int kCelebrationDelay = 50;
    static constexpr int kZoomSteps = 60;
    static constexpr int kRollUpShare = 60;
    static constexpr int kFountainCoins = 60;
    static constexpr int kBlastSparks = 7;
    static constexpr int kFlyingCoins = 5;

    DailyBonusScreen();
    ~DailyBonusScreen() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void HandleTouchAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void ClosePopUp() override;
    void DrawPopUp() override;

    void CollectButtonAction();
    void ShareButtonAction();
    void BuyButtonAction();
    void PlayBlastAnimAt(int x, int y);
    void PlayCoinAnim(int x, int y);
    void UpdateZoom(engine::Object* value);
    // The earlier purchase path's results of the bought game, which nothing delivers today. Bought:
    // touches on, the loader hidden, the game marked bought, its price counted toward in-game
    // purchases, and a confirmation of its club points, whose close opens the bought game in place
    // of this one. Failed: reported to analytics, touches on.
    void OnPurchaseCompletion(engine::Object* transaction);
    void OnPurchaseFailed(engine::Object* transaction);
    void PurchaseConfirmationClosed();

    // A table of fewer than eighteen values shuffles what it has (Fisher-Yates on the 48-bit stream)
    // and fills the rest with 0; the values beyond the eighteenth take no part.
    static void ShuffleValues(engine::Array* values);
    // " Play now with 10x multiplier for 1.99 USD !".
    static std::string OfferText(float price, const std::string& currency);

    bool isBought() const { return bought_; }
    const engine::Array* GetEmeralds() const { return emeralds_; }
    Emerald* GetEmerald(std::size_t index) const;
    const engine::Array* GetPrizeValues() const { return prizeValues_; }
    const engine::Array* GetFountainCoins() const { return fountainCoins_; }
    const engine::Array* GetFlyingCoins() const { return flyingCoins_.coins(); }
    const engine::Array* GetBlastParticles() const { return blastParticles_; }
    const engine::Point& GetCoinTarget() const { return coinTarget_; }
    lumora::LMRBMFontLabel* GetStatusLabel() const { return statusLabel_; }
    lumora::LMRBMFontLabel* GetOfferLabel() const { return offerLabel_; }
    lumora::LMRBMFontLabel* GetScoreLabel() const { return scoreLabel_; }
    lumora::LMRBMFontLabel* GetTitleLabel() const { return titleLabel_; }
    GHButton* GetCollectButton() const { return collectButton_; }
    GHButton* GetShareButton() const { return shareButton_; }
    GHButton* GetBuyButton() const { return buyButton_; }
    bool HasOffer() const { return offerAvailable_; }
    float GetZoom() const { return zoom_; }
    int GetPicks() const { return picks_; }
    int GetTotal() const { return total_; }
    int GetShownAmount() const { return shownAmount_; }
    int GetCountdown() const { return countdown_; }
    bool IsPickedOnce() const { return pickedOnce_; }
    bool IsRevealing() const { return revealing_; }
    bool IsCelebrating() const { return celebrating_; }
    bool IsCollected() const { return collected_; }
    bool IsShareChosen() const { return shareChosen_; }
    bool IsCredited() const { return credited_; }

private:
    // The player is signed in to the social network and may post a bonus share now.
    static bool canShare();
    // Next bonus time, flags, settings, coins and offsets, the first time only.
    void creditWin();
    void startCelebration();
    void rollUp();
    void updateFountain();
    void setStatus(const std::string& text);
    void drawWinGroup();
    GHButton* makeButton(engine::String* name, int x, int y, void (DailyBonusScreen::*action)());

    engine::Array* emeralds_;
    engine::Array* prizeValues_;
    engine::Array* fountainCoins_;
    CoinFlight flyingCoins_;
    engine::Array* blastParticles_;
    engine::Point coinTarget_{0.0f, 0.0f};
    lumora::LMRBasicObject* shade_ = nullptr;
    lumora::LMRBMFontLabel* statusLabel_ = nullptr;
    lumora::LMRBMFontLabel* offerLabel_ = nullptr;
    lumora::LMRBMFontLabel* titleLabel_ = nullptr;
    lumora::LMRBMFontLabel* descriptionLabel_ = nullptr;
    lumora::LMRBasicObject* youWon_ = nullptr;
    lumora::LMRBMFontLabel* scoreLabel_ = nullptr;
    lumora::LMRBMFontLabel* shareTextLabel_ = nullptr;
    lumora::LMRBasicObject* checkMark_ = nullptr;
    GHButton* collectButton_ = nullptr;
    GHButton* shareButton_ = nullptr;
    GHButton* buyButton_ = nullptr;
    std::string statusText_;
    std::string shownTime_;
    std::string countdownLine_;  // the status while the next game is away, rebuilt in place each second
    float zoom_ = 0.0f;
    int valuesUsed_ = 0;
    int picks_ = 0;
    int total_ = 0;
    int shownAmount_ = 0;
    int countdown_ = 0;
    int revealFrames_ = 0;
    bool pickedOnce_ = false;
    bool revealing_ = false;
    bool celebrating_ = false;
    bool collected_ = false;
    bool shareChosen_ = false;
    bool shareOffered_ = false;  // the Share button shows in the win group
    bool bought_ = false;
    bool offerAvailable_ = false;
    bool credited_ = false;
    bool shared_ = false;
};

}  // namespace oxb
