/*
 * Checks the game's number formats, query encoding, social stories and a few stored or
 * sheet-driven settings. The format tests call static functions and need no fixture; one of them
 * takes its expected text from a Python script. The others run on a game state that is reset for
 * each test: they set sheets, profile and session first, then call GameUtils, then read what the
 * recording services or the stored settings received. That order matters, because a story depends
 * on the sheet and sign-in state at the time of the call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "game/state/GameUtils.h"
#include "tests/game/GameStateFixture.h"
#include "tests/support/PythonReference.h"
#include "tests/support/SocialNetworkTestSupport.h"

using oxb::GameUtils;

namespace {

TEST(GameFormats, AgreeWithThePythonReferenceOnRandom63BitValues) {
    // Covers zero, values around the change of unit, and both ends of the range. INT64_MIN matters
    // because its magnitude does not fit in a long long, so a formatter cannot simply negate it.
    std::vector<long long> numbers = {0,         7,         999999, 1000000, 999999999999,
                                      INT64_MAX, INT64_MIN, -1,     -1005000};
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937_64 random(19);
    for (int i = 0; i < 1500; ++i) {
        // Dropping one bit leaves at most 63, so the cast below stays non-negative and -n cannot
        // overflow.
        const std::uint64_t bits = random() >> 1;
        // The second shift, 0 to 62, spreads the values over all lengths; a shift of 62 leaves
        // only 0 or 1. Without it nearly all numbers would have 18 or 19 digits and the small
        // units would go untested.
        const auto n = static_cast<long long>(bits >> (random() % 63));
        numbers.push_back(n);
        numbers.push_back(-n);
    }
    std::string input;
    for (long long n : numbers) input += std::to_string(n) + "\n";
    const auto reference = testing_support::runPythonReference("number_format.py", {"--display"}, input);
    ASSERT_EQ(reference.exitCode, 0);
    const auto lines = testing_support::outputLines(reference.output);
    // Results are matched to inputs by index, so a missing or extra line must stop the test here.
    ASSERT_EQ(lines.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t first = lines[i].find('\t');
        const std::size_t second = lines[i].find('\t', first + 1);
        // One check covers both tabs: if the first is missing, first + 1 wraps to 0 and the second
        // search finds nothing either. The columns are comma, HUD and display text.
        ASSERT_NE(second, std::string::npos);
        EXPECT_EQ(GameUtils::FormatNumberWithComma(numbers[i]), lines[i].substr(0, first)) << numbers[i];
        EXPECT_EQ(GameUtils::FormatCoinsForHUD(numbers[i]), lines[i].substr(first + 1, second - first - 1))
            << numbers[i];
        EXPECT_EQ(GameUtils::FormatCoinsForDisplay(numbers[i]), lines[i].substr(second + 1)) << numbers[i];
    }
}

TEST(GameFormats, TheExamplesAsWritten) {
    struct Case {
        long long value;
        const char* comma;
        const char* hud;
        const char* display;
    };
    // Extra digits are cut off, not rounded: 1239999 gives 1.23M and -1234567 gives -1.23M. The
    // HUD text still shows 999,999,999 in full and has five decimals once shortened, while the
    // display text shortens from a million with two. Q is the last unit here, so 10^18 becomes
    // 1,000.00Q.
    const Case cases[] = {
        {0, "0", "0", "0"},
        {999999, "999,999", "999,999", "999,999"},
        {1000000, "1,000,000", "1,000,000", "1.00M"},
        {1005000, "1,005,000", "1,005,000", "1.00M"},
        {1239999, "1,239,999", "1,239,999", "1.23M"},
        {999999999, "999,999,999", "999,999,999", "999.99M"},
        {1999999999, "1,999,999,999", "1.99999B", "1.99B"},
        {12345678901, "12,345,678,901", "12.34567B", "12.34B"},
        {999999999999, "999,999,999,999", "999.99999B", "999.99B"},
        {5000000000000, "5,000,000,000,000", "5.00000T", "5.00T"},
        {123456789012345, "123,456,789,012,345", "123.45678T", "123.45T"},
        {1000000000000000000, "1,000,000,000,000,000,000", "1,000.00000Q", "1,000.00Q"},
        {-1234567, "-1,234,567", "-1,234,567", "-1.23M"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtils::FormatNumberWithComma(c.value), c.comma);
        EXPECT_EQ(GameUtils::FormatCoinsForHUD(c.value), c.hud);
        EXPECT_EQ(GameUtils::FormatCoinsForDisplay(c.value), c.display);
    }
}

TEST(GameFormats, QueryEncodingKeepsOnlyTheUnreservedCharacters) {
    // Escaping works byte by byte, so the two-byte é becomes %C3%A9, and a space becomes %20
    // rather than a plus sign.
    const std::pair<std::string, std::string> cases[] = {
        {"Ann", "Ann"},         {"a-b_c.d~e", "a-b_c.d~e"},     {"Jos\xC3\xA9", "Jos%C3%A9"},
        {"a&b=c", "a%26b%3Dc"}, {"x y+z/%", "x%20y%2Bz%2F%25"}, {"", ""},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(GameUtils::URLEncode(text), encoded) << text;
    }
}

class GameHelpers : public testing_support::GameStateTest {
protected:
    void SetUp() override {
        // Must run first: the base set-up resets the server addresses and replaces the game data,
        // which would undo the two settings below.
        GameStateTest::SetUp();
        lumora::ServerAddresses::setGameServerBase("http://games.example:8080/base/");
        setSheet("OpenGraph", R"([{"title":"t1","object":"obj1","action":"spin"},)"
                              R"({"title":"Big Win Title","object":"obj2","action":"win"}])");
    }
    GameUtils* state() { return GameUtils::GetInstance(); }
};

TEST_F(GameHelpers, StoriesCarryTheirAddressAndEncodedValues) {
    // Signed out: nothing is posted and no sheet is read.
    setSheet("OpenGraph");
    state()->PublishOGStoryToFB(1, 0, 0);
    state()->PublishExplicitOGStoryToFB(2, "m", 0, 0);
    EXPECT_TRUE(testing_support::publishedPosts().empty());

    // The configured base is http with the path /base/, yet the story address uses https, keeps
    // host and port, and drops that path. The time is written with six decimals.
    EXPECT_EQ(GameUtils::StoryAddress(23, 1500000000.5),
              "https://games.example:8080/action/action.php?id=23&timestamp=1500000000.500000");

    setSheet("OpenGraph", R"([{"title":"t1","object":"obj1","action":"spin"},)"
                          R"({"title":"Big Win Title","object":"obj2","action":"win"}])");
    testing_support::setSocialProfile({"55", "Mary Ann&Co"});
    testing_support::setSocialSession(true);
    kestrane::KEUserDataManager::GetInstance()->SetServerTime(1500000000.5);
    state()->setBonusMachineName("ICE AGE");
    state()->PublishOGStoryToFB(1, 12, 0);
    // Ids count rows from 1, so with two rows id 3 is past the end and adds no post; hence two
    // posts from three calls.
    state()->PublishOGStoryToFB(3, 0, 0);  // no such row
    state()->PublishExplicitOGStoryToFB(2, "look", 0, 0);
    state()->setBonusMachineName("ICE AGE&x");
    const auto posts = testing_support::publishedPosts();
    ASSERT_EQ(posts.size(), 2u);
    const testing_support::PublishedPost& story = posts[0];
    EXPECT_EQ(story.graphPath, "me/glimmerhallslots:spin");
    EXPECT_EQ(story.object, "obj1");
    EXPECT_EQ(story.link,
              "https://games.example:8080/action/action.php?id=1&timestamp=1500000000.500000&level=12");
    // The explicit story of position 2 with the row's title and the first name without spaces.
    const testing_support::PublishedPost& shared = posts[1];
    EXPECT_EQ(shared.method, "KEPublishOpenGraphStoryExplicit");
    EXPECT_EQ(shared.message, "look");
    // Comparing through to the end of the link also proves that nothing follows the name. The
    // space is removed before encoding, so only the ampersand is escaped.
    EXPECT_EQ(shared.link.substr(shared.link.find("&playerName")), "&playerName=MaryAnn%26Co");
}

TEST_F(GameHelpers, BonusStoriesNameTheirRoomEncodedAndBigWinsTheirTitle) {
    // The stories below are picked by row position, so the sheet needs 37 rows for the highest id
    // to exist.
    std::string rows = "[";
    for (int i = 1; i <= 37; ++i) {
        rows += std::string(i > 1 ? "," : "") + R"({"title":"Big Win Title","object":"o","action":"a"})";
    }
    setSheet("OpenGraph", rows + "]");
    testing_support::setSocialProfile({"55", "Ann"});
    testing_support::setSocialSession(true);
    state()->setBonusMachineName("ICE AGE&x=1");
    struct Case {
        int storyId;
        const char* tail;
    };
    // Each call passes a win of 2500, but only 36 and 37 put it in the link, with the encoded
    // machine name as the room. Story 35 carries the row's title without spaces, and 26 the level.
    const Case cases[] = {
        {36, "&playerName=Ann&fire_bonus_win=2500&fire_bonus_room=ICE%20AGE%26x%3D1"},
        {37, "&playerName=Ann&ice_bonus_win=2500&ice_bonus_room=ICE%20AGE%26x%3D1"},
        {35, "&playerName=Ann&win_title=BigWinTitle"},
        {26, "&level=7&playerName=Ann"},
    };
    for (const Case& c : cases) {
        state()->PublishExplicitOGStoryToFB(c.storyId, "", c.storyId == 26 ? 7 : 0, 2500);
        const std::string address = testing_support::publishedPosts().back().link;
        EXPECT_EQ(address.substr(address.find(c.storyId == 26 ? "&level" : "&playerName")), c.tail)
            << c.storyId;
    }
    engine::Dictionary* feed = parseObject(R"({"caption":"Won \"big\""})");
    state()->FBBackgroundPublish(feed);
    const testing_support::PublishedPost shared = testing_support::publishedPosts().back();
    EXPECT_EQ(shared.method, "PublishToFeedInBackground");
    EXPECT_EQ(shared.keys, std::vector<std::string>{"caption"});
    // The sheet's text crosses as written.
    EXPECT_EQ(shared.values, std::vector<std::string>{R"(Won "big")"});
    EXPECT_EQ(analytics()->lines().back(), "inhouse Track virality|stream|post_sent|post_sent|1||||");
}

TEST_F(GameHelpers, InstantMoneyFrequencyProductIdsAndTheInvitedFriends) {
    const std::pair<const char*, int> cases[] = {
        {R"([{"instantMoneyRounds":25}])", 25},
        {R"([{"instantMoneyRounds":0}])", 0},
        {R"([{"instantMoneyRounds":-3}])", 0},
        {R"([{}])", 0},
        {R"([])", 0},
    };
    for (const auto& [sheet, rounds] : cases) {
        // No new GameData is made between cases, so the expected values hold only if each call
        // reads the current sheet.
        setSheet("mobileDefaults", sheet);
        EXPECT_EQ(state()->GetFrequencyOfInstantMoneyForBet(500), rounds) << sheet;
    }
    engine::Array* ids = state()->GetIAPProductIDList();
    ASSERT_EQ(ids->count(), 19u);
    EXPECT_EQ(static_cast<engine::String*>(ids->objectAt(0))->text(), "com.kestrane.pack7");
    EXPECT_EQ(static_cast<engine::String*>(ids->objectAt(18))->text(), "com.kestrane.dailyscratchers");
    // The caller holds the sole reference to the list, so it has to release it.
    EXPECT_EQ(ids->retainCount(), 1);
    ids->release();

    // The quote in the id shows that the stored list is still valid JSON when an id needs
    // escaping.
    state()->getInvitedFriends()->addObject(lumora::LMRString::createWithRawString("f\"1"));
    state()->StoreInvitedFriendsList();
    EXPECT_EQ(json(lumora::LMRUserDefaults::standardUserDefaults()->getCCObject("InvitedFriendsList")),
              R"(["f\"1"])");
}

}  // namespace
