// The tournament screens against the local server: the machine's leader board through a whole round
// by the server clock (join, reports, the end, the winners, the next round), its throttled reports,
// prizes, rows and pictures; the win popup's payment and coins; the lobby tile's lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LMREngine/Display/ProfilePicLoader.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/platform/Clock.h"
#include "engine/text/BitmapFontLabel.h"
#include "game/competition/FinalAnim.h"
#include "game/competition/TournamentButton.h"
#include "game/competition/TournamentLeaderBoard.h"
#include "game/competition/TournamentTexts.h"
#include "game/competition/TournamentWinPopUp.h"
#include "game/competition/TournamentsManager.h"
#include "game/offers/TweeningParticle.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/downloads/DownloadManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::TournamentButton;
using oxb::TournamentLeaderBoard;
using oxb::TournamentsManager;
using oxb::TournamentWinPopUp;

// The server's rounds of segment "seg_1": 20 minutes taking joins for 5, one every 1320 s.
constexpr long long kStart = 1287879LL * 1320;
// 1200 s is the sheet's maxDuration of 20 minutes. The test clock starts 10 s into the round, so
// 1190 s are left and the board reads "19:50".
constexpr long long kEnd = kStart + 1200;
// The round's 20 minutes plus the sheet's gap of 2 make 22 minutes, or 1320 s. The 120 s between
// kEnd and kNextStart are the "02:00" shown when the winners arrive.
constexpr long long kNextStart = kStart + 1320;
// The three prizes are percentages of the pool: a pool of 1000 pays 500, 300 and 200. The bot rows
// also supply display names, and the row with id "Guest" supplies the name shown for guests, so
// the name checks below depend on these rows.
constexpr const char* kSheets = R"({
    "tournamentSegmentation": [{"id": "seg_1", "balLowerBound": 0, "balHigherBound": 1000000000}],
    "tournamentConfig": [{"id": "seg_1", "minDuration": 5, "maxDuration": 20, "maxUsers": 50, "minBet": 100,
                          "maxBet": 1000, "gap": 2, "firstPrize": 50, "secondPrize": 30, "thirdPrize": 20}],
    "botUsers": [{"id": "bot_001", "botName": "Ava", "profileImage": "bots/bot_001.png"},
                 {"id": "bot_002", "botName": "Ben", "profileImage": "bots/bot_002.png"},
                 {"id": "Guest", "botName": "Guest", "profileImage": "bots/guest.png"}]})";

std::string textOf(const lumora::LMRBMFontLabel* label) {
    return label && label->getEngineLabel() ? label->getEngineLabel()->string() : std::string("<none>");
}

// Gives null when the parsed JSON isn't an array, so callers must pass a list, "[]" for no rows.
engine::Array* rows(const std::string& json) {
    return dynamic_cast<engine::Array*>(lumora::LMRJSONParser::ParseData(json));
}

class TournamentScreensTest : public testing_support::ShellTest {
protected:
    // The order matters: the RPC URL is read from ServerAddresses only after the base address
    // points at the local server, and the player's id is stored before the user data manager is
    // reset. The test then starts 10 s into the round.
    void SetUp() override {
        ShellTest::SetUp();
        testing_support::setShellSheets(kSheets);
        lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
        lumora::ServerAddresses::setSocialPictureHost(server_.baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        lumora::LMRUserDefaults::standardUserDefaults()->setString(player_ = server_.newPlayerOfTheGame(),
                                                                   "KE_ID_KEY");
        kestrane::KEUserDataManager::GetInstance()->Reset();
        user_ = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user_);
        // The fixture gives up its own reference once the manager has the user. From here user_ is
        // a borrowed pointer, and neither a test nor TearDown may release it.
        user_->release();
        at(kStart + 10);
    }
    // Frames are pumped first, while the board still exists. Then the board goes, then the
    // downloads are stopped, and the base fixture is torn down last.
    void TearDown() override {
        // Replies still on their way are taken by this test's objects.
        testing_support::pumpFramesFor(30);
        if (board_)
            board_->release();
        kestrane::DownloadManager::GetInstance()->StopAndForget();
        ShellTest::TearDown();
    }
    static TournamentsManager* manager() { return TournamentsManager::GetInstance(); }

    // Moves the client's clock, in milliseconds, and the server's, in seconds, to the same moment.
    // Both stand still until the next call, so countdown texts and deadlines can be compared
    // exactly however long the test really takes.
    void at(long long seconds) {
        engine::Clock::setFixedMilliseconds(seconds * 1000);
        server_.freezeClock(seconds);
    }
    // Frames through the director until the condition holds (at most 10 s of waiting).
    static bool framesUntil(const std::function<bool()>& done) {
        // 2000 turns of 5 ms make the 10 s limit. The sleep is real time, which lets the server's
        // replies arrive, while the game clock stays where at() put it. A timeout only returns
        // false, so callers assert the result.
        for (int i = 0; i < 2000; ++i) {
            if (done())
                return true;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // The board laid out from the pack's own source of its layout, as the machine lays it out.
    TournamentLeaderBoard* makeBoard() {
        // The fixture owns this board and TearDown releases it. There is one slot for it, so a
        // test calls makeBoard() once.
        board_ = new TournamentLeaderBoard();
        std::ifstream in(std::string(GLH_ASSETS_DIR) + "/screens/TournamentLeaderBoard.json");
        std::string line, json;
        while (std::getline(in, line)) {
            // Drops just the lines that begin with // in their first column; an indented comment
            // would go on to the JSON reader.
            if (line.rfind("//", 0) != 0)
                json += line + "\n";
        }
        Json::Value source;
        // An ASSERT macro can't be used here, because it returns without a value and this method
        // returns the board.
        EXPECT_TRUE(Json::Reader().parse(json, source));
        for (const Json::Value& object : source["objects"]) {
            board_->CreateCustomObject("TournamentLeaderBoard_00/" + object["name"].asString(),
                                       object["type"].asString(), object["centre"][0].asInt(),
                                       object["centre"][1].asInt(), object["size"][0].asInt(),
                                       object["size"][1].asInt());
        }
        return board_;
    }
    // The board's frame step, as the machine runs it.
    void step(int count = 1) {
        // The frame comes before the board's update, so a reply delivered in that frame is already
        // there for the board to act on in the same step.
        for (int i = 0; i < count; ++i) {
            frames(1);
            board_->Update();
        }
    }
    // Like framesUntil(), but the board is updated too. Use it when the awaited state is reached
    // through the board's own update, and framesUntil() when the board must stay untouched
    // meanwhile.
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done())
                return true;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Counts what the server has received, which can be ahead of what the client knows: the reply
    // may still be on its way. Tests that need the reply handled also wait for isRequestInFlight()
    // to turn false.
    size_t sent(const char* method) const { return server_.requests(method).size(); }

    testing_support::LocalGameServer server_;
    std::string player_;  // a guest's game id, made by the server
    oxb::User* user_ = nullptr;
    TournamentLeaderBoard* board_ = nullptr;
};

// Texts.

TEST(TournamentTexts, TimesAndPlaces) {
    // Negative times are held at zero, hours appear from 3600 s on, and they don't wrap at a day:
    // 90000 s is 25 hours. The longest text here, "100:00:00", needs ten bytes with its
    // terminator.
    const struct {
        long long seconds;
        const char* text;
    } times[] = {{-5, "00:00"},       {0, "00:00"},         {45, "00:45"},      {3599, "59:59"},
                 {3600, "01:00:00"},  {3725, "01:02:05"},   {4000, "01:06:40"}, {86399, "23:59:59"},
                 {90000, "25:00:00"}, {360000, "100:00:00"}};
    for (const auto& t : times) {
        char buffer[oxb::TournamentTexts::kTimeTextSize];
        EXPECT_STREQ(oxb::TournamentTexts::TimeText(t.seconds, buffer), t.text) << t.seconds;
    }
    // The last digit picks the ending, except that 11 to 13 take "th" in any hundred: 111 is
    // "111th" while 101 is "101st" and 123 is "123rd".
    const struct {
        const char* place;
        const char* text;
    } places[] = {
        {"1", "1st Place"},     {"2", "2nd Place"},     {"3", "3rd Place"},     {"4", "4th Place"},
        {"11", "11th Place"},   {"12", "12th Place"},   {"13", "13th Place"},   {"21", "21st Place"},
        {"22", "22nd Place"},   {"23", "23rd Place"},   {"100", "100th Place"}, {"101", "101st Place"},
        {"111", "111th Place"}, {"112", "112th Place"}, {"113", "113th Place"}, {"123", "123rd Place"}};
    for (const auto& p : places) {
        EXPECT_EQ(TournamentLeaderBoard::AppendStringForPosition(p.place), p.text);
    }
    // The limit counts characters, not bytes. The third character takes two bytes in UTF-8, so the
    // expected text is four bytes long, and a cut after three bytes would split it.
    EXPECT_EQ(oxb::TournamentTexts::FirstCharacters("Zo\xc3\xab Quinn-Long", 3), "Zo\xc3\xab");
}

// The leader board.

TEST_F(TournamentScreensTest, TheBoardPlaysARoundByTheServerClockAndJoinsTheNext) {
    makeBoard();
    manager()->JoinTournament(player_, 0);
    ASSERT_TRUE(stepUntil([&] { return board_->phase() == 1; }));
    EXPECT_EQ(textOf(board_->timeLabel()), "19:50");
    // Behind the bots that came in first, the prize within reach is that of the place above.
    const std::string joinedPlace = manager()->getUserPos();
    // The place on joining depends on the bots, so both outcomes are accepted: from third the next
    // prize is the second, 30% of 1000 or 300, and from lower down it is the third, 20% or 200.
    EXPECT_EQ(textOf(board_->nextPrizeLabel()), joinedPlace == "3" ? "2nd Wins" : "3rd Wins") << joinedPlace;
    EXPECT_EQ(textOf(board_->nextPrizeAmountLabel()),
              joinedPlace == "3" ? "300" : "200");  // of the floor pool
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(textOf(board_->runningRow(i).name).empty()) << i;
        EXPECT_NE(textOf(board_->runningRow(i).place).find("Place"), std::string::npos) << i;
    }
    EXPECT_EQ(textOf(board_->ownRow().name), "Guest");
    // With plenty of the round left, the next refresh is due 25 s after the join's reply.
    EXPECT_DOUBLE_EQ(board_->nextRefresh(), kStart + 10 + 25.0);

    // A winning spin reports the round's total; the player climbs past the bots.
    at(kStart + 30);
    // The arguments are the win and the bet. A tenth of the 6000 bet goes into the pool, which is
    // where the 600 added to the floor of 1000 comes from when the prize is checked below.
    board_->UpdateSpins(50000000, 6000);
    // The request reaching the server isn't enough: the new place is known only once the reply has
    // been handled. The two further steps let the board redraw its rows from it.
    ASSERT_TRUE(stepUntil(
        [&] { return sent("Tournaments.updateTournamentData") == 1 && !manager()->isRequestInFlight(); }));
    step(2);
    EXPECT_EQ(manager()->getUserPos(), "1");
    EXPECT_EQ(textOf(board_->runningRow(0).place), "1st Place");
    EXPECT_EQ(textOf(board_->nextPrizeLabel()), "1st Wins");
    EXPECT_EQ(board_->runningRow(0).overlay->GetFrame(), 1);  // the player's own row
    EXPECT_EQ(board_->runningRow(1).overlay->GetFrame(), 0);

    // The last 30 seconds show the clock; the end asks for the winners once.
    at(kEnd - 20);
    step();
    EXPECT_TRUE(board_->isClockShown());
    at(kEnd);
    // This step moves the board to phase 2, where the winners have been asked for but aren't here
    // yet; phase 3 follows with their reply. The many steps in between must not send a second
    // request.
    step();
    EXPECT_EQ(board_->phase(), 2);
    EXPECT_FALSE(board_->isClockShown());
    EXPECT_TRUE(board_->isWinnersViewShown());
    ASSERT_TRUE(stepUntil([&] { return board_->phase() == 3; }));
    EXPECT_EQ(sent("Tournaments.getTournamentWinners"), 1u);
    EXPECT_EQ(textOf(board_->nextRoundTimeLabel()), "02:00");
    EXPECT_EQ(textOf(board_->winnerRow(0).place), "1st Place");
    EXPECT_EQ(textOf(board_->winnerRow(0).name), "Guest");
    EXPECT_EQ(board_->winnerRow(2).overlay->GetFrame(), 2);
    // The player won the round: the first prize of a pool of 1000 + 600 is queued and paid.
    engine::Array* queue = oxb::GameUtils::GetInstance()->getPopupQueue();
    ASSERT_EQ(queue->count(), 1u);
    // Half of the pool of 1600 is 800.
    EXPECT_EQ(static_cast<TournamentWinPopUp*>(queue->objectAt(0))->prize(), 800);
    EXPECT_EQ(textOf(board_->winnerRow(0).prize), "800");

    // The next round: joined at its start, the board back to its running rows.
    at(kNextStart);
    // The test makes no second JoinTournament() call. The board itself sends the join when its
    // update sees the new start time, which makes two joins in all.
    step();
    ASSERT_TRUE(stepUntil([&] { return board_->phase() == 1; }));
    EXPECT_FALSE(board_->isWinnersViewShown());
    // The id is the segment followed by the round's number, which is its start divided by 1320.
    EXPECT_EQ(manager()->getTournamentId(), "seg_1-1287880");
    EXPECT_EQ(sent("Tournaments.joinTournament"), 2u);
    // Moving on to the new round must not queue the old win again.
    EXPECT_EQ(queue->count(), 1u);
}

TEST_F(TournamentScreensTest, ReportsWaitFourSecondsAfterAReplyAndFourteenAfterAReport) {
    makeBoard();
    manager()->JoinTournament(player_, 0);
    ASSERT_TRUE(stepUntil([&] { return board_->phase() == 1; }));
    const long long reply = kStart + 10;
    // A report needs a win and more than 4 s since the last reply. Second 4 is too early and
    // second 5 has no win, so the first goes out at 6. Its reply comes at 6 as well, so 10 is
    // again too early and 11 sends the second.
    const struct {
        long long second;  // after the join's reply
        long long win;
        size_t reports;  // sent so far
    } spins[] = {{3, 100, 0}, {4, 100, 0}, {5, 0, 0}, {6, 100, 1}, {10, 100, 1}, {11, 100, 2}};
    for (const auto& spin : spins) {
        at(reply + spin.second);
        board_->UpdateSpins(spin.win, 1000);
        // Sending sets lastExchange 10 s ahead, and the usual 4 s on top make the 14. This must be
        // read before any frame runs, because the reply changes it. The server may already have
        // counted the request by now, so second 6 is named outright.
        if (sent("Tournaments.updateTournamentData") < spin.reports || spin.second == 6) {
            // Until its reply, a report holds the next one off for 14 s.
            EXPECT_DOUBLE_EQ(board_->lastExchange(), reply + spin.second + 10.0);
        }
        // A report sent too early fails here as well: the wait goes on while it is in flight, and
        // then the count is one too high.
        ASSERT_TRUE(stepUntil([&] {
            return sent("Tournaments.updateTournamentData") == spin.reports &&
                   !manager()->isRequestInFlight();
        })) << spin.second;
        step(2);
    }
    // The reports carry the round's total won and the bets since the last one.
    const Json::Value reports = server_.paramsOf("Tournaments.updateTournamentData");
    ASSERT_EQ(reports.size(), 2u);
    // 300 is the sum of the wins at 3, 4 and 6. The bets are four times 1000, since the spin
    // without a win at second 5 still counts as a bet. The second report has the running total of
    // 500 but only the two bets made since the first.
    EXPECT_EQ(reports[0][2].asString(), "300");
    EXPECT_EQ(reports[0][3].asString(), "4000");
    EXPECT_EQ(reports[1][2].asString(), "500");
    EXPECT_EQ(reports[1][3].asString(), "2000");
}

TEST_F(TournamentScreensTest, AJoinNearTheEndRefreshesThreeSecondsBeforeIt) {
    makeBoard();
    // With 20 s left, the usual 25 s would fall after the end, so the refresh is brought forward
    // to 20 - 3 = 17 s from now.
    manager()->setTournamentEndTime(kStart + 10 + 20);
    board_->UpdateDetails(rows("[]"));
    EXPECT_DOUBLE_EQ(board_->nextRefresh(), kStart + 10 + 17.0);
}

TEST_F(TournamentScreensTest, TheNextPrizeFollowsThePlaceAndMissingRowsStayEmpty) {
    makeBoard();
    manager()->setTournamentPrizePool("1000");
    const struct {
        const char* place;
        const char* label;
        const char* amount;
    } cases[] = {{"1", "1st Wins", "500"},
                 {"2", "1st Wins", "500"},
                 {"3", "2nd Wins", "300"},
                 {"7", "3rd Wins", "200"}};
    // The leader is shown the first prize, since there is no place above, and anyone below third
    // is shown the third prize, as place 7 is here.
    for (const auto& c : cases) {
        manager()->setUserPos(c.place);
        board_->UpdateDetails(
            rows(R"([{"userId": "glh_bot_001", "firstName": "x", "place": "1", "coins": "1500"}])"));
        EXPECT_EQ(textOf(board_->nextPrizeLabel()), c.label) << c.place;
        EXPECT_EQ(textOf(board_->nextPrizeAmountLabel()), c.amount) << c.place;
    }
    // The name comes from the sheet's bot row for the id behind "glh_", not from the "x" in the
    // reply.
    EXPECT_EQ(textOf(board_->runningRow(0).name), "Ava");
    EXPECT_EQ(textOf(board_->runningRow(0).coins), "1,500");
    // Only one row was given, so the other two must be blanked and their pictures hidden, or they
    // would keep showing earlier players.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(textOf(board_->runningRow(i).name), "") << i;
        EXPECT_EQ(textOf(board_->runningRow(i).place), "") << i;
        EXPECT_FALSE(board_->runningRow(i).avatar->IsVisible()) << i;
        EXPECT_FALSE(board_->runningRow(i).overlay->IsVisible()) << i;
    }
}

TEST_F(TournamentScreensTest, OneWinPopUpPerRoundForATopThreePlace) {
    makeBoard();
    const long long before = user_->getCoins();
    manager()->setTournamentPrizePool("1000");
    // The win-added flag marks the round as handled. The first call below pays and sets it, and
    // the second finds it set and does nothing. The row lists are empty because the prize comes
    // from the player's own place and the pool.
    manager()->setWinAdded(false);
    manager()->setUserPos("2");
    board_->UpdateWinnersDetails(rows("[]"));
    board_->UpdateWinnersDetails(rows("[]"));
    engine::Array* queue = oxb::GameUtils::GetInstance()->getPopupQueue();
    ASSERT_EQ(queue->count(), 1u);
    EXPECT_EQ(static_cast<TournamentWinPopUp*>(queue->objectAt(0))->prize(), 300);
    // The coins are added although the popup is still waiting in the queue: making it pays,
    // showing it doesn't.
    EXPECT_EQ(user_->getCoins(), before + 300);
    EXPECT_TRUE(manager()->getWinAdded());
    // Fourth place wins nothing, and the round is handled all the same.
    manager()->setWinAdded(false);
    manager()->setUserPos("4");
    board_->UpdateWinnersDetails(rows("[]"));
    EXPECT_EQ(queue->count(), 1u);
    EXPECT_TRUE(manager()->getWinAdded());
}

TEST_F(TournamentScreensTest, APlayersPictureIsFetchedAndShownAndAHostileIdWritesNothing) {
    makeBoard();
    board_->UpdateDetails(rows(R"([
        {"userId": "glh_100004512345678", "firstName": "Robin Hale-Brook", "place": "1", "coins": "10"},
        {"userId": "glh_../../evil", "firstName": "Mallory", "place": "2", "coins": "5"},
        {"userId": "KE_77", "firstName": "Someone", "place": "3", "coins": "1"}])"));
    const TournamentLeaderBoard::Row& player = board_->runningRow(0);
    // Names are cut to eight characters, the space included.
    EXPECT_EQ(textOf(player.name), "Robin Ha");
    EXPECT_FALSE(player.avatar->IsVisible());
    const std::string picture =
        lumora::LMRFileSaverAdapter::GetFilePathInDocuments("Assets/Icons/Players/100004512345678-hd.jpeg");
    // The row remembers the path it waits for. Once the file exists, a board update loads it,
    // moves the path to shownPicture and clears this one.
    EXPECT_EQ(player.pendingPicture, picture);
    // Only frames run here, without board updates, so the avatar can't appear before the file is
    // known to exist.
    ASSERT_TRUE(framesUntil([&] { return lumora::LMRFileSaverAdapter::FileExistAtPath(picture); }));
    step();
    ASSERT_TRUE(stepUntil([&] { return board_->runningRow(0).avatar->IsVisible(); }));
    EXPECT_EQ(board_->runningRow(0).shownPicture, picture);
    EXPECT_TRUE(board_->runningRow(0).pendingPicture.empty());
    // The fetch asked the picture path for the id as it is.
    const Json::Value asked = server_.requests();
    bool fetched = false;
    for (const Json::Value& request : asked) {
        fetched |= request["path"].asString() == "/100004512345678/picture";
        EXPECT_EQ(request["path"].asString().find("evil"), std::string::npos);
    }
    EXPECT_TRUE(fetched);

    // The hostile id: a name, no picture, no file, no download.
    const TournamentLeaderBoard::Row& hostile = board_->runningRow(1);
    EXPECT_EQ(textOf(hostile.name), "Mallory");
    EXPECT_FALSE(hostile.avatar->IsVisible());
    EXPECT_TRUE(hostile.pendingPicture.empty());
    EXPECT_FALSE(lumora::LMRFileSaverAdapter::FileExistAtPath(
        lumora::LMRFileSaverAdapter::GetFilePathInDocuments("Assets/Icons/evil-hd.jpeg")));
    // A guest takes the "Guest" row's name.
    EXPECT_EQ(textOf(board_->runningRow(2).name), "Guest");
}

// The win popup.

TEST_F(TournamentScreensTest, TheWinPopUpPaysWhenMadeAndItsCollectFliesFiveCoinsBeforeClosing) {
    const long long before = user_->getCoins();
    auto* popup = new TournamentWinPopUp(1234567, "bonuswin.wav", false);
    EXPECT_EQ(user_->getCoins(), before + 1234567);
    EXPECT_TRUE(oxb::HUD::GetInstance()->getIsCollectButtonActive());
    // The extra reference keeps the popup readable after it has closed and left the stack; the
    // release() near the end gives it back.
    popup->retain();
    push(popup);
    frames(2);
    EXPECT_EQ(textOf(popup->prizeLabel()), "1,234,567");
    ASSERT_EQ(popup->fallingCoins()->count(), static_cast<size_t>(TournamentWinPopUp::kFallingCoins - 0));
    frames(60);  // grown
    ASSERT_NE(popup->collectButton(), nullptr);
    // The button's centre is noted before collecting, because the flying coins start around it, at
    // most 19 away on either axis.
    const float x = popup->collectButton()->GetCenterX();
    const float y = popup->collectButton()->GetCenterY();
    popup->CollectButtonAction();
    EXPECT_FALSE(oxb::HUD::GetInstance()->getIsCollectButtonActive());
    ASSERT_EQ(popup->flyingCoins()->count(), 5u);
    for (engine::Object* object : *popup->flyingCoins()) {
        const auto* coin = static_cast<const oxb::TweeningParticle*>(object);
        EXPECT_LE(std::abs(coin->GetCenterX() - x), 19.0f);
        EXPECT_LE(std::abs(coin->GetCenterY() - y), 19.0f);
    }
    // The coins land after 20, 28, 36, 44 and 52 updates; the popup then closes.
    std::vector<int> landed;
    // Comparing the count before and after a frame gives the update in which a coin vanished. The
    // last coin should go at 53, so 60 leaves some room, and the closing state is tested only
    // after that coin has been recorded.
    for (int update = 1; update <= 60 && !popup->IsClosing(); ++update) {
        const size_t flying = popup->flyingCoins()->count();
        frames(1);
        for (size_t gone = popup->flyingCoins()->count(); gone < flying; ++gone) landed.push_back(update);
    }
    ASSERT_EQ(landed.size(), 5u);
    for (size_t i = 0; i < landed.size(); ++i) {
        // Each lands in the frame after its tween's last update.
        EXPECT_EQ(landed[i], 21 + 8 * static_cast<int>(i)) << i;
    }
    EXPECT_TRUE(popup->IsClosing());
    frames(20);
    EXPECT_FALSE(testing_support::isStacked(popup));
    popup->release();
    EXPECT_EQ(user_->getCoins(), before + 1234567);  // paid once
}

TEST_F(TournamentScreensTest, TheWinPopUpsFountainAndTheNextRoundsJoinCollecting) {
    auto* popup = new TournamentWinPopUp(500, "bonuswin.wav", false);
    popup->retain();
    push(popup);
    frames(1);
    ASSERT_EQ(popup->fallingCoins()->count(), 80u);
    for (size_t i = 0; i < 80; ++i) {
        const auto* coin = static_cast<const oxb::FinalAnim*>(popup->fallingCoins()->objectAt(i));
        EXPECT_GE(coin->GetStartX(), 210.0f);
        EXPECT_LE(coin->GetStartX(), 269.0f);
        // The integer division puts coins in pairs at the same height: coins 0 and 1 start at 168,
        // and coins 78 and 79 at 129.
        EXPECT_EQ(coin->GetStartY(), static_cast<float>(168 - static_cast<int>(i) / 2));
        EXPECT_FALSE(coin->IsDone());
    }
    // The join of the next round collects just as the button does, even this soon after the popup
    // was pushed. No coin lands before frame 21, so all five are still flying one frame later.
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        TournamentsManager::kJoinNotification);
    frames(1);
    EXPECT_EQ(popup->flyingCoins()->count(), 5u);
    // Enough for the last coin, which lands at about frame 53, and for the closing that follows.
    frames(200);
    EXPECT_FALSE(testing_support::isStacked(popup));
    popup->release();
}

TEST(FinalAnim, ACoinIsDoneOnlyAfterItsFourthReset) {
    oxb::FinalAnim coin;
    coin.ResetCoin(150);
    int updates = 0;
    // The cap turns a coin that never finishes into a failed check instead of an endless loop.
    while (!coin.IsDone() && updates < 100000) {
        coin.UpdateCoin();
        ++updates;
        if (!coin.IsDone()) {
            EXPECT_LE(coin.GetResets(), oxb::FinalAnim::kResets);
        }
    }
    EXPECT_TRUE(coin.IsDone());
    EXPECT_EQ(coin.GetResets(), 4);
}

// The lobby tile.

class TournamentTileTest : public TournamentScreensTest {
protected:
    TournamentButton* makeTile() {
        tile_ = new TournamentButton();
        for (const char* part :
             {"TournamentButton", "TournamentHeader", "TournamentIcon", "TournamentText"}) {
            // The four parts share one position and size, since the tests read their texts and
            // frames and not where they are.
            tile_->LoadObjects(engine::String::create(std::string("MachineSelectionScreen_00/") + part), 60,
                               30, 140, 14);
        }
        return tile_;
    }
    void TearDown() override {
        if (tile_)
            tile_->release();
        TournamentScreensTest::TearDown();
    }
    // One frame and one tile update at the given second. The tile changes its lines by the clock,
    // so the tests can jump from second to second without running the frames between.
    void tick(long long second) {
        at(second);
        frames(1);
        tile_->Update();
    }
    TournamentButton* tile_ = nullptr;
};

TEST_F(TournamentTileTest, AnOpenRoundCountsDownToTheJoinDeadlineAndShowsTheThirdPrize) {
    makeTile();
    // The clock is set before the request so that the server's summary describes the round 100 s
    // in, with 200 s or "03:20" left to join.
    at(kStart + 100);
    manager()->GetLobbyData();
    ASSERT_TRUE(framesUntil([&] { return tile_->mode() == 1; }));
    // Joins close 15 minutes before the end: at kStart + 300.
    EXPECT_EQ(tile_->joinDeadline(), kStart + 300);
    tick(kStart + 100);
    EXPECT_EQ(tile_->shownText(), "03:20 Left To Join");
    tick(kStart + 110);
    EXPECT_EQ(tile_->shownText(), "03:10 Left To Join");
    // The countdown still showed after 10 s and gives way at 11. The amount is 20% of the floor
    // pool of 1000.
    tick(kStart + 111);
    EXPECT_EQ(tile_->shownText(), "3rd Wins" + std::string(42, ' ') + "200");
    tick(kStart + 121);
    // The countdown's text is read only after a second tick at the same second: 300 - 121 = 179 s,
    // or "02:59".
    tick(kStart + 121);
    EXPECT_EQ(tile_->shownText(), "02:59 Left To Join");
    // At the deadline: "Play Now", and a new summary ten seconds later.
    tick(kStart + 300);
    EXPECT_EQ(tile_->mode(), 0);
    EXPECT_EQ(tile_->shownText(), "Play Now");
    // The count is taken after the deadline tick, so the checks below show that 5 s later nothing
    // new was asked and that 11 s later exactly one request went out.
    const size_t asked = server_.requests("Tournaments.getLobbyData").size();
    tick(kStart + 305);
    EXPECT_EQ(server_.requests("Tournaments.getLobbyData").size(), asked);
    tick(kStart + 311);
    ASSERT_TRUE(framesUntil([&] { return tile_->mode() == 2; }));
    EXPECT_EQ(server_.requests("Tournaments.getLobbyData").size(), asked + 1);
}

TEST_F(TournamentTileTest, BetweenRoundsItCyclesTheCountdownAndTheWinnersByPlace) {
    makeTile();
    // The manager's state is filled in by hand and announced with its own notification, so this
    // test needs no lobby reply from the server.
    manager()->setTournamentLobbyStatus(2);
    manager()->setTournamentStartTime(kStart + 10 + 4000);
    // An empty pool still pays from the floor of 1000, which gives the 500, 300 and 200 in the
    // lines below.
    manager()->setTournamentPrizePool("0");
    // The list is out of order on purpose: the tile must sort by place. It has three winner lines,
    // so fourth place isn't shown. The bot takes its sheet name and the guest id takes "Guest",
    // whatever firstName says.
    manager()->setWinnerList(rows(R"([
        {"userId": "glh_100004500000001", "firstName": "Anna", "place": "2", "coins": "9"},
        {"userId": "glh_bot_002", "firstName": "bot", "place": "1", "coins": "10"},
        {"userId": "glh__guest", "firstName": "g1", "place": "3", "coins": "8"},
        {"userId": "KE_5", "firstName": "g2", "place": "4", "coins": "7"}])"));
    manager()->PostLobbyDataNotification();
    frames(1);
    EXPECT_EQ(tile_->mode(), 2);
    EXPECT_EQ(tile_->line(1), "1st Ben" + std::string(21, ' ') + "500");
    EXPECT_EQ(tile_->line(2), "2nd Anna" + std::string(21, ' ') + "300");
    EXPECT_EQ(tile_->line(3), "3rd Guest" + std::string(21, ' ') + "200");
    tick(kStart + 10);
    EXPECT_EQ(tile_->shownText(), "01:06:40");
    EXPECT_EQ(tile_->header()->GetFrame(), 1);
    const std::vector<std::string> expected = {tile_->line(1), tile_->line(2), tile_->line(3)};
    // The lines change at seconds 20, 30 and 40, ten apart. Winner lines use icon frame 1 and
    // header frame 0, the reverse of the countdown.
    for (int i = 0; i < 3; ++i) {
        tick(kStart + 20 + 10 * i);
        EXPECT_EQ(tile_->shownText(), expected[i]) << i;
        EXPECT_EQ(tile_->icon()->GetFrame(), 1) << i;
        EXPECT_EQ(tile_->header()->GetFrame(), 0) << i;
    }
    tick(kStart + 50);
    EXPECT_EQ(tile_->lineIndex(), 0);
    EXPECT_EQ(tile_->icon()->GetFrame(), 0);
    tick(kStart + 51);
    EXPECT_EQ(tile_->shownText(), "01:05:59");
    // The next round's start: "Play Now".
    tick(kStart + 10 + 4000);
    EXPECT_EQ(tile_->mode(), 0);
    EXPECT_EQ(tile_->shownText(), "Play Now");
}

}  // namespace
