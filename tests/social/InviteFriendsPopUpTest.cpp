// The invite-friends popup on the game's pack over a small friend list of the local social network:
// taps that choose and give back friends, drags that set a column's coasting speed, the search in
// any letter case with its insertion limit, select-all past the filter, the request with its ids in
// the list's order, and the send button following the chosen friends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LMREngine/Display/LMRDrawProbe.h"
#include "LMREngine/Text/LMRTextFieldTTF.h"
#include "game/shell/base/GHButton.h"
#include "game/social/InviteFriendsPopUp.h"
#include "game/social/NonPlayerObj.h"
#include "tests/social/SocialPopUpTestSupport.h"

namespace {

using oxb::InviteFriendsPopUp;
using oxb::NonPlayerObj;

// Where the pack's layout puts the parts: the first row's check box, the search field, select-all,
// the first chip's delete mark and the send button.
constexpr float kBoxX = 88;
constexpr float kFirstRowY = 161;
constexpr float kSearchX = 146, kSearchY = 205;
constexpr float kSelectAllX = 258, kSelectAllY = 205;
constexpr float kDeleteX = 372, kFirstChipY = 148;
constexpr float kSendX = 316, kSendY = 50;

// Four friends who do not play (and one who does, who is not offered).
constexpr const char* kFriends = R"({"profile":{"id":"100","first_name":"Robin","name":"Robin Hale"},
  "friends":[{"id":"201","name":"Anna Berg","plays":false},{"id":"202","name":"Bob Stone","plays":false},
             {"id":"203","name":"dan Ross","plays":false},{"id":"204","name":"Chloé Wu","plays":true},
             {"id":"205","name":"Zoë Quinn","plays":false}]})";

class InviteFriendsPopUpTest : public social_test::SocialPopUpTest {
protected:
    void SetUp() override {
        SocialPopUpTest::SetUp();
        ASSERT_TRUE(desktop::DesktopFacebookManager::setFixture(kFriends));
    }
    InviteFriendsPopUp* openInvite() { return open(new InviteFriendsPopUp()); }
    static float rowY(int i) { return kFirstRowY - 30.0f * static_cast<float>(i); }
    // The rows' friends in the order given, as shown: on the list, chosen, or neither.
    static std::vector<std::string> listed(const InviteFriendsPopUp* popup) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < popup->GetRowCount(); ++i) {
            const NonPlayerObj* row = popup->GetRow(i);
            if (row->getIsfriendOnList() && !row->getFriendSelected()) {
                names.push_back(row->getNonPlayerFriendName());
            }
        }
        return names;
    }
    static std::vector<std::string> chosen(const InviteFriendsPopUp* popup) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < popup->GetRowCount(); ++i) {
            if (popup->GetRow(i)->getFriendSelected()) {
                names.push_back(popup->GetRow(i)->getNonPlayerFriendName());
            }
        }
        return names;
    }
    static bool sendEnabled(const InviteFriendsPopUp* popup) {
        return popup->GetSendButton()->getCurrentState() != oxb::ButtonDisabled;
    }
};

TEST_F(InviteFriendsPopUpTest, OneRowPerInvitableFriendWithNothingChosenAtFirst) {
    InviteFriendsPopUp* popup = openInvite();
    ASSERT_EQ(popup->GetRowCount(), 4u);
    EXPECT_EQ(listed(popup), (std::vector<std::string>{"Anna Berg", "Bob Stone", "dan Ross", "Zoë Quinn"}));
    EXPECT_EQ(popup->GetRow(2)->getNonPlayerId(), "203");
    // The chip's label was made after the name arrived, and shows it too.
    EXPECT_EQ(popup->GetRow(3)->getSelectedFriendName()->getEngineLabel()->string(), "Zoë Quinn");
    EXPECT_FALSE(sendEnabled(popup));
    EXPECT_FLOAT_EQ(popup->GetSendButton()->GetAlpha(), 0.5f);
    EXPECT_FALSE(testing_support::childNamed(popup, "SelectAllCheckMark")->IsVisible());
    EXPECT_EQ(popup->GetListFirstY(), kFirstRowY);
    EXPECT_EQ(popup->GetChipsFirstY(), kFirstChipY);
}

TEST_F(InviteFriendsPopUpTest, ATapWithinFourUnitsChoosesALongerMoveScrollsAndTheSendButtonFollows) {
    InviteFriendsPopUp* popup = openInvite();
    // Down and up four units apart on the second row's box: a tap.
    press(kBoxX, rowY(1));
    lift(kBoxX, rowY(1) - 4);
    EXPECT_TRUE(popup->GetSelectionChanged());
    EXPECT_EQ(chosen(popup), std::vector<std::string>{"Bob Stone"});
    EXPECT_EQ(popup->GetChipsCount(), 1);
    EXPECT_EQ(popup->GetListCount(), 3);
    EXPECT_TRUE(sendEnabled(popup));

    // Five units apart: a drag, nothing chosen.
    press(kBoxX, rowY(0));
    lift(kBoxX, rowY(0) + 5);
    EXPECT_EQ(chosen(popup), std::vector<std::string>{"Bob Stone"});

    // Only a move step of more than 10 sets the speed of the column under the finger: 0.8 of the
    // step, then 0.8 less a frame.
    press(kBoxX, 100);
    drag(kBoxX, 110);
    EXPECT_EQ(popup->GetListSpeed(), 0.0f);
    drag(kBoxX, 122);
    EXPECT_FLOAT_EQ(popup->GetListSpeed(), -12 * 0.8f);
    EXPECT_EQ(popup->GetChipsSpeed(), 0.0f);
    lift(kBoxX, 122);
    EXPECT_FALSE(popup->IsDragging());
    frames(1);
    EXPECT_FLOAT_EQ(popup->GetListSpeed(), -12 * 0.8f * 0.8f);
    EXPECT_LT(popup->GetListScroll(), 0.0f);  // the rows move up with the finger

    // A column shorter than its window settles between its two ends: three rows in 124 units
    // come to rest about 17.7 lower (both pull-backs of 0.08 act each frame).
    frames(120);
    EXPECT_NEAR(popup->GetListScroll(), 34.0f * 0.08f / (1.0f - 0.92f * 0.92f), 0.05f);

    // The chip's delete mark, where the chip has settled, gives the friend back; nobody is left, so
    // the send button goes off.
    const lumora::LMRBasicObject* mark = popup->GetRow(1)->getDeleteMark();
    press(mark->GetCenterX(), mark->GetCenterY());
    lift(mark->GetCenterX(), mark->GetCenterY());
    EXPECT_TRUE(chosen(popup).empty());
    EXPECT_EQ(popup->GetListCount(), 4);
    EXPECT_FALSE(sendEnabled(popup));
}

TEST_F(InviteFriendsPopUpTest, TheSearchKeepsNamesHoldingItInAnyCaseAndIsLimitedToTwentyOneInsertions) {
    InviteFriendsPopUp* popup = openInvite();
    tap(kSearchX, kSearchY);
    ASSERT_TRUE(popup->GetSearchField()->isAttachedWithIME());
    type("A");
    type("N");
    EXPECT_EQ(popup->GetSearchText(), "AN");
    EXPECT_EQ(listed(popup), (std::vector<std::string>{"Anna Berg", "dan Ross"}));
    EXPECT_EQ(popup->GetListCount(), 2);
    // A letter less: the names holding "a".
    backspace();
    EXPECT_EQ(popup->GetSearchText(), "A");
    EXPECT_EQ(listed(popup), (std::vector<std::string>{"Anna Berg", "dan Ross"}));
    backspace();
    EXPECT_EQ(listed(popup).size(), 4u);  // an empty search keeps everybody

    for (int i = 0; i < 20; ++i) {
        type("z");
    }
    type("\n");  // the return key counts as one, and puts the keyboard away
    EXPECT_EQ(popup->GetSearchCharacterCount(), 21);
    EXPECT_FALSE(popup->GetSearchField()->isAttachedWithIME());
    EXPECT_EQ(popup->GetSearchText(), std::string(20, 'z'));
    // Opening the keyboard again clears the field and the count, but the filter stays until an edit.
    tap(kSearchX, kSearchY);
    EXPECT_EQ(std::string(popup->GetSearchField()->getContentText()), "");
    EXPECT_EQ(popup->GetSearchCharacterCount(), 0);
    EXPECT_TRUE(listed(popup).empty());
    for (int i = 0; i < 21; ++i) {
        type("o");
    }
    type("o");
    EXPECT_EQ(popup->GetSearchCharacterCount(), 21);
    EXPECT_EQ(std::string(popup->GetSearchField()->getContentText()), std::string(21, 'o'));
}

TEST_F(InviteFriendsPopUpTest, SelectAllIgnoresTheFilterAndATapWhileItIsOnClearsItsMark) {
    InviteFriendsPopUp* popup = openInvite();
    tap(kSearchX, kSearchY);
    type("bo");
    closeKeyboard();
    EXPECT_EQ(listed(popup), std::vector<std::string>{"Bob Stone"});
    lumora::LMRBasicObject* mark = testing_support::childNamed(popup, "SelectAllCheckMark");

    tap(kSelectAllX, kSelectAllY);
    EXPECT_TRUE(popup->getIsSelectAll());
    EXPECT_TRUE(mark->IsVisible());
    EXPECT_EQ(chosen(popup).size(), 4u);
    EXPECT_EQ(popup->GetChipsCount(), 4);
    EXPECT_TRUE(sendEnabled(popup));
    // Cleared: everybody back on the list, filtered or not, until the next edit.
    tap(kSelectAllX, kSelectAllY);
    EXPECT_FALSE(mark->IsVisible());
    EXPECT_EQ(listed(popup).size(), 4u);
    EXPECT_EQ(popup->GetListCount(), 4);
    EXPECT_FALSE(sendEnabled(popup));

    // On again, then a chip given back: the mark goes.
    tap(kSelectAllX, kSelectAllY);
    frames(2);
    tap(kDeleteX, kFirstChipY);
    EXPECT_FALSE(popup->getIsSelectAll());
    EXPECT_FALSE(mark->IsVisible());
    EXPECT_EQ(chosen(popup), (std::vector<std::string>{"Bob Stone", "dan Ross", "Zoë Quinn"}));
    EXPECT_EQ(popup->GetChipsCount(), 3);
}

TEST_F(InviteFriendsPopUpTest, TheRequestCarriesTheChosenIdsInTheListsOrderAndCloses) {
    InviteFriendsPopUp* popup = openInvite();
    // Zoë first, then Anna: the request still names Anna first.
    tap(kBoxX, rowY(3));
    frames(2);
    tap(kBoxX, rowY(0));
    frames(2);
    EXPECT_EQ(chosen(popup), (std::vector<std::string>{"Anna Berg", "Zoë Quinn"}));
    saveShot("invite-two-chosen");
    tap(kSendX, kSendY);
    EXPECT_TRUE(popup->IsClosing());
    std::vector<Json::Value> requests;
    for (const Json::Value& line : desktop::DesktopFacebookManager::logLines()) {
        if (line["method"].asString() == "SendFrictionlessRequestToSelectedFriends") {
            requests.push_back(line);
        }
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["message"].asString(), "Play Glimmerhall with me!");
    ASSERT_EQ(requests[0]["friendIds"].size(), 2u);
    EXPECT_EQ(requests[0]["friendIds"][0].asString(), "201");
    EXPECT_EQ(requests[0]["friendIds"][1].asString(), "205");
}

TEST_F(InviteFriendsPopUpTest, WithoutInvitableFriendsTheColumnsStayEmptyAndNothingIsSent) {
    ASSERT_TRUE(desktop::DesktopFacebookManager::setFixture(R"({"profile":{"id":"100"},"friends":[]})"));
    InviteFriendsPopUp* popup = openInvite();
    EXPECT_EQ(popup->GetRowCount(), 0u);
    tap(kSelectAllX, kSelectAllY);
    EXPECT_EQ(popup->GetChipsCount(), 0);
    EXPECT_FALSE(sendEnabled(popup));
    popup->OnSendButtonCliked();
    EXPECT_FALSE(popup->IsClosing());
    frames(30);  // both columns settle with nothing in them
}

// The labels drawn in a frame, as the layout audit hears them.
class DrawnLabels : public lumora::LMRDrawProbe {
public:
    void Picture(const lumora::LMRBasicObject&, const std::string&, const engine::Rect&) override {}
    void Label(const lumora::LMRBasicObject&, const std::string& text, const engine::Rect&) override {
        texts.push_back(text);
    }
    bool has(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    std::vector<std::string> texts;
};

TEST_F(InviteFriendsPopUpTest, ALongListDrawsTheRowsInItsWindowWhereverItIsScrolled) {
    std::string fixture = R"({"profile":{"id":"100"},"friends":[)";
    for (int i = 0; i < 12; ++i) {
        fixture += (i ? "," : "") + std::string(R"({"id":"3)") + std::to_string(10 + i) +
                   R"(","name":"Friend )" + std::to_string(i) + R"(","plays":false})";
    }
    ASSERT_TRUE(desktop::DesktopFacebookManager::setFixture(fixture + "]}"));
    InviteFriendsPopUp* popup = openInvite();
    ASSERT_EQ(popup->GetRowCount(), 12u);
    DrawnLabels drawn;
    lumora::LMRDrawProbe::Install(&drawn);
    frames(1);
    // The window shows the first four rows (and part of the fifth).
    for (int i = 0; i <= 3; ++i) {
        EXPECT_TRUE(drawn.has("Friend " + std::to_string(i))) << i;
    }
    EXPECT_FALSE(drawn.has("Friend 6"));
    EXPECT_FALSE(drawn.has("Friend 11"));

    // Flung up again and again, the list comes to rest at its end: the last rows are in the window.
    for (int fling = 0; fling < 6; ++fling) {
        press(kBoxX, 100);
        drag(kBoxX, 120);
        lift(kBoxX, 120);
        frames(20);
    }
    frames(200);
    EXPECT_NEAR(popup->GetListScroll(), 124.0f - 30.0f * 12.0f, 1.0f);
    drawn.texts.clear();
    frames(1);
    lumora::LMRDrawProbe::Install(nullptr);
    for (int i = 8; i <= 11; ++i) {
        EXPECT_TRUE(drawn.has("Friend " + std::to_string(i))) << i;
    }
    EXPECT_FALSE(drawn.has("Friend 0"));
    // A chosen friend's chip is drawn in the chips' column.
    tap(kBoxX, rowY(11) - popup->GetListScroll());
    ASSERT_EQ(chosen(popup), std::vector<std::string>{"Friend 11"});
    drawn.texts.clear();
    lumora::LMRDrawProbe::Install(&drawn);
    frames(1);
    lumora::LMRDrawProbe::Install(nullptr);
    EXPECT_TRUE(drawn.has("Friend 11"));
}

}  // namespace
