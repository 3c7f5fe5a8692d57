// The gift inbox and the gifting popup on the game's pack. The inbox with one, two and five gifts:
// its scroll ratio (two gifts have none, and nothing divides by it), the fling, the drag threshold,
// collect taps that count only from the button to the button, the coins each gift pays with its
// report, and the last gift closing it. The gifting popup: the gift's worth, the disabled send
// button and the request button that closes it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/base/GHButton.h"
#include "game/social/GiftInboxScreen.h"
#include "game/social/GiftPack.h"
#include "game/social/GiftingScreen.h"
#include "tests/social/SocialPopUpTestSupport.h"

namespace {

using oxb::GiftInboxScreen;

// A point of the list area (the shared frame's middle piece) off every button.
constexpr float kListX = 200, kListY = 150;

engine::Array* giftsFrom(const std::vector<std::string>& senders) {
    auto* gifts = engine::Array::create();
    for (const std::string& sender : senders) {
        auto* gift = engine::Dictionary::create();
        if (!sender.empty()) {
            gift->setObject(engine::String::create(sender), "name");
        }
        gifts->addObject(gift);
    }
    return gifts;
}

class GiftPopUpsTest : public social_test::SocialPopUpTest {
protected:
    GiftInboxScreen* openInbox(int gifts) {
        std::vector<std::string> senders;
        for (int i = 0; i < gifts; ++i) {
            senders.push_back("Friend " + std::to_string(i + 1));
        }
        return open(new GiftInboxScreen(giftsFrom(senders)));
    }
    // Down and up on the gift's collect button where it is now.
    static void tapCollect(const GiftInboxScreen* inbox, std::size_t gift) {
        const lumora::LMRBasicObject* button = inbox->GetPack(gift)->getButton();
        press(button->GetCenterX(), button->GetCenterY());
        lift(button->GetCenterX(), button->GetCenterY());
    }
    static float firstRow(const GiftInboxScreen* inbox) {
        return inbox->GetPack(0)->getPackBG()->GetCenterY();
    }
    // Each coin source as its name and amount.
    std::vector<std::string> accepted() const { return analytics_->inHouse("economy|source_coins", 2); }
};

TEST_F(GiftPopUpsTest, TheScrollRatioFollowsTheGiftsAndTwoGiftsNeverMoveTheRows) {
    const struct {
        int gifts;
        float listTravel;  // first row y less the end of the list
    } cases[] = {{1, -90}, {2, 0}, {5, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gifts);
        GiftInboxScreen* inbox = openInbox(c.gifts);
        ASSERT_EQ(inbox->GetPackCount(), static_cast<std::size_t>(c.gifts));
        EXPECT_EQ(inbox->GetFirstRowY() - inbox->GetLastRowBottom(), c.listTravel);
        const float travel = inbox->GetPipTop() - inbox->GetPipBottom();
        ASSERT_GT(travel, 0.0f);
        EXPECT_FLOAT_EQ(inbox->GetScrollRatio(), c.listTravel / travel);
        // Rows 90 apart from the layout's frame down.
        for (int i = 0; i < c.gifts; ++i) {
            EXPECT_EQ(inbox->GetPack(static_cast<std::size_t>(i))->getPackBG()->GetCenterY(),
                      inbox->GetFirstRowY() - 90.0f * static_cast<float>(i));
        }
        if (c.gifts == 2) {
            // The pip still moves within its bar; the rows stay, by hand and by fling.
            inbox->Scroll(-30);
            EXPECT_FLOAT_EQ(inbox->GetPip()->GetCenterY(), inbox->GetPipTop() - 30);
            inbox->Scroll(-1000);
            EXPECT_FLOAT_EQ(inbox->GetPip()->GetCenterY(), inbox->GetPipBottom());
            press(kListX, kListY);
            drag(kListX, kListY + 40);
            lift(kListX, kListY + 40);
            frames(200);
            EXPECT_EQ(firstRow(inbox), inbox->GetFirstRowY());
            EXPECT_FALSE(inbox->IsCoasting());
            EXPECT_TRUE(std::isfinite(inbox->GetPip()->GetCenterY()));
        }
        dismissAll();
    }
}

TEST_F(GiftPopUpsTest, AFlingStartsAtTenLosesATwentiethAFrameAndStopsBelowOneTwentieth) {
    GiftInboxScreen* inbox = openInbox(5);
    const float start = firstRow(inbox);
    // A step of 5 does not scroll; one of 6 does.
    press(kListX, kListY);
    drag(kListX, kListY + 5);
    EXPECT_EQ(firstRow(inbox), start);
    drag(kListX, kListY + 11);
    EXPECT_FLOAT_EQ(firstRow(inbox), start + 6);
    lift(kListX, kListY + 11);
    EXPECT_TRUE(inbox->IsCoasting());
    EXPECT_FLOAT_EQ(inbox->GetInertia(), -10.0f);
    float before = firstRow(inbox);
    frames(1);
    EXPECT_FLOAT_EQ(inbox->GetInertia(), -9.5f);
    EXPECT_NEAR(firstRow(inbox) - before, 9.5f, 1e-3);  // the rows move by the inertia
    int frame = 1;
    while (inbox->IsCoasting() && frame < 1000) {
        before = inbox->GetInertia();
        frames(1);
        ++frame;
    }
    EXPECT_FALSE(inbox->IsCoasting());
    EXPECT_EQ(inbox->GetInertia(), 0.0f);
    EXPECT_GE(std::fabs(before), 0.05f);          // still coasting a frame earlier
    EXPECT_LT(std::fabs(before * 0.95f), 0.05f);  // and stopped once below
    EXPECT_EQ(frame, 104);                        // 10 x 0.95^104 is the first below 0.05
    saveShot("inbox-flung");
}

TEST_F(GiftPopUpsTest, ACollectCountsOnlyFromTheButtonToTheButtonAndPaysTheGiftAmount) {
    GiftInboxScreen* inbox = openInbox(5);
    oxb::User* user = oxb::User::GetInstance();
    const long long coins = user->getCoins();
    saveShot("inbox-five-gifts");
    // Down beside the button, up on it; down on it, off it sideways and back, up on it: neither counts.
    const lumora::LMRBasicObject* button = inbox->GetPack(0)->getButton();
    const float x = button->GetCenterX();
    const float y = button->GetCenterY();
    press(x - 60, y);
    lift(x, y);
    press(x, y);
    drag(x + 60, y);
    drag(x, y);
    lift(x, y);
    EXPECT_EQ(inbox->GetPackCount(), 5u);
    EXPECT_TRUE(accepted().empty());
    // From the button to the button: Friend 1's gift.
    tapCollect(inbox, 0);
    ASSERT_EQ(inbox->GetPackCount(), 4u);
    EXPECT_EQ(inbox->GetPack(0)->getName(), "Friend 2");
    EXPECT_EQ(user->getCoins(), coins + 2500);
    EXPECT_EQ(accepted(), std::vector<std::string>{"gift_accepted|2500"});
    EXPECT_NE(testing_support::recordingAudio()->calls().end(),
              std::find(testing_support::recordingAudio()->calls().begin(),
                        testing_support::recordingAudio()->calls().end(),
                        "playEffect award_coin_transfer.wav once"));
    // The rest moved up, the pip back at its top.
    EXPECT_EQ(inbox->GetPack(0)->getPackBG()->GetCenterY(), inbox->GetFirstRowY());
    EXPECT_EQ(inbox->GetPip()->GetCenterY(), inbox->GetPipTop());
    EXPECT_EQ(inbox->GetLastRowBottom(), inbox->GetFirstRowY() - 270 + 90);
}

TEST_F(GiftPopUpsTest, EachGiftPaysTheSameAndTheLastOneClosesTheInbox) {
    auto* inbox = open(new GiftInboxScreen(giftsFrom({"Anna", ""})));
    EXPECT_EQ(inbox->GetPack(1)->getName(), "");  // a record without a name
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < inbox->GetPackCount(); ++i) {
        texts.push_back(inbox->GetPack(i)->getCoins()->getEngineLabel()->string());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"2,500 Coins\nfrom Anna", "2,500 Coins\nfrom "}));
    const long long coins = oxb::User::GetInstance()->getCoins();
    for (int i = 0; i < 2; ++i) {
        tapCollect(inbox, 0);
        frames(5);
    }
    EXPECT_EQ(oxb::User::GetInstance()->getCoins(), coins + 5000);
    EXPECT_EQ(accepted().size(), 2u);
    EXPECT_TRUE(inbox->IsClosing());
    frames(10);
    EXPECT_FALSE(testing_support::isStacked(inbox));
}

TEST_F(GiftPopUpsTest, TheGiftingPopupShowsTheGiftsWorthItsSendButtonIsOffAndRequestCloses) {
    auto* gifting = open(new oxb::GiftingScreen());
    const std::vector<std::string> texts = testing_support::labelTexts(gifting);
    for (const char* text : {"Send & Request Gifts", "Send one Gift per Friend per Day.", "2,500"}) {
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 1) << text;
    }
    oxb::GHButton* send = gifting->GetGHButtonByName("Send");
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->getCurrentState(), oxb::ButtonDisabled);
    EXPECT_FLOAT_EQ(send->GetAlpha(), 0.5f);
    frames(2);
    saveShot("gifting");
    tap(send->GetCenterX(), send->GetCenterY());
    EXPECT_FALSE(gifting->IsClosing());
    oxb::GHButton* request = gifting->GetGHButtonByName("Request");
    ASSERT_NE(request, nullptr);
    tap(request->GetCenterX(), request->GetCenterY());
    EXPECT_TRUE(gifting->IsClosing());
}

}  // namespace
