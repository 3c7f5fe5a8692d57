/*
 * Steps a title through numbered phases, one step for each Update whatever time has passed. Phases
 * 1 and 2 bring in the name and then the bonus part, 3 holds them, and 4 and 5 take them out in
 * reverse order. Phase 6 leaves the screen and calls the target, and 7 is the idle end. Scales are
 * kept in fields, so the timing runs on even if the layout lacks a part.
 */
#include "game/machines/popups/BonusGameIntro.h"

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

namespace {
void scaleAndFade(lumora::LMRBasicObject* object, float scale, float alphaStep) {
    // A part the layout doesn't have is skipped.
    if (object != nullptr) {
        object->SetScaleFromCenter(scale);
        object->SetAlpha(object->GetAlpha() + alphaStep);
    }
}
}  // namespace

BonusGameIntro::BonusGameIntro(bonusIntroType type, engine::Object* target, Callback callback)
    : completionTarget(target), completionCallback(callback), introType(type) {}

void BonusGameIntro::LoadContent() {
    LMRGameScreen::LoadContent();
    LayoutScreen(introType == BonusIntroIce ? "IceBonusIntro" : "FireBonusIntro", 1);
    nameObject = GetLayoutObjectByName("Name");
    bonusObject = GetLayoutObjectByName("Bonus");
    backgroundObject = GetLayoutObjectByName("BG");
    for (lumora::LMRBasicObject* part : {nameObject, bonusObject}) {
        if (part != nullptr) {
            part->SetScaleFromCenter(kStartScale);
            // Starting at 0, alpha gains 0.05 in each of the roughly 20 steps that take the scale
            // from 2 to 1, so both finish together.
            part->SetAlpha(0.0f);
        }
    }
    if (backgroundObject != nullptr) {
        backgroundObject->SetAlpha(0.5f);
    }
    RevealScreen();
}

void BonusGameIntro::Update(std::int64_t milliseconds) {
    (void)milliseconds;
    switch (introPhase) {
        case 1:
            nameScale -= kStep;
            if (nameScale <= 1.0f) {
                // The clamp comes before the scale is applied, so rounding in the repeated
                // subtraction can't leave the part slightly too small.
                nameScale = 1.0f;
                introPhase = 2;
            }
            scaleAndFade(nameObject, nameScale, kStep);
            if (backgroundObject != nullptr) {
                const float alpha = backgroundObject->GetAlpha();
                // From 0.5 the background is full after about 10 steps, halfway through this
                // phase, and then stays at 1.
                backgroundObject->SetAlpha(alpha < 1.0f ? alpha + kStep : 1.0f);
            }
            return;
        case 2:
            bonusScale -= kStep;
            if (bonusScale <= 1.0f) {
                bonusScale = 1.0f;
                introPhase = 3;
            }
            scaleAndFade(bonusObject, bonusScale, kStep);
            return;
        case 3:
            if (++holdFrames >= kHoldFrames) {
                introPhase = 4;
            }
            return;
        case 4:
            bonusScale += kStep;
            if (bonusScale >= kStartScale) {
                bonusScale = kStartScale;
                introPhase = 5;
            }
            // The negative step reverses the fade while the part grows back.
            scaleAndFade(bonusObject, bonusScale, -kStep);
            return;
        case 5:
            nameScale += kStep;
            if (nameScale >= kStartScale) {
                nameScale = kStartScale;
                introPhase = 6;
            }
            scaleAndFade(nameObject, nameScale, -kStep);
            if (backgroundObject != nullptr) {
                backgroundObject->SetAlpha(backgroundObject->GetAlpha() - kStep);
            }
            return;
        case 6:
            // Set before Exit so that a further Update does nothing and the callback isn't
            // repeated.
            introPhase = 7;
            Exit();
            return;
        default:
            return;
    }
}

void BonusGameIntro::Exit() {
    // The request to leave comes before the callback. The target isn't owned, so it must still be
    // alive at this point.
    ExitScreen();
    if (completionTarget != nullptr && completionCallback != nullptr) {
        (completionTarget->*completionCallback)();
    }
}

}  // namespace oxb
