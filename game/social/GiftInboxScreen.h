#pragma once

#include <cstdint>

#include "game/shell/base/PopUp.h"

namespace oxb {

class GiftPack;

// The gift inbox: the gifts friends sent, one row each with a collect button, inside the shared
// frame, in a clipped window scrolled by dragging the rows (they coast on when let go) or the
// scroll bar's pip. Collecting a gift pays the configured gift amount and removes its row; the
// inbox closes with the last one. It is made with the gift records (each read for its "name") by a
// caller that has them; the game itself opens it nowhere.
class GiftInboxScreen : public PopUp {
public:
    static constexpr float kRowPitch = 90.0f;
    static constexpr float kClip[4] = {0.0f, 16.0f, 480.0f, 210.0f};
    static constexpr float kPipTouchMargin = 20.0f;
    static constexpr int kDragThreshold = 5;
    static constexpr float kFlingSpeed = 10.0f;
    static constexpr float kFlingStop = 0.05f;
    static constexpr const char* kCollectSound = "award_coin_transfer.wav";

    // The records are copied.
    explicit GiftInboxScreen(const engine::Array* giftRecords);
    ~GiftInboxScreen() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void DrawPopUp() override;

    // Moves the pip by dy within its bar and the rows by the matching amount.
    void Scroll(float dy);
    // The rows again from the top after a collect, the pip back at its top; closes the inbox once
    // no gift is left.
    void ReArrangeGifts();

    int GetGiftCount() const { return giftCount_; }
    std::size_t GetPackCount() const;
    GiftPack* GetPack(std::size_t index) const;
    const lumora::LMRBasicObject* GetPip() const { return pip_; }
    float GetPipTop() const { return pipTopY_; }
    float GetPipBottom() const { return pipBottomY_; }
    float GetScrollRatio() const { return scrollRatio_; }
    float GetInertia() const { return inertia_; }
    bool IsCoasting() const { return coasting_; }
    float GetFirstRowY() const { return firstRowY_; }
    float GetLastRowBottom() const { return lastRowBottom_; }

private:
    void updateScrollRatio();
    // The rows scroll only with a ratio that is finite and not zero.
    bool rowsScroll() const;
    void collect(std::size_t index);

    int giftCount_ = 0;
    lumora::LMRBasicObject* pip_ = nullptr;       // a display child
    lumora::LMRBasicObject* listArea_ = nullptr;  // a display child
    float pipTopY_ = 0.0f;
    float pipBottomY_ = 0.0f;
    float scrollRatio_ = 0.0f;
    float lastPipY_ = 0.0f;
    bool draggingPip_ = false;
    float inertia_ = 0.0f;
    int listDragDelta_ = 0;
    int lastListY_ = 0;
    bool coasting_ = false;
    bool draggingList_ = false;
    engine::Array* packs_;
    float firstRowY_ = 0.0f;
    float lastRowBottom_ = 0.0f;
    engine::Array* giftRecords_;
};

}  // namespace oxb
