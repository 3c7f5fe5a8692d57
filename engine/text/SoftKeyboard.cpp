/*
 * Both methods wrap the state change in two notices: receivers told that the keyboard will show or
 * hide still read the old isShown(), those told that it did read the new one.
 */
#include "engine/text/SoftKeyboard.h"

#include "engine/text/TextInputDispatcher.h"

namespace engine {

void HeadlessKeyboard::show() {
    ++shows_;
    KeyboardNotice notice;
    TextInputDispatcher::instance().keyboardWillShow(notice);
    shown_ = true;
    TextInputDispatcher::instance().keyboardDidShow(notice);
}

void HeadlessKeyboard::hide() {
    ++hides_;
    KeyboardNotice notice;
    TextInputDispatcher::instance().keyboardWillHide(notice);
    shown_ = false;
    TextInputDispatcher::instance().keyboardDidHide(notice);
}

}  // namespace engine
