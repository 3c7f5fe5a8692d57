/*
 * Drives the picture over an expanded wild column as a small state machine of sprite animations
 * and sounds. The constructor loads the sheets and readies the start animation, but Update and
 * Draw do nothing until StartAnimation gives a place. Update then watches for the main object's
 * last frame to pass from intro to loop, and ChangeType adds a second passage that Update ends the
 * same way. PlayOn reports whether the art was found, and mainHasArt_ carries that answer to
 * MainAtLastFrame, so absent art ends its step at once. ResetAnimation goes back to the state
 * before StartAnimation.
 */
#include "game/machines/GHExpandingWildsAnimation.h"

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"

namespace oxb {

namespace {

constexpr const char* kFireGrowSound = "fire_wild_grow.wav";
constexpr const char* kIceGrowSound = "ice_wild_grow.wav";
constexpr const char* kFireLoopSound = "wild_fire_loop_n_ice_to_fire_loop.wav";
constexpr int kPlayOnce = 0;
constexpr int kLoopForever = -1;

std::string documentsPath(const char* sheet) {
    return lumora::LMRFileSaverAdapter::GetFilePathInDocuments(sheet);
}

int machineType() {
    return static_cast<int>(GameUtils::GetInstance()->getCurrentMachineType());
}

}  // namespace

// The full documents path is the texture's key: PlayOn builds the same path to look the texture
// up, and the destructor unloads by it, so the three must agree.
void GHExpandingWildsAnimation::LoadSheet(const char* sheet) {
    const std::string path = documentsPath(sheet);
    // Sheets of downloaded art come in one size only: no half-size copy.
    lumora::LMRTextureCache::LoadTexture(path, true, "png");
    loadedSheets_.push_back(path);
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(path, true);
}

bool GHExpandingWildsAnimation::PlayOn(lumora::LMRBasicObject* object, const std::string& animation,
                                       const char* sheet, int repeatCount) {
    lumora::LMRSpriteFrameCache* frames = lumora::LMRSpriteFrameCache::GetInstance();
    // Hiding the object keeps it from going on with the frames of its previous animation.
    if (frames->SpriteAnimationByName(animation) == nullptr) {
        object->SetVisible(false);
        return false;
    }
    object->PlayAnimationWithName(animation, kSpeed, repeatCount);
    object->SetTexture(lumora::LMRTextureCache::GetTextureWithName(documentsPath(sheet)));
    object->SetVisible(true);
    return true;
}

GHExpandingWildsAnimation::GHExpandingWildsAnimation(ExpandingWildType wildType)
    : mainObject(new lumora::LMRBasicObject()), type(wildType) {
    if (type == ExpandingWildFire) {
        // The sheet has to be loaded before PlayOn, which looks animations up by name in the frame
        // cache.
        LoadSheet(kFireStartSheet);
        mainHasArt_ = PlayOn(mainObject, "Fire_Start", kFireStartSheet, kPlayOnce);
        birdObject = new lumora::LMRBasicObject();
        explosionObject = new lumora::LMRBasicObject();
        PlayOn(birdObject, "Fire_Bird", kFireStartSheet, kPlayOnce);
        PlayOn(explosionObject, "Fire_Explosion", kFireStartSheet, kPlayOnce);
        mainObject->SetScalingFactor(kScale);
        birdObject->SetScalingFactor(kScale);
        explosionObject->SetScalingFactor(kScale);
        LoadSheet(kFireLoopSheet);
        // Only ChangeType plays from this sheet. The machine type is read here, at construction,
        // so a picture built under type 0 or 1 does not load it.
        if (machineType() > 1) {
            LoadSheet(kFireIceSheet);
        }
        return;
    }
    // Under machine type 0 no ice sheet is loaded and mainHasArt_ keeps its initial false.
    if (machineType() > 0) {
        LoadSheet(kIceSheet);
        mainHasArt_ = PlayOn(mainObject, "Ice_Start", kIceSheet, kPlayOnce);
        mainObject->SetScalingFactor(kScale);
    }
    // A bear without its art stays hidden rather than drawing an empty frame.
    mainObject->SetVisible(mainHasArt_);
    if (machineType() > 1) {
        LoadSheet(kIceFireStartSheet);
        LoadSheet(kIceFireLoopSheet);
    }
}

GHExpandingWildsAnimation::~GHExpandingWildsAnimation() {
    // Bird and explosion exist only for fire. For ice both pointers stay null, so code that
    // touches them must check the type first.
    if (type == ExpandingWildFire) {
        explosionObject->release();
        birdObject->release();
    }
    StopLoopSound();
    mainObject->release();
    // PlayOn handed these textures to the objects, so the objects are released before the sheet
    // references are given back.
    for (const std::string& sheet : loadedSheets_) {
        lumora::LMRTextureCache::UnloadTexture(sheet);
    }
}

void GHExpandingWildsAnimation::StopLoopSound() {
    // An id of 0 means no loop is playing. Clearing it after the stop makes a second call
    // harmless.
    if (loopSoundId != 0) {
        engine::AudioEngine::instance().stopEffect(static_cast<int>(loopSoundId));
        loopSoundId = 0;
    }
}

bool GHExpandingWildsAnimation::MainAtLastFrame() const {
    // Frames count from 0, so an animation of 12 frames is at its end from frame 11 on.
    return !mainHasArt_ || mainObject->GetFrame() >= mainObject->GetMaxFrames() - 1;
}

void GHExpandingWildsAnimation::StartAnimation(engine::Point point) {
    mainObject->SetCenter(point.x, point.y + 3.0f);
    if (type == ExpandingWildFire) {
        // Bird and explosion sit two main-object widths from the column's point: with a width of
        // 40 and a y of 200, both are centred at y 120.
        const float lift = 2.0f * mainObject->GetWidth();
        explosionObject->SetCenter(point.x, point.y - lift);
        birdObject->SetCenter(point.x, point.y - lift);
        engine::AudioEngine::instance().playEffect(kFireGrowSound, false);
        User::GetInstance()->SetAchievementUnlock("ach_023");
    } else {
        engine::AudioEngine::instance().playEffect(kIceGrowSound, false);
        User::GetInstance()->SetAchievementUnlock("ach_024");
    }
    isInitiated = true;
    startPoint = point;
}

bool GHExpandingWildsAnimation::IsAnimationComplete() const {
    // ChangeType makes a finished picture unfinished again: complete after the intro, not complete
    // while the change plays, complete once it ends.
    return (isIntroEnded && !isChanged) || (isChangeEnded && isChanged);
}

void GHExpandingWildsAnimation::Update() {
    if (!isInitiated) {
        return;
    }
    if (!isIntroEnded && MainAtLastFrame()) {
        isIntroEnded = true;
        if (type == ExpandingWildFire) {
            mainHasArt_ = PlayOn(mainObject, "Fire_Loop", kFireLoopSheet, kLoopForever);
            loopSoundId =
                static_cast<std::uint32_t>(engine::AudioEngine::instance().playEffect(kFireLoopSound, true));
        } else {
            mainHasArt_ = PlayOn(mainObject, "Ice_Loop", kIceSheet, 1);
        }
    }
    // ChangeType needs an ended intro, so this step cannot run in the same call as the one above.
    // A changed fire starts no further animation here; only the flag is set.
    if (isChanged && !isChangeEnded && MainAtLastFrame()) {
        isChangeEnded = true;
        if (type == ExpandingWildIce) {
            mainHasArt_ = PlayOn(mainObject, "Ice_Fire_Loop", kIceFireLoopSheet, kLoopForever);
        }
    }
}

void GHExpandingWildsAnimation::Draw() {
    if (!isInitiated) {
        return;
    }
    mainObject->Draw();
    if (type == ExpandingWildFire) {
        explosionObject->Draw();
        birdObject->Draw();
    }
}

void GHExpandingWildsAnimation::ResetAnimation() {
    StopLoopSound();
    isIntroEnded = false;
    isInitiated = false;
    isChangeEnded = false;
    isChanged = false;
    if (type == ExpandingWildFire) {
        mainHasArt_ = PlayOn(mainObject, "Fire_Start", kFireStartSheet, kPlayOnce);
        PlayOn(birdObject, "Fire_Bird", kFireStartSheet, kPlayOnce);
        PlayOn(explosionObject, "Fire_Explosion", kFireStartSheet, kPlayOnce);
    } else {
        mainHasArt_ = PlayOn(mainObject, "Ice_Start", kIceSheet, kPlayOnce);
    }
}

// A call during the intro is ignored. The type field keeps its first value after the change, so
// later branches still go by the kind the picture was built as.
void GHExpandingWildsAnimation::ChangeType() {
    if (!isIntroEnded) {
        return;
    }
    if (type == ExpandingWildFire) {
        mainHasArt_ = PlayOn(mainObject, "Fire_Ice", kFireIceSheet, kPlayOnce);
        // The change is centred on the point itself, without the 3 units StartAnimation adds to y:
        // a start at y 200 shows at 203, then at 200.
        mainObject->SetCenter(startPoint.x, startPoint.y);
        StopLoopSound();
        engine::AudioEngine::instance().playEffect(kIceGrowSound, false);
    } else {
        mainHasArt_ = PlayOn(mainObject, "Ice_Fire_Start", kIceFireStartSheet, kPlayOnce);
        mainObject->SetCenter(startPoint.x, startPoint.y);
        loopSoundId =
            static_cast<std::uint32_t>(engine::AudioEngine::instance().playEffect(kFireLoopSound, true));
    }
    isChanged = true;
}

}  // namespace oxb
