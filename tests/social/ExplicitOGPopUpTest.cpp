// The share-a-moment popup on the game's pack: what each kind records and shares, typing into its
// message box (the insertion limit, line feeds, whole UTF-8 characters deleted), the level-up's
// look, the rise out of the keyboard's way, the player's picture, and the story that reaches the
// local social network.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LMREngine/Display/ProfilePicLoader.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Text/LMRTextFieldTTF.h"
#include "engine/textures/Image.h"
#include "game/social/ExplicitOGPopUp.h"
#include "game/state/GameUtils.h"
#include "tests/social/SocialPopUpTestSupport.h"

namespace {

using oxb::ExplicitOGPopUp;

// The message box's centre in the pack's layout.
constexpr float kBoxX = 240;
constexpr float kBoxY = 76;
// A tap here also lands outside the message box, so with the keyboard up one tap both puts it away
// and shares.
constexpr float kShareX = 240;
constexpr float kShareY = 26;

// The helpers only prepare the sheets, open popups and read back posts; each test opens its own
// popups and drives them by taps, typed text and frames.
class ExplicitOGPopUpTest : public social_test::SocialPopUpTest {
protected:
    // The shipped story sheet, so that shared stories reach the network.
    void useShippedStories() {
        const std::string stories =
            social_test::readText(std::string(GLH_SERVER_DATA_DIR) + "/sheets/OpenGraph.json");
        // The sheet's text is spliced in without quotes as the value of "OpenGraph", so the file
        // has to hold one complete JSON value.
        testing_support::setShellSheets(R"({"mobileDefaults":[{"id":1,"giftAmount":2500}],"OpenGraph":)" +
                                        stories + "}");
        // The sheets have to be in place before this drop, because the next GetInstance() builds
        // the game data anew. A test therefore calls this helper before it opens a popup.
        oxb::GameData::DropInstanceForTesting();
    }
    // The tap on the message box is what attaches the field to the keyboard, which typing needs.
    // The check is an EXPECT because gtest's ASSERT macros can't be used in a function that
    // returns a value.
    ExplicitOGPopUp* openWithKeyboard(const char* kind, long long number) {
        ExplicitOGPopUp* popup = open(new ExplicitOGPopUp(kind, number));
        tap(kBoxX, kBoxY);
        EXPECT_TRUE(popup->messageField()->isAttachedWithIME());
        return popup;
    }
    // Keeps the posts' order and skips posts sent by any other method, so an exact comparison with
    // the result also proves how many stories went out.
    static std::vector<std::string> storyMessages() {
        std::vector<std::string> messages;
        for (const testing_support::PublishedPost& post : testing_support::publishedPosts()) {
            if (post.method == "KEPublishOpenGraphStoryExplicit") {
                messages.push_back(post.message);
            }
        }
        return messages;
    }
};

// The number ends up in one place at most: LevelUp 20 becomes the level, FireBonus 1200 the bonus
// win, and BigWin 90000 neither. "Jackpot" stands for a kind the popup doesn't know: it gets story
// 35 like a big win but sets none of the three flags.
TEST_F(ExplicitOGPopUpTest, EachKindHasItsStoryAndRecordsItsShareOffered) {
    const struct {
        const char* kind;
        long long number;
        int story;
        int level;
        long long bonusWin;
        bool bigWin, fire, ice;
    } cases[] = {
        {"BigWin", 90000, 35, 0, 0, true, false, false},
        {"FireBonus", 1200, 36, 0, 1200, false, true, false},
        {"IceBonus", 3400, 37, 0, 3400, false, false, true},
        {"LevelUp", 20, 26, 20, 0, false, false, false},
        {"Jackpot", 77, 35, 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The shown flags live in the shared state. Without a fresh one, the flag set by BigWin
        // would still be on when FireBonus is checked.
        oxb::GameUtils::DropInstanceForTesting();
        // The popup is not opened here: constructing it is enough to record the share, and the
        // release() at the end gives back the reference that new created.
        auto* popup = new ExplicitOGPopUp(c.kind, c.number);
        EXPECT_EQ(popup->storyId(), c.story);
        EXPECT_EQ(popup->level(), c.level);
        EXPECT_EQ(popup->bonusWin(), c.bonusWin);
        EXPECT_EQ(popup->typedCount(), 0);
        EXPECT_TRUE(popup->message().empty());
        oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        EXPECT_EQ(state->getIsBigWinOGShown(), c.bigWin);
        EXPECT_EQ(state->getIsFireBonusOGShown(), c.fire);
        EXPECT_EQ(state->getIsIceBonusOGShown(), c.ice);
        popup->release();
    }
}

TEST_F(ExplicitOGPopUpTest, TypingCountsInsertionsUpToSeventyTwoALineFeedOneOfThem) {
    ExplicitOGPopUp* popup = openWithKeyboard("BigWin", 5000);
    lumora::LMRTextFieldTTF* field = popup->messageField();
    type("Hello, \"world\" ");  // several characters, one insertion
    for (int i = 0; i < 70; ++i) {
        type("x");
    }
    // One insertion for the greeting and 70 for the single letters make 71, although the message
    // already holds 85 characters.
    EXPECT_EQ(popup->typedCount(), 71);
    // The return key: counted, not part of the message, and it puts the keyboard away.
    type("\n");
    EXPECT_EQ(popup->typedCount(), 72);
    EXPECT_FALSE(field->isAttachedWithIME());
    const std::string typed = "Hello, \"world\" " + std::string(70, 'x');
    EXPECT_EQ(popup->message(), typed);
    EXPECT_EQ(std::string(field->getContentText()), typed);
    // The 73rd insertion is refused, however short or long.
    tap(kBoxX, kBoxY);
    // The line feed above closed the keyboard, hence the tap before this loop; otherwise the
    // pieces might not arrive at all and the refusal would go untested. The last piece shows that
    // a line feed is refused at the limit too.
    for (const char* more : {"y", "a longer piece", "\n"}) {
        type(more);
        EXPECT_EQ(popup->typedCount(), 72) << more;
        EXPECT_EQ(popup->message(), typed) << more;
        EXPECT_EQ(std::string(field->getContentText()), typed) << more;
    }
}

// The texts are UTF-8, so removing a single byte would leave a broken sequence behind the "a". The
// three cases cover every multi-byte length.
TEST_F(ExplicitOGPopUpTest, DeletingRemovesAWholeCharacterFromTheFieldAndTheMessage) {
    const struct {
        const char* name;
        std::string character;
    } cases[] = {{"two bytes", "é"}, {"three bytes", "€"}, {"four bytes", "🍀"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExplicitOGPopUp* popup = openWithKeyboard("BigWin", 5000);
        type("a");
        type(c.character);
        EXPECT_EQ(popup->message(), "a" + c.character);
        backspace();
        EXPECT_EQ(std::string(popup->messageField()->getContentText()), "a");
        EXPECT_EQ(popup->message(), "a");
        // Two insertions less one deletion.
        EXPECT_EQ(popup->typedCount(), 1);
        // The keyboard is put away before the popup goes, so that the next case starts with a new
        // field that its own tap attaches.
        closeKeyboard();
        dismissAll();
    }
}

// The count follows insertions, not characters: "ab" makes it 1, and the first deletion brings it
// to 0 while "a" is still in the field. Later deletions must still shorten the text without taking
// the count below zero.
TEST_F(ExplicitOGPopUpTest, DeletingPastTheCountLeavesItToTheFieldAndTheMessageFollows) {
    ExplicitOGPopUp* popup = openWithKeyboard("BigWin", 5000);
    type("ab");  // one insertion of two characters
    backspace();
    EXPECT_EQ(popup->typedCount(), 0);
    EXPECT_EQ(popup->message(), "a");
    backspace();  // the field deletes on its own
    EXPECT_EQ(std::string(popup->messageField()->getContentText()), "");
    EXPECT_EQ(popup->message(), "");
    backspace();  // an empty field asks nothing
    EXPECT_EQ(popup->typedCount(), 0);
    EXPECT_EQ(popup->message(), "");
}

TEST_F(ExplicitOGPopUpTest, SharingPostsTheStoryWithTheMessageWholeAndCloses) {
    // Has to come before the first popup opens, since the sharing below looks up its story in
    // these sheets.
    useShippedStories();
    // Without typing: an empty message.
    ExplicitOGPopUp* quiet = open(new ExplicitOGPopUp("BigWin", 5000));
    tap(kShareX, kShareY);
    EXPECT_TRUE(quiet->IsClosing());
    // Closing takes some frames, so the popup is looked for on the stack only after them.
    frames(10);
    EXPECT_FALSE(testing_support::isStacked(quiet));
    ASSERT_EQ(storyMessages(), std::vector<std::string>{""});

    // A typed message with a quote, a backslash and an emoji reaches the network as typed.
    ExplicitOGPopUp* popup = openWithKeyboard("LevelUp", 30);
    type("I reached \"30\" \\o/ ");
    type("🍀");
    tap(kShareX, kShareY);
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_FALSE(popup->messageField()->isAttachedWithIME());  // the tap outside put the keyboard away
    const std::vector<testing_support::PublishedPost> posts = testing_support::publishedPosts();
    // The list still holds the quiet popup's post at index 0, which puts the level-up's at index
    // 1. The ASSERT guards both indexes.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].message, "I reached \"30\" \\o/ 🍀");
    EXPECT_EQ(posts[1].object, "level");
    EXPECT_NE(posts[1].link.find("level=30"), std::string::npos) << posts[1].link;
    EXPECT_NE(posts[0].link.find("win_title=BigWin"), std::string::npos) << posts[0].link;
}

TEST_F(ExplicitOGPopUpTest, ALevelUpShowsTheLevelTwiceAndHidesTheBonusABigWinShowsBigWin) {
    ExplicitOGPopUp* level = open(new ExplicitOGPopUp("LevelUp", 12));
    std::vector<std::string> texts = testing_support::labelTexts(level);
    // Whole labels are compared, so "Level 12 Achieved" doesn't count as a second "12".
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "12"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Level 12 Achieved"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Big Win"), 0);
    ASSERT_NE(testing_support::childNamed(level, "Bonus"), nullptr);
    EXPECT_FALSE(testing_support::childNamed(level, "Bonus")->IsVisible());
    // Only this kind's title background.
    EXPECT_NE(testing_support::childNamed(level, "BgLevelUp"), nullptr);
    for (const char* other : {"BgBigWin", "BgFireBonus", "BgIceBonus"}) {
        EXPECT_EQ(testing_support::childNamed(level, other), nullptr) << other;
    }
    frames(2);
    saveShot("share-level-up");
    dismissAll();

    ExplicitOGPopUp* big = open(new ExplicitOGPopUp("BigWin", 5000));
    texts = testing_support::labelTexts(big);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Big Win"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Share this moment with friends!"), 1);
    // Searches inside each label, unlike the counts above, because an achievement line would also
    // carry a number.
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                             [](const std::string& t) { return t.find("Achieved") != std::string::npos; }));
    EXPECT_TRUE(testing_support::childNamed(big, "Bonus")->IsVisible());
    EXPECT_NE(testing_support::childNamed(big, "BgBigWin"), nullptr);
}

// Both tablet flags are tried separately, as either one alone must keep the popup where it is.
TEST_F(ExplicitOGPopUpTest, TheKeyboardRaisesThePopupInFiveStepsAndLowersItExceptOnTablets) {
    const struct {
        const char* device;
        bool iPad, hdIPad;
        int risen;
    } cases[] = {{"phone", false, false, 150}, {"iPad", true, false, 0}, {"HD iPad", false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // Set before the popup is opened, so that the device is already settled when the keyboard
        // comes up.
        lumora::EngineUtils::GetInstance()->setIsIPad(c.iPad);
        lumora::EngineUtils::GetInstance()->setIsHDIpad(c.hdIPad);
        ExplicitOGPopUp* popup = openWithKeyboard("BigWin", 5000);
        std::vector<int> rise;
        // Six frames for a rise of five steps: the sixth shows that the popup stays at 150 and
        // doesn't climb further.
        for (int i = 0; i < 6; ++i) {
            frames(1);
            rise.push_back(popup->riseOffset());
        }
        EXPECT_EQ(rise.back(), c.risen);
        if (c.risen != 0) {
            EXPECT_GT(rise[0], 0);
            EXPECT_LT(rise[0], c.risen);
            EXPECT_EQ(rise[4], c.risen);  // five steps
            readBack();
            // Raised 150 units of the design area (75 layout points).
            saveShot("share-raised");
        }
        closeKeyboard();
        // The way down takes no more than five frames either.
        frames(5);
        EXPECT_EQ(popup->riseOffset(), 0);
        dismissAll();
    }
    // The engine's utilities are shared, so the flags would carry over into later tests. No ASSERT
    // stands in this test, so a failed check still gets here.
    lumora::EngineUtils::GetInstance()->setIsIPad(false);
    lumora::EngineUtils::GetInstance()->setIsHDIpad(false);
}

TEST_F(ExplicitOGPopUpTest, ThePlayersPictureShowsWhenItsFileIsThereAndOtherwiseTheFrameStays) {
    // Opened before the picture file is written below; the second popup is opened after it. That
    // order is what separates the two cases.
    ExplicitOGPopUp* without = open(new ExplicitOGPopUp("BigWin", 5000));
    EXPECT_FALSE(without->pictureShown());
    ASSERT_NE(without->pictureView(), nullptr);
    EXPECT_EQ(without->pictureView()->GetPictureView(), nullptr);
    EXPECT_NE(without->pictureView()->GetSpriteFrame(), nullptr);  // the layout's frame
    dismissAll();

    // A red picture where the session state keeps the player's picture.
    const std::string path = oxb::GameUtils::GetInstance()->IconPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Four bytes a pixel, all zero at first. The loop sets only red and alpha, which leaves green
    // and blue at 0.
    std::vector<std::uint8_t> red(64 * 64 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i] = 230;
        red[i + 3] = 255;
    }
    // JPEG is lossy, so the colour comes back only near (230, 0, 0); the pixel check at the end
    // allows 20 for that.
    const std::vector<std::uint8_t> jpeg = engine::Image::encodeJpeg(64, 64, red.data(), 95);
    // The saver gets a path relative to the documents folder, so the folder and the separator
    // after it are cut off: with "/tmp/d" (6 characters), "/tmp/d/a/p.jpg" is cut from position 7
    // and gives "a/p.jpg". This relies on IconPath() lying inside that folder.
    lumora::LMRFileSaverAdapter::SaveFileContentToDocuments(path.substr(documents_.path().size() + 1),
                                                            std::string(jpeg.begin(), jpeg.end()));
    ExplicitOGPopUp* with = open(new ExplicitOGPopUp("BigWin", 5000));
    EXPECT_TRUE(with->pictureShown());
    EXPECT_NE(with->pictureView()->GetPictureView(), nullptr);
    frames(2);
    saveShot("share-big-win-picture");
    // The picture at the layout's place (130, 149), red.
    EXPECT_TRUE(pixelNear(130, 149, 230, 0, 0, 20)) << testing_support::describe(designPixel(130, 149));
}

}  // namespace
