// The lobby asks the offer wall for the player's points when it is built; the HUD confirms them as
// coins and the confirmation spends them, so the next lobby finds none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/desktop/DesktopTapjoyManager.h"
#include "tests/shell/LobbyPopUpsSupport.h"
#include "tests/support/OpenedScreens.h"

namespace {

class OfferWallLobbyTest : public testing_support::LobbyPopUpsTest {
protected:
    std::vector<std::string> confirmations() const {
        return opened_.startingWith("PurchaseConfirmationScreen");
    }
    // The lobby, and the frames in which the Java part's answer arrives and is acted on.
    void enterLobbyAndHearTheWall() {
        enterLobby();
        javaPart_->waitForCallbacks();
        frames(2);
    }

    testing_support::OpenedScreens opened_;
};

TEST_F(OfferWallLobbyTest, TheLobbysPointsReplyOpensOneConfirmationAndASecondLobbyNone) {
    welcomeGiven();
    desktop::DesktopTapjoyManager::setBalance(250);
    opened_.clear();
    enterLobbyAndHearTheWall();
    EXPECT_EQ(confirmations(), (std::vector<std::string>{"PurchaseConfirmationScreen 250 0 0 TAPJOY"}));
    EXPECT_EQ(desktop::DesktopTapjoyManager::balance(), 0);

    testing_support::ScreenStackScope::reset();
    opened_.clear();
    enterLobbyAndHearTheWall();
    EXPECT_EQ(confirmations(), std::vector<std::string>{});
    std::vector<desktop::RecordedCall> calls = desktop::DesktopTapjoyManager::calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), desktop::RecordedCall{"GetTapPoints", {}}), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), desktop::RecordedCall{"SpendTapPoints", {"250"}}), 1);
}

}  // namespace
