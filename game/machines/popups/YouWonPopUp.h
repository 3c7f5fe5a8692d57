#pragma once

#include <cstdint>
#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// What a you-won popup celebrates; it picks the congratulation picture and the share rules.
enum YouWonStyle : int { YouWonPlain = 0, YouWonFireBonus = 1, YouWonIceBonus = 2, YouWonTransformation = 3 };

// The celebration of a win: slides up from below with the sound its opener chose, shows the
// congratulation picture of its style, the amount with separators and a shower of coins, and may
// offer to share the win. A plain win without the share offer has no button: it closes by itself
// after 200 fully shown frames, or at a touch after 100 when sharing is not allowed. It pays
// nothing; the machine has credited the win. GL thread only.
class YouWonPopUp : public PopUp {
public:
    static constexpr int kAutoCloseFrames = 200;
    static constexpr int kTouchCloseFrames = 100;

    // The flag is accepted for the bonus openers and not used.
    YouWonPopUp(std::int64_t amount, std::string sound, YouWonStyle style, bool flag);
    ~YouWonPopUp() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchEndAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void PlayPopUpTweenInSound() override;
    // A slide from below by the popup's scale instead of the base's growth.
    void ApplyGLTransformations() override;

    void ShareButtonAction();
    void CollectButtonAction();
    // The fire-bonus or ice-bonus share popup, when signed in and not yet offered in this run.
    void ShowExplicitOGPopUp();

    std::int64_t getAmount() const { return amount_; }
    bool getShare() const { return share_; }
    YouWonStyle getStyle() const { return style_; }
    int getShareKind() const { return shareKind_; }
    int getFrameCount() const { return frameCount_; }
    engine::Array* getCoins() const { return coins_; }

private:
    // The kind of share whose last time the player record keeps for this style.
    int recordKind() const { return style_ == YouWonPlain ? 0 : shareKind_; }
    // The HUD's collect flag cleared, the tween out and the follow-up share popup.
    void Leave();

    std::int64_t amount_;
    std::int32_t frameCount_ = 0;
    bool share_ = false;
    YouWonStyle style_;
    engine::Array* coins_;  // owned
    std::string tweenInSound_;
    int shareKind_;
};

}  // namespace oxb
