/*
 * Runs a pick game on a shuffled board and hands its prize to a JackpotWinPopUp. LoadContent
 * shuffles the kinds and lays out blocks and markers; a touch opens one block through Open, which
 * counts crosses and diamonds and starts endCountdown_ when either count reaches its limit. From
 * then on Update drives the rest: it lowers the countdown, calls RevealBoard part of the way down
 * and Award at zero. A block's index is its place in the layout, and the same index reads kinds_
 * and revealed_.
 */
#include "game/competition/JackpotMiniGame.h"

#include <string>
#include <utility>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Random.h"
#include "game/competition/JackpotWinPopUp.h"
#include "game/competition/ProgressiveJackpot.h"
#include "game/competition/RuvirozuvJackpotManager.h"
#include "game/state/GameUtils.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/ProgressiveJackpotVO.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "JackpotMiniGame";
constexpr const char* kBlockAnimation = "JackpotMiniGame_00/MatchBlock";
constexpr const char* kPickSound = "emerald_pick_and_brake_sound.wav";

int draw() {
    return engine::Random::rand().next();
}

lumora::LMRBasicObject* objectAt(const engine::Array* array, int index) {
    return array != nullptr && index >= 0 && static_cast<std::size_t>(index) < array->count()
               ? static_cast<lumora::LMRBasicObject*>(array->objectAt(static_cast<std::size_t>(index)))
               : nullptr;
}
}  // namespace

JackpotMiniGame::JackpotMiniGame(std::uint64_t jackpotAmount, int tierIndex)
    : jackpotAmount_(jackpotAmount), tierIndex_(tierIndex) {
    // Only the mix is fixed here; the order comes from the shuffle in LoadContent.
    for (int i = 0; i < kBlocks; ++i) {
        kinds_[i] = i < 10 ? kCross : kDiamond;
    }
}

JackpotMiniGame::~JackpotMiniGame() {
    if (blocks_ != nullptr) {
        blocks_->release();
    }
    if (markers_ != nullptr) {
        markers_->release();
    }
}

lumora::LMRBasicObject* JackpotMiniGame::GetBlock(int block) const {
    return objectAt(blocks_, block);
}
lumora::LMRBasicObject* JackpotMiniGame::GetMarker(int marker) const {
    return objectAt(markers_, marker);
}

void JackpotMiniGame::LoadContent() {
    endCountdown_ = 0;
    SetDimBackground(false);
    diamondsFound_ = 0;
    crossesFound_ = 0;
    // Both arrays must exist before LayoutScreen, because CreateCustomObject adds the blocks and
    // markers to them.
    engine::assignRetained(blocks_, engine::Array::create());
    engine::assignRetained(markers_, engine::Array::create());
    // Each place swaps with itself or a later one, so the mix of kinds is kept. At i = 12 a draw
    // of 7 gives 12 + 7 % 3 = 13; at i = 14 the only choice is 14 itself.
    for (int i = 0; i < kBlocks; ++i) {
        const int j = i + draw() % (kBlocks - i);
        std::swap(kinds_[i], kinds_[j]);
    }
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    StartTweenIn();
    RevealScreen();
}

lumora::LMRBasicObject* JackpotMiniGame::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                            int y, int, int) {
    const std::string& kind = type->text();
    if (kind == "bg") {
        background_ = CreateBasicObject(name, x, y, false);
        return background_;
    }
    if (kind == "obj") {
        lumora::LMRBasicObject* block = lumora::LMRBasicObject::CreateCentred(kBlockAnimation, x, y, true);
        // Frame 0 is the closed block, and HandleTouchEndAtX takes it as the sign that the block
        // can still be picked. Frame 1 shows a cross and frame 2 a diamond.
        block->SetFrame(0);
        blocks_->addObject(block);
        addDisplayChild(block);
        return block;
    }
    if (kind == "mult") {
        lumora::LMRBasicObject* marker = CreateBasicObject(name, x, y, false);
        marker->SetVisible(false);
        markers_->addObject(marker);
        return marker;
    }
    return nullptr;
}

void JackpotMiniGame::HandleTouchEndAtX(int x, int y) {
    // Tested before the base class sees the touch, so during the ending the popup's own buttons
    // get nothing from here either.
    if (endCountdown_ != 0) {
        return;
    }
    PopUp::HandleTouchEndAtX(x, y);
    // No pick before the board has grown in or once it closes.
    if (IsTweening()) {
        return;
    }
    // The first closed block under the point is opened and the search ends, so one touch never
    // opens two blocks even where they overlap.
    for (int i = 0; i < kBlocks; ++i) {
        lumora::LMRBasicObject* block = GetBlock(i);
        if (block != nullptr && block->GetFrame() == 0 && block->ContainsPoint(x, y)) {
            Open(i);
            return;
        }
    }
}

void JackpotMiniGame::Open(int index) {
    engine::AudioEngine::instance().playEffect(kPickSound, false);
    revealed_[index] = 1;
    lumora::LMRBasicObject* block = GetBlock(index);
    if (kinds_[index] == kCross) {
        block->SetFrame(1);
        if (++crossesFound_ == 3) {
            endCountdown_ = kEndFrames;
        }
        return;
    }
    block->SetFrame(2);
    // The count before this find is the marker's index, so the first diamond shows marker 0 and
    // the fifth marker 4. A layout with fewer markers yields null here and the find still counts.
    if (lumora::LMRBasicObject* marker = GetMarker(diamondsFound_)) {
        marker->SetVisible(true);
    }
    if (++diamondsFound_ == 5) {
        endCountdown_ = kEndFrames;
    }
}

// The countdown starts at 120, so the board is revealed on the 25th update after the last pick
// (120 - 25 = 95) and the prize is awarded on the 120th. At 0 the early return takes over, which
// keeps Award from running again.
void JackpotMiniGame::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    if (endCountdown_ < 1) {
        return;
    }
    --endCountdown_;
    if (endCountdown_ == kRevealFrame) {
        RevealBoard();
    } else if (endCountdown_ == 0) {
        Award();
    }
}

// Changes only what the unopened blocks show. diamondsFound_ is already final and is not touched,
// so the prize does not depend on this step. At most three of the ten crosses have been opened by
// now, which leaves at least seven in the list.
void JackpotMiniGame::RevealBoard() {
    std::vector<int> hidden;
    for (int i = 0; i < kBlocks; ++i) {
        if (revealed_[i] == 0 && kinds_[i] == kCross) {
            hidden.push_back(i);
        }
    }
    // Two of the crosses never opened show as diamonds.
    if (hidden.size() >= 2) {
        const int count = static_cast<int>(hidden.size());
        const int first = draw() % count;
        // Drawing from one fewer and stepping over the first pick gives two different entries
        // without a retry. With 7 hidden and first = 3, a draw of 2 stays 2, while 3 becomes 4.
        int second = draw() % (count - 1);
        if (second >= first) {
            ++second;
        }
        // 0 is neither kCross nor kDiamond; the loop below gives frame 2 to whatever is not a
        // cross. GetKind returns 0 for these two blocks from now on.
        kinds_[hidden[static_cast<std::size_t>(first)]] = 0;
        kinds_[hidden[static_cast<std::size_t>(second)]] = 0;
    }
    for (int i = 0; i < kBlocks; ++i) {
        if (revealed_[i] == 0) {
            if (lumora::LMRBasicObject* block = GetBlock(i)) {
                block->SetFrame(kinds_[i] == kCross ? 1 : 2);
            }
        }
    }
}

// A tier index outside the rows, no diamonds, or a percent of 0 or less gives 0. Multiplying
// before dividing keeps the precision and drops only the final fraction: 1050 at 15 percent is
// 15750 / 100 = 157.
std::uint64_t JackpotMiniGame::PrizeFor(int diamonds) const {
    engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::ProgressiveJackpotVO>(
        kestrane::ProgressiveJackpotVO::kSheetName);
    const auto* row = tierIndex_ >= 0 && static_cast<std::size_t>(tierIndex_) < rows->count()
                          ? static_cast<const kestrane::ProgressiveJackpotVO*>(
                                rows->objectAt(static_cast<std::size_t>(tierIndex_)))
                          : nullptr;
    if (row == nullptr || diamonds < 1) {
        return 0;
    }
    const int percents[] = {row->jackpot1x, row->jackpot2x, row->jackpot3x, row->jackpot4x, row->jackpot5x};
    const int percent = percents[diamonds > 5 ? 4 : diamonds - 1];
    return percent > 0 ? jackpotAmount_ * static_cast<std::uint64_t>(percent) / 100 : 0;
}

// The notification is posted and the win popup queued even for a prize of 0; only SetWinner
// depends on there being one.
void JackpotMiniGame::Award() {
    const std::uint64_t prize = PrizeFor(diamondsFound_);
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        ProgressiveJackpot::kWinnerSetNotification);
    if (prize != 0) {
        engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::ProgressiveJackpotVO>(
            kestrane::ProgressiveJackpotVO::kSheetName);
        // The index needs no check here, since PrizeFor returns a nonzero prize only for a tier
        // index within the rows.
        const auto* row = static_cast<const kestrane::ProgressiveJackpotVO*>(
            rows->objectAt(static_cast<std::size_t>(tierIndex_)));
        RuvirozuvJackpotManager::GetInstance()->SetWinner(std::to_string(prize), row->id);
    }
    GameUtils* state = GameUtils::GetInstance();
    auto* popup = new JackpotWinPopUp(prize);
    state->getPopupQueue()->addObject(popup);
    // Gives up the reference from new; the queue's own reference keeps the popup alive.
    popup->release();
    state->setJackpotHit(false);
    ClosePopUp();
}

void JackpotMiniGame::Draw() {
    PopUp::Draw();
}

void JackpotMiniGame::HandleBackButton() {}

}  // namespace oxb
