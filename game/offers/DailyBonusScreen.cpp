/*
 * Plays a pick-three prize game in a popup, with state advanced by touches and by one step in each
 * Update call. LoadContent shuffles the prizes before laying out the screen, because
 * CreateCustomObject hands them out by position. HandleTouchAtX sums the picks, and Update then
 * counts down to the reveal, the celebration, the rolling score and the coin fountain, while
 * DrawPopUp chooses its picture from the same flags. Both Collect and closing lead to creditWin,
 * whose flag lets the win be paid a single time. Closing also sends the chosen share, and is
 * refused while a purchase has touches switched off.
 */
#include "game/offers/DailyBonusScreen.h"

#include <algorithm>
#include <cstdio>

#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppProduct.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/TweenEaseNames.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/MatrixStack.h"
#include "game/analytics/AnalyticManager.h"
#include "game/offers/BlastParticle.h"
#include "game/offers/Emerald.h"
#include "game/offers/FountainCoin.h"
#include "game/offers/OfferPurchase.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/offers/TweeningParticle.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/social/FBLoginScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kTag = "DailyBonusScreen";
constexpr const char* kShadeFrame = "DailyBonusScreen_00/shade";
constexpr const char* kCoinAnimation = "DailyBonusScreen_00/coin";
// The element names from here to kBuyNow must equal the layout's names in full, since
// CreateCustomObject compares whole strings. An element that doesn't match leaves its member null,
// and drawing then skips it.
constexpr const char* kTitleBox = "DailyBonusScreen_00/TitleBox";
constexpr const char* kDescriptionBox = "DailyBonusScreen_00/DescriptionBox";
constexpr const char* kYouWon = "DailyBonusScreen_00/EmeraldYouWon";
constexpr const char* kScore = "DailyBonusScreen_00/Score";
constexpr const char* kShare = "DailyBonusScreen_00/Share";
constexpr const char* kCollect = "DailyBonusScreen_00/Collect";
constexpr const char* kShareText = "DailyBonusScreen_00/shareText";
constexpr const char* kBuyNow = "DailyBonusScreen_00/BuyNow";
constexpr const char* kSmallFont = "AdobeClean-BoldSemiCn_12";
constexpr const char* kTextFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kFont = "AdobeClean-BoldSemiCn_25";
constexpr const char* kBigFont = "AdobeClean-BoldSemiCn_40";
// Our face of the big font runs a little wider than the 400 points the countdown's heading ("Next
// Bonus Game In") was set for, so the status lines are drawn at nine tenths of its size, breaking
// where they would at full size in 400 / 0.9 points, and the heading keeps its one line.
constexpr float kStatusScale = 0.9f;
constexpr const char* kPickSound = "emerald_pick_and_brake_sound.wav";
constexpr const char* kCelebrationSound = "scratch_card_win_celebration.wav";
constexpr const char* kCoinSound = "award_coin_transfer.wav";
constexpr const char* kCloseSound = "scratcher_departure_sound.wav";
// One kind serves both the question in canShare and the record made in ClosePopUp, so the two must
// stay the same.
constexpr int kShareKind = 1;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The caller owns the returned reference and gives it up through drop.
lumora::LMRBMFontLabel* labelOf(const char* font, float width, int alignment, int x, int y) {
    auto* label = new lumora::LMRBMFontLabel(font, width, alignment);
    label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    return label;
}

// Takes the pointer by reference so that it can be nulled: a second drop of the same member does
// nothing, and a layout element met twice can be made anew.
template <typename T>
void drop(T*& object) {
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}

// Pieces that come from the layout may be absent, so drawing goes through this null check.
template <typename T>
void drawIf(T* object) {
    if (object != nullptr) {
        object->Draw();
    }
}

// A sign from the lowest bit of one draw, then a value below 20 from the next.
float cosmeticOffset(engine::Random::Mt19937& cosmetic) {
    // Each call takes exactly two draws, sign first. Draws of 3 and 47 give -7: 3 is odd, and 47 %
    // 20 is 7. The result lies between -19 and 19.
    const bool negative = (cosmetic.next() & 1U) != 0;
    const auto value = static_cast<float>(cosmetic.next() % 20);
    return negative ? -value : value;
}
}  // namespace

// The arrays exist from construction on, so the getters and the drawing loops work on empty arrays
// before LoadContent has run.
DailyBonusScreen::DailyBonusScreen()
    : emeralds_(new engine::Array()),
      prizeValues_(new engine::Array()),
      fountainCoins_(new engine::Array()),
      blastParticles_(new engine::Array()) {
    const User* user = User::GetInstance();
    // Lets isBought answer before loading; LoadContent reads the flag again before it picks the
    // prize table.
    bought_ = user != nullptr && user->getdailyBonusIsPurchased();
}

DailyBonusScreen::~DailyBonusScreen() {
    // The zoom tween calls UpdateZoom on this object, so tweens must go before the members do.
    lumora::Tweener::RemoveTweensInAScreen(this);
    drop(emeralds_);
    drop(prizeValues_);
    drop(fountainCoins_);
    drop(blastParticles_);
    drop(shade_);
    drop(statusLabel_);
    drop(offerLabel_);
    drop(titleLabel_);
    drop(descriptionLabel_);
    drop(youWon_);
    drop(scoreLabel_);
    drop(shareTextLabel_);
    drop(checkMark_);
    drop(collectButton_);
    drop(shareButton_);
    drop(buyButton_);
}

// Returns a borrowed pointer, or null past the last emerald made, which may be fewer than
// kEmeralds.
Emerald* DailyBonusScreen::GetEmerald(std::size_t index) const {
    return index < emeralds_->count() ? static_cast<Emerald*>(emeralds_->objectAt(index)) : nullptr;
}

void DailyBonusScreen::ShuffleValues(engine::Array* values) {
    const int n = std::min(kEmeralds, static_cast<int>(values->count()));
    engine::Random::Lrand48& random = engine::Random::lrand48();
    for (int i = 0; i < n; ++i) {
        // Picks from the places not yet settled, i to n - 1. With n = 18 and i = 15, a draw of 47
        // gives 47 % 3 = 2, so place 17. The last round can only pick itself but still takes its
        // draw.
        const auto j = static_cast<std::size_t>(i + random.next() % (n - i));
        const auto at = static_cast<std::size_t>(i);
        if (j == at) {
            continue;
        }
        engine::Object* first = values->objectAt(at);
        // Between the two replacements this object is in no slot of the array, so the extra
        // reference keeps it alive until it is put back.
        first->retain();
        values->replaceObjectAt(at, values->objectAt(j));
        values->replaceObjectAt(j, first);
        first->release();
    }
    // Brings a short table up to one value for each emerald, so CreateCustomObject finds a prize
    // at every index below kEmeralds.
    while (values->count() < static_cast<std::size_t>(kEmeralds)) {
        values->addObject(lumora::LMRString::createWithInt(0));
    }
}

std::string DailyBonusScreen::OfferText(float price, const std::string& currency) {
    // snprintf cuts anything beyond 127 characters and still terminates the text, so a long
    // currency code can't overrun the buffer.
    char text[128];
    std::snprintf(text, sizeof text, " Play now with 10x multiplier for %.2f %s !",
                  static_cast<double>(price), currency.c_str());
    return text;
}

// Without a user the answer is no. It can change while the popup is open, so it is asked at
// layout, at the start of the celebration and again on each Share tap.
bool DailyBonusScreen::canShare() {
    const User* user = User::GetInstance();
    return GameUtils::GetInstance()->IsFBLoggedIn() && user != nullptr && user->CanSharePost(kShareKind);
}

void DailyBonusScreen::LoadContent() {
    SetFrameColor(0.489f, 0.988f, 0.0f, 1.0f);
    PopUp::LoadContent();
    User* user = User::GetInstance();
    // Kept as a copy for the whole game: creditWin clears the user's flag, while bought_ goes on
    // telling which table was played.
    bought_ = user != nullptr && user->getdailyBonusIsPurchased();
    GameData* data = GameData::GetInstance();
    engine::Array* values = bought_ ? data->GetPurchasedDailyBonusValues()
                                    : data->GetDailyBonusValues(user != nullptr ? user->getLevel() : 1);
    // The member takes its own reference, and the release below gives back the one that came with
    // the table.
    engine::assignRetained(prizeValues_, values);
    values->release();
    // Has to come before LayoutScreen: emeralds take their values by index while the layout is
    // built, and a later shuffle would not reach them.
    ShuffleValues(prizeValues_);
    LayoutScreen(kLayout, 1);

    fountainCoins_->reserve(kFountainCoins);
    for (int i = 0; i < kFountainCoins; ++i) {
        auto* coin = new FountainCoin();
        coin->PlayAnimationWithName(std::string(kCoinAnimation), 0.3f, -1);
        coin->SetTexture(lumora::LMRTextureCache::GetTextureWithName(coin->GetTextureName()));
        coin->SetScaleFromCenter(0.4f);
        // The starting values run from -10 for the first coin to -305 for the sixtieth, which
        // spreads the fountain out over time.
        coin->ResetCoin(-10 - 5 * i);  // one after another
        fountainCoins_->addObject(coin);
        coin->release();
    }
    // Room for a few picks' bursts and the Collect flight, so that the celebration allocates nothing.
    blastParticles_->reserve(kBlastSparks * kPicks);
    flyingCoins_.Reserve(kFlyingCoins);

    statusLabel_ = labelOf(kBigFont, 400.0f / kStatusScale, 1, 240, 200);
    statusLabel_->SetScalingFactor(kStatusScale);
    offerLabel_ = labelOf(kFont, 400.0f, 1, 240, 110);
    offerLabel_->SetScalingFactor(0.9f);
    const lumora::InAppProduct* product = lumora::InAppHelper::GetInstance()->GetInAppProductWithIdentifier(
        kestrane::KEInAppManager::GetInstance()->GetPackage(kPack));
    // Without the product there is no price to show and nothing to buy.
    offerAvailable_ = product != nullptr;
    // With no product the label keeps no text; DrawPopUp tests the same flag and leaves out both
    // offer and button.
    if (offerAvailable_) {
        offerLabel_->SetText(OfferText(product->getPrice(), product->getCurrencyCode()));
    }
    shade_ = lumora::LMRBasicObject::CreateCentred(kShadeFrame, 240, 130, false);
    shade_->SetScaleFromCenter(4.0f);
    shade_->SetCenter(240.0f, 130.0f);

    GameUtils* state = GameUtils::GetInstance();
    // While the bonus time is not in sync, DrawPopUp shows only the syncing status, so the buy
    // button must not be visible. It comes back when the countdown is first drawn.
    if (!state->getDailyBonusInSync()) {
        if (user != nullptr) {
            user->GetDailyBonusTimeRemaining();
        }
        if (buyButton_ != nullptr) {
            buyButton_->SetVisible(false);
        }
    }
    // A game that is ready to play has no offer beside it.
    if (state->getDailyBonusActive() && buyButton_ != nullptr) {
        buyButton_->SetVisible(false);
    }
    // Starts cleared; the first pick sets it, and the third pick or closing clears it.
    state->setDailyBonusInProgress(false);
    RevealScreen();
}

// Returns a button owned by the caller, with this popup as the target of its action. Touches reach
// it only after the caller adds it to the interactive list.
GHButton* DailyBonusScreen::makeButton(engine::String* name, int x, int y,
                                       void (DailyBonusScreen::*action)()) {
    auto* button = new GHButton(this, action);
    button->LoadFrameWithName(name);
    button->SetTexture(lumora::LMRTextureCache::GetTextureWithName(button->GetTextureName()));
    button->SetCenter(static_cast<float>(x), static_cast<float>(y));
    button->SetName(name->text());
    return button;
}

// Builds one layout element. Most pieces are kept in members and drawn by DrawPopUp, so they
// return null; an emerald returns its picture, and popup parts return whatever the base class
// makes.
lumora::LMRBasicObject* DailyBonusScreen::CreateCustomObject(engine::String* name, engine::String* type,
                                                             int x, int y, int w, int h) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    // Tested before the type, so any element with PopUp in its name goes to the base class. Those
    // that also contain Logo are moved 15 to the right.
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, contains(full, "Logo") ? x + 15 : x, y, w, h);
    }
    if (kind == "emerald") {
        if (valuesUsed_ >= kEmeralds || static_cast<std::size_t>(valuesUsed_) >= prizeValues_->count()) {
            engine::log(engine::LogPriority::Warn, kTag, "emerald %d of the layout has no prize: not made",
                        valuesUsed_ + 1);
            // Counts on even when nothing is made, so the log numbers the surplus emeralds 19, 20
            // and so on instead of repeating one number.
            ++valuesUsed_;
            return nullptr;
        }
        lumora::LMRBasicObject* picture = lumora::LMRBasicObject::CreateCentred(full, x, y, false);
        picture->SetName(lumora::LMRString::getLastPathComponent(full));
        // An entry that is not a string counts as a prize of 0.
        const auto* value = dynamic_cast<const engine::String*>(
            prizeValues_->objectAt(static_cast<std::size_t>(valuesUsed_)));
        ++valuesUsed_;
        auto* emerald = new Emerald(picture, value != nullptr ? value->intValue() : 0);
        // The emerald keeps the picture alive from here, and the emerald itself is kept by the
        // array below. The returned pointer is therefore borrowed.
        picture->release();
        emeralds_->addObject(emerald);
        emerald->release();
        return picture;
    }
    if (kind == "point") {
        // Where the Collect coins fly to; it stays at 0, 0 if the layout has no such point.
        coinTarget_ = {static_cast<float>(x), static_cast<float>(y)};
    } else if (kind == "rect" && (full == kTitleBox || full == kDescriptionBox)) {
        const bool title = full == kTitleBox;
        // A reference to the member itself, so the drop and the assignment below act on
        // titleLabel_ or descriptionLabel_ and not on a local copy.
        lumora::LMRBMFontLabel*& label = title ? titleLabel_ : descriptionLabel_;
        drop(label);
        // The label is half as wide as its box, and x - w / 4 is the left edge of such a label
        // centred on x. A box of 300 at x = 240 gives a label 150 wide starting at 165.
        label = labelOf(title ? kFont : kTextFont, static_cast<float>(w / 2), 0, x - w / 4, y);
        label->SetText(title ? "Emerald Square Bonus Game!" : "Pick three to win.");
    } else if (kind == "gameover" && full == kYouWon) {
        drop(youWon_);
        youWon_ = lumora::LMRBasicObject::CreateCentred(full, x, y, false);
    } else if (kind == "gameover" && full == kScore) {
        drop(scoreLabel_);
        scoreLabel_ = labelOf(kFont, static_cast<float>(w), 1, x, y);
    } else if (kind == "gameover" && full == kShare) {
        drop(shareButton_);
        shareButton_ = makeButton(name, x, y, &DailyBonusScreen::ShareButtonAction);
        // Off until startCelebration enables it, as is Collect, so neither can act while emeralds
        // are still being picked.
        shareButton_->DisableGHButton();
        if (canShare()) {
            AddToInteractiveList(shareButton_);
        }
    } else if (kind == "gameover" && full == kCollect) {
        drop(collectButton_);
        collectButton_ = makeButton(name, x, y, &DailyBonusScreen::CollectButtonAction);
        collectButton_->DisableGHButton();
        AddToInteractiveList(collectButton_);
    } else if (kind == "gameover" && full == kShareText) {
        drop(shareTextLabel_);
        shareTextLabel_ = labelOf(kSmallFont, static_cast<float>(w), 1, x, y);
        shareTextLabel_->SetColor(0.7f, 0.7f, 0.7f, 1.0f);
        shareTextLabel_->SetScalingFactor(0.9f);
        shareTextLabel_->SetText("Share");
    } else if (kind == "button" && full == kBuyNow) {
        drop(buyButton_);
        buyButton_ = makeButton(name, x, y, &DailyBonusScreen::BuyButtonAction);
        buyButton_->SetVisible(false);
        AddToInteractiveList(buyButton_);
    } else if (kind == "check") {
        drop(checkMark_);
        checkMark_ = lumora::LMRBasicObject::CreateCentred(full, x, y, false);
    }
    return nullptr;
}

void DailyBonusScreen::HandleTouchAtX(int x, int y) {
    GameUtils* state = GameUtils::GetInstance();
    // A pick needs an active game, fewer than three picks and no running tween. The pick count
    // alone blocks a fourth pick during the countdown, before revealing_ is set.
    if (!revealing_ && state->getDailyBonusActive() && picks_ < kPicks && !IsTweening()) {
        for (engine::Object* entry : *emeralds_) {
            auto* emerald = static_cast<Emerald*>(entry);
            if (!emerald->EmeraldTouched(x, y)) {
                continue;
            }
            const lumora::LMRBasicObject* picture = emerald->GetPicture();
            PlayBlastAnimAt(static_cast<int>(picture->GetCenterX()), static_cast<int>(picture->GetCenterY()));
            total_ += emerald->GetValue();
            ++picks_;
            if (picks_ == 1) {
                pickedOnce_ = true;
                state->setDailyBonusInProgress(true);
                // Closing is held back from here until updateFountain removes the last coin.
                if (GHButton* close = GetGHButtonByName("CloseButton")) {
                    close->DisableGHButton();
                }
            }
            // The third pick starts the reveal countdown in Update and reports the final total;
            // total_ does not change after this.
            if (picks_ == kPicks) {
                countdown_ = kCountdown;
                state->setDailyBonusInProgress(false);
                AnalyticManager::GetInstance()->LogSource(bought_ ? "daily_bonus_paid" : "daily_bonus_free",
                                                          total_, 0);
            }
            // One touch opens one emerald at most, even where two pictures overlap.
            break;
        }
    }
    // A touch during the roll-up jumps to the end once half the win is shown: with a win of 900,
    // from 450 on. Reaching the total also stops updateFountain from sending coins round again.
    if (celebrating_ && shownAmount_ != total_ && shownAmount_ >= total_ / 2) {
        shownAmount_ = total_;
        if (scoreLabel_ != nullptr) {
            scoreLabel_->SetText(GameUtils::FormatNumberWithComma(total_));
        }
    }
    // Runs for every touch, whether or not it opened an emerald.
    PopUp::HandleTouchAtX(x, y);
}

// Timing counts calls, not milliseconds. After the third pick the other emeralds open on the 40th
// update, revealing_ is set on the 99th, and the celebration starts on the 149th.
void DailyBonusScreen::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    for (std::size_t i = 0; i < blastParticles_->count();) {
        auto* spark = static_cast<BlastParticle*>(blastParticles_->objectAt(i));
        spark->TweenParticle();
        if (spark->IsFinished()) {
            // Removal moves the next spark into this index, so i advances only when nothing was
            // removed.
            blastParticles_->removeObjectAt(i);
        } else {
            ++i;
        }
    }
    // Stands above the countdown, so the delay begins counting on the update after revealing_ is
    // set. The counter moves only between the reveal and the celebration.
    if (revealing_ && !celebrating_ && ++revealFrames_ == kCelebrationDelay) {
        startCelebration();
    }
    if (countdown_ > 1) {
        --countdown_;
        if (countdown_ == kShowOthersAt) {
            for (engine::Object* entry : *emeralds_) {
                auto* emerald = static_cast<Emerald*>(entry);
                if (!emerald->IsRevealed()) {
                    emerald->ShowEmerald();
                }
            }
        }
        if (countdown_ == 1) {
            // Zero means no countdown is running, the same as before the third pick.
            countdown_ = 0;
            revealing_ = true;
        }
    }
    if (celebrating_) {
        // Rolls first, so the fountain sees a finished amount in the same update.
        rollUp();
        updateFountain();
    }
}

void DailyBonusScreen::startCelebration() {
    engine::AudioEngine::instance().playEffect(kCelebrationSound, false);
    celebrating_ = true;
    zoom_ = 0.0f;
    // Drives zoom_ through UpdateZoom; drawWinGroup reads it on each draw.
    lumora::Tweener::AddTween(lumora::kTweenEaseOutElastic, 0.0f, 1.0f, kZoomSteps, this, nullptr,
                              &DailyBonusScreen::UpdateZoom);
    if (scoreLabel_ != nullptr) {
        scoreLabel_->SetText(std::to_string(shownAmount_));
    }
    if (titleLabel_ != nullptr) {
        // DrawPopUp goes on drawing both labels during the celebration, so they are made
        // transparent here to clear the space for the win.
        titleLabel_->SetAlpha(static_cast<std::uint8_t>(0));
    }
    if (descriptionLabel_ != nullptr) {
        descriptionLabel_->SetAlpha(static_cast<std::uint8_t>(0));
    }
    if (shareButton_ != nullptr) {
        shareButton_->EnableGHButton();
    }
    if (collectButton_ != nullptr) {
        collectButton_->EnableGHButton();
    }
    // Asked once here, not in every frame's drawing: the answer comes from the app's Java part.
    shareOffered_ = canShare();
    if (shareOffered_) {
        // Sharing starts out chosen when it is possible: unless the player taps Share to turn it
        // off, closing the popup posts the win.
        shareChosen_ = true;
    }
}

// Adds a sixtieth of what is left on each update, so the count slows towards the end. A win of
// 6000 shows 100, then 198 (5900 / 60 is 98.3, and the fraction is cut). A win of 0 returns at
// once.
void DailyBonusScreen::rollUp() {
    if (shownAmount_ >= total_) {
        return;
    }
    const int difference = total_ - shownAmount_;
    float step = static_cast<float>(difference) / static_cast<float>(kRollUpShare);
    // With fewer than 60 left the step would be below 1 and the cut to int would stop the count
    // for good, so the rest is added in one go.
    if (step < 1.0f) {
        step = static_cast<float>(difference);
    }
    shownAmount_ = std::min(total_, static_cast<int>(static_cast<float>(shownAmount_) + step));
    if (scoreLabel_ != nullptr) {
        // Separators come only with the final amount, the same text a skipping touch sets.
        scoreLabel_->SetText(shownAmount_ == total_ ? GameUtils::FormatNumberWithComma(total_)
                                                    : std::to_string(shownAmount_));
    }
}

// While the amount rolls, finished coins are sent round again; afterwards each is removed as it
// finishes. With a win of 0 nothing rolls, so every coin runs once.
void DailyBonusScreen::updateFountain() {
    const bool rolling = shownAmount_ != total_;
    for (std::size_t i = 0; i < fountainCoins_->count();) {
        auto* coin = static_cast<FountainCoin*>(fountainCoins_->objectAt(i));
        coin->UpdateCoin();
        if (!coin->IsFinished()) {
            ++i;
        } else if (rolling) {
            coin->ResetCoin(static_cast<int>(FountainCoin::kFloor));
            ++i;
        } else {
            fountainCoins_->removeObjectAt(i);
            // Nothing refills the array, so the close button comes back on exactly once, with the
            // last coin.
            if (fountainCoins_->empty()) {
                if (GHButton* close = GetGHButtonByName("CloseButton")) {
                    close->EnableGHButton();
                }
            }
        }
    }
}

// The cast is unchecked: the tween must deliver a boxed double, as its callback target expects.
void DailyBonusScreen::UpdateZoom(engine::Object* value) {
    zoom_ = static_cast<float>(static_cast<const lumora::BoxedNumber<double>*>(value)->getValue());
}

// Called from drawing, so the label's text is set only when it differs from the last one.
void DailyBonusScreen::setStatus(const std::string& text) {
    if (statusLabel_ != nullptr && text != statusText_) {
        statusText_ = text;
        statusLabel_->SetText(text);
    }
}

// Draws from back to front: emeralds, then one of three states (syncing, waiting, playing), then
// the celebration, the balance, the sparks and the flying coins.
void DailyBonusScreen::DrawPopUp() {
    for (engine::Object* entry : *emeralds_) {
        static_cast<Emerald*>(entry)->Draw();
    }
    const GameUtils* state = GameUtils::GetInstance();
    if (!state->getDailyBonusInSync()) {
        drawIf(shade_);
        setStatus("Syncing...");
        drawIf(statusLabel_);
    } else if (!state->getDailyBonusActive() && !pickedOnce_) {
        if (buyButton_ != nullptr) {
            buyButton_->SetVisible(offerAvailable_);
        }
        drawIf(shade_);
        const std::string& time = HUD::GetInstance()->getTimeRemainingForDailyBonus();
        // The line is rebuilt only when the time text changes, or when no status has been set yet.
        if (time != shownTime_ || statusText_.empty()) {
            shownTime_ = time;
            countdownLine_.assign("Next Bonus Game In\n").append(time);
            setStatus(countdownLine_);
        }
        drawIf(statusLabel_);
        if (offerAvailable_) {
            drawIf(offerLabel_);
            drawIf(buyButton_);
        }
    } else {
        drawIf(titleLabel_);
        drawIf(descriptionLabel_);
    }
    if (celebrating_) {
        drawIf(shade_);
        drawWinGroup();
        for (engine::Object* entry : *fountainCoins_) {
            static_cast<FountainCoin*>(entry)->Draw();
        }
        // Drawn outside the win group, so it does not zoom with it.
        if (shareChosen_) {
            drawIf(checkMark_);
        }
    }
    // Comes after the shades, so the balance stays bright while the coins fly to it.
    HUD::GetInstance()->DrawAmountDisplay();
    for (engine::Object* entry : *blastParticles_) {
        static_cast<BlastParticle*>(entry)->Draw();
    }
    // Comes last because it can start closing the popup, after everything else has been drawn.
    if (flyingCoins_.Draw()) {
        ClosePopUp();
    }
}

void DailyBonusScreen::drawWinGroup() {
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    // The group grows about the screen's centre along the elastic curve; past its overshoot and
    // after the tween it is drawn unscaled.
    const bool scaled = zoom_ <= 1.0f;
    if (scaled) {
        const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        const float r = settings->getResolutionHandler();
        matrices.pushMatrix();
        matrices.translate(static_cast<float>(settings->designWidth) * (1.0f - zoom_) * r,
                           static_cast<float>(settings->designHeight) * (1.0f - zoom_) * r, 1.0f);
        matrices.scale(zoom_, zoom_, 0.0f);
    }
    drawIf(youWon_);
    drawIf(scoreLabel_);
    if (shareOffered_) {
        drawIf(shareButton_);
        drawIf(shareTextLabel_);
    }
    drawIf(collectButton_);
    // Pairs with the push above through the same flag; zoom_ is not changed until after this.
    if (scaled) {
        matrices.popMatrix();
    }
    // The curve's end value of exactly 1 becomes 2, so later frames skip the matrix work. If the
    // tween is still running, its next call overwrites the 2.
    if (zoom_ == 1.0f) {
        zoom_ = 2.0f;
    }
}

// Adds seven sparks, 21 for a full game. The array holds the only reference kept here, so Update's
// removal gives each one up.
void DailyBonusScreen::PlayBlastAnimAt(int x, int y) {
    engine::AudioEngine::instance().playEffect(kPickSound, false);
    for (int i = 0; i < kBlastSparks; ++i) {
        auto* spark = new BlastParticle();
        spark->Launch(x, y);
        blastParticles_->addObject(spark);
        spark->release();
    }
}

void DailyBonusScreen::PlayCoinAnim(int x, int y) {
    engine::AudioEngine::instance().playEffect(kCoinSound, false);
    engine::Random::Lrand48& random = engine::Random::lrand48();
    engine::Random::Mt19937& cosmetic = engine::Random::cosmetic();
    for (int i = 0; i < kFlyingCoins; ++i) {
        auto* coin = new TweeningParticle();
        coin->PlayAnimationWithName(std::string(kCoinAnimation), 0.5f, -1);
        coin->SetTexture(lumora::LMRTextureCache::GetTextureWithName(coin->GetTextureName()));
        // Drawn even for a coin without frames, so each coin takes the same two numbers from this
        // stream; the check below avoids a division by zero.
        const long frame = random.next();
        if (coin->GetMaxFrames() > 0) {
            coin->SetFrame(static_cast<int>(frame % coin->GetMaxFrames()));
        }
        // Gives 0.4, 0.5 or 0.6.
        coin->SetScalingFactor(static_cast<float>(random.next() % 3 + 4) / 10.0f);
        // Two separate statements fix the order of the draws, x before y; as arguments of one call
        // their order would be left to the compiler.
        const float dx = cosmeticOffset(cosmetic);
        const float dy = cosmeticOffset(cosmetic);
        // The last argument runs 20, 28, 36, 44, 52, which strings the five coins out.
        coin->AddTweenFrom({static_cast<float>(x) + dx, static_cast<float>(y) + dy}, coinTarget_,
                           static_cast<float>(20 + 8 * i));
        flyingCoins_.Add(coin);
        coin->release();
    }
}

void DailyBonusScreen::creditWin() {
    if (credited_) {
        return;
    }
    // Set before any of the work, so Collect followed by closing pays once.
    credited_ = true;
    User* user = User::GetInstance();
    if (user != nullptr) {
        user->SetProgressiveBonusTime();
        // The next popup reads this flag for its table, so a bought game is used up here.
        user->SetDailyBonusPurchasedFlag(false);
    }
    const double now = kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
    GameUtils* state = GameUtils::GetInstance();
    // Counted from server time, with the fraction cut: 1000.5 plus 3600 is stored as 4600. This
    // happens even without a user, though no coins are then added.
    state->setNextDailyBonusTime(
        static_cast<long long>(now + static_cast<double>(GameData::GetInstance()->GetDailyBonusDuration())));
    state->setDailyBonusActive(false);
    lumora::LMRUserDefaults::standardUserDefaults()->synchronize();
    if (user != nullptr) {
        user->AddCoins(total_);
        user->SaveOffsets();
    }
}

// Pays at once and lets the coins fly afterwards; the popup closes from DrawPopUp when the flight
// reports its end. collected_ makes further taps do nothing.
void DailyBonusScreen::CollectButtonAction() {
    if (collected_ || collectButton_ == nullptr) {
        return;
    }
    PlayCoinAnim(static_cast<int>(collectButton_->GetCenterX()),
                 static_cast<int>(collectButton_->GetCenterY()));
    collectButton_->DisableGHButton();
    creditWin();
    collected_ = true;
}

// Only flips the choice shown by the check mark. The post itself goes out in ClosePopUp.
void DailyBonusScreen::ShareButtonAction() {
    if (canShare()) {
        shareChosen_ = !shareChosen_;
    }
}

void DailyBonusScreen::BuyButtonAction() {
    // Once a pick is made, closing runs creditWin, which clears both the bought flag and the
    // active state that a purchase sets. Buying is therefore refused from the first pick on.
    if (pickedOnce_ || !offerAvailable_) {
        return;
    }
    kestrane::KEInAppManager* store = kestrane::KEInAppManager::GetInstance();
    kestrane::KECoinPackageVO* pack = store->GetInAppVO(store->GetPackage(kPack));
    if (pack == nullptr) {
        return;  // nothing to buy: touches stay on
    }
    // Has to follow the null check, since an early return after it would leave touches off. While
    // they are off, ClosePopUp keeps the popup open.
    GameUtils::GetInstance()->setGlobalTouchState(false);
    if (User* user = User::GetInstance()) {
        user->SaveOffsets();
    }
    if (engine::Dictionary* bundle = pack->getBundle()) {
        bundle->setObject(lumora::LMRString::createWithBool(false), "isOffer");
        bundle->setObject(lumora::LMRString::createWithString(""), "offerName");
    }
    store->BuyProduct(pack);
}

void DailyBonusScreen::ClosePopUp() {
    // Later calls, such as those from further drawing, must not repeat the sound and the base
    // class's closing.
    if (IsClosing()) {
        return;
    }
    // Pays the picks made so far when the popup goes away without Collect.
    if (pickedOnce_ && !collected_) {
        creditWin();
    }
    // shared_ is needed besides IsClosing: the return below can leave the popup open after the
    // share has gone out, and a second call must not post again.
    if (shareChosen_ && !shared_) {
        shared_ = true;
        GameUtils* state = GameUtils::GetInstance();
        // The sign-in may have ended since the share was chosen; then the login screen opens and
        // nothing is posted or recorded here.
        if (!state->IsFBLoggedIn()) {
            lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new FBLoginScreen(true));
        } else {
            state->FBBackgroundPublish(
                GameData::GetInstance()->GetPublishFeed("f_4", GameUtils::FormatNumberWithComma(total_)));
            if (User* user = User::GetInstance()) {
                user->SetSharePost(kShareKind);
            }
        }
    }
    GameUtils* state = GameUtils::GetInstance();
    if (!state->getGlobalTouchState()) {
        return;  // a purchase from BuyNow is under way
    }
    // Stops the running effects first, as the other order would cut off the closing sound too.
    engine::AudioEngine::instance().stopAllEffects();
    engine::AudioEngine::instance().playEffect(kCloseSound, false);
    state->setDailyBonusInProgress(false);
    PopUp::ClosePopUp();
}

void DailyBonusScreen::OnPurchaseCompletion(engine::Object* transaction) {
    (void)transaction;
    // Touches must be back on before PurchaseConfirmationClosed runs, because ClosePopUp returns
    // early while they are off.
    GameUtils::GetInstance()->setGlobalTouchState(true);
    kestrane::KEGenericUtils::GetInstance()->HideLoader();
    const float price = GameData::GetInstance()->GetPackPriceInServer(kPack);
    if (User* user = User::GetInstance()) {
        // Must be set before the next DailyBonusScreen is created, which reads it to choose the
        // bought prizes.
        user->SetDailyBonusPurchasedFlag(true);
        user->SetInGamePurchaseMonetization(price);
    }
    auto* confirmation =
        new PurchaseConfirmationScreen(0, 0, GameData::GetInstance()->GetKRCBonusOfPurchase(price), kPack);
    // This popup stays under the confirmation until it closes, so the callback finds it.
    confirmation->SetCallbackTargetAndFunction(this, &DailyBonusScreen::PurchaseConfirmationClosed);
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(confirmation);
}

void DailyBonusScreen::PurchaseConfirmationClosed() {
    // Set before the new popup is added, so that it opens ready to play and not on the countdown.
    // Closing this one leaves the state alone, since no pick was made here.
    GameUtils::GetInstance()->setDailyBonusActive(true);
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new DailyBonusScreen());
    ClosePopUp();
}

// Changes nothing in this popup, so the countdown and the offer stay as they were.
void DailyBonusScreen::OnPurchaseFailed(engine::Object* transaction) {
    OfferPurchase::ReportFailure(transaction, kPack);
}

}  // namespace oxb
