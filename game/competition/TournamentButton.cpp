/*
 * Turns the lobby summary into the single changing line of a tournament tile. UpdateDetails runs
 * on the lobby notification and stores the mode, the deadlines and up to four prepared lines;
 * Update then picks the line to show, rebuilds countdowns from the server clock and moves the
 * rotation on. When a countdown runs out, showPlayNow returns the tile to mode 0, where Update
 * asks for fresh data at intervals. Parts may be missing at any moment, so each use of one is
 * guarded.
 */
#include "game/competition/TournamentButton.h"

#include <cstring>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/platform/Log.h"
#include "game/competition/TournamentTexts.h"
#include "game/competition/TournamentsManager.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/gamedata/sheets/BotUsersVO.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {
namespace {

constexpr const char* kTag = "TournamentButton";
constexpr const char* kFont = "AdobeClean-BoldSemiCn_12";
constexpr const char* kPlayNow = "Play Now";
constexpr const char* kLeftToJoin = " Left To Join";
constexpr long long kPoolFloor = 1000;

// Keeps the fraction, which the rotation and request checks compare; countdowns use the truncated
// second instead.
double serverNow() {
    return kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string winnerName(const engine::Dictionary* entry) {
    const std::string userId = TournamentTexts::textIn(entry, "userId");
    std::string id = userId;
    // The search restarts from the front after each erase, so a prefix formed by the erase is
    // removed too: "glglh_h_5" becomes "glh_5" and then "5". Each pass shortens the text, so the
    // loop ends.
    for (std::size_t at = id.find("glh_"); at != std::string::npos; at = id.find("glh_")) {
        id.erase(at, 4);
    }
    if (const kestrane::BotUsersVO* bot = GameData::GetInstance()->GetBotForID(id)) {
        return bot->botName;
    }
    // Tests the untouched id, not the stripped one. Without a bot match, "glh_12" gives the
    // entry's first name, while "glh__12" or an id containing "KE_" gives "Guest".
    if (!contains(userId, "glh__") && !contains(userId, "KE_")) {
        return TournamentTexts::textIn(entry, "firstName");
    }
    return "Guest";
}

}  // namespace

TournamentButton::TournamentButton() {
    // A tile that knows nothing waits for the summary the loading asked for before it asks itself.
    nextRequestTime_ = static_cast<std::int64_t>(serverNow()) + kRequestSeconds;
    lines_[0] = kPlayNow;
    lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
        this, &TournamentButton::UpdateDetails, TournamentsManager::kLobbyNotification);
}

TournamentButton::~TournamentButton() {
    // Unregistered before the parts are released, so no notification can reach a tile whose parts
    // are gone.
    lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
        this, TournamentsManager::kLobbyNotification);
    for (lumora::LMRBasicObject* made :
         {icon_, header_, static_cast<lumora::LMRBasicObject*>(text_), button_}) {
        if (made)
            made->release();
    }
}

void TournamentButton::LoadObjects(engine::String* name, int x, int y, int w, int h) {
    if (name == nullptr) {
        return;
    }
    const std::string& full = name->text();
    // The first matching word wins, so a name holding both "Button" and "Icon" is the button. A
    // repeated button keeps its first image but takes the new rectangle.
    if (contains(full, "Button")) {
        if (!button_)
            button_ = lumora::LMRBasicObject::CreateCentred(full, x, y, false);
        width_ = static_cast<float>(w);
        height_ = static_cast<float>(h);
        // The layout gives the centre, the hit test needs the corner: x 200 with width 100 spans
        // 150 to 250, both edges included.
        left_ = static_cast<float>(x) - width_ / 2.0f;
        bottom_ = static_cast<float>(y) - height_ / 2.0f;
    } else if (contains(full, "Header")) {
        if (!header_)
            header_ = lumora::LMRBasicObject::CreateCentred(full, x, y, true);
    } else if (contains(full, "Icon")) {
        if (!icon_)
            icon_ = lumora::LMRBasicObject::CreateCentred(full, x, y, true);
    } else if (contains(full, "Text") && !text_) {
        text_ = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w) / 2, 1);
        text_->SetScaleFromCenter(0.6f);
        text_->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
        text_->SetText("");
        // Requested once, when the label is made, so there is already something to write on when
        // UpdateDetails runs.
        TournamentsManager::GetInstance()->PostLobbyDataNotification();
    }
}

bool TournamentButton::ContainsPoint(int x, int y) {
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    return button_ && px >= left_ && px <= left_ + width_ && py >= bottom_ && py <= bottom_ + height_;
}

void TournamentButton::Draw() {
    // The order matters: the button is drawn first and the other parts go over it.
    for (lumora::LMRBasicObject* made :
         {button_, header_, icon_, static_cast<lumora::LMRBasicObject*>(text_)}) {
        if (made)
            made->Draw();
    }
}

void TournamentButton::show(const char* text) {
    if (shownText_ == text) {
        return;
    }
    // Copied, since callers pass stack buffers as well as members. It is recorded even while there
    // is no label.
    shownText_ = text;
    if (text_) {
        text_->SetText(shownText_);
    }
}

// Resetting the first line is needed because mode 0 displays it, and in mode 1 it holds only the "
// Left To Join" suffix. The request time moves on too, so the next request waits its full
// interval.
void TournamentButton::showPlayNow(double now) {
    nextRequestTime_ = static_cast<std::int64_t>(now) + kRequestSeconds;
    lines_[0] = kPlayNow;
    lineIndex_ = 0;
    mode_ = 0;
    show(kPlayNow);
}

void TournamentButton::UpdateDetails(engine::Object* list) {
    TournamentsManager* tournaments = TournamentsManager::GetInstance();
    const auto* winners = dynamic_cast<const engine::Array*>(list);
    engine::log(engine::LogPriority::Debug, kTag, "%s",
                lumora::LMRJSONParser::GetJsonString(tournaments->getWinnerList()).c_str());
    engine::log(engine::LogPriority::Debug, kTag, "%s", lumora::LMRJSONParser::GetJsonString(list).c_str());
    const double now = serverNow();
    mode_ = tournaments->getTournamentLobbyStatus();
    // A pool below 1000 counts as 1000, so the prizes are worked out from at least that much.
    prizePool_ =
        std::max<long long>(kPoolFloor, kestrane::leadingLongLong(tournaments->getTournamentPrizePool()));
    std::int64_t prizes[3];
    TournamentTexts::Prizes(prizePool_, prizes);
    if (mode_ == 1) {
        roundEnd_ = tournaments->getTournamentEndTime();
        // The configured minimum is in minutes, the times in seconds: a round ending at 10000 with
        // a minimum of 30 closes to joiners at 10000 - 1800 = 8200.
        joinDeadline_ =
            roundEnd_ -
            static_cast<std::int64_t>(GameData::GetInstance()->TournamentConfigMinDuration()) * 60;
        lines_[0] = kLeftToJoin;
        lines_[1] = "3rd Wins" + std::string(42, ' ') + GameUtils::FormatCoinsForDisplay(prizes[2]);
        lineIndex_ = 0;
    } else if (mode_ == 2) {
        nextStart_ = static_cast<std::int64_t>(tournaments->getTournamentStartTime());
        std::string names[3];
        for (std::size_t i = 0; winners && i < winners->count(); ++i) {
            const engine::Dictionary* entry = TournamentTexts::rowAt(winners, i);
            const long long place = TournamentTexts::numberIn(entry, "place");
            // The place becomes an array index, so only 1 to 3 may pass. Of two entries with the
            // same place the later one stays; a place without an entry keeps an empty name beside
            // its prize.
            if (entry && place >= 1 && place <= 3) {
                names[place - 1] = winnerName(entry);
            }
        }
        char time[TournamentTexts::kTimeTextSize];
        lines_[0] = TournamentTexts::TimeText(nextStart_ - static_cast<std::int64_t>(now), time);
        static const char* const kPlaces[3] = {"1st ", "2nd ", "3rd "};
        for (int i = 0; i < 3; ++i) {
            lines_[i + 1] =
                kPlaces[i] + names[i] + std::string(21, ' ') + GameUtils::FormatCoinsForDisplay(prizes[i]);
        }
    } else {
        lines_[0] = kPlayNow;
        lineIndex_ = 0;
    }
    // Uses the truncated second, and Update compares with a strict greater-than: set at 100.7 this
    // is 109, so the line turns on the first frame after 109.0.
    rotationTime_ = static_cast<std::int64_t>(now) + kRotationSeconds;
}

void TournamentButton::Update() {
    const double now = serverNow();
    const auto second = static_cast<std::int64_t>(now);
    char text[TournamentTexts::kTimeTextSize + 16];
    if (mode_ == 1) {
        if (lineIndex_ != 0) {
            show(lines_[1].c_str());
            if (icon_)
                icon_->SetFrame(1);
        } else {
            // With a deadline of 500, a clock of 499.9 truncates to 499 and leaves 1 second; at
            // 500.0 nothing is left and the tile falls back.
            const std::int64_t left = joinDeadline_ - second;
            if (left <= 0) {
                showPlayNow(now);
                return;
            }
            TournamentTexts::TimeText(left, text);
            // The suffix is 13 characters, within the 16 added to the buffer. strncat's limit
            // excludes the terminator, hence the final - 1.
            std::strncat(text, lines_[0].c_str(), sizeof text - std::strlen(text) - 1);
            show(text);
        }
        if (now > static_cast<double>(rotationTime_)) {
            rotationTime_ = second + kRotationSeconds;
            if (++lineIndex_ > 1) {
                lineIndex_ = 0;
                if (icon_)
                    icon_->SetFrame(0);
            }
        }
    } else if (mode_ == 2) {
        if (lineIndex_ == 0) {
            const std::int64_t left = nextStart_ - second;
            if (left <= 0) {
                showPlayNow(now);
                if (header_)
                    header_->SetFrame(0);
                return;
            }
            if (header_)
                header_->SetFrame(1);
            show(TournamentTexts::TimeText(left, text));
        }
        if (now > static_cast<double>(rotationTime_)) {
            rotationTime_ = second + kRotationSeconds;
            if (++lineIndex_ >= 4) {
                lineIndex_ = 0;
                if (icon_)
                    icon_->SetFrame(0);
                if (header_)
                    header_->SetFrame(1);
            } else {
                if (header_)
                    header_->SetFrame(0);
                if (icon_)
                    icon_->SetFrame(1);
            }
            show(lines_[lineIndex_].c_str());
        }
    } else if (now > static_cast<double>(nextRequestTime_)) {
        // Moved on before the request goes out, so the following frames do not send another while
        // the answer is pending.
        nextRequestTime_ = second + kRequestSeconds;
        TournamentsManager::GetInstance()->GetLobbyData();
    }
    if (mode_ == 0) {
        show(lines_[0].c_str());
    }
}

}  // namespace oxb
