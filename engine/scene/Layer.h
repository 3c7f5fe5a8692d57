#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Touch.h"

namespace engine {

// A node the size of the window that can receive touch sets and the back key while it is in the
// running scene.
class Layer : public Node {
public:
    Layer();
    ~Layer() override;

    static Layer* create();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // The back key (Escape or Backspace on the desktop).
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

    virtual void onTouchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesCancelled(const TouchSet& touches) { (void)touches; }
    virtual void onBackKey() {}

private:
    void updateRegistration();

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool registeredTouch_ = false;
    bool registeredKeypad_ = false;
};

// The root of a drawn tree; the director runs one at a time.
class Scene : public Node {
public:
    Scene();
    static Scene* create();
    // Called once when the scene is made; false means it could not be set up.
    virtual bool init() { return true; }
};

}  // namespace engine
