/*
 * Keeps the birds of a spin in an array that holds them from launch to reset: FlyBirdTo adds one,
 * Update and Draw walk them in launch order, and ResetBirdAnimations drops them all at once.
 */
#include "game/machines/WildFireBirdsController.h"

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "game/machines/RandomWildBird.h"
#include "game/state/User.h"
#include "studio/slots/SlotEngineConstants.h"

namespace oxb {

WildFireBirdsController::WildFireBirdsController() : birds(new engine::Array()) {
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(
        lumora::LMRFileSaverAdapter::GetFilePathInDocuments(RandomWildBird::kSheet), true);
}

WildFireBirdsController::~WildFireBirdsController() {
    birds->removeAllObjects();
    birds->release();
}

RandomWildBird* WildFireBirdsController::GetBird(std::size_t index) const {
    return index < birds->count() ? static_cast<RandomWildBird*>(birds->objectAt(index)) : nullptr;
}

void WildFireBirdsController::FlyBirdTo(engine::Point point) {
    auto* bird = new RandomWildBird(point);
    birds->addObject(bird);
    // The array holds its own reference, so the one from new is given up here; emptying the array
    // then lets the bird go.
    bird->release();
    if (User* user = User::GetInstance()) {
        user->SetAchievementUnlock("ach_028");
    }
}

void WildFireBirdsController::Update() {
    for (engine::Object* bird : *birds) {
        static_cast<RandomWildBird*>(bird)->Update();
    }
}

void WildFireBirdsController::Draw() {
    for (engine::Object* bird : *birds) {
        static_cast<RandomWildBird*>(bird)->Draw();
    }
}

void WildFireBirdsController::ResetBirdAnimations() {
    birds->removeAllObjects();
}

bool WildFireBirdsController::IsLastBirdAnimationComplete() const {
    return birds->count() == 0 ||
           static_cast<const RandomWildBird*>(birds->lastObject())->IsAnimationCompleted();
}

bool WildFireBirdsController::AllBirdsLaunched(int markedColumns) const {
    (void)markedColumns;
    // Counts the cells of all columns but two, so a grid of 5 columns and 3 rows gives 3 x 3 = 9;
    // with 8 or 10 birds the answer is false.
    const int limit = (kestrane::SlotEngineConstants::numCols - 2) * kestrane::SlotEngineConstants::numRows;
    return static_cast<int>(birds->count()) == limit;
}

}  // namespace oxb
