#pragma once

#include <cstddef>
#include <vector>

#include "engine/text/TextInputReceiver.h"

namespace engine {

// Routes typed text and delete presses from the platform (SDL text input in a window, a test when
// headless) to the attached receiver, and keyboard notices to every receiver. GL thread only.
class TextInputDispatcher {
public:
    static TextInputDispatcher& instance();

    // Attaching a receiver that is attached already succeeds. Otherwise it needs the receiver's
    // consent (canAttachWithIME) and, when another one is attached, that one's consent to leave
    // (canDetachWithIME); the one that leaves hears didDetachWithIME, the new one didAttachWithIME.
    bool attach(TextInputReceiver* receiver);
    // Only the attached receiver can be detached, and only with its consent.
    bool detach(TextInputReceiver* receiver);
    TextInputReceiver* attached() const { return attached_; }

    // To the attached receiver; nothing when none is attached or the text is empty.
    void insertText(const char* text, std::size_t length);
    void deleteBackward();
    const char* contentText() const;

    // To every receiver, in the order they were made.
    void keyboardWillShow(KeyboardNotice& notice);
    void keyboardDidShow(KeyboardNotice& notice);
    void keyboardWillHide(KeyboardNotice& notice);
    void keyboardDidHide(KeyboardNotice& notice);

    // Called by TextInputReceiver's constructor and destructor; a receiver that goes is detached
    // without being asked.
    void addReceiver(TextInputReceiver* receiver);
    void removeReceiver(TextInputReceiver* receiver);
    std::size_t receiverCount() const { return receivers_.size(); }

private:
    TextInputDispatcher() = default;
    template <typename Notice>
    void notifyAll(Notice notice, KeyboardNotice& info);

    std::vector<TextInputReceiver*> receivers_;
    TextInputReceiver* attached_ = nullptr;
};

}  // namespace engine
