#pragma once

#include <cstdint>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace lumora {
class LMRBasicObject;
}

namespace kestrane {

// Types 0 and 2 scroll along x, 1 and 3 along y.
enum KEScrollerType : std::int32_t {
    KEScrollerHorizontal = 0,
    KEScrollerVertical = 1,
    KEScrollerHorizontalPaged = 2,
    KEScrollerVerticalPaged = 3,
};

enum KETweenToScreen : std::int32_t {
    KETweenToPrevious = 0,
    KETweenToNext = 1,
    KETweenToLast = 2,
    KETweenToFirst = 3,
};

// Moves a list of display objects together as one strip along one axis: free scrolling with
// friction after a flick, or paging to the neighbouring page in the direction of the last finger
// movement. A drag may pull the strip past a limit with resistance; it springs back on lift.
//
// The owner (a screen) passes its touches, calls Update once per frame and Draw while drawing.
// Set-up order: the number of screens and the distance, the scroll area (and clipping rectangle),
// then SetScrollerType, which computes the limits; then the children at their start places.
//
// A horizontal strip moves toward later pages with a negative x offset, a vertical one with a
// positive y offset. Gesture times are read through engine::Clock. GL thread only.
class KEScroller : public engine::Object {
public:
    KEScroller();
    ~KEScroller() override;

    virtual lumora::LMRBasicObject* getScrollAreaObject() const { return scrollAreaObject_; }
    virtual void setScrollAreaObject(lumora::LMRBasicObject* object);
    virtual int getTotalScreens() const { return totalScreens_; }
    virtual void setTotalScreens(int count) { totalScreens_ = count; }
    virtual int getCurrentScreen() const { return currentScreen_; }
    virtual void setCurrentScreen(int screen) { currentScreen_ = screen; }
    virtual int getDistanceBetweenScreens() const { return distanceBetweenScreens_; }
    virtual void setDistanceBetweenScreens(int distance) { distanceBetweenScreens_ = distance; }
    virtual int getScrollerUpperLimit() const { return scrollerUpperLimit_; }
    virtual void setScrollerUpperLimit(int limit) { scrollerUpperLimit_ = limit; }
    virtual int getScrollerLowerLimit() const { return scrollerLowerLimit_; }
    virtual void setScrollerLowerLimit(int limit) { scrollerLowerLimit_ = limit; }
    virtual engine::Point getInitialScrollerPos() const { return initialScrollerPos_; }
    virtual void setInitialScrollerPos(engine::Point position) { initialScrollerPos_ = position; }
    virtual engine::Dictionary* getTweeningParameters() const { return tweeningParameters_; }
    virtual void setTweeningParameters(engine::Dictionary* parameters);
    virtual engine::Array* getChildrens() const { return childrens_; }
    virtual void setChildrens(engine::Array* children);
    // LMRVector2 centres, same index as the children.
    virtual engine::Array* getArrayOfInitialPositions() const { return arrayOfInitialPositions_; }
    virtual void setArrayOfInitialPositions(engine::Array* positions);
    virtual bool getIsEnable() const { return isEnable_; }
    virtual void setIsEnable(bool enable) { isEnable_ = enable; }
    virtual engine::Point getTweenStartPosition() const { return tweenStartPosition_; }
    virtual void setTweenStartPosition(engine::Point position) { tweenStartPosition_ = position; }
    virtual bool getIsTweenXCompleted() const { return isTweenXCompleted_; }
    virtual void setIsTweenXCompleted(bool completed) { isTweenXCompleted_ = completed; }
    virtual bool getIsTweenYCompleted() const { return isTweenYCompleted_; }
    virtual void setIsTweenYCompleted(bool completed) { isTweenYCompleted_ = completed; }
    virtual bool getIsClippingEnabled() const { return isClippingEnabled_; }
    virtual void setIsClippingEnabled(bool enabled) { isClippingEnabled_ = enabled; }
    virtual float getExtraOffsetLimit() const { return extraOffsetLimit_; }
    virtual void setExtraOffsetLimit(float limit) { extraOffsetLimit_ = limit; }
    virtual bool getIsMoved() const { return isMoved_; }
    virtual void setIsMoved(bool moved) { isMoved_ = moved; }
    virtual float getMaxButtonClickMoveDistance() const { return maxButtonClickMoveDistance_; }
    virtual void setMaxButtonClickMoveDistance(float distance) { maxButtonClickMoveDistance_ = distance; }
    virtual float getCurrentScrollerPercentage() const { return currentScrollerPercentage_; }
    virtual void setCurrentScrollerPercentage(float fraction) { currentScrollerPercentage_ = fraction; }
    virtual bool getIsTouched() const { return isTouched_; }
    virtual void setIsTouched(bool touched) { isTouched_ = touched; }
    virtual engine::Rect getScrollRect() const { return scrollRect_; }
    virtual engine::Rect getClippingRect() const { return clippingRect_; }
    virtual float getPosX() const { return posX_; }
    virtual float getPosY() const { return posY_; }

    void SetScrollerType(KEScrollerType type);
    KEScrollerType GetScrollerType() const { return type_; }

    // Takes over the caller's reference to the child (dropped when the scroller goes) and records
    // its current centre as its start place.
    void AddChild(lumora::LMRBasicObject* child);
    void AddChildersFromArray(const engine::Array* children);
    // The taken-over references pass back to the caller.
    void RemoveAllChildrens();

    void SetPosition(float x, float y);
    engine::Point GetPosition() const { return {posX_, posY_}; }
    float GetScrollerPos() const;
    float GetScreenPosition(int index) const;
    int GetCurrentScreenNumber() const;
    engine::Point GetNextUpdatePositionForDistance(float distance) const;
    void UpdateCurrentScrollerPercentage();

    void Update(std::int64_t milliseconds);
    void Draw();

    void HandleTouchAtX(int x, int y);
    void HandleTouchMoveAtX(int x, int y);
    void HandleTouchEndAtX(int x, int y);
    void TouchBegan(float coordinate);
    void TouchMoved(float coordinate);
    void TouchEnded(float coordinate);

    // Without argument the design area; with an object its unscaled box about its centre.
    void SetScrollAreaRect();
    void SetScrollAreaRect(const lumora::LMRBasicObject* object);
    void SetScrollAreaRect(const engine::Rect& rect);
    void SetClippingRect();
    void SetClippingRect(const lumora::LMRBasicObject* object);
    void SetClippingRect(const engine::Rect& rect);

    void TweenTo(KETweenToScreen which);
    // A page outside the limits is not tweened to.
    void TweenTo(int pageIndex);
    void TweenTo(engine::Point point);
    void TweenBy(engine::Point distance);
    void OnTweenUpdateX(engine::Object* value);
    void OnTweenUpdateY(engine::Object* value);
    void OnTweenCompleteX();
    void OnTweenCompleteY();

    static std::int64_t GetCurrentTime();

    // The tuning the scroller runs with; fixed.
    static constexpr float kFriction = 0.97f;
    static constexpr float kFlickFactor = 15.0f;
    static constexpr float kMinFlickSpeed = 2.0f;
    static constexpr float kMaxFlickSpeed = 50.0f;
    static constexpr float kMinGestureTime = 50.0f;
    static constexpr float kStopSpeed = 0.5f;
    static constexpr float kMinSnapSpeed = 2.0f;
    static constexpr double kDragResistance = 0.2;
    static constexpr float kSnapDivisor = 5.0f;

private:
    bool isHorizontal() const { return type_ == KEScrollerHorizontal || type_ == KEScrollerHorizontalPaged; }
    bool isPaged() const { return type_ == KEScrollerHorizontalPaged || type_ == KEScrollerVerticalPaged; }
    float along(engine::Point point) const { return isHorizontal() ? point.x : point.y; }
    void setAlong(engine::Point& point, float value) const { (isHorizontal() ? point.x : point.y) = value; }
    float axisCoordinate(int x, int y) const { return static_cast<float>(isHorizontal() ? x : y); }
    bool areaHolds(int x, int y) const;
    void startTweens(float dx, float dy);

    KEScrollerType type_ = KEScrollerVertical;
    float lastCoordinate_ = 0.0f;
    float touchCoordinate_ = 0.0f;
    bool dragging_ = false;
    float travelled_ = 0.0f;
    bool inertia_ = false;
    float delta_ = 0.0f;
    float velocity_ = 0.0f;
    std::int64_t touchDownTime_ = 0;
    int tweenPageIndex_ = 0;
    float snapTarget_ = 0.0f;
    int direction_ = 0;
    bool bounce_ = false;

    lumora::LMRBasicObject* scrollAreaObject_ = nullptr;
    int totalScreens_ = 0;
    int currentScreen_ = 0;
    int distanceBetweenScreens_ = 0;
    int scrollerUpperLimit_ = 0;
    int scrollerLowerLimit_ = 0;
    engine::Point initialScrollerPos_;
    engine::Dictionary* tweeningParameters_ = nullptr;
    engine::Array* childrens_ = nullptr;
    engine::Array* arrayOfInitialPositions_ = nullptr;
    bool isEnable_ = true;
    engine::Point tweenStartPosition_;
    bool isTweenXCompleted_ = true;
    bool isTweenYCompleted_ = true;
    bool isClippingEnabled_ = false;
    float extraOffsetLimit_ = 100.0f;
    bool isMoved_ = false;
    float maxButtonClickMoveDistance_ = 5.0f;
    float currentScrollerPercentage_ = 0.0f;
    bool isTouched_ = false;
    engine::Rect scrollRect_;
    engine::Rect clippingRect_;
    float posX_ = 0.0f;
    float posY_ = 0.0f;
};

}  // namespace kestrane
