#pragma once

#include <cstddef>

#include "engine/base/Geometry.h"

namespace engine {

// What the keyboard notices carry: where the keyboard starts and ends (window pixels) and how long
// its animation takes. A desktop window has no keyboard on screen: both rectangles are empty.
struct KeyboardNotice {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

// Something that can receive typed text. Every receiver is known to the text-input dispatcher while
// it lives (it hears the keyboard notices); one at a time is attached and gets typed text and
// delete presses. The defaults refuse to attach and ignore everything.
class TextInputReceiver {
public:
    TextInputReceiver();
    virtual ~TextInputReceiver();
    TextInputReceiver(const TextInputReceiver&) = delete;
    TextInputReceiver& operator=(const TextInputReceiver&) = delete;

    // Asks the dispatcher to make this the attached receiver (it consults canAttachWithIME, and
    // canDetachWithIME of the one attached before). Does not show a keyboard.
    virtual bool attachWithIME();
    // Asks the dispatcher to detach this receiver (it consults canDetachWithIME).
    virtual bool detachWithIME();
    bool isAttachedWithIME() const;

    virtual bool canAttachWithIME() { return false; }
    virtual bool canDetachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}
    // `length` bytes of UTF-8, not zero-terminated; a line feed stands for the return key.
    virtual void insertText(const char* text, std::size_t length) { (void)text, (void)length; }
    virtual void deleteBackward() {}
    // The receiver's current text; null when it has none.
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(KeyboardNotice& notice) { (void)notice; }
    virtual void keyboardDidShow(KeyboardNotice& notice) { (void)notice; }
    virtual void keyboardWillHide(KeyboardNotice& notice) { (void)notice; }
    virtual void keyboardDidHide(KeyboardNotice& notice) { (void)notice; }
};

}  // namespace engine
