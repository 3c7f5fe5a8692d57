/*
 * Turns keyboard input into edits of a text held here and mirrors the result into the engine
 * label. Typed bytes and deletions pass the listener first, then normally reach setString, which
 * updates text, display and character count together. Attaching and detaching go through the
 * engine's receiver, and the soft keyboard follows only when that succeeds. The text_ used here is
 * the field's own member, separate from the private one behind the label's getText and setText.
 */
#include "LMREngine/Text/LMRTextFieldTTF.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/text/SoftKeyboard.h"
#include "engine/text/TrueTypeLabel.h"
#include "engine/text/Utf8.h"

namespace lumora {

LMRTextFieldTTF::LMRTextFieldTTF(const std::string& font, float fontSize, int horizontalAlignment)
    : LMRTTFLabel(font, fontSize, horizontalAlignment) {}

LMRTextFieldTTF::~LMRTextFieldTTF() = default;

int LMRTextFieldTTF::CountCharacters(const std::string& text) {
    int count = 0;
    for (const char byte : text) {
        // Lead bytes and ASCII count, so a one-byte, a two-byte and a three-byte character in a
        // row make six bytes but a count of 3.
        if (!engine::Utf8::isContinuationByte(static_cast<unsigned char>(byte))) {
            ++count;
        }
    }
    return count;
}

void LMRTextFieldTTF::showText() {
    getEngineLabel()->setString(text_.empty() ? placeholder_ : text_);
}

void LMRTextFieldTTF::setString(const char* text) {
    text_ = text ? text : "";
    showText();
    charCount_ = CountCharacters(text_);
}

void LMRTextFieldTTF::setPlaceHolder(const char* text) {
    placeholder_ = text ? text : "";
    // While there is text the new placeholder is only stored; showText or deleteBackward brings it
    // up once the text is empty.
    if (text_.empty()) {
        getEngineLabel()->setString(placeholder_);
    }
}

void LMRTextFieldTTF::insertText(const char* text, std::size_t length) {
    // The length is in bytes and the input needs no terminator; a null text counts as empty.
    std::string typed(text ? text : "", text ? length : 0);
    const std::size_t feed = typed.find('\n');
    const bool lineFeed = feed != std::string::npos;
    if (lineFeed) {
        // Everything from the line feed on is dropped: "ab\ncd" appends "ab", then asks about "\n"
        // and detaches. A lone "\n" skips the append and leaves the text as it is.
        typed.resize(feed);
    }
    if (!typed.empty()) {
        if (delegate_ &&
            delegate_->onTextFieldInsertText(this, typed.c_str(), static_cast<int>(typed.size()))) {
            // A veto here also drops a line feed that came with the text, so the field stays
            // attached.
            return;
        }
        // Read after the listener, which may have replaced the text.
        setString((text_ + typed).c_str());
    }
    if (lineFeed) {
        if (delegate_ && delegate_->onTextFieldInsertText(this, "\n", 1)) {
            return;
        }
        detachWithIME();
    }
}

void LMRTextFieldTTF::deleteBackward() {
    if (text_.empty()) {
        return;
    }
    const std::size_t length = text_.size();
    // Deletion works on whole characters: with "a" followed by a two-byte character, length is 3
    // and last is 2, which leaves "a".
    const std::size_t last = engine::Utf8::lastCharacterLength(text_.data(), length);
    if (delegate_ &&
        delegate_->onTextFieldDeleteBackward(this, text_.data() + (length - last), static_cast<int>(last))) {
        return;
    }
    if (length > last) {
        setString(text_.substr(0, length - last).c_str());
        return;
    }
    // The last character is gone, so the count is reset and the placeholder shown directly,
    // without passing through the virtual setString.
    text_.clear();
    charCount_ = 0;
    getEngineLabel()->setString(placeholder_);
}

bool LMRTextFieldTTF::canAttachWithIME() {
    // The listener answers true to veto, hence the negation; without a listener the answer is yes.
    return !(delegate_ && delegate_->onTextFieldAttachWithIME(this));
}

bool LMRTextFieldTTF::canDetachWithIME() {
    return !(delegate_ && delegate_->onTextFieldDetachWithIME(this));
}

bool LMRTextFieldTTF::attachWithIME() {
    // The qualified call reaches the engine's version; an unqualified one would call this override
    // again without end.
    const bool attached = engine::TextInputReceiver::attachWithIME();
    if (attached) {
        if (engine::SoftKeyboard* keyboard = engine::Director::instance().keyboard()) {
            keyboard->show();
        }
    }
    return attached;
}

bool LMRTextFieldTTF::detachWithIME() {
    const bool detached = engine::TextInputReceiver::detachWithIME();
    if (detached) {
        if (engine::SoftKeyboard* keyboard = engine::Director::instance().keyboard()) {
            keyboard->hide();
        }
    }
    return detached;
}

void LMRTextFieldTTF::keyboardWillHide(engine::KeyboardNotice& /*notice*/) {
    LMRNotificationCenter::sharedNotificationCenter()->postNotification("KEY_BOARD_DETACHED");
}

bool LMRTextFieldTTF::HandleTouchEnd(int x, int y) {
    if (ContainsPoint(x, y)) {
        attachWithIME();
        // True means that the touch was inside, even when attaching was refused.
        return true;
    }
    detachWithIME();
    return false;
}

}  // namespace lumora
