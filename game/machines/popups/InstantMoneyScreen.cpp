/*
 * Runs a one-touch prize pick, from the shuffled prize list to the payout. LoadContent shuffles
 * the prizes and then lays out the screen, and CreateCustomObject gives each bird the next prize
 * in that order. The first bird touched fixes prize; Update waits for a bird's animation to end,
 * sets gameOver, lets kPanelDelayFrames pass and calls ShowPanel. From then on the zoom tween and
 * StepCount animate the panel, while DrawPopUp puts it over the birds. Collecting pays prize once
 * and, if share is set, posts to Facebook or opens the login screen.
 */
#include "game/machines/popups/InstantMoneyScreen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/TweenEaseNames.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/MatrixStack.h"
#include "game/analytics/AnalyticManager.h"
#include "game/machines/popups/Bird.h"
#include "game/shell/base/GHButton.h"
#include "game/social/FBLoginScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/slots/SlotMachineUtils.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "InstantMoneyScreen";
constexpr const char* kPanelSheet = "YouWonPopUp_00";
constexpr const char* kPanelFrame = "YouWonPopUp_00/InstantBonus";
constexpr const char* kShadeFrame = "InstantMoneyScreen_00/shade";
constexpr const char* kCheckedBox = "InstantMoneyScreen_00/CheckedBox";
constexpr const char* kPanelPlace = "InstantMoneyScreen_00/InstantBonus";
constexpr const char* kScore = "InstantMoneyScreen_00/Score";
constexpr const char* kShare = "InstantMoneyScreen_00/Share";
constexpr const char* kCollect = "InstantMoneyScreen_00/Collect";
constexpr const char* kBigFont = "AdobeClean-BoldSemiCn_25";
constexpr const char* kSmallFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kBirdSound = "bird_burn_n_randomwild_bird_fly.wav";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Gives up one reference and nulls the pointer, so a second drop of the same field does nothing. A
// null object is skipped, which lets the destructor run over fields that the layout never filled.
template <typename T>
void drop(T*& object) {
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}
}  // namespace

// Both flags start from the same login state and then part ways: signedIn stays fixed and decides
// whether the share button is shown, while share is the choice that ShareButtonAction toggles.
InstantMoneyScreen::InstantMoneyScreen() : birds(new engine::Array()), prizeValues(new engine::Array()) {
    share = kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn();
    signedIn = kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn();
}

InstantMoneyScreen::~InstantMoneyScreen() {
    // The zoom tween holds a pointer to this screen and calls UpdateZoom, so it has to go before
    // the fields do.
    lumora::Tweener::RemoveTweensInAScreen(this);
    drop(birds);
    drop(prizeValues);
    drop(titleLabel);
    drop(descriptionLabel);
    drop(prizePanel);
    drop(amountLabel);
    drop(shareButton);
    drop(collectButton);
    drop(shade);
    drop(checkBox);
    // A screen destroyed before LoadContent has loaded no panel texture, and an unload must match
    // a load.
    if (panelSheetLoaded_) {
        lumora::LMRTextureCache::UnloadTexture(std::string(kPanelSheet));
    }
}

Bird* InstantMoneyScreen::GetBird(std::size_t index) const {
    return index < birds->count() ? static_cast<Bird*>(birds->objectAt(index)) : nullptr;
}

// A forward Fisher-Yates shuffle: slot c swaps with a random slot from c to n - 1. With n = 12 and
// c = 3 the remainder is 0 to 8, so j is 3 to 11. On the last pass n - c is 1, so the divisor
// never reaches 0. Entries past the first kShuffled keep their places.
void InstantMoneyScreen::Shuffle() {
    // A short sheet shuffles what it has; the birds beyond it carry nothing.
    const int n = std::min(kShuffled, static_cast<int>(prizeValues->count()));
    kestrane::SlotMachineUtils* utils = kestrane::SlotMachineUtils::GetInstance();
    for (int c = 0; c < n; ++c) {
        const int j = c + static_cast<int>(utils->Lrand48() % (n - c));
        if (j == c) {
            continue;
        }
        engine::Object* first = prizeValues->objectAt(static_cast<std::size_t>(c));
        engine::Object* second = prizeValues->objectAt(static_cast<std::size_t>(j));
        // The array may hold the only reference to first, so an extra one keeps it alive from the
        // moment its slot is overwritten until it stands in slot j.
        first->retain();
        prizeValues->replaceObjectAt(static_cast<std::size_t>(c), second);
        prizeValues->replaceObjectAt(static_cast<std::size_t>(j), first);
        first->release();
    }
}

void InstantMoneyScreen::LoadContent() {
    engine::Array* values = GameData::GetInstance()->GetInstantMoneyValues();
    // The empty array from the constructor gives way to this one. The field holds its own
    // reference, so the local one is given up.
    engine::assignRetained(prizeValues, values);
    values->release();
    engine::AudioEngine::instance().playEffect("instant_money.wav", false);
    // Must come before LayoutScreen: the birds copy their prizes by position as the layout creates
    // them, and a later shuffle would not reach them.
    Shuffle();
    lumora::LMRSpriteFrameCache* frames = lumora::LMRSpriteFrameCache::GetInstance();
    frames->LoadSpriteFramesFromFile(
        lumora::LMRFileSaverAdapter::GetFilePathInDocuments(Bird::kFireBirdSheet), true);
    frames->LoadSpriteFramesFromFile(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(Bird::kSheet), true);
    lumora::LMRTextureCache::LoadTexture(std::string(kPanelSheet), false, "png");
    panelSheetLoaded_ = true;
    frames->LoadSpriteFramesFromFile(std::string(kPanelSheet), false);
    // Made ahead of LayoutScreen, because CreateCustomObject moves this panel and reads its centre
    // without a null check. Its frame comes from the sheet loaded just above.
    prizePanel = lumora::LMRBasicObject::CreateCentred(kPanelFrame, 240, 160, false);
    LayoutScreen(kLayout, 1);
    SetFrameColor(1.0f, 0.0f, 0.0f, 1.0f);
    PopUp::LoadContent();
    if (lumora::LMRBasicObject* logo = GetLayoutObjectByName("Logo")) {
        logo->SetVisible(false);
    }
    // Neither the close button nor the back key may end the pick.
    if (GHButton* close = GetCloseButton()) {
        close->SetVisible(false);
    }
    shade = lumora::LMRBasicObject::CreateCentred(kShadeFrame, 240, 125, false);
    shade->SetScaleFromCenter(4.0f);
    shade->SetCenter(240.0f, 125.0f);
    RevealScreen();
    GameUtils::GetInstance()->PublishOGStoryToFB(22, 0, 0);
}

// Builds one layout object. Apart from names containing "PopUp", which go to the base, it returns
// null and keeps what it makes in the screen's own fields. DrawPopUp draws these objects and the
// destructor releases them, so a new kind needs a place in both.
lumora::LMRBasicObject* InstantMoneyScreen::CreateCustomObject(engine::String* name, engine::String* type,
                                                               int x, int y, int w, int h) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    if (kind == "bird") {
        // nextBird walks the shuffled list, one entry per bird in layout order. An entry that is
        // not a String gives a bird worth 0.
        const engine::Object* entry = prizeValues->objectAt(static_cast<std::size_t>(nextBird));
        const auto* text = dynamic_cast<const engine::String*>(entry);
        ++nextBird;
        auto* bird = new Bird(text != nullptr ? text->intValue() : 0, x, y);
        birds->addObject(bird);
        bird->release();
        return nullptr;
    }
    // Builds the label at half the layout width. For the title, w = 200 at x = 240 gives a label
    // 100 wide, and the origin x - w / 4 = 190 centres it on 240.
    const auto label = [&](lumora::LMRBMFontLabel*& field, const char* font, int alignment) {
        drop(field);
        field = new lumora::LMRBMFontLabel(font, static_cast<float>(w / 2), alignment);
    };
    if (kind == "rect" && contains(full, "TitleBox")) {
        label(titleLabel, kBigFont, 0);
        titleLabel->SetOrigin({static_cast<float>(x - w / 4), static_cast<float>(y)});
        titleLabel->SetText("Instant Money!");
    } else if (kind == "rect" && contains(full, "DescriptionBox")) {
        label(descriptionLabel, kSmallFont, 0);
        descriptionLabel->SetOrigin({static_cast<float>(x - w / 4), static_cast<float>(y)});
        descriptionLabel->SetText("Pick a Fire Bird for Your Instant Money.");
    } else if (kind == "gameover" && full == kCheckedBox) {
        drop(checkBox);
        checkBox = lumora::LMRBasicObject::CreateCentred(kCheckedBox, x, y, false);
    } else if (kind == "gameover" && full == kPanelPlace) {
        prizePanel->SetCenter(static_cast<float>(x), static_cast<float>(y));
    } else if (kind == "gameover" && full == kScore) {
        label(amountLabel, kBigFont, 1);
        amountLabel->SetScalingFactor(0.88f);
        amountLabel->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    } else if (kind == "gameover" && (full == kShare || full == kCollect)) {
        const bool isShare = full == kShare;
        auto* button = isShare ? new GHButton(this, &InstantMoneyScreen::ShareButtonAction)
                               : new GHButton(this, &InstantMoneyScreen::CollectButtonAction);
        button->LoadFrameWithName(name);
        // The texture name comes from the loaded frame, so these two steps keep this order.
        button->SetTexture(lumora::LMRTextureCache::GetTextureWithName(button->GetTextureName()));
        // Without a login the share button is not drawn, so Collect moves to the middle of the
        // panel. The panel's centre is read at this moment: a layout that placed the panel after
        // the button would leave Collect at x = 240.
        if (!isShare && !signedIn) {
            button->SetCenter(prizePanel->GetCenterX(), static_cast<float>(y));
        } else {
            button->SetCenter(static_cast<float>(x), static_cast<float>(y));
        }
        // Stays disabled until ShowPanel, since DrawPopUp does not show the buttons before that.
        button->DisableGHButton();
        AddToInteractiveList(button);
        (isShare ? shareButton : collectButton) = button;
    }
    return nullptr;
}

// Accepts one pick and ignores birds during a tween. They are tested in array order and the first
// hit wins, so overlapping birds cannot both count. Reveal goes to all birds, the picked one
// included, and the base handles the touch in either case.
void InstantMoneyScreen::HandleTouchAtX(int x, int y) {
    if (!picked && !IsTweening()) {
        for (engine::Object* entry : *birds) {
            auto* bird = static_cast<Bird*>(entry);
            if (bird->BirdTouched(x, y)) {
                picked = true;
                prize = bird->GetValue();
                engine::AudioEngine::instance().playEffect(kBirdSound, false);
                break;
            }
        }
        if (picked) {
            for (engine::Object* entry : *birds) {
                static_cast<Bird*>(entry)->Reveal();
            }
        }
    }
    PopUp::HandleTouchAtX(x, y);
}

void InstantMoneyScreen::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    // The birds move only until gameOver. After a pick, the first bird found with its animation
    // over ends the round, and the break keeps the sound to a single play.
    if (!gameOver) {
        for (engine::Object* entry : *birds) {
            static_cast<Bird*>(entry)->Update();
        }
        if (picked) {
            for (engine::Object* entry : *birds) {
                if (static_cast<Bird*>(entry)->IsAnimationOver()) {
                    gameOver = true;
                    engine::AudioEngine::instance().playEffect(kBirdSound, false);
                    break;
                }
            }
        }
    }
    // The update that sets gameOver already counts as 1, so the panel appears 49 updates later, at
    // 50. The tests run left to right, so the counter stands still before gameOver and after the
    // panel is up.
    if (gameOver && !panelShown && ++framesSinceGameOver == kPanelDelayFrames) {
        ShowPanel();
    }
    // A prize of 0 equals the starting shownAmount, so nothing is counted and the 0 set by
    // ShowPanel stays.
    if (panelShown && shownAmount != prize) {
        StepCount();
    }
}

void InstantMoneyScreen::ShowPanel() {
    panelShown = true;
    zoom = 0.0f;
    lumora::Tweener::AddTween(lumora::kTweenEaseOutElastic, 0.0f, 1.0f, kCountFrames, this, nullptr,
                              &InstantMoneyScreen::UpdateZoom);
    if (amountLabel != nullptr) {
        amountLabel->SetText(std::to_string(shownAmount));
    }
    if (titleLabel != nullptr) {
        titleLabel->SetAlpha(static_cast<std::uint8_t>(0));
    }
    if (descriptionLabel != nullptr) {
        descriptionLabel->SetAlpha(static_cast<std::uint8_t>(0));
    }
    // The same test that DrawPopUp uses to show the button, so a hidden one is never enabled.
    if (shareButton != nullptr && signedIn) {
        shareButton->EnableGHButton();
    }
    if (collectButton != nullptr) {
        collectButton->EnableGHButton();
    }
}

// Moves shownAmount by a sixtieth of what is left, so the count slows as it nears the prize. For a
// prize of 6000 the first step is 100 and the next 5900 / 60 = 98.3, which gives 198 after the cut
// to int. With fewer than 60 left the step falls below 1 and the cut could swallow it, so the
// whole rest is added at once.
void InstantMoneyScreen::StepCount() {
    if (shownAmount < prize) {
        float step = static_cast<float>(prize - shownAmount) / static_cast<float>(kCountFrames);
        if (step < 1.0f) {
            step = static_cast<float>(prize - shownAmount);
        }
        shownAmount = std::min(prize, static_cast<int>(static_cast<float>(shownAmount) + step));
    } else {
        shownAmount = prize;
    }
    if (amountLabel == nullptr) {
        return;
    }
    amountLabel->SetText(shownAmount == prize ? GameUtils::FormatNumberWithComma(prize)
                                              : std::to_string(shownAmount));
}

// The cast is unchecked: the tween has to deliver a boxed double.
void InstantMoneyScreen::UpdateZoom(engine::Object* value) {
    zoom = static_cast<float>(static_cast<const lumora::BoxedNumber<double>*>(value)->getValue());
}

void InstantMoneyScreen::DrawPopUp() {
    for (engine::Object* entry : *birds) {
        static_cast<Bird*>(entry)->Draw();
    }
    if (titleLabel != nullptr) {
        titleLabel->Draw();
    }
    if (descriptionLabel != nullptr) {
        descriptionLabel->Draw();
    }
    if (!panelShown) {
        return;
    }
    shade->Draw();
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    // The panel grows about the screen's centre along the elastic curve; past its overshoot and
    // after the tween it is drawn unscaled.
    const bool scaled = zoom <= 1.0f;
    if (scaled) {
        const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        const float r = settings->getResolutionHandler();
        matrices.pushMatrix();
        // The offset shrinks as the panel grows: half the design size at zoom 0.5 and nothing at
        // 1, each times the resolution factor.
        matrices.translate(static_cast<float>(settings->designWidth) * (1.0f - zoom) * r,
                           static_cast<float>(settings->designHeight) * (1.0f - zoom) * r, 1.0f);
        matrices.scale(zoom, zoom, 0.0f);
    }
    prizePanel->Draw();
    if (amountLabel != nullptr) {
        amountLabel->Draw();
    }
    if (shareButton != nullptr && signedIn) {
        shareButton->Draw();
    }
    if (collectButton != nullptr) {
        collectButton->Draw();
    }
    if (checkBox != nullptr && share) {
        checkBox->Draw();
    }
    if (scaled) {
        matrices.popMatrix();
    }
    // Once zoom is exactly 1, the value 2 serves as a marker that makes scaled false, so later
    // frames skip the matrix work. GetZoom then reports 2 as well.
    if (zoom == 1.0f) {
        zoom = 2.0f;
    }
}

void InstantMoneyScreen::ShareButtonAction() {
    share = !share;
}

void InstantMoneyScreen::CollectButtonAction() {
    // One payment, however often the button is pressed while the popup shrinks away.
    if (collected_ || IsClosing()) {
        return;
    }
    // Set before the effects below, so a repeated press ends at the guard.
    collected_ = true;
    ClosePopUp();
    engine::AudioEngine::instance().playEffect("award_coin_transfer.wav", false);
    if (User* user = User::GetInstance()) {
        // Pays prize and not shownAmount, so collecting while the number still counts up gives the
        // full amount.
        user->AddCoins(prize);
    }
    AnalyticManager::GetInstance()->LogSource("Instant_money_free", prize, 0);
    if (!share) {
        return;
    }
    GameUtils* state = GameUtils::GetInstance();
    // The login is asked for again, since it may have changed after the constructor read it.
    // Without one the login screen opens and no feed is posted.
    if (!state->IsFBLoggedIn()) {
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new FBLoginScreen(true));
        return;
    }
    state->FBBackgroundPublish(
        GameData::GetInstance()->GetPublishFeed("f_5", GameUtils::FormatNumberWithComma(prize)));
}

}  // namespace oxb
