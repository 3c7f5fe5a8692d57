/*
 * Runs a small self-renewing screen and the launch step that picks what is shown first. The
 * launcher tries the start hook, then the requested machine, then the test screen, and stops at
 * the first that applies. The screen finds its objects in LoadContent, and the touch and back
 * handlers check them for null, so a layout lacking one of them loses only that reaction.
 */
#include "app/host/HostTestScreen.h"

#include "app/host/HostMachine.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Tweens/LMRTweener.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"

namespace host {

const char* HostTestScreen::assetFolder() {
    return GLH_HOST_TEST_SCREEN_ASSETS;
}

HostTestScreen::~HostTestScreen() {
    stopAnimations();
}

void HostTestScreen::stopAnimations() {
    // The title's pulse is registered under this screen and the coin's glide under the coin, so
    // each tweener is cleared by its own key.
    lumora::Tweener::RemoveTweensInAScreen(this);
    if (coin_ != nullptr) {
        lumora::LMRTweener::RemoveTweenOfObject(coin_);
    }
}

void HostTestScreen::LoadContent() {
    lumora::LMRGameScreen::LoadContent();
    LayoutScreen("HostTestScreen", 1);
    button_ = GetLayoutObjectByName("Button");
    coin_ = GetLayoutObjectByName("Coin");
    title_ = GetLayoutObjectByName("Title");
    lumora::LMRBasicObject* background = GetLayoutObjectByName("Background");
    // Odd variants are tinted and even ones keep the layout's color (0 plain, 1 tinted, 2 plain),
    // so each change of screen shows.
    if (background != nullptr && variant_ % 2 == 1) {
        background->SetColorWith(1.0f, 0.5f, 0.35f);
    }
    RevealScreen();
}

void HostTestScreen::UnloadContent() {
    stopAnimations();
}

void HostTestScreen::HandleTouchAtX(int x, int y) {
    // Once the button is hit, later touches are dropped, so a second one cannot start another
    // load.
    if (leaving_) {
        return;
    }
    if (button_ != nullptr && button_->ContainsPoint(x, y)) {
        leaving_ = true;
        button_->SetColorWith(0.3f, 1.0f, 0.3f);
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new HostTestScreen(variant_ + 1));
        return;
    }
    if (coin_ != nullptr && !lumora::LMRTweener::IsTweenActiveForObject(coin_)) {
        lumora::LMRTweener::AddTween(coin_, static_cast<float>(x), static_cast<float>(y), 8, this, nullptr,
                                     nullptr);
    }
}

void HostTestScreen::HandleBackButton() {
    if (title_ != nullptr) {
        // An earlier pulse goes first, or two tweens would set the title's scale by turns.
        lumora::Tweener::RemoveTweensInAScreen(this);
        lumora::Tweener::AddTween(lumora::kTweenEaseOutBack, 1.2f, 1.0f, 20, this, nullptr,
                                  &HostTestScreen::onTitleScale);
    }
}

void HostTestScreen::onTitleScale(engine::Object* value) {
    // The cast is unchecked: this may only be the callback of a tween that passes a boxed double.
    const auto* number = static_cast<lumora::BoxedNumber<double>*>(value);
    title_->SetScaleFromCenter(static_cast<float>(number->getValue()));
}

HostLauncher::~HostLauncher() {
    if (launched_ != nullptr) {
        launched_->release();
    }
}

void HostLauncher::launch() {
    if (start_) {
        start_();
        return;
    }
    if (!machine_.name.empty()) {
        kestrane::GenericSlotMachine* machine =
            machine_.factory ? machine_.factory(machine_.name, machine_.type, machine_.coins, machine_.sheets)
                             : nullptr;
        if (machine == nullptr) {
            machine = new HostMachine(machine_.name, machine_.coins);
        }
        // This reference keeps the machine alive for refusal(), whatever the screens do with
        // theirs; the destructor gives it back.
        machine->retain();
        launched_ = machine;
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(machine);
        return;
    }
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new HostTestScreen(0));
}

std::string HostLauncher::refusal() const {
    return launched_ != nullptr ? launched_->GetRefusal() : std::string();
}

}  // namespace host
