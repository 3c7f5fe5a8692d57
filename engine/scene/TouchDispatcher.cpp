#include "engine/scene/TouchDispatcher.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/Layer.h"

namespace engine {

TouchDispatcher::TouchDispatcher() {
    touchLayers_.reserve(8);
    keypadLayers_.reserve(8);
    snapshot_.reserve(8);
}

TouchDispatcher::~TouchDispatcher() {
    for (Touch*& touch : down_) {
        if (touch) {
            touch->release();
            touch = nullptr;
        }
    }
}

Touch* TouchDispatcher::find(int id) const {
    for (Touch* touch : down_) {
        if (touch && touch->id() == id) {
            return touch;
        }
    }
    return nullptr;
}

std::size_t TouchDispatcher::touchesDown() const {
    return static_cast<std::size_t>(
        std::count_if(std::begin(down_), std::end(down_), [](Touch* t) { return t; }));
}

void TouchDispatcher::handleTouches(TouchPhase phase, const int* ids, const Point* locations,
                                    std::size_t count) {
    TouchSet set;
    for (std::size_t i = 0; i < count; ++i) {
        Touch* touch = find(ids[i]);
        if (phase == TouchPhase::Began) {
            if (touch) {
                log(LogPriority::Warn, "engine", "touch %d went down twice; ignored", ids[i]);
                continue;
            }
            Touch** slot = std::find(std::begin(down_), std::end(down_), nullptr);
            if (slot == std::end(down_)) {
                log(LogPriority::Warn, "engine", "more than %zu touches down; touch %d ignored",
                    TouchSet::kCapacity, ids[i]);
                continue;
            }
            touch = new Touch(ids[i], locations[i]);
            *slot = touch;
        } else {
            if (!touch || std::find(set.begin(), set.end(), touch) != set.end()) {
                continue;
            }
            touch->moveTo(locations[i]);
        }
        set.add(touch);
    }
    if (set.empty()) {
        return;
    }
    // Held through the delivery: a handler may cancel every touch, this set's among them.
    for (Touch* touch : set) {
        touch->retain();
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Up before the handlers run, so that one cancelling all touches does not end these again.
        for (Touch* touch : set) {
            Touch** slot = std::find(std::begin(down_), std::end(down_), touch);
            if (slot != std::end(down_)) {
                *slot = nullptr;
                touch->release();
            }
        }
    }
    deliver(phase, set);
    for (Touch* touch : set) {
        touch->release();
    }
}

void TouchDispatcher::cancelAll() {
    int ids[TouchSet::kCapacity];
    Point locations[TouchSet::kCapacity];
    std::size_t count = 0;
    for (Touch* touch : down_) {
        if (touch) {
            ids[count] = touch->id();
            locations[count] = touch->location();
            ++count;
        }
    }
    handleTouches(TouchPhase::Cancelled, ids, locations, count);
}

template <typename Call>
void TouchDispatcher::deliverTo(const std::vector<Layer*>& layers, Call call) {
    // The list is copied onto the end of the scratch list and read by index: handlers may add or
    // remove layers, or start another delivery, which stacks its own copy after this one.
    const std::size_t from = snapshot_.size();
    snapshot_.insert(snapshot_.end(), layers.begin(), layers.end());
    const std::size_t to = snapshot_.size();
    for (std::size_t i = from; i < to; ++i) {
        Layer* layer = snapshot_[i];
        // Skip layers that an earlier handler of this event unregistered.
        if (std::find(layers.begin(), layers.end(), layer) != layers.end() && !call(layer)) {
            break;
        }
    }
    snapshot_.resize(from);
}

void TouchDispatcher::deliver(TouchPhase phase, const TouchSet& set) {
    deliverTo(touchLayers_, [this, phase, &set](Layer* layer) {
        switch (phase) {
            case TouchPhase::Began:
                layer->onTouchesBegan(set);
                break;
            case TouchPhase::Moved:
                layer->onTouchesMoved(set);
                break;
            case TouchPhase::Ended:
                layer->onTouchesEnded(set);
                return true;
            case TouchPhase::Cancelled:
                layer->onTouchesCancelled(set);
                return true;
        }
        // A handler that cancelled every touch has ended these for all layers: the ones after it
        // hear the cancel, not a began or move of a touch that is gone.
        return std::find(std::begin(down_), std::end(down_), set[0]) != std::end(down_);
    });
}

void TouchDispatcher::handleBackKey() {
    deliverTo(keypadLayers_, [](Layer* layer) {
        layer->onBackKey();
        return true;
    });
}

void TouchDispatcher::addTouchLayer(Layer* layer) {
    if (std::find(touchLayers_.begin(), touchLayers_.end(), layer) == touchLayers_.end()) {
        touchLayers_.push_back(layer);
    }
}

void TouchDispatcher::removeTouchLayer(Layer* layer) {
    touchLayers_.erase(std::remove(touchLayers_.begin(), touchLayers_.end(), layer), touchLayers_.end());
}

void TouchDispatcher::addKeypadLayer(Layer* layer) {
    if (std::find(keypadLayers_.begin(), keypadLayers_.end(), layer) == keypadLayers_.end()) {
        keypadLayers_.push_back(layer);
    }
}

void TouchDispatcher::removeKeypadLayer(Layer* layer) {
    keypadLayers_.erase(std::remove(keypadLayers_.begin(), keypadLayers_.end(), layer), keypadLayers_.end());
}

}  // namespace engine
