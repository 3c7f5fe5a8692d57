/*
 * Moves one prize bird through flight, burst and rest, driven by a step counter that Update
 * advances once a call. The constructor picks a random start beyond the left or right edge and
 * works out a whole-number step towards the target. Only after the burst animation has ended does
 * the bird settle and accept a touch. BirdTouched and Reveal both set the same flag, which makes
 * Draw add the prize label, so whichever comes first decides how the bird looks.
 */
#include "game/machines/popups/Bird.h"

#include <cstdio>
#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "game/machines/RandomWildBird.h"
#include "studio/slots/SlotMachineUtils.h"

namespace oxb {

namespace {
constexpr float kSpeed = 0.5f;
constexpr int kPlayOnce = 0;
constexpr const char* kFont = "BatmanForeverAlternate_22";
constexpr float kLabelScale = 0.45f;

// The machine that opens the pick keeps these sheets loaded; looked up here, never loaded.
lumora::LMRTexture2D* textureOf(const char* sheet) {
    return lumora::LMRTextureCache::GetTextureWithName(
        lumora::LMRFileSaverAdapter::GetFilePathInDocuments(sheet));
}

int cosmetic() {
    // Clearing the top bit keeps the int non-negative, so the remainders taken from it are never
    // negative.
    return static_cast<int>(kestrane::SlotMachineUtils::GetInstance()->CosmeticRandom() & 0x7fffffffu);
}
}  // namespace

Bird::Bird(int prize, int x, int y)
    : sprite(new lumora::LMRBasicObject()), value(prize), targetX(x), targetY(y) {
    // The start point decides nothing, so it comes from the cosmetic stream.
    int startX = cosmetic() % 20;
    const bool fromLeft = cosmetic() % 2 == 1;
    // Gives -120 to -101 on the left and 580 to 599 on the right.
    startX += fromLeft ? -120 : 580;
    const int startY = 20 + cosmetic() % 280;
    RandomWildBird::StartFlight(sprite, {static_cast<float>(startX), static_cast<float>(startY)},
                                {static_cast<float>(x), static_cast<float>(y)}, !fromLeft);
    // Integer division drops the remainder: from -110 to 240 the step is 350 / 60 = 5, so 60 steps
    // cover 300 and stop 50 short. The burst is therefore given the exact target, not the place
    // the flight reached.
    stepX = (x - startX) / kFlightFrames;
    stepY = (y - startY) / kFlightFrames;
    label = new lumora::LMRBMFontLabel(kFont, sprite->GetWidth(), 1);
    label->SetScalingFactor(kLabelScale);
    label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    char text[32];
    std::snprintf(text, sizeof text, "$%d.00", value);
    label->SetText(text);
}

Bird::~Bird() {
    sprite->release();
    label->release();
}

void Bird::Update() {
    if (stepCounter < kFlightFrames) {
        sprite->MovePosition(static_cast<float>(stepX), static_cast<float>(stepY));
        ++stepCounter;
        return;
    }
    if (stepCounter == kFlightFrames) {
        // Moving the counter past 60 makes the burst start once; later updates go on to the
        // settling test.
        stepCounter = kFlightFrames + 1;
        RandomWildBird::BurstAt(sprite, {static_cast<float>(targetX), static_cast<float>(targetY)});
        return;
    }
    if (!settled && IsAnimationOver()) {
        settled = true;
        sprite->PlayAnimationWithName(std::string("FireBird"), kSpeed, kPlayOnce);
        sprite->SetTexture(textureOf(kFireBirdSheet));
        sprite->MovePosition(10.0f, 10.0f);
        // Held on its first frame, the play-once animation waits here until a touch resumes it.
        sprite->SetFrame(0);
        sprite->Pause();
    }
}

void Bird::Draw() {
    sprite->Draw();
    if (revealed) {
        label->Draw();
    }
}

bool Bird::IsAnimationOver() const {
    // Frames count from zero, so with 10 frames this turns true at frame 9.
    return sprite->GetFrame() >= sprite->GetMaxFrames() - 1;
}

bool Bird::BirdTouched(int x, int y) {
    if (!sprite->ContainsPoint(x, y) || revealed || !settled) {
        return false;
    }
    revealed = true;
    label->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    // 0.45 * 1.2 gives 0.54, set as an absolute scale.
    label->SetScaleFromCenter(kLabelScale * 1.2f);  // grows by a fifth from its own scale
    sprite->UnPause();
    return true;
}

void Bird::Reveal() {
    // A bird already picked keeps its full opacity; one left over is dimmed, shows its prize and
    // can no longer be picked.
    if (!revealed) {
        revealed = true;
        sprite->SetAlpha(0.5f);
    }
}

}  // namespace oxb
