#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

namespace lumora {
class LMRBMFontLabel;
class ProfilePicLoader;
}  // namespace lumora

namespace oxb {

// The tournament machine's leader board. While a round runs it shows the server's three leading
// rows (the player's own highlighted), the player's own row, the time left and the next prize within
// reach, with a clock in the last 30 seconds; when the round ends it asks for the winners, shows them
// with their prizes and the countdown to the next round, queues the win popup for a top-three place,
// and joins the next round when it starts. Spins are reported to the tournaments manager at most
// every 14 s after a report and no sooner than 4 s after a reply. A cover darkens it while the
// network is gone or winners load. Built from the machine's layout "TournamentLeaderBoard"; GL thread.
class TournamentLeaderBoard : public lumora::LMRBasicObject {
public:
    TournamentLeaderBoard();
    ~TournamentLeaderBoard() override;

    // One object of the layout; the first call starts listening to the manager.
    lumora::LMRBasicObject* CreateCustomObject(const std::string& name, const std::string& type, int x, int y,
                                               int w, int h);
    void Update();
    void Draw() override;
    void UpdateSpins(std::int64_t win, std::int64_t totalBet);

    // The manager's notifications.
    void OnJoined(engine::Object* list);
    void UpdateDetails(engine::Object* list);
    void UpdateWinnersDetails(engine::Object* list);
    void PictureDownloaded(engine::Object* path);

    void ChangeToWinnerList();
    void ChangeToTournamentList();
    void RefreshTournamentData();
    static std::string AppendStringForPosition(const std::string& place);

    // What tests read.
    int phase() const { return phase_; }
    bool isWinnersViewShown() const { return winnersShown_; }
    bool isClockShown() const { return clockShown_; }
    double nextRefresh() const { return nextRefresh_; }
    double lastExchange() const { return lastExchange_; }
    std::int64_t coinsWon() const { return coinsWon_; }
    std::int64_t coinsBet() const { return coinsBet_; }
    struct Row {
        lumora::LMRBMFontLabel* name = nullptr;
        lumora::LMRBMFontLabel* coins = nullptr;
        lumora::LMRBMFontLabel* place = nullptr;
        lumora::LMRBMFontLabel* prize = nullptr;    // winner rows
        lumora::LMRBasicObject* overlay = nullptr;  // the highlight of a running row, the box of a winner's
        lumora::ProfilePicLoader* avatar = nullptr;
        std::string shownPicture;
        std::string pendingPicture;
    };
    const Row& runningRow(int i) const { return running_[i]; }
    const Row& winnerRow(int i) const { return winners_[i]; }
    const Row& ownRow() const { return own_; }
    lumora::LMRBMFontLabel* timeLabel() const { return timeLabel_; }
    lumora::LMRBMFontLabel* nextRoundTimeLabel() const { return nextRoundTimeLabel_; }
    lumora::LMRBMFontLabel* nextPrizeLabel() const { return nextPrizeLabel_; }
    lumora::LMRBMFontLabel* nextPrizeAmountLabel() const { return nextPrizeAmountLabel_; }

private:
    lumora::LMRBMFontLabel* label(const char* font, float width, int alignment, float scale, int x, int y,
                                  const std::string& text);
    lumora::LMRBasicObject* animation(const std::string& name, float speed, int x, int y);
    lumora::ProfilePicLoader* avatar(int x, int y, int w, int h);
    // Adds to the view's list, which holds it; the board's reference stays for what it keeps.
    void list(engine::Array* view, lumora::LMRBasicObject* object);
    void buildRowObject(Row& row, bool winner, const std::string& name, int x, int y, int w, int h);

    void fillRow(Row& row, const engine::Dictionary* entry);
    void fillOwnRow(const std::string& place, std::int64_t coins);
    void showPicture(Row& row, const std::string& path);
    void hidePicture(Row& row);
    void showPendingPictures(Row* rows);
    // The three prizes of the manager's pool.
    void prizes(std::int64_t out[3]) const;
    std::string playerId() const;

    lumora::LMRBasicObject* background_ = nullptr;
    lumora::LMRBasicObject* clock_ = nullptr;
    lumora::LMRBasicObject* button_ = nullptr;
    lumora::LMRBasicObject* coinIcon_ = nullptr;
    lumora::LMRBasicObject* loader_ = nullptr;
    lumora::LMRBMFontLabel* connectionLostText_ = nullptr;
    lumora::LMRBMFontLabel* loadingText_ = nullptr;
    Row running_[3];
    Row winners_[3];
    Row own_;
    lumora::LMRBMFontLabel* timeLabel_ = nullptr;
    lumora::LMRBMFontLabel* nextRoundTimeLabel_ = nullptr;
    lumora::LMRBMFontLabel* nextPrizeAmountLabel_ = nullptr;
    lumora::LMRBMFontLabel* nextPrizeLabel_ = nullptr;
    engine::Array* runningList_ = nullptr;
    engine::Array* winnersList_ = nullptr;
    std::int64_t coinsBet_ = 0;
    std::int64_t coinsWon_ = 0;
    double nextRefresh_ = 0;
    double lastExchange_ = 0;
    int phase_ = 0;
    bool winnersShown_ = false;
    bool observersRegistered_ = false;
    bool clockShown_ = false;
    bool picturesArrived_ = false;
    float coverWidth_ = 0;  // half extents and centre, window pixels
    float coverHeight_ = 0;
    float coverX_ = 0;
    float coverY_ = 0;
    // The texts the per-frame labels show, so a label is set only when its text changes.
    std::string timeText_;
    std::string nextRoundText_;
};

}  // namespace oxb
