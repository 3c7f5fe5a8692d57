#pragma once

#include <cstddef>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

// One finger (or the mouse) from its touch-down to its touch-up. Locations are in window pixels
// with the origin at the top left and y down, as the platform reports them.
class Touch : public Object {
public:
    Touch(int id, const Point& location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    int id() const { return id_; }
    const Point& location() const { return location_; }
    const Point& previousLocation() const { return previous_; }
    const Point& startLocation() const { return start_; }
    // The location with y up from the bottom of a surface of the given height.
    Point locationInGL(float surfaceHeight) const { return {location_.x, surfaceHeight - location_.y}; }

    void moveTo(const Point& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Point location_;
    Point previous_;
    Point start_;
};

// The touches of one event, in the order they were reported. Fixed capacity: events never allocate.
class TouchSet {
public:
    static constexpr std::size_t kCapacity = 10;

    std::size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    Touch* operator[](std::size_t index) const { return touches_[index]; }
    Touch* const* begin() const { return touches_; }
    Touch* const* end() const { return touches_ + count_; }
    // False when full.
    bool add(Touch* touch) {
        if (count_ >= kCapacity) {
            return false;
        }
        touches_[count_++] = touch;
        return true;
    }
    void clear() { count_ = 0; }

private:
    Touch* touches_[kCapacity] = {};
    std::size_t count_ = 0;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace engine
