/*
 * Keeps one process-wide list of the living receivers and at most one of them attached. Receivers
 * enter the list in their constructor and leave it in their destructor; typed text and deletes go
 * to the attached one, keyboard notices to the whole list. attach and detach change attached_
 * before they call the did hooks, so a hook that asks isAttachedWithIME() reads the new state.
 */
#include "engine/text/TextInputDispatcher.h"

#include <algorithm>

namespace engine {

// Runs before the derived part is built, which works because addReceiver only stores the pointer
// and calls no virtual method.
TextInputReceiver::TextInputReceiver() {
    TextInputDispatcher::instance().addReceiver(this);
}

TextInputReceiver::~TextInputReceiver() {
    TextInputDispatcher::instance().removeReceiver(this);
}

bool TextInputReceiver::attachWithIME() {
    return TextInputDispatcher::instance().attach(this);
}

bool TextInputReceiver::detachWithIME() {
    return TextInputDispatcher::instance().detach(this);
}

bool TextInputReceiver::isAttachedWithIME() const {
    return TextInputDispatcher::instance().attached() == this;
}

TextInputDispatcher& TextInputDispatcher::instance() {
    // Never deleted, so a receiver destroyed during static destruction can still take itself off
    // the list.
    static TextInputDispatcher* dispatcher = new TextInputDispatcher();
    return *dispatcher;
}

bool TextInputDispatcher::attach(TextInputReceiver* receiver) {
    if (!receiver || std::find(receivers_.begin(), receivers_.end(), receiver) == receivers_.end()) {
        return false;
    }
    if (receiver == attached_) {
        return true;
    }
    if (!receiver->canAttachWithIME()) {
        return false;
    }
    if (attached_) {
        if (!attached_->canDetachWithIME()) {
            return false;
        }
        TextInputReceiver* leaving = attached_;
        // Cleared first: while the leaving receiver hears of it, nothing is attached and
        // contentText() gives null.
        attached_ = nullptr;
        leaving->didDetachWithIME();
    }
    attached_ = receiver;
    receiver->didAttachWithIME();
    return true;
}

bool TextInputDispatcher::detach(TextInputReceiver* receiver) {
    if (!receiver || receiver != attached_ || !receiver->canDetachWithIME()) {
        return false;
    }
    attached_ = nullptr;
    receiver->didDetachWithIME();
    return true;
}

void TextInputDispatcher::insertText(const char* text, std::size_t length) {
    if (attached_ && text && length > 0) {
        attached_->insertText(text, length);
    }
}

void TextInputDispatcher::deleteBackward() {
    if (attached_) {
        attached_->deleteBackward();
    }
}

const char* TextInputDispatcher::contentText() const {
    return attached_ ? attached_->getContentText() : nullptr;
}

template <typename Notice>
void TextInputDispatcher::notifyAll(Notice notice, KeyboardNotice& info) {
    // A receiver may go or come while it is told; the ones gone since are skipped.
    const std::vector<TextInputReceiver*> targets = receivers_;
    // The loop runs over the copy because a handler that makes or destroys receivers changes
    // receivers_ and may reallocate it.
    for (TextInputReceiver* receiver : targets) {
        if (std::find(receivers_.begin(), receivers_.end(), receiver) != receivers_.end()) {
            (receiver->*notice)(info);
        }
    }
}

void TextInputDispatcher::keyboardWillShow(KeyboardNotice& notice) {
    notifyAll(&TextInputReceiver::keyboardWillShow, notice);
}

void TextInputDispatcher::keyboardDidShow(KeyboardNotice& notice) {
    notifyAll(&TextInputReceiver::keyboardDidShow, notice);
}

void TextInputDispatcher::keyboardWillHide(KeyboardNotice& notice) {
    notifyAll(&TextInputReceiver::keyboardWillHide, notice);
}

void TextInputDispatcher::keyboardDidHide(KeyboardNotice& notice) {
    notifyAll(&TextInputReceiver::keyboardDidHide, notice);
}

void TextInputDispatcher::addReceiver(TextInputReceiver* receiver) {
    if (receiver && std::find(receivers_.begin(), receivers_.end(), receiver) == receivers_.end()) {
        receivers_.push_back(receiver);
    }
}

void TextInputDispatcher::removeReceiver(TextInputReceiver* receiver) {
    // No consent is asked and no didDetachWithIME is sent: this runs from the base destructor,
    // when the derived overrides are already gone.
    if (receiver == attached_) {
        attached_ = nullptr;
    }
    receivers_.erase(std::remove(receivers_.begin(), receivers_.end(), receiver), receivers_.end());
}

}  // namespace engine
