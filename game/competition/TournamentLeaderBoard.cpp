/*
 * Runs a tournament board that flips between two views, the running round and the winners.
 * CreateCustomObject builds the parts from layout entries and registers for the manager's
 * notifications. Update then compares the server clock with the round's end and asks for reports,
 * winners or the next round; the answers come back as notifications that refill the rows. phase_
 * ties this together: 0 before an answer, 1 with a round running, 2 while winners or a join are
 * awaited, 3 with winners shown. lastExchange_ and nextRefresh_ pace the reports. Parts the layout
 * did not create stay null and are skipped.
 */
#include "game/competition/TournamentLeaderBoard.h"

#include <algorithm>
#include <cstring>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Display/ProfilePicLoader.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/files/DocumentsFolder.h"
#include "game/competition/TournamentTexts.h"
#include "game/competition/TournamentWinPopUp.h"
#include "game/competition/TournamentsManager.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/downloads/DownloadManager.h"
#include "studio/services/downloads/DownloadManagerEvent.h"
#include "studio/services/gamedata/sheets/BotUsersVO.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {
namespace {

using lumora::LMRBasicObject;
using lumora::LMRBMFontLabel;
using lumora::LMRFileSaverAdapter;
using lumora::ProfilePicLoader;

constexpr const char* kFont12 = "AdobeClean-BoldSemiCn_12";
constexpr const char* kFont15 = "AdobeClean-BoldSemiCn_15";
constexpr const char* kFont25 = "AdobeClean-BoldSemiCn_25";
constexpr const char* kPlayersFolder = "Assets/Icons/Players";
constexpr const char* kGuestPicture = "Assets/Icons/Players/Guest-hd.png";
constexpr const char* kWinSound = "bonuswin.wav";
// Seconds from a reply to the next routine report; a winning spin may report sooner.
constexpr double kRefreshAfterReply = 25;
// Seconds ahead of the round's end by which the routine report falls due at the latest, so that it
// can go out while the round still runs.
constexpr double kRefreshBeforeEnd = 3;
constexpr double kReportGap = 10;  // added to the report's time: 14 s after a report
// Seconds that must pass after lastExchange_ before the next report.
constexpr double kReplyGap = 4;
constexpr std::int64_t kClockSeconds = 30;
// Counted in UTF-8 characters by FirstCharacters, not in bytes.
constexpr std::size_t kRowNameCharacters = 8;
constexpr std::size_t kOwnNameCharacters = 12;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

double serverNow() {
    return kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
}

TournamentsManager* manager() {
    return TournamentsManager::GetInstance();
}

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

// Searches from the start again after each cut, so a prefix formed by the cut itself goes too:
// "glglh_h_7" becomes "glh_7" and then "7".
std::string withoutPrefix(std::string id) {
    for (std::size_t at = id.find("glh_"); at != std::string::npos; at = id.find("glh_")) {
        id.erase(at, 4);
    }
    return id;
}

// The layout decides which labels exist, so a reply may have text for a label that was not made.
void setText(LMRBMFontLabel* label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

void drawIfMade(LMRBasicObject* object) {
    if (object) {
        object->Draw();
    }
}

}  // namespace

// Without a reply, Update first tries a report 30 s from now; a winning spin can do so once 4 s
// have passed.
TournamentLeaderBoard::TournamentLeaderBoard()
    : runningList_(new engine::Array()), winnersList_(new engine::Array()) {
    const double now = serverNow();
    nextRefresh_ = now + 30;
    lastExchange_ = now;
}

TournamentLeaderBoard::~TournamentLeaderBoard() {
    // Registration happens with the first layout object, so a board that never got one has nothing
    // to remove. Removal comes before the releases because a later notification would reach a
    // destroyed board.
    if (observersRegistered_) {
        centre()->removeObserver(this, TournamentsManager::kJoinNotification);
        centre()->removeObserver(this, TournamentsManager::kUpdateNotification);
        centre()->removeObserver(this, TournamentsManager::kWinnersNotification);
        centre()->removeObserver(this, kestrane::DownloadManagerEvent::DownloadCompleted());
    }
    // Each part kept in a member carries one reference of the board's own, separate from the one a
    // list may hold. A new kept part must be added here or to the row loop below.
    for (LMRBasicObject* part :
         {background_, clock_, button_, coinIcon_, loader_, static_cast<LMRBasicObject*>(connectionLostText_),
          static_cast<LMRBasicObject*>(loadingText_), static_cast<LMRBasicObject*>(timeLabel_),
          static_cast<LMRBasicObject*>(nextRoundTimeLabel_),
          static_cast<LMRBasicObject*>(nextPrizeAmountLabel_),
          static_cast<LMRBasicObject*>(nextPrizeLabel_)}) {
        if (part)
            part->release();
    }
    for (Row* row :
         {&running_[0], &running_[1], &running_[2], &winners_[0], &winners_[1], &winners_[2], &own_}) {
        for (LMRBasicObject* part :
             {static_cast<LMRBasicObject*>(row->name), static_cast<LMRBasicObject*>(row->coins),
              static_cast<LMRBasicObject*>(row->place), static_cast<LMRBasicObject*>(row->prize),
              row->overlay, static_cast<LMRBasicObject*>(row->avatar)}) {
            if (part)
                part->release();
        }
    }
    // Releasing the lists also gives up the objects that only they hold, such as decorations and
    // the fixed "Winners" text.
    runningList_->release();
    winnersList_->release();
}

// Layout.

LMRBMFontLabel* TournamentLeaderBoard::label(const char* font, float width, int alignment, float scale, int x,
                                             int y, const std::string& text) {
    // The reference from new passes to the caller, who either keeps it in a member for the
    // destructor or releases it once a list holds the label.
    auto* made = new LMRBMFontLabel(font, width, alignment);
    if (scale != 1.0f) {
        made->SetScalingFactor(scale);
    }
    made->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    made->SetText(text);
    return made;
}

// The animation is started before the texture is looked up, because the texture name is asked of
// the object itself. The caller owns the result.
LMRBasicObject* TournamentLeaderBoard::animation(const std::string& name, float speed, int x, int y) {
    auto* object = new LMRBasicObject();
    object->PlayAnimationWithName(name, speed);
    object->SetTexture(lumora::LMRTextureCache::GetTextureWithName(object->GetTextureName()));
    object->SetCenter(static_cast<float>(x), static_cast<float>(y));
    return object;
}

ProfilePicLoader* TournamentLeaderBoard::avatar(int x, int y, int w, int h) {
    auto* picture = new ProfilePicLoader(static_cast<float>(w), static_cast<float>(h), false);
    picture->SetCenter(static_cast<float>(x), static_cast<float>(y));
    // Stays hidden until showPicture has a file for it.
    picture->SetVisible(false);
    return picture;
}

void TournamentLeaderBoard::list(engine::Array* view, LMRBasicObject* object) {
    view->addObject(object);
}

// Builds one part of a running or winner row, choosing its role by the words in the layout name.
// The row keeps the reference from new and the view's list adds its own, so Draw goes through the
// list while replies go through the row.
void TournamentLeaderBoard::buildRowObject(Row& row, bool winner, const std::string& name, int x, int y,
                                           int w, int h) {
    engine::Array* view = winner ? winnersList_ : runningList_;
    LMRBasicObject* made = nullptr;
    if (contains(name, "Avatar")) {
        row.avatar = avatar(x, y, w, h);
        row.pendingPicture.clear();
        made = row.avatar;
    } else if (contains(name, winner ? "WinnerBox" : "OverLay")) {
        // Tested before the labels because "WinnerBox" also contains "Win" and would otherwise
        // become the coins label. It starts at speed 0, and the reply handlers pick the frame.
        row.overlay = animation(name, 0.0f, x, y);
        made = row.overlay;
    } else {
        const float width = winner ? static_cast<float>(w) / 2 : static_cast<float>(w);
        LMRBMFontLabel* text = nullptr;
        // The first matching word wins, so a name holding both "Win" and "Name" becomes the coins
        // label.
        if (contains(name, "Rank")) {
            text = row.place = label(kFont12, width, 0, winner ? 0.7f : 0.5f, x, y, "");
        } else if (contains(name, "Win")) {
            text = row.coins = label(kFont12, width, 0, 0.8f, x, y, "");
        } else if (contains(name, "Name")) {
            text = row.name = label(kFont12, width, 0, 0.8f, x, y, "");
        } else if (winner && contains(name, "PrizeAmount")) {
            text = row.prize = label(kFont12, width, 0, 0.8f, x, y, "");
        } else {
            // A label of no role is drawn and not kept.
            text = label(kFont12, width, 0, 0.8f, x, y, "");
            list(view, text);
            text->release();
            return;
        }
        made = text;
    }
    list(view, made);
}

// Turns one layout entry into a part: the type picks the group and words in the name pick the
// role. Returns null where there is no single object to hand back, as for row parts, the cover's
// measures or an unknown name in a known group. The returned pointer carries no extra reference
// for the caller.
LMRBasicObject* TournamentLeaderBoard::CreateCustomObject(const std::string& name, const std::string& type,
                                                          int x, int y, int w, int h) {
    // The digit in the type is the index into the row arrays: "winner2" builds winners_[2], the
    // third row, and a type without 1 or 2 goes to row 0.
    const int rowIndex = contains(type, "1") ? 1 : contains(type, "2") ? 2 : 0;
    const float half = static_cast<float>(w) / 2;
    LMRBasicObject* made = nullptr;
    if (type == "rect") {
        if (contains(name, "Avatar")) {
            // The own row's parts go in neither list, because Draw shows them under both views.
            own_.avatar = avatar(x, y, w, h);
            const std::string icon = GameUtils::GetInstance()->IconPath();
            // The player's saved icon comes first; the guest picture is only the fallback for a
            // "KE_" id. Without either file the avatar stays hidden until a reply finds one.
            if (LMRFileSaverAdapter::FileExistAtPath(icon)) {
                showPicture(own_, icon);
            } else if (contains(playerId(), "KE_") &&
                       LMRFileSaverAdapter::FileExistAtPath(
                           LMRFileSaverAdapter::GetFilePathInDocuments(kGuestPicture))) {
                showPicture(own_, LMRFileSaverAdapter::GetFilePathInDocuments(kGuestPicture));
            }
            made = own_.avatar;
        } else if (contains(name, "Rank")) {
            made = own_.place = label(kFont12, half, 0, 0.7f, x, y, "");
        } else if (contains(name, "Win")) {
            made = own_.coins = label(kFont12, half, 0, 0.8f, x, y, "");
        } else if (contains(name, "Name")) {
            made = own_.name = label(kFont12, half, 0, 0.8f, x, y, "");
        } else if (contains(name, "CoinAmount")) {
            made = coinIcon_ = LMRBasicObject::CreateCentred(name, x, y, false);
            list(runningList_, coinIcon_);
        } else if (contains(name, "ClockAnim")) {
            // Left out of the running list because Draw shows it only while clockShown_ is set.
            made = clock_ = animation(name, 0.3f, x, y);
        }
    } else if (contains(type, "user")) {
        buildRowObject(running_[rowIndex], false, name, x, y, w, h);
    } else if (type == "bg") {
        made = background_ = LMRBasicObject::CreateCentred(name, x, y, false);
    } else if (type == "black") {
        const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        // Draw paints the cover straight in window pixels, so layout units are scaled here. With a
        // resolution factor of 1 on an HD display, a width of 480 gives 480 * 2 / 2 = 480 as the
        // half width. The screen offsets move only the centre.
        const float factor = settings->getResolutionHandler() * (settings->getIsHDDisplay() ? 2.0f : 1.0f);
        coverWidth_ = static_cast<float>(w) * factor / 2;
        coverHeight_ = static_cast<float>(h) * factor / 2;
        coverX_ = static_cast<float>(x) * factor + static_cast<float>(settings->getscreenWidthOffset());
        coverY_ = static_cast<float>(y) * factor + static_cast<float>(settings->getscreenHeightOffset());
    } else if (type == "btn") {
        made = button_ = LMRBasicObject::CreateCentred(name, x, y, false);
    } else if (type == "text") {
        char zero[TournamentTexts::kTimeTextSize];
        if (contains(name, "Time")) {
            made = timeLabel_ = label(kFont25, half, 1, 1.0f, x, y, TournamentTexts::TimeText(0, zero));
            // Remembers what the label already shows, so Update leaves it alone until the time
            // differs.
            timeText_ = zero;
            list(runningList_, timeLabel_);
        } else if (contains(name, "CoinAmountLabel")) {
            made = nextPrizeAmountLabel_ = label(kFont12, half, 1, 1.0f, x, y, "0");
            list(runningList_, nextPrizeAmountLabel_);
        } else if (contains(name, "Remaining")) {
            LMRBMFontLabel* remaining = label(kFont12, half, 1, 1.0f, x, y, "Remaining");
            list(runningList_, remaining);
            remaining->release();
        }
        if (!made && contains(name, "TargetRank")) {
            made = nextPrizeLabel_ = label(kFont15, half, 1, 1.0f, x, y, "3rd Wins");
            list(runningList_, nextPrizeLabel_);
        }
    } else if (contains(type, "winner")) {
        buildRowObject(winners_[rowIndex], true, name, x, y, w, h);
    } else if (contains(type, "wintext")) {
        char zero[TournamentTexts::kTimeTextSize];
        LMRBMFontLabel* text = nullptr;
        if (contains(name, "Timer")) {
            text = nextRoundTimeLabel_ =
                label(kFont15, half, 1, 1.0f, x, y, TournamentTexts::TimeText(0, zero));
            nextRoundTimeLabel_->SetScaleFromCenter(0.6f);
            nextRoundText_ = zero;
            // This label is kept in a member, unlike the other winner texts. The extra reference
            // makes up for the release below, which is shared by all of them, and is given back in
            // the destructor.
            text->retain();
        } else {
            text = label(kFont25, static_cast<float>(w), 1, 1.0f, x, y, "");
            if (contains(name, "Winners")) {
                text->SetScaleFromCenter(0.75f);
                text->SetText("Winners");
            } else if (contains(name, "NextRoundIn")) {
                text->SetScaleFromCenter(0.28f);
                text->SetText("Next Round in");
            }
        }
        list(winnersList_, text);
        text->release();
        made = text;
    } else if (contains(type, "loader")) {
        made = loader_ = animation(name, 0.1f, x, y);
    } else if (contains(type, "loadtext")) {
        made = connectionLostText_ =
            label(kFont12, half, 1, 1.0f, x, y, "Connection Lost to Server! Retrying...");
        // Made from the same layout entry as the text above and held only by the board. Draw shows
        // one of the two at a time.
        loadingText_ = label(kFont12, half, 1, 1.0f, x, y - 20, "Loading...");
    } else {
        LMRBasicObject* decoration = LMRBasicObject::CreateCentred(name, x, y, false);
        // Types not matched above are plain pictures of the running view; the winners view does
        // not draw them.
        list(runningList_, decoration);
        decoration->release();
        made = decoration;
    }
    // Runs for every layout object, so the flag keeps the board from registering again with each
    // one.
    if (!observersRegistered_) {
        observersRegistered_ = true;
        centre()->addObserver(this, &TournamentLeaderBoard::OnJoined, TournamentsManager::kJoinNotification);
        centre()->addObserver(this, &TournamentLeaderBoard::UpdateDetails,
                              TournamentsManager::kUpdateNotification);
        centre()->addObserver(this, &TournamentLeaderBoard::UpdateWinnersDetails,
                              TournamentsManager::kWinnersNotification);
        centre()->addObserver(this, &TournamentLeaderBoard::PictureDownloaded,
                              kestrane::DownloadManagerEvent::DownloadCompleted());
    }
    return made;
}

// Drawing.

void TournamentLeaderBoard::Draw() {
    // The order here is the stacking order: background, current view, own row, button, and the
    // cover last so that it darkens everything below it.
    drawIfMade(background_);
    if (winnersShown_) {
        for (engine::Object* object : *winnersList_) {
            static_cast<LMRBasicObject*>(object)->Draw();
        }
    } else {
        if (clockShown_) {
            drawIfMade(clock_);
        }
        for (engine::Object* object : *runningList_) {
            static_cast<LMRBasicObject*>(object)->Draw();
        }
    }
    drawIfMade(own_.avatar);
    drawIfMade(own_.name);
    drawIfMade(own_.place);
    drawIfMade(own_.coins);
    drawIfMade(button_);
    const TournamentsManager* tournaments = manager();
    // The loading flag is set for joining a round as well as for fetching winners, so the cover
    // appears in both waits. If the connection is lost too, its text takes precedence.
    if (tournaments->getIsConnectionLost() || tournaments->getIsLoadingWinners()) {
        const float l = coverX_ - coverWidth_;
        const float r = coverX_ + coverWidth_;
        const float b = coverY_ - coverHeight_;
        const float t = coverY_ + coverHeight_;
        // A triangle fan: the centre, the four corners in turn, then the first corner again to
        // close the last triangle.
        const engine::Point fan[6] = {{coverX_, coverY_}, {l, b}, {l, t}, {r, t}, {r, b}, {l, b}};
        lumora::GLUtils::DrawPolygon(fan, 6, 0.0f, 0.0f, 0.0f, 0.85f, true);
        drawIfMade(tournaments->getIsConnectionLost() ? connectionLostText_ : loadingText_);
        drawIfMade(loader_);
    }
}

// The frame.

void TournamentLeaderBoard::Update() {
    TournamentsManager* tournaments = manager();
    const double now = serverNow();
    // Both views count down to the manager's end time. The cast drops the fraction, so 0 is
    // reached within the last second, and a time already past stays at 0.
    const std::int64_t remaining = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(static_cast<double>(tournaments->getTournamentEndTime()) - now));
    char text[TournamentTexts::kTimeTextSize];
    TournamentTexts::TimeText(remaining, text);
    const bool connected = !tournaments->getIsConnectionLost();
    if (!winnersShown_) {
        if (timeText_ != text) {
            timeText_ = text;
            setText(timeLabel_, timeText_);
        }
        if (remaining <= kClockSeconds && phase_ == 1) {
            clockShown_ = true;
        }
        // The countdown above goes on without a network, but reports and the change of view wait.
        // phase_ stays 1 meanwhile, so a round that ended offline moves to the winners on the
        // first connected frame.
        if (!connected) {
            return;
        }
        if (remaining == 0 && phase_ == 1) {
            // Leaving phase 1 before asking makes this a single request; otherwise each frame with
            // no time left would ask again.
            phase_ = 2;
            clockShown_ = false;
            ChangeToWinnerList();
        } else if (now > nextRefresh_) {
            // Called on every frame once nextRefresh_ has passed, since only a reply moves that
            // time on. The gap check inside keeps this from sending a report per frame.
            RefreshTournamentData();
        }
        showPendingPictures(running_);
        return;
    }
    if (nextRoundText_ != text) {
        nextRoundText_ = text;
        setText(nextRoundTimeLabel_, nextRoundText_);
    }
    if (!connected) {
        return;
    }
    // Only phase 3 may start the next round, so the board waits for the winners' reply even if the
    // countdown is already at 0.
    if (remaining == 0 && phase_ == 3) {
        phase_ = 2;
        ChangeToTournamentList();
        return;
    }
    showPendingPictures(winners_);
}

// Spins and refreshes.

void TournamentLeaderBoard::UpdateSpins(std::int64_t win, std::int64_t totalBet) {
    // Spins made while the winners are shown belong to no running round and are not counted.
    if (winnersShown_) {
        return;
    }
    // Added before the report below, so a winning spin is part of the totals it sends.
    coinsWon_ += win;
    coinsBet_ += totalBet;
    // A spin without a win only adds to the sums; its bet goes out with the next report.
    if (win > 0) {
        RefreshTournamentData();
    }
    setText(own_.coins, GameUtils::FormatCoinsForDisplay(coinsWon_));
}

// Sends the round's totals if a tournament is active and the gap has passed. A call that comes too
// early is dropped without losing anything, because the sums stay as they are for the next one.
void TournamentLeaderBoard::RefreshTournamentData() {
    const double now = serverNow();
    if (!manager()->getTournamentStatus() || now - kReplyGap <= lastExchange_) {
        return;
    }
    manager()->UpdateTournamentData(playerId(), std::to_string(coinsWon_), std::to_string(coinsBet_));
    // Set ahead of the present to lengthen the wait: a report at 100 stores 110, so the next needs
    // a time past 114. A reply at 101 puts it back to 101 and allows one after 105.
    lastExchange_ = now + kReportGap;
    // Bets are sent as the amount since the last report, while coinsWon_ is the round's running
    // total and must not be cleared here.
    coinsBet_ = 0;
}

// Called by Update when a round ends. The view changes at once, under the loading cover, and the
// rows are filled when UpdateWinnersDetails gets the reply.
void TournamentLeaderBoard::ChangeToWinnerList() {
    manager()->setIsLoadingWinners(true);
    manager()->GetTournamentWinners(playerId());
    winnersShown_ = true;
    coinsWon_ = 0;
    coinsBet_ = 0;
}

// Leaves the winners and joins the next round. The sums are cleared before the join because
// OnJoined keeps the larger of the local and the server's total, and a leftover would carry into
// the new round.
void TournamentLeaderBoard::ChangeToTournamentList() {
    coinsWon_ = 0;
    coinsBet_ = 0;
    // Holds reports back for 9 s unless a reply comes first. nextRefresh_ is not moved here, so
    // once it has passed this is what stops Update from reporting before the join is answered.
    lastExchange_ = serverNow() + 5;
    clockShown_ = false;
    manager()->setIsLoadingWinners(true);
    User* user = User::GetInstance();
    manager()->JoinTournament(playerId(),
                              GameData::GetInstance()->GetDefaultBetAmount(user ? user->getCoins() : 0));
    winnersShown_ = false;
}

// Replies.

void TournamentLeaderBoard::OnJoined(engine::Object* list) {
    // A round joined again (the machine reopened, the app restarted) goes on from the server's
    // total: the next report replaces it, so starting from 0 would lose the earlier spins.
    coinsWon_ = std::max<std::int64_t>(coinsWon_, kestrane::leadingLongLong(manager()->getUserCoins()));
    UpdateDetails(list);
}

// Handles each running-round reply, and OnJoined ends here too. It puts the board back in phase 1
// from whatever state it was in. An object that is not an array counts as a list without rows and
// empties all three.
void TournamentLeaderBoard::UpdateDetails(engine::Object* object) {
    const auto* rows = dynamic_cast<const engine::Array*>(object);
    TournamentsManager* tournaments = manager();
    const double now = serverNow();
    winnersShown_ = false;
    phase_ = 1;
    lastExchange_ = now;
    // With a reply at 1000 and the end at 1200 the next report is due at 1025; with the end at
    // 1020 it is due at 1017.
    nextRefresh_ = std::min(now + kRefreshAfterReply,
                            static_cast<double>(tournaments->getTournamentEndTime()) - kRefreshBeforeEnd);
    const std::string self = playerId();
    for (int i = 0; i < 3; ++i) {
        Row& row = running_[i];
        const engine::Dictionary* entry = TournamentTexts::rowAt(rows, static_cast<std::size_t>(i));
        fillRow(row, entry);
        if (row.overlay) {
            row.overlay->SetVisible(entry != nullptr);
            // Frame 1 marks the player's own row. Both ids are compared with their prefix still
            // on.
            row.overlay->SetFrame(entry && TournamentTexts::textIn(entry, "userId") == self ? 1 : 0);
        }
    }
    // Uses the board's own total rather than the server's, since it already includes spins not yet
    // reported.
    fillOwnRow(tournaments->getUserPos(), coinsWon_);
    std::int64_t prize[3];
    prizes(prize);
    const std::string& place = tournaments->getUserPos();
    // Index of the prize to aim for: third by default, second for a player in third place, and
    // first for second place. The leader keeps seeing the first prize.
    int next = 2;
    if (place == "1" || place == "2") {
        next = 0;
    } else if (place == "3") {
        next = 1;
    }
    static const char* const kNextPrize[3] = {"1st Wins", "2nd Wins", "3rd Wins"};
    setText(nextPrizeLabel_, kNextPrize[next]);
    setText(nextPrizeAmountLabel_, GameUtils::FormatCoinsForDisplay(prize[next]));
}

// Handles the winners' reply. Phase 3 lets Update start the next round when the countdown runs
// out.
void TournamentLeaderBoard::UpdateWinnersDetails(engine::Object* object) {
    const auto* rows = dynamic_cast<const engine::Array*>(object);
    TournamentsManager* tournaments = manager();
    phase_ = 3;
    winnersShown_ = true;
    for (int i = 0; i < 3; ++i) {
        Row& row = winners_[i];
        const engine::Dictionary* entry = TournamentTexts::rowAt(rows, static_cast<std::size_t>(i));
        fillRow(row, entry);
        if (row.overlay) {
            row.overlay->SetVisible(entry != nullptr);
            // The box has one frame per place, so the row index picks it.
            row.overlay->SetFrame(i);
        }
    }
    // The local total was cleared when the round ended, so the final coins come from the manager.
    fillOwnRow(tournaments->getUserPos(), kestrane::leadingLongLong(tournaments->getUserCoins()));
    std::int64_t prize[3];
    prizes(prize);
    for (int i = 0; i < 3; ++i) {
        setText(winners_[i].prize, GameUtils::FormatCoinsForDisplay(prize[i]));
    }
    // The manager's flag, not the board, remembers that this result was dealt with, so a repeated
    // reply does not queue a second popup.
    if (!tournaments->getWinAdded()) {
        const std::string& place = tournaments->getUserPos();
        // Places outside the top three, or an empty place, give -1 and no popup.
        const int index = place == "1" ? 0 : place == "2" ? 1 : place == "3" ? 2 : -1;
        if (index >= 0) {
            auto* popup = new TournamentWinPopUp(prize[index], kWinSound, false);
            GameUtils::GetInstance()->getPopupQueue()->addObject(popup);
            // Drops the board's own reference and leaves the popup to the queue.
            popup->release();
        }
        // Set for players without a prize as well, since their result is settled too.
        tournaments->setWinAdded(true);
    }
    coinsWon_ = 0;
}

// Rows.

void TournamentLeaderBoard::fillRow(Row& row, const engine::Dictionary* entry) {
    // Forgets the former player's download, so that a late file does not put the wrong face on
    // this row.
    row.pendingPicture.clear();
    if (!entry) {
        // A round with fewer players than rows: the row stays empty.
        setText(row.name, "");
        setText(row.place, "");
        setText(row.coins, "");
        hidePicture(row);
        return;
    }
    const std::string userId = TournamentTexts::textIn(entry, "userId");
    // Bots and picture files go by the bare id, while userId keeps its prefix for the guest test
    // and the comparison with the player.
    const std::string id = withoutPrefix(userId);
    GameData* data = GameData::GetInstance();
    const kestrane::BotUsersVO* bot = data->GetBotForID(id);
    const bool guest = contains(userId, "glh__") || contains(userId, "KE_");
    // A guest without an entry of their own borrows the name and picture of the "Guest" entry.
    if (!bot && guest) {
        bot = data->GetBotForID("Guest");
    }
    if (bot) {
        setText(row.name, bot->botName);
        // An id that fails the segment check leaves the path empty, which hides the picture below.
        const std::string picture = engine::DocumentsFolder::isSafePathSegment(bot->id)
                                        ? LMRFileSaverAdapter::GetFilePathInDocuments(
                                              std::string(kPlayersFolder) + "/" + bot->id + "-hd.png")
                                        : std::string();
        if (!picture.empty() && LMRFileSaverAdapter::FileExistAtPath(picture)) {
            showPicture(row, picture);
        } else {
            hidePicture(row);
        }
    } else if (!guest) {
        setText(row.name, TournamentTexts::FirstCharacters(TournamentTexts::textIn(entry, "firstName"),
                                                           kRowNameCharacters));
        // An id from the server names a file and an address only as one safe path segment.
        if (!engine::DocumentsFolder::isSafePathSegment(id)) {
            hidePicture(row);
        } else {
            const std::string folder = LMRFileSaverAdapter::GetFilePathInDocuments(kPlayersFolder);
            if (!LMRFileSaverAdapter::FileExistAtPath(folder)) {
                LMRFileSaverAdapter::CreateFolderInPath(folder);
            }
            const std::string picture = folder + "/" + id + "-hd.jpeg";
            const std::string ownIcon = GameUtils::GetInstance()->IconPath();
            // Tried in order: a picture downloaded earlier, the player's own icon if this is their
            // row, and a download as the last resort.
            if (LMRFileSaverAdapter::FileExistAtPath(picture)) {
                showPicture(row, picture);
            } else if (userId == playerId() && LMRFileSaverAdapter::FileExistAtPath(ownIcon)) {
                showPicture(row, ownIcon);
            } else {
                const std::string source = lumora::ServerAddresses::socialPictureHost() + "/" +
                                           lumora::LMRString::percentEncoded(id) + "/picture?type=square";
                kestrane::DownloadManager* downloads = kestrane::DownloadManager::GetInstance();
                downloads->AddFilesToDownload(source, picture);
                downloads->InitDownLoad();
                hidePicture(row);
                // The row waits without a picture. showPendingPictures looks for this exact path
                // once a download has finished.
                row.pendingPicture = picture;
            }
        }
    }
    setText(row.place, AppendStringForPosition(TournamentTexts::textIn(entry, "place")));
    setText(row.coins, GameUtils::FormatCoinsForDisplay(TournamentTexts::numberIn(entry, "coins")));
}

// Fills the player's row for both views; the caller picks the coins, local in a running round and
// the server's for the winners.
void TournamentLeaderBoard::fillOwnRow(const std::string& place, std::int64_t coins) {
    User* user = User::GetInstance();
    // Only a "glh_" id with a loaded user shows the first name; everyone else is "Guest".
    const std::string name = contains(playerId(), "glh_") && user ? user->getFirstName() : "Guest";
    setText(own_.name, TournamentTexts::FirstCharacters(name, kOwnNameCharacters));
    setText(own_.place, AppendStringForPosition(place));
    setText(own_.coins, GameUtils::FormatCoinsForDisplay(coins));
    if (contains(playerId(), "KE_")) {
        const std::string guest = LMRFileSaverAdapter::GetFilePathInDocuments(kGuestPicture);
        if (LMRFileSaverAdapter::FileExistAtPath(guest)) {
            showPicture(own_, guest);
        }
    }
}

void TournamentLeaderBoard::showPicture(Row& row, const std::string& path) {
    if (!row.avatar) {
        return;
    }
    // The image is set only when the path changes, so repeated replies for the same player do not
    // load it again.
    if (row.shownPicture != path) {
        row.shownPicture = path;
        row.avatar->SetImage(path);
    }
    row.avatar->SetVisible(true);
}

// Keeps shownPicture, so showing the same file later only needs to make the avatar visible.
void TournamentLeaderBoard::hidePicture(Row& row) {
    if (row.avatar) {
        row.avatar->SetVisible(false);
    }
}

// Only raises a flag; the object passed is ignored. The next connected Update matches files to
// rows by path.
void TournamentLeaderBoard::PictureDownloaded(engine::Object*) {
    picturesArrived_ = true;
}

void TournamentLeaderBoard::showPendingPictures(Row* rows) {
    // Looked at only when a download has finished, so a steady frame touches no file.
    if (!picturesArrived_) {
        return;
    }
    picturesArrived_ = false;
    for (int i = 0; i < 3; ++i) {
        Row& row = rows[i];
        // A row whose file is not there yet keeps its path and is tried again after the next
        // finished download.
        if (!row.pendingPicture.empty() && LMRFileSaverAdapter::FileExistAtPath(row.pendingPicture)) {
            showPicture(row, row.pendingPicture);
            row.pendingPicture.clear();
        }
    }
}

// The manager gives the pool as text, so it is parsed on each call and no copy can go stale
// between replies.
void TournamentLeaderBoard::prizes(std::int64_t out[3]) const {
    TournamentTexts::Prizes(kestrane::leadingLongLong(manager()->getTournamentPrizePool()), out);
}

std::string TournamentLeaderBoard::playerId() const {
    return kestrane::KEUserDataManager::GetInstance()->GetUserIdWithPrefix();
}

std::string TournamentLeaderBoard::AppendStringForPosition(const std::string& place) {
    return TournamentTexts::AppendStringForPosition(place);
}

}  // namespace oxb
