#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "game/shell/base/PopUp.h"

namespace oxb {

class CrossPromo;

// The more-games popup: the studio's other games from the sheet "CrossPromo" as a row of tiles in a
// clipped window of the widened shared frame, dragged sideways with a glide that springs back
// inside its ends. A touch that stays within 20 of where it began opens the tile's game through the
// device (a store web page's link becomes the store app's own); a longer drag opens nothing. GL
// thread only.
class CrossPromoScreen : public PopUp {
public:
    static constexpr const char* kLayout = "CrossPromoScreen";
    static constexpr float kTilePitch = 120.0f;
    static constexpr int kTapSlop = 20;
    // The tile window in design units.
    static constexpr float kWindowX = 57.0f;
    static constexpr float kWindowY = 60.0f;
    static constexpr float kWindowWidth = 366.0f;
    static constexpr float kWindowHeight = 214.0f;

    CrossPromoScreen();
    ~CrossPromoScreen() override;

    virtual engine::Array* getVoList() const { return rows_; }
    virtual void setVoList(engine::Array* rows) { engine::assignRetained(rows_, rows); }

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    bool CanSwipeAtPoint(int x, int y) override;
    bool CanEnableTouchAtPoint(int x, int y) override;
    void UpdateSwipeSpeed(int dx, int dy) override;
    void DrawPopUp() override;

    void OnLeftButtonPushed() {}
    void OnRightButtonPushed() {}
    // The tiles' callback: the link, an engine string.
    void OpenGame(engine::Object* link);
    // A store web page's link as the store app opens it: the Amazon store's host gives
    // "amzn://apps/" and Google Play's "market://", each with the link's last path component;
    // other links unchanged.
    static std::string StoreLink(const std::string& link);

    std::size_t GetTileCount() const { return tiles_->count(); }
    CrossPromo* GetTile(std::size_t index) const;
    float GetOffset() const { return offset_; }
    float GetMinimumOffset() const { return minimumOffset_; }
    float GetVelocity() const { return velocity_; }
    // Where the tiles show, in design units.
    const engine::Rect& GetTileClip() const { return tileClip_; }

private:
    engine::Array* tiles_;
    engine::Array* rows_ = nullptr;
    bool tap_ = true;
    bool mayOpen_ = true;
    int touchStartX_ = 0;
    float minimumOffset_ = 0.0f;
    float velocity_ = 0.0f;
    float offset_ = 0.0f;
    // Where DrawPopUp lets the tiles show: the window, cut to the inside of the frame's rim.
    engine::Rect tileClip_{{kWindowX, kWindowY}, {kWindowWidth, kWindowHeight}};
};

}  // namespace oxb
