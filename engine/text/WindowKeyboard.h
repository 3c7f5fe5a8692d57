#pragma once

#include "engine/text/SoftKeyboard.h"

union SDL_Event;

namespace engine {

// The keyboard of an SDL window: showing it starts SDL text input, hiding it stops it. While it
// lives it watches the window's events and hands typed text (SDL_TEXTINPUT), the backspace key
// (delete backward) and the return key (a line feed) to the text-input dispatcher, but only while
// it is shown. SDL calls the watch where an event enters its queue; keyboard and text events enter
// in SDL_PumpEvents, on the GL thread that polls the window.
class WindowKeyboard : public SoftKeyboard {
public:
    WindowKeyboard();
    ~WindowKeyboard() override;
    WindowKeyboard(const WindowKeyboard&) = delete;
    WindowKeyboard& operator=(const WindowKeyboard&) = delete;

    void show() override;
    void hide() override;
    bool isShown() const override { return shown_; }

    // One window event; what the event watch calls.
    void handleEvent(const SDL_Event& event);

private:
    static int watch(void* self, SDL_Event* event);

    bool shown_ = false;
};

}  // namespace engine
