// The text field: typing up to a line feed, the listener's vetoes, deleting whole UTF-8 characters
// (counts checked against python's len()), the placeholder, touches that open and close the
// keyboard, and the notice when the keyboard hides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Text/LMRTextFieldTTF.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/text/SoftKeyboard.h"
#include "engine/text/TextInputDispatcher.h"
#include "engine/text/TrueTypeLabel.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/PythonReference.h"

namespace {

using lumora::LMRTextFieldTTF;

class Listener : public lumora::LMRTextFieldDelegate {
public:
    bool vetoAttach = false;
    bool vetoDetach = false;
    bool vetoInsert = false;
    bool vetoLineFeed = false;
    bool vetoDelete = false;
    std::vector<std::string> inserts;
    std::vector<std::string> deletes;
    int detachAsks = 0;
    const char* replaceWith = nullptr;  // set by the listener before an insertion is appended

    bool onTextFieldAttachWithIME(LMRTextFieldTTF*) override { return vetoAttach; }
    bool onTextFieldDetachWithIME(LMRTextFieldTTF*) override {
        ++detachAsks;
        return vetoDetach;
    }
    bool onTextFieldInsertText(LMRTextFieldTTF* field, const char* text, int length) override {
        inserts.emplace_back(text, static_cast<std::size_t>(length));
        if (text[0] == '\n') {
            return vetoLineFeed;
        }
        if (replaceWith) {
            field->setString(replaceWith);
        }
        return vetoInsert;
    }
    bool onTextFieldDeleteBackward(LMRTextFieldTTF*, const char* deleted, int length) override {
        deletes.emplace_back(deleted, static_cast<std::size_t>(length));
        return vetoDelete;
    }
};

class TextField : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        engine::FileUtils::setAssetFolders({GLH_TEST_FONTS_DIR});
        engine::Director::instance().setKeyboard(&keyboard);
        field = new LMRTextFieldTTF("TestSans", 12, 0);
        field->setDelegate(&listener);
    }
    void TearDown() override {
        if (field) {
            field->release();
        }
        engine::Director::instance().setKeyboard(nullptr);
    }
    const std::string& shown() const { return field->getEngineLabel()->string(); }
    void type(const std::string& text) {
        engine::TextInputDispatcher::instance().insertText(text.data(), text.size());
    }

    testing_support::HeadlessGL gl;
    testing_support::DisplayScope display{true};
    engine::HeadlessKeyboard keyboard;
    Listener listener;
    LMRTextFieldTTF* field = nullptr;
};

TEST_F(TextField, TypingStopsAtTheFirstLineFeedWhichClosesTheKeyboard) {
    field->setPlaceHolder("Your message");
    EXPECT_EQ(shown(), "Your message");
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(keyboard.isShown());
    type("abc\ndef");
    EXPECT_STREQ(field->getString(), "abc");
    EXPECT_EQ(field->getCharCount(), 3);
    EXPECT_EQ(shown(), "abc");
    EXPECT_EQ(listener.inserts, (std::vector<std::string>{"abc", "\n"}));
    EXPECT_FALSE(keyboard.isShown());
    EXPECT_FALSE(field->isAttachedWithIME());

    // A lone line feed appends nothing; the listener may keep the keyboard open.
    ASSERT_TRUE(field->attachWithIME());
    listener.inserts.clear();
    listener.vetoLineFeed = true;
    type("\n");
    EXPECT_EQ(listener.inserts, (std::vector<std::string>{"\n"}));
    EXPECT_STREQ(field->getContentText(), "abc");
    EXPECT_TRUE(keyboard.isShown());
}

TEST_F(TextField, TheListenerCanVetoEveryStep) {
    listener.vetoAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(keyboard.isShown());
    listener.vetoAttach = false;
    ASSERT_TRUE(field->attachWithIME());

    listener.vetoInsert = true;
    type("xy\nz");
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_TRUE(keyboard.isShown());  // the vetoed insertion's line feed is not handled either
    listener.vetoInsert = false;

    type("hello");
    listener.vetoDelete = true;
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "hello");
    listener.vetoDelete = false;

    listener.vetoDetach = true;
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_TRUE(keyboard.isShown());
    listener.vetoDetach = false;
    EXPECT_TRUE(field->detachWithIME());
    EXPECT_FALSE(keyboard.isShown());

    // A listener that replaces the text first: the typed text is appended to its text.
    listener.replaceWith = "Dear ";
    field->insertText("Ann", 3);
    EXPECT_STREQ(field->getString(), "Dear Ann");
}

TEST_F(TextField, DeletingRemovesOneWholeCharacterAtATime) {
    field->setPlaceHolder("empty");
    // Two-, three- and four-byte characters, and plain letters.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB0z\xD0\x96";
    field->setString(text.c_str());
    std::vector<std::string> states;
    for (std::string rest = text; !rest.empty();) {
        states.push_back(rest);
        field->deleteBackward();
        rest = field->getString();
    }
    std::string input;
    for (const std::string& state : states) {
        input += state + "\n";
    }
    const auto reference = testing_support::runPythonReference("utf8_lengths.py", {}, input);
    ASSERT_EQ(reference.exitCode, 0);
    const auto lines = testing_support::outputLines(reference.output);
    ASSERT_EQ(lines.size(), 6u);  // one state per character: nothing was cut in half
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string& state = states[i];
        const int count = LMRTextFieldTTF::CountCharacters(state);
        const std::size_t lastBytes = listener.deletes[i].size();
        EXPECT_EQ(lines[i], std::to_string(count) + " " + std::to_string(lastBytes)) << i;
        EXPECT_EQ(listener.deletes[i], state.substr(state.size() - lastBytes)) << i;
    }
    // The last one went: empty text, count 0, placeholder shown.
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_EQ(shown(), "empty");
    // Delete on an empty field asks nobody.
    const std::size_t asked = listener.deletes.size();
    field->deleteBackward();
    EXPECT_EQ(listener.deletes.size(), asked);
}

TEST_F(TextField, ThePlaceholderShowsWhileTheTextIsEmpty) {
    field->setString("Bob");
    field->setPlaceHolder("Name");
    EXPECT_EQ(shown(), "Bob");
    field->setString("");
    EXPECT_EQ(shown(), "Name");
    EXPECT_STREQ(field->getString(), "");
    EXPECT_STREQ(field->getContentText(), "");
    EXPECT_STREQ(field->getPlaceHolder(), "Name");
    field->setString(nullptr);
    field->setPlaceHolder(nullptr);
    EXPECT_EQ(shown(), "");
    // Counting looks at lead bytes only: a stray continuation byte counts nothing.
    field->setString("ab\x80\xC3\xA9");
    EXPECT_EQ(field->getCharCount(), 3);
    EXPECT_EQ(LMRTextFieldTTF::CountCharacters(""), 0);
    EXPECT_EQ(LMRTextFieldTTF::CountCharacters("\xC3"), 1);
    // The label's own stored text is untouched by the field.
    EXPECT_EQ(field->getText(), "Label");
}

TEST_F(TextField, TouchesOpenAndCloseTheKeyboardAndItsHidingIsPosted) {
    field->SetDimensions({100, 20});
    field->SetCenter(240.0f, 160.0f);
    EXPECT_FALSE(field->HandleTouchEnd(10, 10));  // never attached: asks to detach, nothing happens
    EXPECT_EQ(keyboard.hideCount(), 0);
    EXPECT_TRUE(field->HandleTouchEnd(240, 160));
    EXPECT_TRUE(keyboard.isShown());
    EXPECT_TRUE(field->isAttachedWithIME());

    struct Heard : engine::Object {
        int count = 0;
        void onDetached(engine::Object*) { ++count; }
    };
    auto* heard = new Heard();
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    centre->addObserver(heard, &Heard::onDetached, "KEY_BOARD_DETACHED");
    EXPECT_FALSE(field->HandleTouchEnd(400, 20));
    EXPECT_FALSE(keyboard.isShown());
    EXPECT_EQ(heard->count, 0);  // queued for the next frame
    centre->ProcessFiredNotifications();
    EXPECT_EQ(heard->count, 1);
    centre->removeObserver(heard, "KEY_BOARD_DETACHED");
    heard->release();
}

}  // namespace
