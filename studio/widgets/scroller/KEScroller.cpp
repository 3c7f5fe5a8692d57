/*
 * Scrolls a strip of children by one offset, posX_ and posY_, which SetPosition adds to each
 * child's recorded centre. A drag runs TouchBegan, TouchMoved and TouchEnded; the last leaves
 * velocity_, direction_, snapTarget_ and inertia_ for Update to coast, snap to a page or spring
 * back. TweenTo and TweenBy move the same offset by tweens instead. SetScrollerType works out the
 * limits from the page count, the distance and the scroll area, so they hold only for the values
 * it read. Horizontal strips scroll from 0 towards negative offsets, vertical ones towards
 * positive.
 */
#include "studio/widgets/scroller/KEScroller.h"

#include <algorithm>
#include <cmath>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/platform/Clock.h"

namespace kestrane {

namespace {

constexpr int kTweenSteps = 30;
constexpr std::size_t kInitialPositionsCapacity = 1000;

int signOf(float value) {
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// The low bound wins, so an inverted range cannot be undefined.
float holdWithin(float value, float low, float high) {
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

engine::Rect designArea() {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    return {{0, 0}, {static_cast<float>(settings->designWidth), static_cast<float>(settings->designHeight)}};
}

engine::Rect boxOf(const lumora::LMRBasicObject* object) {
    if (object == nullptr) {
        return {};
    }
    const float width = object->GetWidth();
    const float height = object->GetHeight();
    return {{object->GetCenterX() - width / 2, object->GetCenterY() - height / 2}, {width, height}};
}

}  // namespace

KEScroller::KEScroller()
    : distanceBetweenScreens_(lumora::EngineUtils::GetInstance()->designHeight),
      childrens_(new engine::Array()),
      arrayOfInitialPositions_(new engine::Array()) {
    arrayOfInitialPositions_->reserve(kInitialPositionsCapacity);
    // The area comes first, because SetScrollerType reads its size for the limits.
    SetScrollAreaRect();
    SetScrollerType(KEScrollerVertical);
}

KEScroller::~KEScroller() {
    // Tweens hold no reference on the scroller: none may step it once it is gone.
    lumora::Tweener::RemoveTweensInAScreen(this);
    engine::assignRetained(scrollAreaObject_, nullptr);
    engine::assignRetained(tweeningParameters_, nullptr);
    if (childrens_ != nullptr) {
        // Drops the reference taken over in AddChild. The array holds its own until
        // removeAllObjects, so each child lives through the loop.
        for (engine::Object* child : *childrens_) {
            child->release();
        }
        childrens_->removeAllObjects();
        childrens_->release();
    }
    if (arrayOfInitialPositions_ != nullptr) {
        arrayOfInitialPositions_->removeAllObjects();
        arrayOfInitialPositions_->release();
    }
}

void KEScroller::setScrollAreaObject(lumora::LMRBasicObject* object) {
    engine::assignRetained(scrollAreaObject_, object);
}

void KEScroller::setTweeningParameters(engine::Dictionary* parameters) {
    engine::assignRetained(tweeningParameters_, parameters);
}

// The destructor releases each object in this array once beyond the array's own reference, so each
// must bring one for the scroller. Centres are not recorded here: the positions array has to match
// it, index by index.
void KEScroller::setChildrens(engine::Array* children) {
    engine::assignRetained(childrens_, children);
}

void KEScroller::setArrayOfInitialPositions(engine::Array* positions) {
    engine::assignRetained(arrayOfInitialPositions_, positions);
}

void KEScroller::SetScrollerType(KEScrollerType type) {
    type_ = type;
    const float n = static_cast<float>(totalScreens_);
    const float d = static_cast<float>(distanceBetweenScreens_);
    const float w = scrollRect_.size.width;
    const float h = scrollRect_.size.height;
    switch (type) {
        case KEScrollerHorizontal:
            scrollerUpperLimit_ = 0;
            // Items that fit in the area leave nothing to scroll: the far limit stays at the start
            // instead of passing it.
            scrollerLowerLimit_ = std::min(static_cast<int>((1.0f - n) * d + w), 0);
            break;
        case KEScrollerVertical:
            // Five items 100 apart in an area 300 high give 4 * 100 - 300 = 100 to scroll; three
            // give -100, which is raised to 0. The horizontal case mirrors this, with -100 as its
            // lower limit for five.
            scrollerUpperLimit_ = std::max(static_cast<int>((n - 1.0f) * d - h), 0);
            scrollerLowerLimit_ = 0;
            break;
        case KEScrollerHorizontalPaged:
            scrollerUpperLimit_ = 0;
            // Pages ignore the area's size: three pages 480 apart run from -960 to 0.
            scrollerLowerLimit_ = (1 - totalScreens_) * distanceBetweenScreens_;
            break;
        case KEScrollerVerticalPaged:
            scrollerUpperLimit_ = (totalScreens_ - 1) * distanceBetweenScreens_;
            scrollerLowerLimit_ = 0;
            break;
    }
}

// The child's centre at this moment counts as its place at offset 0, so position it before adding
// it, as if nothing were scrolled. If a list is null, the call returns without taking the
// reference over.
void KEScroller::AddChild(lumora::LMRBasicObject* child) {
    if (child == nullptr || childrens_ == nullptr || arrayOfInitialPositions_ == nullptr) {
        return;
    }
    // The array's reference is its own; the caller's is the one taken over.
    childrens_->addObject(child);
    auto* centre = new lumora::LMRVector2(child->GetCenterX(), child->GetCenterY());
    arrayOfInitialPositions_->addObject(centre);
    centre->release();
}

void KEScroller::AddChildersFromArray(const engine::Array* children) {
    if (children == nullptr) {
        return;
    }
    for (engine::Object* child : *children) {
        AddChild(static_cast<lumora::LMRBasicObject*>(child));
    }
}

// Both lists are emptied together because they are paired by index; the offset stays as it is.
void KEScroller::RemoveAllChildrens() {
    if (childrens_ != nullptr) {
        childrens_->removeAllObjects();
    }
    if (arrayOfInitialPositions_ != nullptr) {
        arrayOfInitialPositions_->removeAllObjects();
    }
}

void KEScroller::SetPosition(float x, float y) {
    posX_ = x;
    posY_ = y;
    if (childrens_ == nullptr || arrayOfInitialPositions_ == nullptr) {
        return;
    }
    // The lists can be replaced separately, so only indices present in both are moved.
    const std::size_t count = std::min(childrens_->count(), arrayOfInitialPositions_->count());
    for (std::size_t i = 0; i < count; ++i) {
        auto* child = static_cast<lumora::LMRBasicObject*>(childrens_->objectAt(i));
        const auto* centre = static_cast<const lumora::LMRVector2*>(arrayOfInitialPositions_->objectAt(i));
        // Built from the recorded centre and not the present one, so rounding does not pile up:
        // 200 at offset -30 gives 170.
        child->SetCenter(centre->x + x, centre->y + y);
    }
}

float KEScroller::GetScrollerPos() const {
    switch (type_) {
        case KEScrollerHorizontalPaged:
            return posX_;
        case KEScrollerVerticalPaged:
            return posY_;
        default:
            return 0.0f;
    }
}

// With pages 480 apart, page 2 lies at -960 in a horizontal strip and at 960 in a vertical one.
// The index is not checked here: TouchEnded clamps the result and TweenTo tests it.
float KEScroller::GetScreenPosition(int index) const {
    switch (type_) {
        case KEScrollerHorizontalPaged:
            return static_cast<float>(-index * distanceBetweenScreens_);
        case KEScrollerVerticalPaged:
            return static_cast<float>(index * distanceBetweenScreens_);
        default:
            return 0.0f;
    }
}

int KEScroller::GetCurrentScreenNumber() const {
    // No page size means no pages to be on (and no division by zero).
    if (distanceBetweenScreens_ == 0) {
        return 0;
    }
    const float pages = GetScrollerPos() / static_cast<float>(distanceBetweenScreens_);
    // The cast drops the fraction: offset 700 with pages 480 apart is about 1.46, so page 1 stays
    // current until page 2 is fully reached. TouchEnded relies on this.
    return static_cast<int>(isHorizontal() ? -pages : pages);
}

engine::Point KEScroller::GetNextUpdatePositionForDistance(float distance) const {
    engine::Point point{posX_, posY_};
    setAlong(point, along(point) + distance);
    return point;
}

void KEScroller::UpdateCurrentScrollerPercentage() {
    const float range = static_cast<float>(scrollerUpperLimit_ - scrollerLowerLimit_);
    if (range == 0.0f) {
        currentScrollerPercentage_ = 0.0f;
        return;
    }
    const float lower = static_cast<float>(scrollerLowerLimit_);
    const float upper = static_cast<float>(scrollerUpperLimit_);
    if (isHorizontal()) {
        if (posX_ < lower) {
            currentScrollerPercentage_ = 1.0f;
        } else if (posX_ > upper) {
            currentScrollerPercentage_ = 0.0f;
        } else {
            // SetScrollerType leaves one limit at 0, so offset over range is the fraction
            // scrolled: -50 in a range of -200 to 0 gives 0.25.
            currentScrollerPercentage_ = std::fabs(posX_ / range);
        }
    } else {
        if (posY_ < lower) {
            currentScrollerPercentage_ = 0.0f;
        } else if (posY_ > upper) {
            currentScrollerPercentage_ = 1.0f;
        } else {
            currentScrollerPercentage_ = std::fabs(posY_ / range);
        }
    }
}

void KEScroller::Update(std::int64_t /*milliseconds*/) {
    // This flag stops coasting, snapping and the percentage; the touch and tween methods do not
    // read it.
    if (!isEnable_) {
        return;
    }
    // Taken during drags as well, since TouchEnded picks its page from the last value stored here.
    currentScreen_ = GetCurrentScreenNumber();
    if ((isPaged() || bounce_) && inertia_) {
        velocity_ *= kFriction;
        // Friction could wear the speed out short of the target; the floor keeps the strip moving
        // until it arrives.
        if (std::fabs(velocity_) < kMinSnapSpeed) {
            velocity_ = static_cast<float>(direction_) * kMinSnapSpeed;
        }
        engine::Point p = GetNextUpdatePositionForDistance(velocity_);
        // Arrival is noticed by passing the target: from 470 at speed 15 towards 480 the step
        // gives 485, which is set back to 480 and ends the motion. direction_ has to point at the
        // target for this.
        if ((direction_ < 0 && along(p) < snapTarget_) || (direction_ > 0 && along(p) > snapTarget_)) {
            setAlong(p, snapTarget_);
            inertia_ = false;
            velocity_ = 0.0f;
        }
        SetPosition(p.x, p.y);
    } else if (!isPaged() && !bounce_ && inertia_) {
        velocity_ *= kFriction;
        if (std::fabs(velocity_) < kStopSpeed) {
            velocity_ = 0.0f;
            inertia_ = false;
        }
        engine::Point p = GetNextUpdatePositionForDistance(velocity_);
        setAlong(p, holdWithin(along(p), static_cast<float>(scrollerLowerLimit_),
                               static_cast<float>(scrollerUpperLimit_)));
        SetPosition(p.x, p.y);
    }
    UpdateCurrentScrollerPercentage();
}

void KEScroller::Draw() {
    if (isClippingEnabled_) {
        lumora::GLUtils::EnableClippingInRect(clippingRect_.minX(), clippingRect_.minY(),
                                              clippingRect_.size.width, clippingRect_.size.height);
    }
    if (childrens_ != nullptr) {
        for (engine::Object* child : *childrens_) {
            static_cast<lumora::LMRBasicObject*>(child)->Draw();
        }
    }
    // Switched off again so that what is drawn after the scroller is not cut.
    if (isClippingEnabled_) {
        lumora::GLUtils::DisableClipping();
    }
}

bool KEScroller::areaHolds(int x, int y) const {
    return scrollRect_.containsPoint({static_cast<float>(x), static_cast<float>(y)});
}

void KEScroller::HandleTouchAtX(int x, int y) {
    touchCoordinate_ = axisCoordinate(x, y);
    bounce_ = false;
    isMoved_ = false;
    if (areaHolds(x, y)) {
        isTouched_ = true;
        TouchBegan(touchCoordinate_);
    }
}

void KEScroller::HandleTouchMoveAtX(int x, int y) {
    touchCoordinate_ = axisCoordinate(x, y);
    bounce_ = false;
    if (areaHolds(x, y)) {
        // A finger that slides in from outside starts its drag here, with lastCoordinate_ at the
        // present point, so its first step is 0 and not a jump.
        if (!dragging_) {
            TouchBegan(touchCoordinate_);
        }
        TouchMoved(touchCoordinate_);
        return;
    }
    // A finger that leaves the area ends the drag as lifting it there would.
    if (dragging_) {
        TouchMoved(touchCoordinate_);
    }
    TouchEnded(touchCoordinate_);
}

void KEScroller::HandleTouchEndAtX(int x, int y) {
    touchCoordinate_ = axisCoordinate(x, y);
    isTouched_ = false;
    if (areaHolds(x, y)) {
        TouchEnded(touchCoordinate_);
    }
}

void KEScroller::TouchBegan(float coordinate) {
    dragging_ = true;
    travelled_ = 0.0f;
    lastCoordinate_ = coordinate;
    touchDownTime_ = GetCurrentTime();
    delta_ = 0.0f;
    inertia_ = false;
    direction_ = 0;
}

void KEScroller::TouchMoved(float coordinate) {
    dragging_ = true;
    delta_ = coordinate - lastCoordinate_;
    direction_ = signOf(delta_);
    // Distances add up without sign: 10 forward and 10 back count as 20, so a finger that returns
    // to its start can still pass the threshold.
    travelled_ += std::fabs(delta_);
    if (travelled_ > maxButtonClickMoveDistance_) {
        isMoved_ = true;
    }
    lastCoordinate_ = coordinate;

    const float lower = static_cast<float>(scrollerLowerLimit_);
    const float upper = static_cast<float>(scrollerUpperLimit_);
    engine::Point p = GetNextUpdatePositionForDistance(delta_);
    // Only a step outwards past a limit is damped; a step back towards the range follows the
    // finger in full.
    if ((direction_ > 0 && along(p) > upper) || (direction_ < 0 && along(p) < lower)) {
        delta_ = static_cast<float>(static_cast<double>(delta_) * kDragResistance);
        p = GetNextUpdatePositionForDistance(delta_);
    }
    setAlong(p, holdWithin(along(p), lower - extraOffsetLimit_, upper + extraOffsetLimit_));
    SetPosition(p.x, p.y);
}

void KEScroller::TouchEnded(float coordinate) {
    // Leaving the area may have ended the drag already; the later lift must not work out a second
    // speed.
    if (!dragging_) {
        return;
    }
    delta_ = coordinate - lastCoordinate_;
    travelled_ += std::fabs(delta_);
    isMoved_ = travelled_ > maxButtonClickMoveDistance_;
    lastCoordinate_ = coordinate;

    const float elapsed = std::max(static_cast<float>(GetCurrentTime() - touchDownTime_), kMinGestureTime);
    // An average over the whole touch: 200 in 100 milliseconds is 2 before kFlickFactor. It has no
    // sign until it is multiplied by the direction of the last move.
    velocity_ = travelled_ / elapsed * kFlickFactor;
    inertia_ = true;
    if (velocity_ > kMinFlickSpeed) {
        velocity_ = std::min(velocity_, kMaxFlickSpeed);
    } else if (!isPaged()) {
        velocity_ = 0.0f;
    }
    velocity_ *= static_cast<float>(direction_);

    const float offset = along(GetPosition());
    const float lower = static_cast<float>(scrollerLowerLimit_);
    const float upper = static_cast<float>(scrollerUpperLimit_);
    if (isPaged()) {
        // Horizontal strips count pages with negative offsets, so the neighbour is the other way.
        const int forward = type_ == KEScrollerVerticalPaged ? direction_ : -direction_;
        // currentScreen_ drops the fraction, which is why the two cases differ. Leaving page 1 of
        // a vertical strip with pages 480 apart: dragged on to 580 it is still 1, so the target is
        // page 2 at 960; dragged back to 380 it is already 0, so the target is that page itself.
        if (forward > 0) {
            snapTarget_ = GetScreenPosition(currentScreen_ + 1);
        } else if (forward < 0) {
            snapTarget_ = GetScreenPosition(currentScreen_);
        }
        // The neighbour of the last page is no page: the strip stays within its limits.
        snapTarget_ = holdWithin(snapTarget_, lower, upper);
        velocity_ = (snapTarget_ - offset) / kSnapDivisor;
    }
    // Let go past a limit, free and paged strips alike return to it: at 130 with an upper limit of
    // 100 the target is 100. bounce_ sends a free strip through the snapping branch of Update.
    if (offset < lower) {
        snapTarget_ = lower;
        bounce_ = true;
        velocity_ = (snapTarget_ - offset) / kSnapDivisor;
    } else if (offset > upper) {
        snapTarget_ = upper;
        bounce_ = true;
        velocity_ = (snapTarget_ - offset) / kSnapDivisor;
    }
    dragging_ = false;
    // Taken again from the final speed, since a snap or bounce may run against the finger and
    // Update tests arrival by this sign.
    direction_ = signOf(velocity_);
}

void KEScroller::SetScrollAreaRect() {
    scrollRect_ = designArea();
}

// The box is read once, so later moves of the object do not carry over, and the limits stay as
// they were until SetScrollerType runs.
void KEScroller::SetScrollAreaRect(const lumora::LMRBasicObject* object) {
    scrollRect_ = boxOf(object);
}

void KEScroller::SetScrollAreaRect(const engine::Rect& rect) {
    scrollRect_ = rect;
}

void KEScroller::SetClippingRect() {
    clippingRect_ = designArea();
}

void KEScroller::SetClippingRect(const lumora::LMRBasicObject* object) {
    clippingRect_ = boxOf(object);
}

void KEScroller::SetClippingRect(const engine::Rect& rect) {
    clippingRect_ = rect;
}

void KEScroller::TweenTo(KETweenToScreen which) {
    switch (which) {
        case KETweenToPrevious:
            --tweenPageIndex_;
            break;
        case KETweenToNext:
            ++tweenPageIndex_;
            break;
        case KETweenToLast:
            tweenPageIndex_ = totalScreens_ - 1;
            break;
        case KETweenToFirst:
            tweenPageIndex_ = 0;
            break;
    }
    // The index is a count of its own, which the touch methods leave alone. Next from the last of
    // three pages gives 3 and is set back to 2.
    if (tweenPageIndex_ < 0) {
        tweenPageIndex_ = 0;
    } else if (tweenPageIndex_ > totalScreens_ - 1) {
        tweenPageIndex_ = totalScreens_ - 1;
    }
    TweenTo(tweenPageIndex_);
}

void KEScroller::TweenTo(int pageIndex) {
    const float position = GetScreenPosition(pageIndex);
    engine::Point point;
    if (type_ == KEScrollerHorizontalPaged) {
        point = {position, posY_};
    } else if (type_ == KEScrollerVerticalPaged) {
        point = {posX_, position};
    }
    // A page outside the limits is ignored, not clamped: of three vertical pages 480 apart, index
    // 3 would lie at 1440, past 960.
    if (position >= static_cast<float>(scrollerLowerLimit_) &&
        position <= static_cast<float>(scrollerUpperLimit_)) {
        TweenTo(point);
    }
}

void KEScroller::TweenTo(engine::Point point) {
    startTweens(point.x - posX_, point.y - posY_);
}

void KEScroller::TweenBy(engine::Point distance) {
    startTweens(distance.x, distance.y);
}

void KEScroller::startTweens(float dx, float dy) {
    // Running tweens stop without their finish methods.
    lumora::Tweener::RemoveTweensInAScreen(this);
    // Removed tweens will not set their flags, so both axes count as finished until a new tween
    // starts on one. An axis with no distance to go stays finished.
    isTweenXCompleted_ = true;
    isTweenYCompleted_ = true;
    if (std::fabs(dx) > 0.0f) {
        isTweenXCompleted_ = false;
        tweenStartPosition_.x = posX_;
        lumora::Tweener::AddTween(lumora::kTweenEaseOutSine, 0.0f, dx, kTweenSteps, this,
                                  &KEScroller::OnTweenCompleteX, &KEScroller::OnTweenUpdateX);
    }
    if (std::fabs(dy) > 0.0f) {
        isTweenYCompleted_ = false;
        tweenStartPosition_.y = posY_;
        lumora::Tweener::AddTween(lumora::kTweenEaseOutSine, 0.0f, dy, kTweenSteps, this,
                                  &KEScroller::OnTweenCompleteY, &KEScroller::OnTweenUpdateY);
    }
}

void KEScroller::OnTweenUpdateX(engine::Object* value) {
    const auto* number = static_cast<const lumora::BoxedNumber<double>*>(value);
    // The tween gives the distance covered since the saved start: start -480 and value -120 make
    // -600. The other axis keeps its present offset, so both tweens can run side by side.
    SetPosition(static_cast<float>(static_cast<double>(tweenStartPosition_.x) + number->getValue()), posY_);
}

void KEScroller::OnTweenUpdateY(engine::Object* value) {
    const auto* number = static_cast<const lumora::BoxedNumber<double>*>(value);
    SetPosition(posX_, static_cast<float>(static_cast<double>(tweenStartPosition_.y) + number->getValue()));
}

void KEScroller::OnTweenCompleteX() {
    isTweenXCompleted_ = true;
}

void KEScroller::OnTweenCompleteY() {
    isTweenYCompleted_ = true;
}

std::int64_t KEScroller::GetCurrentTime() {
    return engine::Clock::nowMilliseconds();
}

}  // namespace kestrane
