// Feed posts built from the "feeds" sheet reach the social network with their texts as written:
// the sheet's quotes and backslashes (and the player's name) leave the JSON reader's held form on
// the way out, while the post's "actions", JSON text itself, stays JSON.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <string>

#include "game/state/GameUtils.h"
#include "tests/social/SocialPopUpTestSupport.h"

namespace {

class FeedPostTest : public social_test::SocialPopUpTest {};

TEST_F(FeedPostTest, ASheetPostReachesTheNetworkWithItsTextsAsWritten) {
    testing_support::setShellSheets(
        R"({"feeds":[{"id":"f_2","name":"Play \"now\"","link":"http://127.0.0.1/play","picture":"won.png",)"
        R"("caption":"old","description":"old","NEWcaption":"Won \"big\"","NEWdescription":"{player} won {0} \\o/",)"
        R"("actions":""}]})");
    oxb::GameData::DropInstanceForTesting();
    oxb::User::GetInstance()->setFirstName("Robin");
    oxb::GameUtils::GetInstance()->FBBackgroundPublish(
        oxb::GameData::GetInstance()->GetPublishFeed("f_2", "1,200"));
    const std::vector<testing_support::PublishedPost> posts = testing_support::publishedPosts();
    ASSERT_EQ(posts.size(), 1u);
    auto value = [&](const std::string& key) {
        const auto at = std::find(posts[0].keys.begin(), posts[0].keys.end(), key);
        return at == posts[0].keys.end()
                   ? std::string("(none)")
                   : posts[0].values[static_cast<std::size_t>(at - posts[0].keys.begin())];
    };
    EXPECT_EQ(value("caption"), "Won \"big\"");
    EXPECT_EQ(value("description"), "Robin won 1,200 \\o/");
    Json::Value actions;
    ASSERT_TRUE(Json::Reader().parse(value("actions"), actions)) << value("actions");
    EXPECT_EQ(actions["name"].asString(), "Play \"now\"");
}

}  // namespace
