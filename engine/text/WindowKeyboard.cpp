/*
 * Links SDL's text input to the dispatcher. An event watch hands events to handleEvent as they are
 * added to SDL's queue, and shown_, set by show and cleared by hide, decides whether they go on to
 * the attached receiver.
 */
#include "engine/text/WindowKeyboard.h"

#include <SDL.h>

#include <cstring>

#include "engine/text/TextInputDispatcher.h"

namespace engine {

WindowKeyboard::WindowKeyboard() {
    // SDL starts text input with the video subsystem on desktops; typed text goes nowhere until a
    // receiver asks for the keyboard.
    SDL_StopTextInput();
    // SDL keeps this pointer, so the destructor must remove the watch with the same function and
    // pointer.
    SDL_AddEventWatch(&WindowKeyboard::watch, this);
}

WindowKeyboard::~WindowKeyboard() {
    SDL_DelEventWatch(&WindowKeyboard::watch, this);
    if (shown_) {
        SDL_StopTextInput();
    }
}

void WindowKeyboard::show() {
    KeyboardNotice notice;
    TextInputDispatcher::instance().keyboardWillShow(notice);
    SDL_StartTextInput();
    shown_ = true;
    TextInputDispatcher::instance().keyboardDidShow(notice);
}

void WindowKeyboard::hide() {
    KeyboardNotice notice;
    TextInputDispatcher::instance().keyboardWillHide(notice);
    SDL_StopTextInput();
    shown_ = false;
    TextInputDispatcher::instance().keyboardDidHide(notice);
}

void WindowKeyboard::handleEvent(const SDL_Event& event) {
    if (!shown_) {
        return;
    }
    TextInputDispatcher& dispatcher = TextInputDispatcher::instance();
    if (event.type == SDL_TEXTINPUT) {
        dispatcher.insertText(event.text.text, std::strlen(event.text.text));
    } else if (event.type == SDL_KEYDOWN) {
        const SDL_Keycode key = event.key.keysym.sym;
        // A held backspace goes on deleting, while a held return key gives a single line feed.
        if (key == SDLK_BACKSPACE) {
            dispatcher.deleteBackward();
        } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !event.key.repeat) {
            dispatcher.insertText("\n", 1);
        }
    }
}

int WindowKeyboard::watch(void* self, SDL_Event* event) {
    static_cast<WindowKeyboard*>(self)->handleEvent(*event);
    // SDL ignores a watch's result; the event still reaches the program's own event loop.
    return 0;
}

}  // namespace engine
