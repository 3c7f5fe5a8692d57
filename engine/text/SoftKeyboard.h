#pragma once

namespace engine {

// The device keyboard of a view. Showing and hiding send the keyboard notices (will, then did) to
// every text-input receiver.
class SoftKeyboard {
public:
    virtual ~SoftKeyboard() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
};

// A keyboard with nothing on screen: it keeps its state and sends the notices. Used headless and
// by tests; counts how often it was shown and hidden.
class HeadlessKeyboard : public SoftKeyboard {
public:
    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }
    int showCount() const { return shows_; }
    int hideCount() const { return hides_; }

private:
    bool shown_ = false;
    int shows_ = 0;
    int hides_ = 0;
};

}  // namespace engine
