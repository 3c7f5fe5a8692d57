/*
 * Runs a spin of sixteen single-cell reels from the planned strips to the settled result.
 * ConstructDisplayReels first lets HandleBonusWinAnticipation pick the reel to draw out, then
 * fixes each strip and its starting height. Update moves the reels until all have stopped and then
 * announces the end of the spin, while DrawReels paints each cell as moving or settled. A reel
 * counts as held while its bonus animation is active, and that one state steers both the strip
 * lengths and the drawing. Update and DrawReels do nothing until LoadContent has succeeded.
 */
#include "game/machines/transformation/TransformationReelTweener.h"

#include <algorithm>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Log.h"
#include "game/machines/transformation/BonusAnimation.h"
#include "studio/slots/LineAnimation.h"
#include "studio/slots/SlotSymbol.h"

namespace oxb {

namespace {
constexpr const char* kTag = "TransformationReelTweener";
constexpr float kMixedWinSpeed = 0.35f;
constexpr int kForever = -1;
}  // namespace

TransformationReelTweener::TransformationReelTweener(const std::string& machineFolder)
    : CustomReelTweener(machineFolder) {
    minReelsToBuffer = 8;
    reelStripCountOffset = 2;
    minReelsToBufferForQuickStop = 6;
    tweenFactorVelocityMax = 15.0f;
    tweenFactorStart = 5.0f;
    tweenFactorInitialAcceleration = 0.0f;
    tweenFactorMaxAcceleration = 3.0f;
    tweenFactorMinAcceleration = 0.0f;
    tweenFactorAccelerationDelta = 0.5f;
    tweenFactorStopPeakDistance = 20.0f;
    anticipationLengthFactor = 0.8f;
    preAnimationPauseTime = 10;
    postAnimationPauseTime = 30;
}

// The references taken in SetBonusAnimation are given back here and not in UnloadContent, so the
// animations stay attached when the content is unloaded and loaded again.
TransformationReelTweener::~TransformationReelTweener() {
    for (BonusAnimation*& animation : bonusAnimations_) {
        if (animation != nullptr) {
            animation->release();
            animation = nullptr;
        }
    }
}

void TransformationReelTweener::SetBonusAnimation(int reel, BonusAnimation* animation) {
    if (reel < 0 || reel >= kReels) {
        return;
    }
    // The new animation is retained before the old one is released. If both are the same object,
    // the reverse order could drop its last reference and leave a dangling pointer. Passing null
    // just clears the slot.
    if (animation != nullptr) {
        animation->retain();
    }
    if (bonusAnimations_[reel] != nullptr) {
        bonusAnimations_[reel]->release();
    }
    bonusAnimations_[reel] = animation;
}

BonusAnimation* TransformationReelTweener::GetBonusAnimation(int reel) const {
    return reel >= 0 && reel < kReels ? bonusAnimations_[reel] : nullptr;
}

bool TransformationReelTweener::IsReelHeld(int reel) const {
    const BonusAnimation* animation = GetBonusAnimation(reel);
    return animation != nullptr && animation->IsActive();
}

engine::Point TransformationReelTweener::GetPositionOfSymbol(int reel) const {
    return reel >= 0 && reel < kReels ? cellCentres_[reel] : engine::Point{anchorX, anchorY};
}

void TransformationReelTweener::LoadContent() {
    CustomReelTweener::LoadContent();
    if (!IsLoaded()) {
        return;
    }
    const float w = cellWidth;
    const float h = cellHeight;
    for (int reel = 0; reel < kReels; ++reel) {
        // Reels are numbered down the columns and y grows upwards. Reel 6 has column 6 / 4 = 1 and
        // row 6 % 4 = 2, so its centre is one width right of the anchor icon and two heights below
        // it.
        const engine::Point centre{anchorIcon.x + static_cast<float>(reel / kRows) * w,
                                   anchorIcon.y - static_cast<float>(reel % kRows) * h};
        cellCentres_[reel] = centre;
        cellClips_[reel] = {{centre.x - w / 2.0f, centre.y - h / 2.0f}, {w, h}};
        reelPositions[reel] = centre;
        movingStrips[reel].clear();
    }
    // The win lines sit on exactly these cells.
    lineAnimation->LoadContent(anchorIcon, {w, h}, w, symbolFolderPath + "symbols", 120);
    anticipationReel_ = -1;
    ClearOwnWinAnimations();
    SetStartState();
}

void TransformationReelTweener::UnloadContent() {
    ClearOwnWinAnimations();
    CustomReelTweener::UnloadContent();
}

// ---- Building a spin ----

void TransformationReelTweener::HandleBonusWinAnticipation() {
    // Must run before the strip lengths are worked out, since they depend on the flag set at the
    // end.
    anticipationReel_ = -1;
    int held = 0;
    int landing = 0;
    int last = -1;
    for (int reel = 0; reel < kReels; ++reel) {
        if (IsReelHeld(reel)) {
            ++held;
        } else {
            last = reel;
        }
        // Counts the bonus symbols of the whole result grid, those in held cells included, which
        // is why landing is compared with held further down.
        landing += currentGrid[reel] == kBonusSymbol ? 1 : 0;
    }
    if (last < 0) {
        return;  // every reel is held: nothing left to anticipate
    }
    const bool lastIsBonus = currentGrid[last] == kBonusSymbol;
    // In both cases the reel is drawn out when it alone makes the difference. Below the needed
    // count, the other reels must show exactly needed - 1 bonus symbols: with needed = 5, a total
    // of 5 including this reel or 4 without it. Once enough are held, the other free reels must
    // add nothing: with 6 held, a total of 6, or 7 if this reel brings the seventh.
    const int needed = kestrane::SlotEngineConstants::minSymbolsForFreespin;
    // The last free reel decides: the landing that starts the bonus, or the respin that ends it or
    // adds the one more symbol.
    const bool anticipated =
        held < needed ? (landing == needed && lastIsBonus) || (landing == needed - 1 && !lastIsBonus)
                      : landing == held || (landing == held + 1 && lastIsBonus);
    engine::log(engine::LogPriority::Debug, kTag, "Possibleanticpationreel = %d, antipationstatus = %d", last,
                anticipated ? 1 : 0);
    isAnticipation[last] = anticipated;
}

void TransformationReelTweener::ConstructDisplayReels() {
    HandleBonusWinAnticipation();
    int previous = 0;
    for (int k = 0; k < kReels; ++k) {
        const int reel = kStopOrder[k];
        // Without holds or anticipation the lengths run 8, 10, 12 and so on to 38 for k = 15. If
        // the second reel is held it gets 8 + 1 = 9, and the third still gets 12.
        int length = minReelsToBuffer + k * reelStripCountOffset;
        if (IsReelHeld(reel)) {
            length = previous + 1;  // stops right after the reel before it
        } else if (isAnticipation[reel]) {
            // For k = 15 after a reel of 36 symbols this gives 38 + 36 * 0.8 = 66.8, cut to 66.
            length = static_cast<int>(static_cast<float>(length) +
                                      static_cast<float>(previous) * anticipationLengthFactor);
        }
        length = std::max(length, 1);
        previous = length;
        std::vector<int>& strip = movingStrips[reel];
        strip.clear();
        // Keeps the modulo below from dividing by zero when a strip is empty.
        const int stripSize = std::max(stripLength[reel], 1);
        // Entry 0 is the symbol at the stop index, the one that lands; the later entries pass
        // through the cell before it. The index wraps, so stop 30 on a strip of 32 reads 30, 31,
        // 0, 1.
        for (int j = 0; j < length; ++j) {
            strip.push_back(reelStrips[reel][(stopIndex[reel] + j) % stripSize]);
        }
        // A cell no position of its strip shows (a held cell on a strip without the bonus symbol)
        // still lands on its symbol.
        if (isOffStripColumn[reel]) {
            strip[0] = currentGrid[reel];
        }
        // Entry 0 starts length cells above its cell and entry j lies j cells below entry 0, so
        // the reel comes to rest after travelling length cells down.
        reelPositions[reel] = {cellCentres_[reel].x,
                               cellCentres_[reel].y + static_cast<float>(length) * cellHeight};
        movingStripLength[reel] = length + AddSymbolsFromThePreviousSpinAndSymbolsForPeak(reel);
    }
}

// ---- Motion ----

void TransformationReelTweener::Update() {
    if (!IsLoaded()) {
        return;
    }
    if (!isSpinning) {
        ReelStripSimulator::Update();  // the result display
        return;
    }
    for (int reel = 0; reel < kReels; ++reel) {
        if (!isStopped[reel]) {
            MoveReel(reel);
        }
    }
    // Checked after all reels have moved, so the spin ends in the same frame in which the last
    // reel stops.
    for (int reel = 0; reel < kReels; ++reel) {
        if (!isStopped[reel]) {
            return;
        }
    }
    // Cleared before the notification goes out, so code reacting to it finds the reels at rest.
    isSpinning = false;
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(kSpinCompleted);
    OnSpinStop();
}

void TransformationReelTweener::MoveReel(int reel) {
    float& y = reelPositions[reel].y;
    float& v = reelVelocity[reel];
    const float target = cellCentres_[reel].y;
    if (!isStopping[reel]) {
        UpdateTweenVelocityForReel(reel, false);
        y -= v;
        // The test looks one step ahead. A reel 30 above its cell with a speed of 15 would be 15
        // above it after the next step, which is within the 20 points, so it enters the stopping
        // phase at a speed of 1.5.
        if (y - v <= target + tweenFactorStopPeakDistance) {
            isStopping[reel] = true;
            v /= 10.0f;
            reelAcceleration[reel] = 0.0f;
        }
        return;
    }
    UpdateTweenVelocityForReel(reel, true);
    y -= v;
    // True while one more step would not take the reel below its cell. The reel is then put
    // exactly on the centre, whatever distance is left, so no rounding from the motion remains.
    if (y - v >= target) {
        y = target;
        v = 0.0f;
        isStopped[reel] = true;
        ThrowReelStoppedCallBack(reel);
    }
}

// Shortens the way still to go without a visible jump. Taking out entry j and lowering the reel by
// one cell leaves the entries after j where they were on screen, while those before it move one
// cell closer. The entry goes to the end of the strip, so the strip's size and movingStripLength
// still agree. Entry 0 is never moved, because the search starts at minReelsToBufferForQuickStop.
void TransformationReelTweener::PruneReelStripsForQuickStop() {
    const float h = cellHeight;
    const auto width = static_cast<float>(lumora::EngineUtils::GetInstance()->designWidth);
    for (int reel = 0; reel < kReels; ++reel) {
        if (isStopped[reel] || isStopping[reel]) {
            continue;
        }
        if (isAnticipation[reel]) {
            break;  // it and every reel after it by number keep their whole strips
        }
        std::vector<int>& strip = movingStrips[reel];
        float& y = reelPositions[reel].y;
        // Keeps some way to travel, more for higher reel numbers: reel 3 is lowered only while it
        // is more than four cells above its own centre.
        const float floor = cellCentres_[reel].y + static_cast<float>(reel + 1) * h;
        for (int j = minReelsToBufferForQuickStop;
             j < movingStripLength[reel] && j < static_cast<int>(strip.size()); ++j) {
            const float position = y - static_cast<float>(j) * h;
            const bool offScreen = position < 0.0f || position > width;
            const bool aboveLower = reel == 0 || y - h > reelPositions[reel - 1].y;
            if (offScreen && y > floor && aboveLower) {
                const int entry = strip[static_cast<std::size_t>(j)];
                strip.erase(strip.begin() + j);
                strip.push_back(entry);
                y -= h;
            }
        }
    }
}

// ---- Win animations ----

void TransformationReelTweener::ClearOwnWinAnimations() {
    std::fill(std::begin(ownWinAnimation_), std::end(ownWinAnimation_), false);
}

void TransformationReelTweener::SetStaticSymbolsToAnimate(int count) {
    ClearOwnWinAnimations();
    // The base class makes its choice first; the code below only adds to it, and only for a
    // current line won with one of the two mix symbols.
    ReelStripSimulator::SetStaticSymbolsToAnimate(count);
    if (currentLine < 0 || currentLine >= numWinLines) {
        return;
    }
    const int symbol = winLineSymbols[currentLine];
    if (GetSymbolForReel(0, symbol, 0) != nullptr || (symbol != kLowMixSymbol && symbol != kHighMixSymbol)) {
        return;  // the engine's display: the line symbol's animation, or none
    }
    // A mixed win without art of its own: every cell plays its own symbol's animation; a cell
    // whose symbol has no record or no animation plays none.
    std::string_view folder = symbolFolderPath;
    // Trailing slashes are dropped, so "a/b/" is passed on as "a/b". The view points into
    // symbolFolderPath, which must stay unchanged until the loop is done.
    while (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    for (int reel = 0; reel < kReels; ++reel) {
        const kestrane::SlotSymbol* own = GetSymbolForReel(reel, currentGrid[reel], 0);
        if (own == nullptr || own->WinAnimName().empty() || own->WinAnimName() == "null") {
            continue;
        }
        lumora::LMRTexture2D* texture = LoadWinAnimationSheet(folder, own->WinAnimName());
        reelAnimationObjects[reel]->PlayAnimationWithName(own->WinAnimName(), kMixedWinSpeed, kForever);
        reelAnimationObjects[reel]->SetTexture(texture);
        ownWinAnimation_[reel] = true;
        hasWinAnimation = true;
    }
}

// ---- Drawing ----

void TransformationReelTweener::DrawReels() {
    if (!IsLoaded()) {
        return;
    }
    for (int reel = 0; reel < kReels; ++reel) {
        lumora::GLUtils::EnableClippingInRect(cellClips_[reel]);
        // Counts the draws since the reel stopped; the cap keeps the counter from overflowing
        // while the display idles.
        if (isStopped[reel] && pauseCounter[reel] < (1 << 24)) {
            ++pauseCounter[reel];
        }
        // With a pause of 10 and a count from zero, a stopped reel is drawn by the spin path ten
        // more times and as settled from the eleventh draw on.
        if (isStopped[reel] && pauseCounter[reel] > preAnimationPauseTime) {
            reelPositions[reel].y = cellCentres_[reel].y;
            DrawSettledCell(reel);
        } else {
            DrawSpinAnimation(reel);
            HandleAnticipationAnimation(reel);
        }
        // Drawn after the symbol so that it covers it, and before clipping ends so that it stays
        // inside the cell.
        DrawBonusSymbolAnim(reel);
        lumora::GLUtils::DisableClipping();
    }
}

void TransformationReelTweener::DrawSettledCell(int reel) {
    const ReelCell& cell = cells[reel][0];
    if (ownWinAnimation_[reel] && cell.isAnimating && areLinesShown && isSettled && displayAnimations) {
        lumora::LMRBasicObject* animation = reelAnimationObjects[reel];
        animation->SetCenter(cellCentres_[reel].x, cellCentres_[reel].y);
        animation->Draw();
        return;
    }
    // The engine draws a settled row at the anchor's height; each cell here has a row of its own.
    const float anchor = anchorY;
    // Lent to the engine's drawing for this one call. It has to be put back, because
    // GetPositionOfSymbol, among others, reads anchorY as well.
    anchorY = cellCentres_[reel].y;
    DrawAfterHandlingSymbolAnimation(reel);
    anchorY = anchor;
}

void TransformationReelTweener::HandleAnticipationAnimation(int reel) {
    // Reel 0 has no reel before it: that one counts as stopped.
    const bool previousStopped = reel == 0 || isStopped[reel - 1];
    if (isStopped[reel] || !isAnticipation[reel] || !previousStopped) {
        return;
    }
    // This runs on every draw, so the reel is remembered to start the sound and rewind the side
    // animation just once. HandleBonusWinAnticipation resets it to -1 for each spin, which lets
    // the same reel sound again.
    if (reel != anticipationReel_) {
        anticipationReel_ = reel;
        engine::AudioEngine::instance().playEffect("anticipation.wav");
        if (sideAnticipation != nullptr) {
            sideAnticipation->SetFrame(0);
            sideAnticipation->SetAnimated(true);
        }
    }
    DrawAnticipationAnimation(reel);
}

void TransformationReelTweener::DrawAnticipationAnimation(int reel) {
    const engine::Point centre = GetPositionOfSymbol(reel);
    // The side animation plays through once and is no longer drawn from its last frame on, while
    // the top and bottom art stays for as long as the reel is anticipated.
    if (hasSideArt && sideAnticipation != nullptr &&
        sideAnticipation->GetFrame() < sideAnticipation->GetMaxFrames() - 1) {
        sideAnticipation->SetCenter(centre.x, centre.y);
        sideAnticipation->Draw();
    }
    if (hasTopBottomArt && topBottomAnticipation != nullptr) {
        topBottomAnticipation->SetCenter(centre.x, centre.y);
        topBottomAnticipation->Draw();
    }
}

void TransformationReelTweener::SetAnticipationSpeed(float speed) {
    for (lumora::LMRBasicObject* art : {sideAnticipation, topBottomAnticipation}) {
        if (art != nullptr) {
            art->SetAnimSpeed(speed);
        }
    }
}

void TransformationReelTweener::DrawBonusSymbolAnim(int reel) {
    BonusAnimation* animation = GetBonusAnimation(reel);
    if (animation != nullptr && animation->IsActive()) {
        animation->Draw();
    }
}

}  // namespace oxb
