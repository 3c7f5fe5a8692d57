// The lobby counts the friends an invitation or a gift reached for analytics, as the social
// network's callbacks report them; an empty id (a lone comma) names nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/java/JavaNatives.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/platform/KEFacebookBridge.h"
#include "tests/shell/LobbyPopUpsSupport.h"

namespace {

class SocialLobbyTest : public testing_support::LobbyPopUpsTest {};

TEST_F(SocialLobbyTest, InvitationsAndGiftsCountTheFriendsTheyNamed) {
    welcomeGiven();
    enterLobby();
    // Empty pieces between commas are skipped: "a,,b," gives a and b, so 2, and a lone comma still
    // sends a line, with 0. Gifts are tracked with the same line as invitations.
    const struct {
        const char* native;
        const char* ids;
        const char* tracked;
    } cases[] = {
        {"nativeInvitedCallBack", "a,,b,", "inhouse Track virality|invite|invite_sent|invite_sent|2||||"},
        {"nativeInvitedCallBack", ",", "inhouse Track virality|invite|invite_sent|invite_sent|0||||"},
        {"nativeGiftedCallBack", ",x,", "inhouse Track virality|invite|invite_sent|invite_sent|1||||"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.native) + " " + c.ids);
        // Each case expects exactly one line, so those of the previous case must go first.
        analytics_->clear();
        const std::string native = c.native;
        const std::string ids = c.ids;
        // The callback runs later, so it captures its own copies of both strings.
        javaPart_->postCallback([native, ids] {
            engine::JavaNatives::call(kestrane::KEFacebookBridge::kJavaClass, native,
                                      {engine::JavaValue::text(ids)});
        });
        // Waits for the callback to have run, then gives the game a frame to act on it; checking
        // sooner could find no line yet.
        javaPart_->waitForCallbacks();
        frames(1);
        EXPECT_EQ(analytics_->linesOf("inhouse Track virality|"), std::vector<std::string>{c.tracked});
    }
}

}  // namespace
