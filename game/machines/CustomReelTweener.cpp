/*
 * Drives and draws the reels of a machine, with a border under them and separate wild art for two
 * of the reels. LoadContent takes a share in the border sheet, lets the base load the symbols and
 * then keeps pointers to the three wild pictures, which GetSymbolForReel hands out while drawing.
 * The border sheet is counted over all reel displays, so each one must give its share back exactly
 * once; ReleaseBorderShadow sees to that. The base calls the stepping and pruning methods during a
 * spin to shape how the reels slow down and stop.
 */
#include "game/machines/CustomReelTweener.h"

#include <cmath>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "game/state/GameUtils.h"
#include "studio/slots/SlotSymbol.h"

namespace oxb {

namespace {
// The tilt moves nothing in this game: the factors of the camera offset and of the drawing.
constexpr float kOrientationFactor = 0.0f;
constexpr float kDrawTiltFactor = 0.0f;
constexpr float kBorderLayer = 0.4f;
// The reel displays holding the border sheet now (GL thread only).
int borderSheetUsers = 0;
}  // namespace

CustomReelTweener::CustomReelTweener(const std::string& machineFolder) : ReelStripSimulator(machineFolder) {
    minReelsToBufferForQuickStop = 6;
    tweenFactorVelocityMax = 15.0f;
    tweenFactorStart = 5.0f;
    tweenFactorInitialAcceleration = 0.0f;
    tweenFactorMaxAcceleration = 3.0f;
    tweenFactorMinAcceleration = -2.0f;
    tweenFactorAccelerationDelta = 0.5f;
    // Negative: each reel runs 20 points and more past its rest before it turns back.
    tweenFactorStopPeakDistance = -20.0f;
    // Copies the starting acceleration to each reel, so it has to come after that factor is set
    // above.
    for (float& acceleration : reelAcceleration) {
        acceleration = tweenFactorInitialAcceleration;
    }
    spinSoundId = -1;
}

CustomReelTweener::~CustomReelTweener() {
    ReleaseBorderShadow();
}

std::string CustomReelTweener::SymbolArtFolder() const {
    return lumora::LMRFileSaverAdapter::GetFilePathInDocuments(kSharedSymbolFolder) + "/";
}

float CustomReelTweener::Clamp(float value, float low, float high) {
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

// Moves current a divisor-th of the way to target: from 0 towards 0.9 with divisor 3 it gives 0.3,
// then 0.5. Within 0.02 it lands on the target, since the steps alone would keep shrinking without
// reaching it. The divisor must not be 0.
float CustomReelTweener::FollowValue(float current, float target, float divisor) {
    if (std::fabs(target - current) < 0.02f) {
        return target;
    }
    return current + (target - current) / divisor;
}

void CustomReelTweener::SetOrientation(double x, double y, double z) {
    targetTilt_[0] = static_cast<float>(x);
    // Shifts the zero point: a y reading of -0.5 gives a target of 0.
    targetTilt_[1] = static_cast<float>(y + 0.5);
    targetTilt_[2] = static_cast<float>(z);
    for (int i = 0; i < 3; ++i) {
        smoothedTilt_[i] = FollowValue(smoothedTilt_[i], targetTilt_[i], 3.0f);
    }
}

engine::Point CustomReelTweener::GetOrientationValues() const {
    return {Clamp(smoothedTilt_[0] * kOrientationFactor, -10.0f, 10.0f),
            Clamp(smoothedTilt_[1] * kOrientationFactor, -10.0f, 10.0f)};
}

// Called on load, unload and destruction. The null pointer and the cleared borderLoaded_ make a
// repeated call do nothing, so one display cannot lower the shared count twice.
void CustomReelTweener::ReleaseBorderShadow() {
    if (borderShadow_ != nullptr) {
        borderShadow_->release();
        borderShadow_ = nullptr;
    }
    if (borderLoaded_) {
        // A bonus machine's reels share the sheet with the machine under them, whose border still
        // draws from its frames: the last one to let go unloads it.
        if (--borderSheetUsers == 0) {
            lumora::LMRTextureCache::UnloadTexture(kBorderSheet);
            lumora::LMRSpriteFrameCache::GetInstance()->RemoveSpriteAnimationByName(kBorderSheet, false);
        }
        borderLoaded_ = false;
    }
}

void CustomReelTweener::LoadContent() {
    for (float& tilt : smoothedTilt_) {
        tilt = 0.0f;
    }
    // Gives back the share of an earlier load first; otherwise loading twice would count this
    // display twice and the sheet would never be unloaded.
    ReleaseBorderShadow();
    if (borderSheetUsers++ == 0) {
        lumora::LMRTextureCache::LoadTexture(kBorderSheet, false, "png");
        lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(kBorderSheet, false);
    }
    borderLoaded_ = true;
    borderShadow_ = new lumora::LMRBasicObject();
    borderShadow_->LoadFrameWithName(kBorderFrame);
    if (const engine::String* texture = borderShadow_->GetTextureName()) {
        borderShadow_->SetTexture(lumora::LMRTextureCache::GetTextureWithName(texture->text()));
    }
    borderShadow_->SetObjectLayer(kBorderLayer);
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    borderShadow_->SetCenterX(static_cast<float>(settings->designWidth / 2));
    borderShadow_->SetCenterY(static_cast<float>(settings->designHeight / 2));

    ReelStripSimulator::LoadContent();
    // Looked up after the base load because the pictures come from the symbol dictionary. An entry
    // that is not a SlotSymbol gives null. The pointers are borrowed, not retained.
    const auto symbolOf = [this](const char* key) {
        return dynamic_cast<kestrane::SlotSymbol*>(symbolDictionary->objectForKey(key));
    };
    fireWild_ = symbolOf("9f");
    iceWild_ = symbolOf("9i");
    plainWild_ = symbolOf("10");
}

void CustomReelTweener::UnloadContent() {
    // Dropped before the base unloads, so that no pointer outlives the dictionary's symbols.
    fireWild_ = iceWild_ = plainWild_ = nullptr;
    ReelStripSimulator::UnloadContent();
    ReleaseBorderShadow();
}

void CustomReelTweener::SetPayTableData() {
    ReelStripSimulator::SetPayTableData();
    spinSoundId = -1;
}

void CustomReelTweener::OnSpinStop() {
    engine::AudioEngine::instance().stopEffect(spinSoundId);
}

// The camera is a setting shared with everything else that draws, so its offset is saved, replaced
// for the border and the reels, and put back at the end.
void CustomReelTweener::Draw() {
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const float cameraX = settings->getCameraX();
    const float cameraY = settings->getCameraY();
    settings->setCameraX(Clamp(smoothedTilt_[0] * kDrawTiltFactor, -5.0f, 5.0f));
    settings->setCameraY(Clamp(smoothedTilt_[1] * kDrawTiltFactor, -5.0f, 5.0f));
    if (borderShadow_ != nullptr && IsLoaded()) {
        borderShadow_->Draw();
    }
    DrawReels();
    settings->setCameraX(cameraX);
    settings->setCameraY(cameraY);
}

void CustomReelTweener::UpdateTweenVelocityForReel(int reel, bool stopping) {
    // Quick stop shortens the strips, never speeds them up.
    StepTweenVelocity(reel, stopping, 1.0f);
}

// Shortens the way each moving reel still has to go by taking entries out of its strip and
// lowering the reel one cell for each. With cells of 100 and y at 2000, entry 6 lies at 1400;
// taking it out drops y to 1900, and the old entry 7, now number 6, still lies at 1300. Entries
// before it come down one cell. The entry goes to the end of the strip, so the length stays the
// same.
void CustomReelTweener::PruneReelStripsForQuickStop() {
    const int cols = Columns();
    const float height = cellHeight;
    const auto width = static_cast<float>(lumora::EngineUtils::GetInstance()->designWidth);
    for (int reel = 0; reel < cols; ++reel) {
        if (isStopped[reel] || isStopping[reel]) {
            continue;
        }
        if (isAnticipation[reel]) {
            break;  // it and every reel right of it keep their whole strips
        }
        std::vector<int>& strip = movingStrips[reel];
        float& y = reelPositions[reel].y;
        // Tested before the move: reel 2 must be more than three cells above anchorY, so after
        // dropping one cell it is still more than two above. The first
        // minReelsToBufferForQuickStop entries are not taken out.
        const float floor = anchorY + static_cast<float>(reel + 1) * height;
        for (int j = minReelsToBufferForQuickStop;
             j < movingStripLength[reel] && j < static_cast<int>(strip.size()); ++j) {
            const float position = y - static_cast<float>(j) * height;
            const bool offScreen = position > width || position < 0.0f;
            // Never at or below the reel to the left, so the reels still stop left to right.
            const bool aboveLeft = reel == 0 || y - height > reelPositions[reel - 1].y;
            if (offScreen && y > floor && aboveLeft) {
                const int entry = strip[static_cast<std::size_t>(j)];
                strip.erase(strip.begin() + j);
                strip.push_back(entry);
                y -= height;
            }
        }
    }
}

// Must agree with GetSymbolForReel and with the keys LoadContent looks up: a wild is "9f" on reel
// index 1, "9i" on index 3 and "10" elsewhere. The repeat count plays no part for wilds.
std::string CustomReelTweener::GetSymbolKeyForReel(int reel, int symbol, int repeat) const {
    if (symbol == kestrane::SlotEngineConstants::symWild) {
        if (reel == 1) {
            return std::to_string(symbol) + "f";
        }
        if (reel == 3) {
            return std::to_string(symbol) + "i";
        }
        return "10";
    }
    return ReelStripSimulator::GetSymbolKeyForReel(reel, symbol, repeat);
}

// Answers wilds from the pointers kept at load, without building a key string and searching the
// dictionary.
kestrane::SlotSymbol* CustomReelTweener::GetSymbolForReel(int reel, int symbol, int repeat) const {
    if (symbol == kestrane::SlotEngineConstants::symWild) {
        return reel == 1 ? fireWild_ : reel == 3 ? iceWild_ : plainWild_;
    }
    return ReelStripSimulator::GetSymbolForReel(reel, symbol, repeat);
}

void CustomReelTweener::HandleBonusWinAnticipation() {
    const int reelsNeeded = kestrane::SlotEngineConstants::minSymbolsForFreespin;
    MarkAnticipationAfter(GameUtils::_symFireBonus, reelsNeeded);
    MarkAnticipationAfter(GameUtils::_symIceBonus, reelsNeeded);
}

void CustomReelTweener::PlayBonusSymbolAnimation(int symbol) {
    const int cols = Columns();
    const int cells = cols * Rows();
    // The grid is stored row by row: with 5 columns, k = 13 is reel 3, row 2.
    for (int k = 0; k < cells; ++k) {
        if (currentGrid[k] == symbol) {
            SetTargetSymbol(kestrane::SlotSentinels::kAnimatingCell, k % cols, k / cols, 1.0f, 0.01f);
        }
    }
}

void CustomReelTweener::PlayFireBonusSymbolAnimation() {
    PlayBonusSymbolAnimation(GameUtils::_symFireBonus);
}

void CustomReelTweener::PlayIceBonusSymbolAnimation() {
    PlayBonusSymbolAnimation(GameUtils::_symIceBonus);
}

}  // namespace oxb
