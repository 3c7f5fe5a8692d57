/*
 * Keeps a layer's entries in the director's touch dispatcher in step with whether its input is
 * enabled and the node is running. The setters, onEnter() and onExit() all end in
 * updateRegistration(). It compares the wanted state with the recorded one, separately for touch
 * and keypad, and calls the dispatcher only on a change.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
    setContentSize(Director::instance().winSize());
}

Layer::~Layer() {
    // A layer is unregistered in onExit; this covers one destroyed while still registered.
    if (registeredTouch_) {
        Director::instance().touchDispatcher().removeTouchLayer(this);
    }
    if (registeredKeypad_) {
        Director::instance().touchDispatcher().removeKeypadLayer(this);
    }
}

Layer* Layer::create() {
    return autoreleased(new Layer());
}

void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    updateRegistration();
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    updateRegistration();
}

void Layer::onEnter() {
    // Child layers already enabled for touch register inside this call, so they come before this
    // one in the dispatcher's delivery order.
    Node::onEnter();
    updateRegistration();
}

void Layer::onExit() {
    // Must come first: it clears the running flag that updateRegistration() tests, without which
    // the layer would stay registered.
    Node::onExit();
    updateRegistration();
}

void Layer::updateRegistration() {
    TouchDispatcher& dispatcher = Director::instance().touchDispatcher();
    const bool wantTouch = touchEnabled_ && isRunning();
    if (wantTouch != registeredTouch_) {
        registeredTouch_ = wantTouch;
        if (wantTouch) {
            dispatcher.addTouchLayer(this);
        } else {
            dispatcher.removeTouchLayer(this);
        }
    }
    const bool wantKeypad = keypadEnabled_ && isRunning();
    if (wantKeypad != registeredKeypad_) {
        registeredKeypad_ = wantKeypad;
        if (wantKeypad) {
            dispatcher.addKeypadLayer(this);
        } else {
            dispatcher.removeKeypadLayer(this);
        }
    }
}

Scene::Scene() {
    setContentSize(Director::instance().winSize());
}

Scene* Scene::create() {
    return autoreleased(new Scene());
}

}  // namespace engine
