#pragma once

#include <cstdint>

#include "game/shell/base/PopUp.h"

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

class Bird;
class GHButton;

// The instant-money pick: fire birds fly in and settle, each carrying a hidden prize from the
// "InstantMoney" sheet; the player touches one, wins its prize, sees all the others, and collects
// (optionally sharing a feed post). The prizes are shuffled on the 48-bit stream; the close
// button and the back key do not close it. GL thread only.
class InstantMoneyScreen : public PopUp {
public:
    static constexpr int kShuffled = 12;
    static constexpr int kPanelDelayFrames = 50;
    static constexpr int kCountFrames = 60;

    InstantMoneyScreen();
    ~InstantMoneyScreen() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void HandleTouchAtX(int x, int y) override;
    void DrawPopUp() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    void UpdateZoom(engine::Object* value);
    void ShareButtonAction();
    void CollectButtonAction();

    const engine::Array* GetBirds() const { return birds; }
    Bird* GetBird(std::size_t index) const;
    const engine::Array* GetPrizeValues() const { return prizeValues; }
    lumora::LMRBMFontLabel* GetAmountLabel() const { return amountLabel; }
    lumora::LMRBMFontLabel* GetTitleLabel() const { return titleLabel; }
    lumora::LMRBasicObject* GetPrizePanel() const { return prizePanel; }
    GHButton* GetShareButton() const { return shareButton; }
    GHButton* GetCollectButton() const { return collectButton; }
    float GetZoom() const { return zoom; }
    bool IsShare() const { return share; }
    bool IsGameOver() const { return gameOver; }
    bool IsPicked() const { return picked; }
    bool IsPanelShown() const { return panelShown; }
    int GetPrize() const { return prize; }
    int GetShownAmount() const { return shownAmount; }

private:
    void Shuffle();
    void ShowPanel();
    void StepCount();

    engine::Array* birds = nullptr;
    engine::Array* prizeValues = nullptr;
    lumora::LMRBMFontLabel* titleLabel = nullptr;
    lumora::LMRBMFontLabel* descriptionLabel = nullptr;
    lumora::LMRBasicObject* prizePanel = nullptr;
    lumora::LMRBMFontLabel* amountLabel = nullptr;
    GHButton* shareButton = nullptr;
    GHButton* collectButton = nullptr;
    lumora::LMRBasicObject* shade = nullptr;
    lumora::LMRBasicObject* checkBox = nullptr;
    float zoom = 0.0f;
    bool share = false;
    bool signedIn = false;
    bool gameOver = false;
    bool picked = false;
    bool panelShown = false;
    int nextBird = 0;
    int prize = 0;
    int framesSinceGameOver = 0;
    int shownAmount = 0;
    bool collected_ = false;
    bool panelSheetLoaded_ = false;
};

}  // namespace oxb
