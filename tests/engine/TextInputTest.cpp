// The text-input dispatcher: attaching with consent, routing typed text and delete presses to the
// attached receiver only, keyboard notices to every receiver, and the director's keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/text/SoftKeyboard.h"
#include "engine/text/TextInputDispatcher.h"
#include "engine/text/Utf8.h"
#include "tests/support/PythonReference.h"

namespace {

using engine::TextInputDispatcher;

// A receiver whose consent is set by two flags and which records the notices it gets in order.
// Constructing one is enough to receive keyboard notices; typed text needs an attachment as well.
class Receiver : public engine::TextInputReceiver {
public:
    bool allowAttach = true;
    bool allowDetach = true;
    std::string text;
    std::vector<std::string> events;

    bool canAttachWithIME() override { return allowAttach; }
    bool canDetachWithIME() override { return allowDetach; }
    void didAttachWithIME() override { events.push_back("attached"); }
    void didDetachWithIME() override { events.push_back("detached"); }
    void insertText(const char* bytes, std::size_t length) override { text.append(bytes, length); }
    // Removes one whole character, not one byte: for a text ending in F0 9F 8E B0 the helper gives
    // 4. For an empty text it gives 0, so the new size cannot drop below zero.
    void deleteBackward() override {
        text.resize(text.size() - engine::Utf8::lastCharacterLength(text.data(), text.size()));
    }
    // Points into text, so the result is good only until the text next changes or the receiver
    // goes.
    const char* getContentText() override { return text.c_str(); }
    void keyboardWillShow(engine::KeyboardNotice&) override { events.push_back("will show"); }
    void keyboardDidShow(engine::KeyboardNotice&) override { events.push_back("did show"); }
    void keyboardWillHide(engine::KeyboardNotice&) override { events.push_back("will hide"); }
    void keyboardDidHide(engine::KeyboardNotice&) override { events.push_back("did hide"); }
};

TEST(TextInputDispatcher, AttachesOnlyWithTheConsentOfBothReceivers) {
    // The dispatcher is one instance shared by all tests here, so a test that attaches a receiver
    // must end with none attached.
    TextInputDispatcher& dispatcher = TextInputDispatcher::instance();
    Receiver first;
    Receiver second;
    first.allowAttach = false;
    EXPECT_FALSE(first.attachWithIME());
    EXPECT_EQ(dispatcher.attached(), nullptr);
    first.allowAttach = true;
    EXPECT_TRUE(first.attachWithIME());
    EXPECT_TRUE(first.attachWithIME());  // already attached: no second notice
    EXPECT_EQ(first.events, (std::vector<std::string>{"attached"}));

    // The attached one can refuse to leave; the newcomer stays out.
    first.allowDetach = false;
    // second would accept, but the refusal of the attached receiver is enough. The same flag also
    // stops first from detaching itself on the next line.
    EXPECT_FALSE(second.attachWithIME());
    EXPECT_FALSE(first.detachWithIME());
    EXPECT_TRUE(first.isAttachedWithIME());
    EXPECT_FALSE(second.detachWithIME());  // not attached
    first.allowDetach = true;
    // One call does the whole hand-over: first gets its detached notice without having called
    // detachWithIME again.
    EXPECT_TRUE(second.attachWithIME());
    EXPECT_EQ(first.events, (std::vector<std::string>{"attached", "detached"}));
    EXPECT_EQ(dispatcher.attached(), &second);
    EXPECT_TRUE(second.detachWithIME());
    EXPECT_EQ(dispatcher.attached(), nullptr);
}

TEST(TextInputDispatcher, TypedTextReachesTheAttachedReceiverOnly) {
    TextInputDispatcher& dispatcher = TextInputDispatcher::instance();
    Receiver idle;
    // idle exists but is not attached, so the text and the delete press are dropped, and the
    // content is null rather than an empty string.
    dispatcher.insertText("lost", 4);
    dispatcher.deleteBackward();
    EXPECT_EQ(dispatcher.contentText(), nullptr);
    {
        Receiver typing;
        ASSERT_TRUE(typing.attachWithIME());
        // Characters of 1, 2, 3 and 4 bytes, 10 in all. The delete press below must take the last
        // 4 together and leave 6.
        dispatcher.insertText("h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB0", 10);
        dispatcher.insertText("", 0);
        EXPECT_STREQ(dispatcher.contentText(), "h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB0");
        dispatcher.deleteBackward();
        EXPECT_EQ(typing.text, "h\xC3\xA9\xE2\x82\xAC");
        EXPECT_TRUE(idle.text.empty());
    }
    // A receiver that goes while attached leaves nothing dangling.
    EXPECT_EQ(dispatcher.attached(), nullptr);
    // If the destroyed receiver were still attached, this would write into a dead object.
    dispatcher.insertText("x", 1);
    EXPECT_TRUE(idle.text.empty());
}

TEST(TextInputDispatcher, KeyboardNoticesReachEveryReceiverInOrder) {
    engine::HeadlessKeyboard keyboard;
    Receiver a;
    Receiver b;
    // Neither receiver is attached, yet both get the notices: these do not follow the routing of
    // typed text. The call gives the "will" and the "did" notice before it returns, with no frame
    // or event loop in between.
    keyboard.show();
    EXPECT_TRUE(keyboard.isShown());
    keyboard.hide();
    EXPECT_FALSE(keyboard.isShown());
    const std::vector<std::string> expected = {"will show", "did show", "will hide", "did hide"};
    EXPECT_EQ(a.events, expected);
    EXPECT_EQ(b.events, expected);
    EXPECT_EQ(keyboard.showCount(), 1);
    EXPECT_EQ(keyboard.hideCount(), 1);
}

TEST(TextInputDispatcher, TheDirectorHandsOutTheKeyboardItWasGiven) {
    engine::Director& director = engine::Director::instance();
    EXPECT_EQ(director.keyboard(), nullptr);  // headless, no surface
    engine::HeadlessKeyboard keyboard;
    director.setKeyboard(&keyboard);
    EXPECT_EQ(director.keyboard(), &keyboard);
    // The director holds the address of a local keyboard, so it must be cleared before that object
    // goes out of scope.
    director.setKeyboard(nullptr);
}

TEST(Utf8, CountsAndLastCharactersMatchPython) {
    const std::vector<std::string> texts = {"a",
                                            "abc",
                                            "\xC3\xA9",
                                            "x\xE2\x82\xAC",
                                            "\xF0\x9F\x8E\xB0",
                                            "\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80z",
                                            "\xE4\xB8\xAD\xE6\x96\x87"};
    // The script reads one text per line, so no text may itself contain a line feed or the results
    // would no longer match by index.
    std::string input;
    for (const std::string& text : texts) {
        input += text + "\n";
    }
    const auto reference = testing_support::runPythonReference("utf8_lengths.py", {}, input);
    ASSERT_EQ(reference.exitCode, 0);
    const auto lines = testing_support::outputLines(reference.output);
    ASSERT_EQ(lines.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Each line holds the number of code points and the byte length of the last character: "x"
        // followed by the three-byte euro sign gives "2 3".
        const std::string expected =
            std::to_string(engine::Utf8::decode(texts[i]).size()) + " " +
            std::to_string(engine::Utf8::lastCharacterLength(texts[i].data(), texts[i].size()));
        EXPECT_EQ(lines[i], expected) << i;
    }
    // Malformed bytes decode one replacement each and never run past the text.
    EXPECT_EQ(engine::Utf8::decode("\x80\xC3").size(), 2u);
    // Two continuation bytes without a lead byte count together as one last character of 2 bytes.
    // An empty text gives 0, which deleteBackward above relies on.
    EXPECT_EQ(engine::Utf8::lastCharacterLength("\x80\x80", 2), 2u);
    EXPECT_EQ(engine::Utf8::lastCharacterLength("", 0), 0u);
}

}  // namespace
