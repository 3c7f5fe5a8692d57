#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Touch.h"

namespace engine {

class Layer;

// Turns the platform's touch events (an id and a window location each) into touch sets for every
// touch-enabled layer of the running scene, and the back key into onBackKey of every
// keypad-enabled one. Layers are served in the order they registered. GL thread only.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();

    // One event of `count` touches. A touch-down of an id that is already down, and a move, end or
    // cancel of an id that is not, are dropped. At most TouchSet::kCapacity touches are down at once.
    void handleTouches(TouchPhase phase, const int* ids, const Point* locations, std::size_t count);
    void handleBackKey();
    // Ends every touch that is down with a cancel (the window lost focus, the app went away).
    void cancelAll();

    std::size_t touchesDown() const;

    void addTouchLayer(Layer* layer);
    void removeTouchLayer(Layer* layer);
    void addKeypadLayer(Layer* layer);
    void removeKeypadLayer(Layer* layer);

private:
    Touch* find(int id) const;
    void deliver(TouchPhase phase, const TouchSet& set);
    // Calls `call` for each layer of the list, in order, until it answers false.
    template <typename Call>
    void deliverTo(const std::vector<Layer*>& layers, Call call);

    Touch* down_[TouchSet::kCapacity] = {};
    std::vector<Layer*> touchLayers_;
    std::vector<Layer*> keypadLayers_;
    // Copies of the layer lists of the deliveries under way, the innermost last.
    std::vector<Layer*> snapshot_;
};

}  // namespace engine
