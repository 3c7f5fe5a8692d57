#pragma once

namespace lumora {

class LMRTextFieldTTF;

// The listener of a text field, asked before each change; returning true vetoes the step. The
// defaults veto nothing. The field does not own its listener.
class LMRTextFieldDelegate {
public:
    virtual ~LMRTextFieldDelegate() = default;

    virtual bool onTextFieldAttachWithIME(LMRTextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldDetachWithIME(LMRTextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    // Typed bytes before they are appended; a typed line feed is asked about once more as "\n".
    virtual bool onTextFieldInsertText(LMRTextFieldTTF* sender, const char* text, int length) {
        (void)sender, (void)text, (void)length;
        return false;
    }
    // The bytes of the last character (pointing into the text) before they are deleted.
    virtual bool onTextFieldDeleteBackward(LMRTextFieldTTF* sender, const char* deleted, int length) {
        (void)sender, (void)deleted, (void)length;
        return false;
    }
    // Never called by the field.
    virtual bool onDraw(LMRTextFieldTTF* sender) {
        (void)sender;
        return false;
    }
};

}  // namespace lumora
