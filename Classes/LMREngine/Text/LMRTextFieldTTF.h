#pragma once

#include <cstddef>
#include <string>

#include "LMREngine/Text/LMRTTFLabel.h"
#include "LMREngine/Text/LMRTextFieldDelegate.h"
#include "engine/text/TextInputReceiver.h"

namespace lumora {

// An editable one-line text field on the device keyboard: a TrueType label that keeps its own text
// and placeholder (shown while the text is empty), appends typed text up to the first line feed,
// deletes one whole UTF-8 character at a time and asks its listener before each change. It is the
// engine's text-input receiver too: a touch-up inside attaches it and shows the keyboard, one
// outside detaches it and hides the keyboard.
class LMRTextFieldTTF : public LMRTTFLabel, public engine::TextInputReceiver {
public:
    LMRTextFieldTTF(const std::string& font, float fontSize, int horizontalAlignment);
    ~LMRTextFieldTTF() override;

    virtual LMRTextFieldDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(LMRTextFieldDelegate* delegate) { delegate_ = delegate; }
    virtual int getCharCount() const { return charCount_; }
    // Attach, and on success show the view's keyboard (when there is a view).
    bool attachWithIME() override;
    // Detach, and on success hide the view's keyboard.
    bool detachWithIME() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, std::size_t length) override;
    void deleteBackward() override;
    const char* getContentText() override { return text_.c_str(); }
    virtual void setString(const char* text);
    virtual const char* getString() const { return text_.c_str(); }
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder() const { return placeholder_.c_str(); }
    // Posts "KEY_BOARD_DETACHED" for the next frame.
    void keyboardWillHide(engine::KeyboardNotice& notice) override;

    // The owner's touch-up (design points): inside attaches and returns true, outside detaches.
    bool HandleTouchEnd(int x, int y);

    // Characters of a UTF-8 text: every byte that is not a continuation byte counts one.
    static int CountCharacters(const std::string& text);

private:
    void showText();

    std::string text_;
    std::string placeholder_;
    LMRTextFieldDelegate* delegate_ = nullptr;
    int charCount_ = 0;
};

}  // namespace lumora
