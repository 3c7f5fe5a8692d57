/*
 * Drives the real popup through its two forms, a request to unlock a machine for tokens and a
 * celebration of an unlock. A test sets the balance, pushes the popup, lets its opening animation
 * run, then taps the form's button or reads what is laid out and drawn. Results are read from the
 * user's state, the screen stack, the requests a local server records, and pixels. Tests that loop
 * over cases reset the stack after each one, so a search of the stack finds only that case's
 * screens.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/popups/MachineUnlockScreen.h"
#include "game/social/FBLoginScreen.h"
#include "game/state/User.h"
#include "tests/shell/LobbyTileSupport.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::MachineUnlockScreen;

class MachineUnlockScreenTest : public testing_support::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        user_ = testing_support::installNewUser();
        // The fixture keeps its own reference, because one test can build several popups from this
        // name; TearDown gives it back.
        name_ = new engine::String("COOLDOWN");
    }
    void TearDown() override {
        name_->release();
        ShellTest::TearDown();
    }

    // Pushed and grown, ready for touches.
    MachineUnlockScreen* open(int tokens, oxb::UnlockType form) {
        // AddTokens takes a change, not a balance, so the difference is passed. With 14 tokens
        // left and 40 wanted it adds 26.
        user_->AddTokens(tokens - user_->getTokens());
        auto* popup = push(new MachineUnlockScreen("Cool Down", name_, 15, form));
        frames(oxb::PopUp::kTweenInUpdates + 2);
        return popup;
    }
    // Walks the stack from index 0 and returns the first screen of the wanted type, or null when
    // there is none.
    template <typename Screen>
    static Screen* stacked() {
        for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
            if (auto* screen = dynamic_cast<Screen*>(stack()->GetScreenAt(i))) {
                return screen;
            }
        }
        return nullptr;
    }
    // An object absent from the layout counts as not shown, just like a hidden one.
    static bool shown(const MachineUnlockScreen* popup, const std::string& name) {
        const lumora::LMRBasicObject* object = popup->GetLayoutObjectByName(name);
        return object != nullptr && object->IsVisible();
    }

    oxb::User* user_ = nullptr;
    engine::String* name_ = nullptr;
};

TEST_F(MachineUnlockScreenTest, UnlockSpendsTheTokensOrOpensTheTokenStore) {
    testing_support::LocalGameServer server;
    ASSERT_TRUE(server.start());
    // The base address comes first, so the RPC address handed to the client below is asked for
    // once the local server is in place.
    lumora::ServerAddresses::setGameServerBase(server.baseUrl());
    lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
    struct Case {
        int tokens;
        bool unlocked;
        int left;
        bool store;
    };
    // The price is 15: exactly 15 tokens unlock and leave 0, 14 are one short and stay untouched
    // while the store opens, and 40 leave 25.
    const Case cases[] = {{15, true, 0, false}, {14, false, 14, true}, {40, true, 25, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tokens) + " tokens");
        // Forgets the previous case's unlock; otherwise the 14-token case would find the machine
        // already unlocked.
        user_->setUnlockedMachines(nullptr);
        MachineUnlockScreen* popup = open(c.tokens, oxb::UnlockRequest);
        ASSERT_NE(popup->getFormButton(), nullptr);
        tapDesign(popup->getFormButton()->GetCenterX(), popup->getFormButton()->GetCenterY());
        frames(1);
        EXPECT_TRUE(popup->IsClosing());
        EXPECT_EQ(user_->IsMachineUnlocked("COOLDOWN"), c.unlocked);
        EXPECT_EQ(user_->getTokens(), c.left);
        const oxb::PurchaseScreen* store = stacked<oxb::PurchaseScreen>();
        ASSERT_EQ(store != nullptr, c.store);
        if (store != nullptr) {
            EXPECT_EQ(store->getPanel(), oxb::TokensPanel);
            EXPECT_EQ(store->getTag(), "");
        }
        // The server hears of each unlock; the reply lands before the record goes.
        if (c.unlocked) {
            EXPECT_TRUE(testing_support::pumpFramesUntil(
                [&] { return !server.paramsOf("User.setUnlockMachines").empty(); }));
            testing_support::pumpFramesFor(300);
        }
        // Exactly one request per unlock, so a repeated send fails too, and none when the tokens
        // fall short.
        EXPECT_EQ(server.paramsOf("User.setUnlockMachines").size(), c.unlocked ? 1u : 0u);
        server.clearRequests();
        // Removes the store opened by the 14-token case, which the 40-token case would otherwise
        // find.
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(MachineUnlockScreenTest, FormsChooseTextsPicturesAndButton) {
    struct Case {
        oxb::UnlockType form;
        // The element picks the celebration's picture, fire for the bird and ice for the bear; the
        // request shows the token instead.
        oxb::GameUtils::elementType element;
        std::vector<std::string> texts;
        bool fireBird, bear, token;
        const char* button;
    };
    const Case cases[] = {
        {oxb::UnlockRequest,
         oxb::GameUtils::ElementFire,
         {"EXCELLENT!", "Use 15             to Unlock Cool Down?", "You have 20"},
         false,
         false,
         true,
         "MachineUnlockScreen_00/UnlockButton"},
        {oxb::UnlockCelebration,
         oxb::GameUtils::ElementFire,
         {"CONGRATULATIONS!", "You have Unlocked Cool Down", "Tell Everyone\nAbout Your Journey!"},
         true,
         false,
         false,
         "MachineUnlockScreen_00/ShareNow"},
        {oxb::UnlockCelebration,
         oxb::GameUtils::ElementIce,
         {"CONGRATULATIONS!", "You have Unlocked Cool Down", "Tell Everyone\nAbout Your Journey!"},
         false,
         true,
         false,
         "MachineUnlockScreen_00/ShareNow"},
    };
    for (const Case& c : cases) {
        // Both celebrations share their first text, so the suffix tells them apart in a failure
        // message.
        SCOPED_TRACE(c.texts[0] + (c.element == oxb::GameUtils::ElementIce ? " ice" : ""));
        oxb::GameUtils::GetInstance()->setCurrentElementType(c.element);
        MachineUnlockScreen* popup = open(20, c.form);
        const std::vector<std::string> texts = testing_support::labelTexts(popup);
        // Labels may come in any order and others may be present, but each text must match whole,
        // including its run of spaces.
        for (const std::string& text : c.texts) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
        }
        EXPECT_EQ(shown(popup, "FireBird"), c.fireBird);
        EXPECT_EQ(shown(popup, "Bear"), c.bear);
        EXPECT_EQ(shown(popup, "ZephToken"), c.token);
        ASSERT_NE(popup->getFormButton(), nullptr);
        EXPECT_EQ(popup->getFormButton()->GetName(), c.button);
        EXPECT_EQ(popup->GetInteractiveList()->count(), 2u);  // the form's button and the close button
        testing_support::ScreenStackScope::reset();
    }
    EXPECT_EQ(MachineUnlockScreen::RequestText(7, "X"), "Use 7             to Unlock X?");
}

TEST_F(MachineUnlockScreenTest, RequestShowsTheBalanceAsDigitSprites) {
    // A zero in the middle shows that inner zeros are kept and that the digits come in reading
    // order.
    MachineUnlockScreen* popup = open(207, oxb::UnlockRequest);
    // This local hides the fixture's frames(), so no frame can be run by that name below; open()
    // has already run those needed.
    std::vector<int> frames;
    for (std::size_t i = 0; i < popup->displayChildCount(); ++i) {
        const lumora::LMRBasicObject* child = popup->displayChildAt(i);
        const engine::String* texture = child->GetTextureName();
        // The digit sprites have no name to look up, so they are recognised by their traits:
        // animated, unnamed, textured from the popup's sheet, with ten frames. Each one's frame
        // number is the digit it shows.
        if (child->GetSpriteAnimation() != nullptr && child->GetName().empty() && texture != nullptr &&
            texture->text().find("MachineUnlockScreen") != std::string::npos && child->GetMaxFrames() == 10) {
            frames.push_back(child->GetFrame());
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 0, 7}));
}

TEST_F(MachineUnlockScreenTest, IconArrivingWhileOpenShowsNextFrameUnderTheButton) {
    MachineUnlockScreen* popup = open(20, oxb::UnlockRequest);
    readBack();
    EXPECT_TRUE(testing_support::rgbNear(designPixel(240.0f, 135.0f), 0, 0, 96, 10));  // the layout's picture
    EXPECT_FALSE(popup->isIconShown());

    // Filed under the machine's name, the same key the popup was opened with, while the popup is
    // already on screen.
    oxb::GameUtils::GetInstance()->getMachineIconList()->setObject(
        lumora::LMRString::createWithString("icon_COOLDOWN"), "COOLDOWN");
    frames(1);
    EXPECT_TRUE(popup->isIconShown());
    // The first frame switches the icon on; another is run before the pixels are read back.
    frames(1);
    readBack();
    EXPECT_TRUE(testing_support::rgbNear(designPixel(240.0f, 135.0f), 250, 120, 200, 10));
    // The button stays above the icon where they overlap.
    EXPECT_TRUE(testing_support::rgbNear(designPixel(240.0f, 105.0f), 0, 200, 0, 10));
}

TEST_F(MachineUnlockScreenTest, ShareWhileSignedOutOpensTheLoginInGame) {
    MachineUnlockScreen* popup = open(20, oxb::UnlockCelebration);
    // Nothing in this test signs the user in, so the share button leads to the login screen, and
    // the popup closes as it does so.
    tapDesign(popup->getFormButton()->GetCenterX(), popup->getFormButton()->GetCenterY());
    frames(1);
    EXPECT_TRUE(popup->IsClosing());
    const oxb::FBLoginScreen* login = stacked<oxb::FBLoginScreen>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isInGame());
}

}  // namespace
