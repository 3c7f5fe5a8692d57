/*
 * Plays a bird that flies to a point, bursts there and leaves a wild symbol in its place. The
 * constructor prepares both sprites and starts the flight; each Update then advances one frame
 * through flight, burst and the wait for the wild, with stepCounter holding the phase. Draw shows
 * the wild once completed is set. StartFlight and BurstAt work on whatever sprite they are given,
 * and moving it in between is the caller's task.
 */
#include "game/machines/RandomWildBird.h"

#include <cmath>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/audio/AudioEngine.h"

namespace oxb {

namespace {
constexpr float kSpeed = 0.5f;
constexpr int kPlayOnce = 0;
constexpr int kLoopForever = -1;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr const char* kFlySound = "bird_burn_n_randomwild_bird_fly.wav";
constexpr const char* kCrashSound = "bird_symbol_hit_n_randomwild_bird_crash.wav";

// The sheet's texture as the machine loaded it; looked up, never loaded here.
lumora::LMRTexture2D* sheetTexture() {
    return lumora::LMRTextureCache::GetTextureWithName(
        lumora::LMRFileSaverAdapter::GetFilePathInDocuments(RandomWildBird::kSheet));
}
}  // namespace

void RandomWildBird::StartFlight(lumora::LMRBasicObject* sprite, engine::Point start, engine::Point target,
                                 bool mirrored) {
    sprite->PlayAnimationWithName(std::string("Bird"), kSpeed, kLoopForever);
    sprite->SetTexture(sheetTexture());
    sprite->SetCenter(start.x, start.y);
    sprite->SetFlipHorizontal(mirrored);
    // The angle of the line from the target back to the start, so a flight straight toward smaller
    // x gets 0 degrees and one straight toward larger x gets 180.
    sprite->SetRotation(
        static_cast<float>(std::atan2(start.y - target.y, start.x - target.x) * kDegreesPerRadian));
    engine::AudioEngine::instance().playEffect(kFlySound, false);
}

void RandomWildBird::BurstAt(lumora::LMRBasicObject* sprite, engine::Point target) {
    sprite->PlayAnimationWithName(std::string("Explosion"), kSpeed, kPlayOnce);
    sprite->SetTexture(sheetTexture());
    sprite->SetCenter(target.x, target.y);
    // The flight left its mirroring and rotation on this same sprite, and the explosion would be
    // drawn with them.
    sprite->SetFlipHorizontal(false);
    sprite->SetRotation(0.0f);
    engine::AudioEngine::instance().playEffect(kCrashSound, false);
}

RandomWildBird::RandomWildBird(engine::Point point)
    : bird(new lumora::LMRBasicObject()), wild(new lumora::LMRBasicObject()), target(point) {
    lumora::LMRTexture2D* texture = sheetTexture();
    wild->PlayAnimationWithName(std::string("Wild"), kSpeed, kLoopForever);
    wild->SetTexture(texture);
    wild->SetCenter(target.x, target.y);
    // The wild starts at the middle of its animation, at frame 10 of 20 for example.
    wild->SetFrame(wild->GetMaxFrames() / 2);

    StartFlight(bird, {kStartX, kStartY}, target, true);
    // Equal steps that add up to the whole distance over kFlightFrames updates.
    stepX = (target.x - kStartX) / static_cast<float>(kFlightFrames);
    stepY = (target.y - kStartY) / static_cast<float>(kFlightFrames);
}

RandomWildBird::~RandomWildBird() {
    bird->release();
    wild->release();
}

void RandomWildBird::Update() {
    if (stepCounter < kFlightFrames) {
        ++stepCounter;
        bird->MovePosition(stepX, stepY);
        return;
    }
    if (stepCounter == kFlightFrames) {
        // Moving the counter past the flight length makes the burst and its sound happen once;
        // later calls go on to the check below. BurstAt also sets the exact target, which removes
        // any rounding left from the steps.
        stepCounter = kFlightFrames + 1;
        BurstAt(bird, target);
        return;
    }
    // The sprite now runs the explosion, so these are its frames: with 12 of them the wild appears
    // from frame 6, while the burst still covers the change.
    if (!completed && bird->GetFrame() >= bird->GetMaxFrames() / 2) {
        completed = true;
    }
}

void RandomWildBird::Draw() {
    bird->Draw();
    // Drawn after the bird, so the wild lies over the rest of the explosion.
    if (completed) {
        wild->Draw();
    }
}

}  // namespace oxb
