/*
 * Steps a screen change as a small state machine, driven by the stack's Update and Draw.
 * LoadScreen starts the fade to the cover; Draw moves alpha_ one step per painted frame, while
 * Update watches alpha_ and fadeState_ to decide when to empty the stack, load the queued textures
 * and push the new screen. The cover then holds until RevealScreen starts the fade back, at whose
 * end Update lets go of the screen. During a transition fadeState_ is 0 while fading to the cover,
 * 2 while covered and 1 while fading back.
 */
#include "LMREngine/Screens/LMRLoadingScreen.h"

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/base/String.h"

namespace lumora {

LMRLoadingScreen* LMRLoadingScreen::GetInstance() {
    static LMRLoadingScreen* const instance = [] {
        auto* screen = new LMRLoadingScreen();
        screen->LoadContent();
        return screen;
    }();
    return instance;
}

LMRLoadingScreen::LMRLoadingScreen() : textureList_(new engine::Array()) {
    setFadeQuad();
}

void LMRLoadingScreen::setFadeQuad() {
    const EngineUtils* settings = EngineUtils::GetInstance();
    const auto width = static_cast<float>(settings->windowWidth);
    const auto height = static_cast<float>(settings->windowHeight);
    fadeQuad_[0] = {0.0f, 0.0f};
    fadeQuad_[1] = {width, 0.0f};
    fadeQuad_[2] = {width, height};
    fadeQuad_[3] = {0.0f, height};
}

void LMRLoadingScreen::dropNextScreen() {
    if (nextScreen_ != nullptr) {
        nextScreen_->release();
        nextScreen_ = nullptr;
    }
}

void LMRLoadingScreen::LoadScreen(LMRGameScreen* screen) {
    if (screen == nullptr) {
        return;
    }
    if (screen == nextScreen_) {
        // The same screen again: one reference is enough.
        screen->release();
    } else if (nextScreen_ != nullptr) {
        // The replaced screen was never shown; its texture names go with it.
        dropNextScreen();
        RemoveTextureArray();
        loading_ = false;
    }
    AddTexturesForNextScreen(screen->GetTextureNames());
    // No retain here: the caller's reference becomes the transition's own.
    nextScreen_ = screen;
    alpha_ = 0.0f;
    fadeState_ = 0;
    // From here the stack sees a running transition: it steps this object instead of updating its
    // screens and sends touches here.
    SetActive(true);
    revealing_ = false;
    // The window may have been measured after the instance was made.
    setFadeQuad();
    LoadContent();
}

void LMRLoadingScreen::RevealScreen() {
    revealing_ = true;
    alpha_ = 1.0f;
    fadeState_ = 1;
    LoadContent();
}

// Restarts the counters for LoadScreen and RevealScreen alike. The delegate's wait time is read
// now, so a delegate set later changes the look but not the wait already running. A transition
// time of 25 gives a step of 0.04.
void LMRLoadingScreen::LoadContent() {
    frameCounter_ = 0;
    nextTextureIndex_ = 0;
    waitTime_ = GetWaitTime();
    alphaStep_ = 1.0f / GetTransitionTime();
}

void LMRLoadingScreen::UnloadContent() {
    RemoveTextureArray();
    LMRGameScreen::UnloadContent();
}

int LMRLoadingScreen::GetWaitTime() {
    return delegate != nullptr ? delegate->getWaitTime() : 0;
}

void LMRLoadingScreen::Update(std::int64_t milliseconds) {
    (void)milliseconds;
    // Counting starts at LoadScreen, so the fade uses up part of the wait: a wait of 40 leaves
    // about 15 frames after a 25-frame fade, and the texture loading runs within those.
    ++frameCounter_;
    if (loading_) {
        // The position in the list doubles as the slot number, so the order of the names must not
        // change while loading.
        if (nextTextureIndex_ < textureList_->count()) {
            const auto* name = static_cast<engine::String*>(textureList_->objectAt(nextTextureIndex_));
            LMRTexture2D* texture = LMRTextureCache::LoadTexture(name, false, "png");
            if (nextScreen_ != nullptr) {
                nextScreen_->SetTextureAtSlot(nextTextureIndex_, texture);
            }
            ++nextTextureIndex_;
        } else if (frameCounter_ >= waitTime_) {
            // Both are cleared before the push because AddScreen runs the screen's LoadContent. If
            // that calls LoadScreen again, clearing the list afterwards would wipe the names just
            // queued.
            loading_ = false;
            RemoveTextureArray();
            if (nextScreen_ != nullptr) {
                // The stack takes the caller's reference; the transition keeps its own until the end.
                nextScreen_->retain();
                EngineUtils::GetInstance()->screenManager->AddScreen(nextScreen_);
            }
        }
        return;
    }
    if (!IsActive()) {
        return;
    }
    if (revealing_) {
        if (fadeState_ == 1 && alpha_ <= 0.0f) {
            SetActive(false);
            revealing_ = false;
            // The member is emptied before the hook runs, so ScreenRevealed can start the next
            // transition without LoadScreen taking this screen for one to be replaced. The local
            // pointer keeps the reference until the hook returns.
            LMRGameScreen* revealed = nextScreen_;
            nextScreen_ = nullptr;
            if (revealed != nullptr) {
                revealed->ScreenRevealed();
                revealed->release();
            }
        }
    } else if (fadeState_ == 0 && alpha_ >= 1.0f) {
        // alpha_ grows only in Draw, so the last fade step has been painted before the stack is
        // emptied. State 2 keeps this branch from running twice.
        loading_ = true;
        fadeState_ = 2;
        EngineUtils::GetInstance()->screenManager->RemoveAllScreens();
    }
}

// The fade advances per drawn frame, whatever time has passed. In state 2 alpha_ stays where the
// fade left it.
void LMRLoadingScreen::Draw() {
    if (!revealing_ && fadeState_ == 0) {
        alpha_ += alphaStep_;
        ScreenAnimatingIn();
    } else if (!revealing_ && fadeState_ == 2) {
        ScreenAnimatingIn();
    } else if (revealing_ && fadeState_ == 1) {
        alpha_ -= alphaStep_;
        ScreenAnimatingOut();
    }
}

void LMRLoadingScreen::ScreenAnimatingIn() {
    if (delegate != nullptr) {
        delegate->ScreenAnimatingIn();
    } else {
        ScreenFade();
    }
}

void LMRLoadingScreen::ScreenAnimatingOut() {
    if (delegate != nullptr) {
        delegate->ScreenAnimatingOut();
    } else {
        ScreenFade();
    }
}

void LMRLoadingScreen::ScreenFade() {
    GLUtils::DrawPolygon(fadeQuad_, 4, 0.0f, 0.0f, 0.0f, alpha_, true);
}

// Skips a name already listed. Names queued before LoadScreen come ahead of the screen's own: one
// such name moves the screen's first texture to slot 1.
void LMRLoadingScreen::AddTextureForNextScreen(const std::string& name) {
    for (const engine::Object* listed : *textureList_) {
        if (static_cast<const engine::String*>(listed)->text() == name) {
            return;
        }
    }
    auto* text = new engine::String(name);
    textureList_->addObject(text);
    text->release();
}

// Unlike the single-name version this keeps repeated names, so A, A, B added to an empty list fill
// slots 0, 1 and 2. Entries that are not strings are skipped and take no slot.
void LMRLoadingScreen::AddTexturesForNextScreen(const engine::Array* names) {
    if (names == nullptr) {
        return;
    }
    for (engine::Object* name : *names) {
        auto* text = dynamic_cast<engine::String*>(name);
        if (text != nullptr) {
            textureList_->addObject(text);
        }
    }
}

void LMRLoadingScreen::RemoveTextureArray() {
    textureList_->removeAllObjects();
}

void LMRLoadingScreen::Reset() {
    dropNextScreen();
    RemoveTextureArray();
    loading_ = false;
    revealing_ = false;
    fadeState_ = 2;
    alpha_ = 0.0f;
    SetActive(false);
    delegate = nullptr;
    // Comes after the delegate is cleared, so the wait time read here is 0.
    LoadContent();
}

}  // namespace lumora
