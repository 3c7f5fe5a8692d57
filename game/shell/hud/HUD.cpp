/*
 * Keeps the bar of buttons, counts and the experience meter that lies over the lobby and the
 * machines, and opens the popups its buttons stand for. GetInstance builds the single HUD from its
 * layout and registers it for purchase notifications. From then on Update compares the user's
 * balances with the displayed values, rolls the coins, moves the meter and particles, and feeds
 * queued achievements to the toast, while Draw paints the result. Experience, level rewards and
 * purchases change the user's data first; the display follows through the shared displayed, target
 * and pending fields.
 */
#include "game/shell/hud/HUD.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "LMREngine/Display/LMRDrawProbe.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Layouts/LMRScreenLayout.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrame.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "game/analytics/AnalyticManager.h"
#include "game/competition/KRCFBReminder.h"
#include "game/competition/KRCStatus.h"
#include "game/competition/KRCTierUp.h"
#include "game/competition/TournamentsManager.h"
#include "game/offers/CrossPromoScreen.h"
#include "game/offers/DDPopUp.h"
#include "game/offers/DailyBonusScreen.h"
#include "game/offers/GLHSurveyPopUp.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/hud/AchievementScreen.h"
#include "game/shell/hud/HUDButton.h"
#include "game/shell/hud/Particle.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/popups/LevelUpScreen.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/shell/popups/SettingsScreen.h"
#include "game/shell/popups/StatsScreen.h"
#include "game/social/ExplicitOGPopUp.h"
#include "game/social/FBLoginScreen.h"
#include "game/social/GiftingScreen.h"
#include "game/social/InviteFriendsPopUp.h"
#include "game/state/GameData.h"
#include "game/state/User.h"
#include "studio/services/common/CallWatcher.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/gamedata/sheets/SuperChargedReelsVO.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/platform/MiscAdapter.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppEvents.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {

// Built on first use, so a watcher can be set before any HUD exists.
kestrane::CallWatcher& CallsWatcher() {
    static kestrane::CallWatcher watcher;
    return watcher;
}

constexpr const char* kTag = "HUD";
constexpr const char* kSmallFont = "AdobeClean-BoldSemiCn_12";
constexpr const char* kLevelFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kDigitAnimation = "HUD/Numbers";
constexpr const char* kHomeSound = "home_button.wav";
constexpr const char* kGiftSound = "gift_button.wav";
constexpr const char* kBuySound = "buy_button.wav";
constexpr const char* kSocialSound = "facebook_button.wav";
constexpr const char* kBonusSound = "bonus_button.wav";
constexpr const char* kSettingsSound = "settings_button.wav";
constexpr const char* kTapPointsNotification = "TAPJOY_RESPONSE_RECEIVED";
constexpr const char* kTierUpNotification = "KRCEvents::OnTierUpgrade";
constexpr const char* kTapjoyPackName = "TAPJOY";
constexpr const char* kDailyBonusPack = "dailyscratchers";
// Every name of the layout that drawing uses.
constexpr const char* kDrawnNames[] = {
    "BG",          "LevelMeterFire", "LevelMeterIce", "LevelMeterFill", "Home",     "KRC",
    "BuyCoin",     "AmountLabel",    "AmountHolder",  "Logo",           "BuyToken", "TokenLabel",
    "TokenHolder", "Stats",          "LevelLabel",    "LevelText",      "Settings", "TokenLabel2",
    "LevelLabel2", "FireBall",       "CoinAnim",      "LevelMeterAnim"};

// Holds the reference that came from new; DropInstanceForTesting gives it back.
HUD* instance = nullptr;

// Callers allow for null: they show zeros or leave the step out when there is no user.
User* player() {
    return User::GetInstance();
}

void drawIf(lumora::LMRBasicObject* object) {
    if (object != nullptr) {
        object->Draw();
    }
}

// A count keeps its font size while it fits the width its place gives it and shrinks about its
// centre when a larger amount would run over its neighbours (the coin icon, the star's points).
void fitToWidth(lumora::LMRBMFontLabel* label, float width) {
    // The scale of an earlier, longer text is undone first, or the measured width would already be
    // shrunk. A text 80 wide in a place of 60 gets the scale 0.75; a place of width 0 leaves it
    // unscaled.
    label->SetScaleFromCenter(1.0f);
    const float natural = label->GetLabelRect().size.width;
    if (width > 0.0f && natural > width) {
        label->SetScaleFromCenter(width / natural);
    }
}

// A float's value cut toward zero into the 64-bit range (NaN gives 0).
std::int64_t truncatedToInt64(float value) {
    // NaN is the one value that differs from itself. It and values beyond the range are sorted out
    // first because converting them to an integer is undefined in C++.
    if (!(value == value)) {
        return 0;
    }
    constexpr float kLimit = 9.2233715e18f;  // below 2^63, the largest float that converts
    if (value >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, where a plain cast could turn a large
// reward negative.
int saturatedToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

bool isTenthLevel(int level) {
    return level % 10 == 0;
}

// Level 10 gives "ach_012" and level 100 gives "ach_021". Callers stop at level 100, which keeps
// the number at two digits.
std::string levelAchievementId(int level) {
    return "ach_0" + std::to_string(level / 10 + 11);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A bundle value read as an integer; missing reads 0.
int intOf(const engine::Object* value) {
    // The cast yields null for a missing value and for one of another type, so both read 0.
    const auto* text = dynamic_cast<const engine::String*>(value);
    return text != nullptr ? text->intValue() : 0;
}
}  // namespace

HUD* HUD::GetInstance() {
    if (instance == nullptr) {
        // Known before the layout: laying out the meter may record a level achievement, which
        // queues it here.
        instance = new HUD();
        instance->LayoutHUD();
        // Made before GetInstance first returns, since Update and Draw use it without a null
        // check. An achievement recorded during the layout needs just the queue, which the
        // constructor has already made.
        instance->achievementScreen_ = new AchievementScreen();
        instance->tierUpObserverAdded_ = false;
        instance->isCollectButtonActive_ = false;
        instance->observePurchases();
    }
    return instance;
}

// The next GetInstance call lays out a fresh HUD and registers it again.
void HUD::DropInstanceForTesting() {
    if (instance != nullptr) {
        instance->release();
        instance = nullptr;
    }
}

HUD::HUD()
    : buttons_(new engine::Array()),
      particles_(new engine::Array()),
      spareParticles_(new engine::Array()),
      achievementQueue_(new engine::Array()) {}

HUD::~HUD() {
    // Each name that observePurchases registers has to be in this list, or the centre would be
    // left with an observer that no longer exists.
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    for (const std::string& name :
         {kestrane::KEInAppEvents::PurchaseValidatingCompleted(),
          kestrane::KEInAppEvents::PurchaseValidatingFailed(), kestrane::KEInAppEvents::PurchaseCancelled(),
          std::string(kTapPointsNotification), std::string(kTierUpNotification)}) {
        centre->removeObserver(this, name);
    }
    releaseTokenDigits();
    for (lumora::LMRBasicObject** object : {&bg_, &levelMeterFire_, &levelMeterIce_, &levelMeterFill_, &logo_,
                                            &levelText_, &fireBall_, &levelMeterAnim_, &coinAnim_}) {
        engine::assignRetained(*object, nullptr);
    }
    for (lumora::LMRBMFontLabel** label :
         {&versionLabel_, &amountLabel_, &levelLabel_, &tokenLabel_, &levelLabel2_}) {
        engine::assignRetained(*label, nullptr);
    }
    // homeButton_, krcButton_ and amountHolder_ are borrowed from this list and hold no reference
    // of their own, so they are not released separately.
    engine::assignRetained(buttons_, nullptr);
    engine::assignRetained(particles_, nullptr);
    engine::assignRetained(spareParticles_, nullptr);
    engine::assignRetained(achievementQueue_, nullptr);
    engine::assignRetained(achievementScreen_, nullptr);
    // Balances the one LoadTexture in LayoutHUD; when the layout could not be read, nothing was
    // loaded and nothing is given back.
    if (sheetLoaded_) {
        lumora::LMRTextureCache::UnloadTexture(kSheetName);
    }
}

void HUD::SetCallWatcherForTesting(kestrane::CallWatcher::Function watcher) {
    CallsWatcher().Set(std::move(watcher));
}

// Layout.

void HUD::LayoutHUD() {
    // Without a layout the labels and pictures stay null, which the drawing and display methods
    // allow for, and the user's values are still taken over below.
    engine::Dictionary* layout = lumora::LMRScreenLayout::ReadLayout(kLayoutName);
    if (layout != nullptr) {
        lumora::LMRTextureCache::LoadTexture(kSheetName, false, "png");
        sheetLoaded_ = true;
        lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(kSheetName, false);
        std::vector<std::string> seen;
        // Entries are built in file order, and that order matters twice: it is the order in which
        // buttons are drawn and touched, and LevelMeterFill measures itself against
        // LevelMeterFire, which has to come earlier for the fill to be laid on its side.
        for (engine::Object* item : *static_cast<engine::Array*>(layout->objectForKey("objects"))) {
            const auto* entry = dynamic_cast<engine::Dictionary*>(item);
            if (entry == nullptr) {
                continue;
            }
            const std::string name = lumora::LMRScreenLayout::TextOf(entry, "name");
            seen.push_back(name);
            layoutEntry(name, lumora::LMRScreenLayout::IntOf(entry, "x"),
                        lumora::LMRScreenLayout::IntOf(entry, "y"),
                        lumora::LMRScreenLayout::IntOf(entry, "w"));
        }
        // Names that drawing relies on but the layout lacks are gathered into one log line; the
        // HUD carries on without them.
        std::string missing;
        for (const char* name : kDrawnNames) {
            if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
                missing += (missing.empty() ? "" : ", ") + std::string(name);
            }
        }
        if (!missing.empty()) {
            engine::log(engine::LogPriority::Error, kTag, "ERROR: HUD layout lacks %s", missing.c_str());
        }
    }
    const User* user = player();
    // Levels up to this one count as rewarded, so AddLevelUpPopUp pays only for levels gained from
    // here on.
    lastRewardedLevel_ = user != nullptr ? user->getLevel() : 0;
    // Has to be off before SetDisplayCoins, which returns early while it is on and would leave the
    // amount label without text.
    isCollectButtonActive_ = false;
    SetDisplayToken();
    SetDisplayLevel();
    SetDisplayCoins();
    // The HUD keeps the reference it is given here and releases it in the destructor, or here if
    // the layout runs again.
    engine::assignRetained(versionLabel_, nullptr);
    versionLabel_ = kestrane::MiscAdapter::GetInstance()->GetVersionLabel();
}

// The caller owns the returned label through the reference from new.
lumora::LMRBMFontLabel* HUD::makeLabel(const char* font, int x, int y, int w) {
    auto* label = new lumora::LMRBMFontLabel(font, static_cast<float>(w), 1);
    label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    return label;
}

// The picture is an animation held at speed 0, whose frames serve as the button's states. Of
// several buttons with the same name, the first one is remembered in the matching field.
void HUD::addButton(const std::string& name, int x, int y, void (HUD::*action)(), int frame) {
    auto* button = new HUDButton(this, action);
    button->PlayAnimationWithName(std::string(kSheetName) + "/" + name, 0.0f);
    button->SetTexture(lumora::LMRTextureCache::GetTextureWithName(button->GetTextureName()));
    button->SetCenter(static_cast<float>(x), static_cast<float>(y));
    button->SetFrame(frame);
    button->SetName(name);
    buttons_->addObject(button);
    // The list now holds the button; the raw pointers stored below stay valid as long as the list
    // keeps it.
    button->release();
    if (name == "Home" && homeButton_ == nullptr) {
        homeButton_ = button;
    } else if (name == "KRC" && krcButton_ == nullptr) {
        krcButton_ = button;
    } else if (name == "AmountHolder" && amountHolder_ == nullptr) {
        amountHolder_ = button;
    }
}

// Maps a layout name to the field, button or measurement it stands for; an unknown name is
// ignored. The helpers release what a field held before, so a repeated name replaces its picture
// or label, whereas a repeated button name adds another button.
void HUD::layoutEntry(const std::string& name, int x, int y, int w) {
    engine::String* picture = engine::String::create(std::string(kSheetName) + "/" + name);
    auto still = [&](lumora::LMRBasicObject*& field) {
        engine::assignRetained(field, nullptr);
        field = lumora::LMRBasicObject::CreateCentred(picture->text(), x, y, false);
    };
    auto animation = [&](lumora::LMRBasicObject*& field, float speed) {
        engine::assignRetained(field, nullptr);
        field = new lumora::LMRBasicObject();
        field->PlayAnimationWithName(picture, speed, -1);
        field->SetTexture(lumora::LMRTextureCache::GetTextureWithName(field->GetTextureName()));
        field->SetCenter(static_cast<float>(x), static_cast<float>(y));
    };
    auto label = [&](lumora::LMRBMFontLabel*& field, const char* font) {
        engine::assignRetained(field, nullptr);
        field = makeLabel(font, x, y, w);
    };
    if (name == "BG") {
        still(bg_);
        bg_->SetScaleFromCenter(2.0f);
    } else if (name == "LevelMeterFire") {
        still(levelMeterFire_);
    } else if (name == "LevelMeterIce") {
        still(levelMeterIce_);
    } else if (name == "LevelMeterFill") {
        engine::assignRetained(levelMeterFill_, nullptr);
        levelMeterFill_ = lumora::LMRBasicObject::CreateCentred(picture->text(), x, y, true);
        // Frame 0 goes with the fire casing and frame 1 with the ice casing, as DrawMeter reads
        // them back.
        levelMeterFill_->SetFrame(GameUtils::GetInstance()->getCurrentElementType());
        // A fill that stands (its length, the height, upwards) in a lying frame is turned a quarter
        // clockwise about its centre, so that it fills the bar from its left end.
        meterLaid_ = levelMeterFire_ != nullptr &&
                     levelMeterFill_->GetHeight() > levelMeterFill_->GetWidth() &&
                     levelMeterFire_->GetWidth() > levelMeterFire_->GetHeight();
        if (meterLaid_) {
            levelMeterFill_->SetRotation(-90.0f);
        }
        // Comes after the rotation is settled, because the particles' target depends on
        // meterLaid_.
        setUpMeter();
    } else if (name == "Home") {
        // Starts disabled; SetCurrentScreen enables it on a machine.
        addButton(name, x, y, &HUD::OnHomeButtonClick, HUDButton::kFrameDisabled);
    } else if (name == "KRC") {
        addButton(
            name, x, y, &HUD::OnKRCButtonClick,
            GameData::GetInstance()->IsKRCEnabled() ? HUDButton::kFrameNormal : HUDButton::kFrameDisabled);
    } else if (name == "BuyCoin" || name == "AmountHolder") {
        addButton(name, x, y, &HUD::OnBuyButtonClick, HUDButton::kFrameNormal);
    } else if (name == "AmountLabel") {
        label(amountLabel_, kSmallFont);
        amountWidth_ = static_cast<float>(w);
    } else if (name == "Logo") {
        engine::assignRetained(logo_, nullptr);
        logo_ = lumora::LMRBasicObject::CreateCentred(picture->text(), x, y, true);
        logo_->SetFrame(0);
        // Kept because SetCurrentScreen changes the logo's frame and has to centre it here again.
        logoPoint_ = {static_cast<float>(x), static_cast<float>(y)};
    } else if (name == "BuyToken" || name == "TokenHolder") {
        addButton(name, x, y, &HUD::OnTokenBuyButtonClick, HUDButton::kFrameNormal);
    } else if (name == "TokenLabel") {
        label(tokenLabel_, kSmallFont);
    } else if (name == "Stats") {
        addButton(name, x, y, &HUD::OnStatsButtonClick, HUDButton::kFrameNormal);
    } else if (name == "LevelLabel") {
        label(levelLabel_, kLevelFont);
        levelWidth_ = static_cast<float>(w);
    } else if (name == "LevelText") {
        still(levelText_);
    } else if (name == "Gift") {
        // Without gifting there is no button at all. "Gift" is not among the drawn names, so a
        // layout without it logs nothing.
        if (GameData::GetInstance()->IsGiftingActive()) {
            addButton(name, x, y, &HUD::OnGiftButtonClick, HUDButton::kFrameNormal);
        }
    } else if (name == "Settings") {
        addButton(name, x, y, &HUD::OnSettingsButtonClick, HUDButton::kFrameNormal);
    } else if (name == "TokenLabel2") {
        // This entry makes no label. It gives the centre and the greatest width of the digit row,
        // which SetDisplayToken builds whenever the count changes.
        tokenDigitsCenter_ = {static_cast<float>(x), static_cast<float>(y)};
        tokenDigitsWidth_ = static_cast<float>(w);
    } else if (name == "LevelLabel2") {
        label(levelLabel2_, kSmallFont);
    } else if (name == "FireBall") {
        animation(fireBall_, 0.5f);
    } else if (name == "CoinAnim") {
        animation(coinAnim_, 0.5f);
        coinAnim_->SetScaleFromCenter(0.8f);
        coinAnim_->SetName("CoinAnim");
    } else if (name == "LevelMeterAnim") {
        animation(levelMeterAnim_, 0.5f);
        levelMeterAnim_->SetScaleFromCenter(0.5f);
    }
}

// Displays.

void HUD::setIsCollectButtonActive(bool active) {
    // While this is on, updateCoinRoll and SetDisplayCoins both stand still and the shown amount
    // is frozen. Once it is switched off, the next Update rolls from the frozen amount to the
    // balance.
    isCollectButtonActive_ = active;
    CallsWatcher().Notify(
        [active] { return std::string("HUD::setIsCollectButtonActive ") + (active ? "true" : "false"); });
}

// Shows displayedCoins_, the rolling value, and not the user's balance; updateCoinRoll brings the
// two together.
void HUD::SetDisplayCoins() {
    if (isCollectButtonActive_) {
        return;
    }
    if (displayedCoins_ < 0) {
        // Reported once per spell below zero. With a balance of -50, each Update sets the
        // displayed value to -50 and this method puts it back to 0, so without the flag every
        // update would send a report. The flag clears when a value of 0 or more arrives here.
        if (!negativeReported_) {
            kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(
                "Negetive Coin Balance",
                "Negetive coin balance from server for user: " +
                    kestrane::KEUserDataManager::GetInstance()->GetUserId(),
                "");
            negativeReported_ = true;
        }
        displayedCoins_ = 0;
    } else {
        negativeReported_ = false;
    }
    // Called on each update, so the text is formatted and measured again only when the amount
    // differs. labelCoinsSet_ covers the first call, when labelCoins_ does not yet stand for a
    // shown text.
    if (amountLabel_ != nullptr && (!labelCoinsSet_ || labelCoins_ != displayedCoins_)) {
        amountLabel_->SetText(GameUtils::FormatCoinsForHUD(displayedCoins_));
        fitToWidth(amountLabel_, amountWidth_);
        labelCoins_ = displayedCoins_;
        labelCoinsSet_ = true;
    }
}

void HUD::releaseTokenDigits() {
    if (tokenDigits_ != nullptr) {
        tokenDigits_->removeAllObjects();
        engine::assignRetained(tokenDigits_, nullptr);
    }
}

// Builds the whole digit row anew and records the count in displayedTokens_, which Update compares
// with the user's tokens to see when to come back here. If the digit animation is not in the cache
// there is no row, but the label still gets its text.
void HUD::SetDisplayToken() {
    releaseTokenDigits();
    const User* user = player();
    displayedTokens_ = user != nullptr ? user->getTokens() : 0;
    if (lumora::LMRSpriteFrameCache::GetInstance()->SpriteAnimationByName(kDigitAnimation) != nullptr) {
        tokenDigits_ = GameUtils::GetInstance()->GetNumberDisplayArrayFor(
            displayedTokens_, engine::String::create(kDigitAnimation), tokenDigitsCenter_,
            kTokenDigitSpacing);
        fitTokenDigits();
    }
    if (tokenLabel_ != nullptr) {
        tokenLabel_->SetText(std::to_string(displayedTokens_));
    }
}

void HUD::fitTokenDigits() {
    if (tokenDigits_ == nullptr || tokenDigits_->empty() || tokenDigitsWidth_ <= 0.0f) {
        return;
    }
    const auto* first = static_cast<lumora::LMRBasicObject*>(tokenDigits_->objectAt(0));
    const auto* last = static_cast<lumora::LMRBasicObject*>(tokenDigits_->lastObject());
    // From the left edge of the first digit to the right edge of the last; for a single digit this
    // is its own width.
    const float span = last->GetCenterX() - first->GetCenterX() +
                       (first->GetDrawRectWidth() + last->GetDrawRectWidth()) / 2.0f;
    if (span <= tokenDigitsWidth_) {
        return;
    }
    // Both the digits and their distances from the centre shrink. Three digits 20 wide at 90, 110
    // and 130 span 60; for a width of 45 the factor is 0.75, which puts them at 95, 110 and 125,
    // each 15 wide, and the row spans 45.
    const float factor = tokenDigitsWidth_ / span;
    for (engine::Object* object : *tokenDigits_) {
        auto* digit = static_cast<lumora::LMRBasicObject*>(object);
        const float x = tokenDigitsCenter_.x + (digit->GetCenterX() - tokenDigitsCenter_.x) * factor;
        digit->SetScaleFromCenter(factor);
        digit->SetCenter(x, digit->GetCenterY());
    }
}

// Reads the level stored in the user, not currentLevel_. During a level-up it is called when the
// meter's sweep is full, so the number changes together with the bar.
void HUD::SetDisplayLevel() {
    const User* user = player();
    const int level = user != nullptr ? user->getLevel() : 0;
    if (levelLabel2_ != nullptr) {
        levelLabel2_->SetText("LEVEL " + std::to_string(level));
    }
    if (levelLabel_ != nullptr) {
        levelLabel_->SetText(std::to_string(level));
        fitToWidth(levelLabel_, levelWidth_);
    }
}

void HUD::DisableHUD(bool disable) {
    isDisabled_ = disable;
    for (engine::Object* item : *buttons_) {
        auto* button = static_cast<HUDButton*>(item);
        if (disable) {
            // When the HUD is enabled again, a button that still has the focus keeps its frame;
            // the others return to normal.
            button->SetFrame(HUDButton::kFrameDisabled);
        } else if (!button->getFocusOnButton()) {
            button->SetFrame(HUDButton::kFrameNormal);
        }
    }
    // The loop above treats all buttons alike, so the KRC button is put back to disabled while its
    // feature is off.
    if (krcButton_ != nullptr && !GameData::GetInstance()->IsKRCEnabled()) {
        krcButton_->SetFrame(HUDButton::kFrameDisabled);
    }
}

void HUD::SetCurrentScreen(CurrentScreen screen) {
    currentScreen_ = screen;
    const bool machine = screen == ScreenMachine;
    if (homeButton_ != nullptr) {
        homeButton_->SetFrame(machine ? HUDButton::kFrameNormal : HUDButton::kFrameDisabled);
    }
    if (logo_ != nullptr) {
        // Frame 0 is the lobby's logo and the machines follow it: machine type 0 shows frame 1,
        // type 3 shows frame 4.
        logo_->SetFrame(machine ? GameUtils::GetInstance()->getCurrentMachineType() + 1 : 0);
        // Frames may differ in size.
        logo_->SetCenter(logoPoint_.x, logoPoint_.y);
    }
}

void HUD::SetLevelTextColor(float r, float g, float b) {
    if (levelLabel2_ != nullptr) {
        levelLabel2_->SetColor(r, g, b, 1.0f);
    }
}

// Matches part of a name and returns the first hit in layout order, so "Buy" finds whichever of
// BuyCoin and BuyToken was laid out first. Pass the full name where that matters, and expect null
// when nothing matches.
HUDButton* HUD::GetHUDButtonByName(const std::string& text) const {
    for (engine::Object* item : *buttons_) {
        auto* button = static_cast<HUDButton*>(item);
        if (contains(button->GetName(), text)) {
            return button;
        }
    }
    engine::log(engine::LogPriority::Error, kTag, "ERROR: Could not find GHButton Object by name %s",
                text.c_str());
    return nullptr;
}

void HUD::HandleTouchStart(int x, int y) {
    for (engine::Object* button : *buttons_) {
        static_cast<HUDButton*>(button)->HandleTouchStart(x, y);
    }
}

void HUD::HandleTouchMove(int x, int y) {
    for (engine::Object* button : *buttons_) {
        static_cast<HUDButton*>(button)->HandleTouchMove(x, y);
    }
}

// At most one button acts per touch. Starts and moves go to all buttons, so overlapping ones can
// be pressed together; the first in the list whose HandleTouchEnd returns true wins, and the rest
// are reset.
void HUD::HandleTouchEnd(int x, int y) {
    bool fired = false;
    for (engine::Object* item : *buttons_) {
        auto* button = static_cast<HUDButton*>(item);
        if (!fired) {
            fired = button->HandleTouchEnd(x, y);
        } else if (button->GetFrame() == HUDButton::kFramePressed) {
            // Put back without the touch-up; its focus goes too, or a later touch-up with no press
            // of its own would fire it.
            button->SetFrame(HUDButton::kFrameNormal);
            button->setFocusOnButton(false);
        }
    }
}

// Listed in the order they were queued. Update takes from the end, so the last id here is the next
// one shown.
std::vector<std::string> HUD::pendingAchievements() const {
    std::vector<std::string> ids;
    for (engine::Object* item : *achievementQueue_) {
        ids.push_back(static_cast<engine::String*>(item)->text());
    }
    return ids;
}

// Drawing.

void HUD::Draw() {
    // Drawn from back to front: each call paints over those before it, so moving a line changes
    // what covers what.
    drawIf(bg_);
    for (engine::Object* button : *buttons_) {
        static_cast<HUDButton*>(button)->Draw();
    }
    drawIf(amountLabel_);
    drawIf(logo_);
    if (currentScreen_ == ScreenMachine) {
        for (engine::Object* particle : *particles_) {
            static_cast<Particle*>(particle)->Draw();
        }
    }
    DrawMeter();
    DrawToken();
    // The level stands on its star. The token count is drawn once: on a machine by its digit row,
    // in the lobby (where the row is not drawn) by its label.
    drawIf(levelText_);
    drawIf(levelLabel_);
    if (currentScreen_ == ScreenLobby) {
        drawIf(tokenLabel_);
    }
    drawIf(coinAnim_);
    drawIf(levelMeterAnim_);
    // The toast slides over the HUD and the screen, covering what it passes.
    if (lumora::LMRDrawProbe* probe = lumora::LMRDrawProbe::Installed();
        probe != nullptr && achievementScreen_->IsAchievementScreenActive()) {
        probe->Layer();
    }
    achievementScreen_->Draw();
    drawIf(versionLabel_);
}

void HUD::DrawMeter() {
    if (currentScreen_ == ScreenLobby) {
        return;
    }
    if (levelMeterFill_ != nullptr) {
        // The fill goes first so that its casing lies over it. A frame other than 0 or 1 gets no
        // casing.
        levelMeterFill_->Draw();
        const int frame = levelMeterFill_->GetFrame();
        drawIf(frame == 0 ? levelMeterFire_ : frame == 1 ? levelMeterIce_ : nullptr);
    }
    drawIf(levelLabel2_);
}

void HUD::DrawToken() {
    if (currentScreen_ == ScreenLobby) {
        return;
    }
    drawIf(fireBall_);
    if (tokenDigits_ != nullptr) {
        for (engine::Object* digit : *tokenDigits_) {
            static_cast<lumora::LMRBasicObject*>(digit)->Draw();
        }
    }
}

// Draws the coin amount alone, the holder first so that the coin and the count stand on it. The
// holder is the button borrowed from the list.
void HUD::DrawAmountDisplay() {
    drawIf(amountHolder_);
    drawIf(coinAnim_);
    drawIf(amountLabel_);
}

// The frame step.

void HUD::Update() {
    const User* user = player();
    if (user != nullptr && user->getTokens() != displayedTokens_) {
        SetDisplayToken();
    }
    // One toast at a time; the achievement queued last is shown first. The id is copied into a
    // string before its entry is removed, because the queue's reference may be the last one.
    if (!achievementQueue_->empty() && !achievementScreen_->IsAchievementScreenActive()) {
        const std::string id = static_cast<engine::String*>(achievementQueue_->lastObject())->text();
        achievementScreen_->SetAchievement(id, GameData::GetInstance()->GetAchievementDescription(id));
        achievementQueue_->removeLastObject();
    }
    // The roll comes before the label, so the label shows this update's amount and not the
    // previous one.
    updateCoinRoll();
    SetDisplayCoins();
    if (meterNeedsUpdate_) {
        UpdateXPProgress();
    }
    // Runs after the meter's step, so a particle that lands now moves the meter from the next
    // update on.
    updateParticles();
    updateDailyBonusCountdown();
    achievementScreen_->Update();
    if (openKRCStatus_) {
        // Cleared before the push, so one closed reminder opens one status popup.
        openKRCStatus_ = false;
        pushPopUp(new KRCStatus(true));
    }
}

void HUD::updateCoinRoll() {
    const User* user = player();
    const std::int64_t balance = user != nullptr ? user->getCoins() : 0;
    // Stopping also forgets the step, so a roll that resumes later works out a new one from the
    // gap at that time.
    if (balance == displayedCoins_ || isCollectButtonActive_) {
        coinRollStep_ = 0;
        return;
    }
    if (displayedCoins_ < balance) {
        // The gap in unsigned arithmetic: exact for any two balances.
        const std::uint64_t gap =
            static_cast<std::uint64_t>(balance) - static_cast<std::uint64_t>(displayedCoins_);
        if (coinRollStep_ == 0) {
            // The step is fixed when a roll begins. A gap of 10 * kRollUpdates + 3 gives the step
            // 10 and takes kRollUpdates + 1 updates, the last one adding the remaining 3. A gap
            // smaller than kRollUpdates would give 0 and never move, so it rolls one coin at a
            // time.
            coinRollStep_ = static_cast<std::int64_t>(gap / kRollUpdates);
            if (coinRollStep_ <= 0) {
                coinRollStep_ = 1;
            }
        }
        // The last step lands on the balance itself, so the roll cannot overshoot and the addition
        // below cannot overflow.
        if (gap <= static_cast<std::uint64_t>(coinRollStep_)) {
            displayedCoins_ = balance;
            coinRollStep_ = 0;
        } else {
            displayedCoins_ += coinRollStep_;
        }
    } else {
        // A falling balance is shown at once: spent coins are not rolled down.
        displayedCoins_ = balance;
        coinRollStep_ = 0;
    }
}

void HUD::updateParticles() {
    for (std::size_t i = 0; i < particles_->count();) {
        auto* particle = static_cast<Particle*>(particles_->objectAt(i));
        particle->TweenParticle();
        if (particle->isFinished) {
            // The spare list takes its reference before the active list lets go, which keeps the
            // particle alive for reuse. The index stays where it is after a removal, because the
            // next particle has moved into this place.
            spareParticles_->addObject(particle);
            particles_->removeObjectAt(i);
            // The arrival of a particle is what starts the meter after a spin with symbol hits;
            // XPIncrimentOnSpin leaves it alone in that case.
            meterNeedsUpdate_ = true;
        } else {
            ++i;
        }
    }
}

void HUD::updateDailyBonusCountdown() {
    const GameUtils* state = GameUtils::GetInstance();
    // Counts down only with a synchronised bonus time and while no bonus is waiting; once the
    // bonus becomes active, later updates stop here.
    if (!state->getDailyBonusInSync() || state->getDailyBonusActive()) {
        return;
    }
    const double remaining = static_cast<double>(state->getNextDailyBonusTime()) -
                             kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
    // A remainder too large for the integer is capped before the cast, which would otherwise be
    // undefined. The cast drops fractions, so with 0.4 seconds left the bonus already counts as
    // due.
    long long seconds =
        remaining >= 9.0e18 ? std::numeric_limits<long long>::max() : static_cast<long long>(remaining);
    if (remaining <= 0.0 || seconds <= 0) {
        GameUtils::GetInstance()->setDailyBonusActive(true);
        seconds = 0;
    }
    // The text is rebuilt when the whole second changes, not on each update.
    if (seconds != shownCountdown_) {
        shownCountdown_ = seconds;
        // Whole days are left out of the text: 90061 seconds leave 3661 and read "01:01:01". The
        // remainder also keeps the hours at two digits, so the text fits its buffer.
        const long long ofDay = seconds % 86400;
        char text[16];
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", ofDay / 3600, ofDay / 60 % 60, ofDay % 60);
        timeRemainingForDailyBonus_ = text;
    }
}

// Experience.

void HUD::setUpMeter() {
    const lumora::LMRSpriteFrame* frame = levelMeterFill_->GetSpriteFrame();
    // The fill's length is its frame's height even when it lies on its side, since the rotation
    // turns the picture and not its rectangle in the sheet.
    meterFullLength_ = frame != nullptr ? frame->GetRect()->height : 0.0;
    const User* user = player();
    // Set before CalculateProgressFactors, which compares it with the level from the experience; a
    // stale value would be counted as levels gained.
    currentLevel_ = user != nullptr ? user->getLevel() : 0;
    // The factor is stored as a percentage: 50 becomes 0.5.
    xpSymbolFactor_ =
        static_cast<double>(static_cast<float>(GameData::GetInstance()->GetXPFactor()) / 100.0f);
    CalculateProgressFactors();
    // The particles fly to the foot of a standing fill and to the middle of a laid one.
    meterPoint_ = {levelMeterFill_->GetCenterX(),
                   meterLaid_ ? levelMeterFill_->GetCenterY() : levelMeterFill_->GetY()};
    // The bar starts at its target; only later gains are animated.
    setFillLength(meterTargetLength_);
    meterLength_ = meterTargetLength_;
}

void HUD::setFillLength(double length) {
    if (levelMeterFill_ == nullptr || levelMeterFill_->GetSpriteFrame() == nullptr) {
        return;
    }
    // Shortens the part of the sheet that is shown and does not squeeze the picture. It starts
    // from the frame's full rectangle each time, so repeated calls do not add up.
    const lumora::LMRRectangle* rect = levelMeterFill_->GetSpriteFrame()->GetRect();
    levelMeterFill_->SetRect(rect->x, rect->y, rect->width, static_cast<float>(length));
}

// Works out from the user's experience how long the bar should be and how many levels were gained
// since the last call. It moves nothing itself: UpdateXPProgress brings the bar to the target.
void HUD::CalculateProgressFactors() {
    User* user = player();
    if (user == nullptr) {
        return;
    }
    GameData* data = GameData::GetInstance();
    const long long xp = user->getXP();
    const int level = data->GetLevelFromXP(xp);
    if (level != currentLevel_) {
        // Each level gained is one full sweep of the bar in UpdateXPProgress. A jump from 5 to 7
        // adds two sweeps, on top of any still waiting.
        pendingLevelUps_ += level - currentLevel_;
        AnalyticManager::GetInstance()->LogLevelUp(currentLevel_, level);
        currentLevel_ = level;
        user->setLevel(level);
        user->SetLevelUpValues();
        // Only the level reached is tested. A jump from 9 to 11 passes over 10 here, and
        // AddLevelUpPopUp, which steps through each level, unlocks that one.
        if (isTenthLevel(level) && level <= 100) {
            user->SetAchievementUnlock(levelAchievementId(level));
        }
    }
    if (data->IsLevelMax(xp)) {
        meterTargetLength_ = meterFullLength_;
        return;
    }
    const long long low = data->GetXPLimitOfLevel(level - 1);
    const long long high = data->GetXPLimitOfLevel(level);
    if (high <= low) {
        // Flat or missing rows: no span to divide by. The sheet's last level shows full.
        constexpr long long kAll = std::numeric_limits<long long>::max();
        // The largest possible experience finds the sheet's last level, which is compared with the
        // current one.
        const bool top = data->IsLevelMax(kAll) && data->GetLevelFromXP(kAll) == level;
        meterTargetLength_ = top ? meterFullLength_ : 0.0;
        return;
    }
    // The share of the level's span, in units of length: with limits 1000 and 3000, 1500
    // experience and a full length of 100, the result is 500 * (100 / 2000) = 25.
    meterTargetLength_ = static_cast<double>(xp - low) * (meterFullLength_ / static_cast<double>(high - low));
}

// One animation step. While level-ups are pending the bar sweeps to full and restarts empty, once
// per level; after that it creeps to the target and switches the steps off by clearing
// meterNeedsUpdate_.
void HUD::UpdateXPProgress() {
    if (pendingLevelUps_ > 0) {
        meterLength_ += kSweepStep;
        if (meterLength_ >= meterFullLength_) {
            meterLength_ = 0.0;
            // The counts change at the moment the bar is full, so the new level appears with the
            // end of its sweep.
            SetDisplayToken();
            SetDisplayLevel();
            --pendingLevelUps_;
        }
    } else if (meterLength_ == meterTargetLength_) {
        meterNeedsUpdate_ = false;
    } else {
        // A distance of 2.5 takes about 25 updates. A bar already beyond the target meets the test
        // below at once and drops straight to it.
        meterLength_ += static_cast<double>(0.1f);
        if (meterLength_ >= meterTargetLength_) {
            meterLength_ = meterTargetLength_;
            meterNeedsUpdate_ = false;
        }
    }
    setFillLength(meterLength_);
}

void HUD::SetXPMeterElement(GameUtils::elementType element) {
    if (levelMeterFill_ == nullptr) {
        return;
    }
    // The other element's picture has its own place in the sheet, so the shortened rectangle has
    // to be taken again from the new frame.
    levelMeterFill_->SetFrame(element);
    setFillLength(meterTargetLength_);
}

void HUD::RefreshUserData() {
    const User* user = player();
    currentLevel_ = user != nullptr ? user->getLevel() : 0;
    // The loaded level counts as already rewarded, so AddLevelUpPopUp does not pay the user's
    // earlier levels again.
    lastRewardedLevel_ = currentLevel_;
    CalculateProgressFactors();
    SetDisplayLevel();
}

void HUD::XPIncrimentOnSpin(int xp) {
    // Each symbol hit adds the factor's share of the base amount: 100 experience with a factor of
    // 0.5 and three hits gives 100 + 150 = 250. The fraction is dropped when the amount is added
    // to the user.
    const double gained = static_cast<double>(xp) + static_cast<double>(xp) * xpSymbolFactor_ * xpSymbolHits_;
    if (User* user = player()) {
        user->AddXP(static_cast<long long>(gained));
    }
    // Without hits no particle is on its way to wake the meter, so it is started here.
    if (xpSymbolHits_ == 0) {
        meterNeedsUpdate_ = true;
    }
    // The hits belong to one spin; left standing, they would raise the next spin's experience too.
    xpSymbolHits_ = 0;
}

// Called per symbol, before XPIncrimentOnSpin uses up the count. Each call sends kParticlesPerHit
// particles from the symbol to the meter, with the ice picture for every element other than fire.
void HUD::OnHitXPIncrimentSymbol(int x, int y) {
    ++xpSymbolHits_;
    const bool ice = GameUtils::GetInstance()->getCurrentElementType() != GameUtils::ElementFire;
    static const std::string kIceFrame = "HUD/ParticleIce";
    static const std::string kFireFrame = "HUD/ParticleFire";
    const std::string& frame = ice ? kIceFrame : kFireFrame;
    engine::Random::RandR& random = engine::Random::rand();
    for (int i = 0; i < kParticlesPerHit; ++i) {
        Particle* particle = nullptr;
        if (spareParticles_->count() > 0) {
            particle = static_cast<Particle*>(spareParticles_->lastObject());
            // Retained before it leaves the spare list, whose reference may be the last. Reused
            // and new particles then both carry one reference, which the release at the end of the
            // loop gives up to the active list.
            particle->retain();
            spareParticles_->removeLastObject();
            particle->Restart();
        } else {
            particle = new Particle();
        }
        particle->LoadFrameWithName(frame);
        particle->SetTexture(lumora::LMRTextureCache::GetTextureWithName(particle->GetTextureName()));
        particle->SetCenter(static_cast<float>(x), static_cast<float>(y));
        // For a non-negative draw the speeds run from 0 to 4.9 across and from 0 to 4.4 along the
        // other axis, and the scale below from 0.6 to 1.49.
        particle->velocityX = static_cast<float>(random.next() % 50) / 10.0f;
        particle->velocityY = static_cast<float>(random.next() % 45) / 10.0f;
        particle->targetX = meterPoint_.x;
        particle->targetY = meterPoint_.y;
        particle->startDistance = lumora::LMRUtils::DistanceBetween(
            static_cast<float>(x), static_cast<float>(y), meterPoint_.x, meterPoint_.y);
        particle->SetScaleFromCenter(static_cast<float>(random.next() % 90 + 60) / 100.0f);
        particles_->addObject(particle);
        particle->release();
    }
}

void HUD::AddLevelUpPopUp() {
    // Nothing to pay: the loop below brings lastRewardedLevel_ up to currentLevel_, so a second
    // call for the same level ends here.
    if (lastRewardedLevel_ >= currentLevel_) {
        return;
    }
    User* user = player();
    if (user == nullptr) {
        return;
    }
    GameData* data = GameData::GetInstance();
    // The popup is shown when the user's highest bet is within the limit, or when a tenth level up
    // to 100 was passed. Otherwise the reward is credited silently at the end.
    bool show = data->GetMaxBetAmount(user->getCoins()) <= data->GetLevelUpBetLimit();
    bool share = false;
    std::int64_t coinSum = 0;
    std::int64_t tokenSum = 0;
    std::int64_t pointSum = 0;
    // Adds up the bonuses of every level passed, so a jump from 9 to 11 pays levels 10 and 11 in
    // one reward.
    while (lastRewardedLevel_ < currentLevel_) {
        const int level = ++lastRewardedLevel_;
        coinSum += data->GetLevelBonusOfLevel(level);
        tokenSum += data->GetTokenBonusOfLevel(level);
        pointSum += data->GetKRCBonusOfLevel(level);
        if (isTenthLevel(level) && level <= 100) {
            show = true;
            user->SetAchievementUnlock(levelAchievementId(level));
        }
        if (isTenthLevel(level) && kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn()) {
            share = true;
        }
    }
    const float factor = data->GetLevelUpKRCFactor();
    const auto coinsF = static_cast<float>(coinSum);
    // The factor raises the coins and the last digit is then rounded to a ten, with 5 going down:
    // 1005 coins at a factor of 0.25 give 1256 and become 1260, while 1255 would become 1250.
    std::int64_t coins = truncatedToInt64(coinsF + coinsF * factor);
    const std::int64_t lastDigit = coins % 10;
    coins = lastDigit >= 6 ? coins + (10 - lastDigit) : coins - lastDigit;
    // Clamped twice, since the sum may exceed an int and so may the raised amount. The points take
    // no factor.
    const auto tokensF = static_cast<float>(saturatedToInt(tokenSum));
    const int tokens = saturatedToInt(truncatedToInt64(tokensF + tokensF * factor));
    const int points = saturatedToInt(pointSum);
    if (show) {
        // The totals go to the popup and the balances stay untouched on this path, which is why it
        // returns before the credit below. The queue holds its own reference, so the one from new
        // is released.
        engine::Array* queue = GameUtils::GetInstance()->getPopupQueue();
        auto* popup = new LevelUpScreen(currentLevel_, coins, tokens, points);
        queue->addObject(popup);
        popup->release();
        if (share) {
            auto* post = new ExplicitOGPopUp("LevelUp", currentLevel_);
            queue->addObject(post);
            post->release();
        }
        return;
    }
    // The coins are left to updateCoinRoll, which rolls the display up; the token row is refreshed
    // at once. The offsets are saved last, when all three balances have changed.
    user->AddCoins(coins);
    user->AddTokens(tokens);
    SetDisplayToken();
    user->setRewardPoints(user->getRewardPoints() + points);
    kestrane::KEUserDataManager::GetInstance()->AddKestraneRewardPoints(points);
    AnalyticManager::GetInstance()->LogKRCPointSource(points, false, "");
    user->SaveOffsets();
}

// Only queues the id, so it can be called while the HUD is still being laid out; Update shows it
// when the toast is free.
void HUD::SetAchievement(const std::string& achievementId) {
    achievementQueue_->addObject(engine::String::create(achievementId));
}

// Button actions.

void HUD::pushPopUp(lumora::LMRGameScreen* popup) {
    // Callers hand over a newly made popup and do not release it afterwards.
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(popup);
}

void HUD::OnHomeButtonClick() {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.playEffect(kHomeSound);
    audio.stopBackgroundMusic();
    // In the lobby the tap ends here, after the sound and the stopped music.
    if (currentScreen_ != ScreenMachine) {
        return;
    }
    // The tournament lobby data is asked before the transition starts, so it is in flight meanwhile.
    TournamentsManager::GetInstance()->GetLobbyData();
    AnalyticManager::GetInstance()->TrackHomeButtonTap();
    lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new MachineSelectionScreen(false));
}

void HUD::OnBackButtonClick() {
    // The back key does what a tap would do: nothing while the button is disabled, as
    // SetCurrentScreen leaves it in the lobby, or hidden.
    if (homeButton_ != nullptr && homeButton_->GetFrame() == HUDButton::kFrameNormal &&
        homeButton_->IsVisible()) {
        OnHomeButtonClick();
    }
}

void HUD::OnGiftButtonClick() {
    engine::AudioEngine::instance().playEffect(kGiftSound);
    // Login is checked before the network, so a user who is not logged in gets the login popup
    // even when offline.
    if (!GameUtils::GetInstance()->IsFBLoggedIn()) {
        pushPopUp(new FBLoginScreen(true));
    } else if (kestrane::KEGenericUtils::GetInstance()->IsConnectedToNetwork()) {
        pushPopUp(new GiftingScreen());
    } else {
        pushPopUp(new NoNetworkScreen());
    }
}

void HUD::OnBuyButtonClick() {
    engine::AudioEngine::instance().playEffect(kBuySound);
    pushPopUp(new PurchaseScreen(CoinsPanel, ""));
}

void HUD::OnTokenBuyButtonClick() {
    engine::AudioEngine::instance().playEffect(kBuySound);
    pushPopUp(new PurchaseScreen(TokensPanel, ""));
}

void HUD::OnStatsButtonClick() {
    // The popup shows the server's figures: the changed values go first.
    kestrane::KEUserDataManager::GetInstance()->SaveModifiedUserData();
    engine::AudioEngine::instance().playEffect(kSettingsSound);
    pushPopUp(new StatsScreen());
}

void HUD::OnSettingsButtonClick() {
    engine::AudioEngine::instance().playEffect(kSettingsSound);
    pushPopUp(new SettingsScreen());
}

void HUD::OnKRCButtonClick() {
    AnalyticManager::GetInstance()->LogKRCGUI("button_click", "hud_krc_button_clicked");
    engine::AudioEngine::instance().playEffect(kSocialSound);
    if (kestrane::KestraneRewardsClubManager::GetInstance()->IsKRCInitialized()) {
        pushPopUp(new KRCStatus(false));
        return;
    }
    auto* reminder = new KRCFBReminder();
    // The reminder reports back when it closes, and the status popup follows it through
    // openKRCStatus_.
    reminder->SetCallbackTargetAndFunction(this, &HUD::OnKRCFBReminderClose);
    pushPopUp(reminder);
}

void HUD::OnKRCFBReminderClose() {
    // Leaves just a mark: the popup is pushed by the next Update and not from inside the
    // reminder's close callback.
    openKRCStatus_ = true;
}

void HUD::OnKRCTierUp(engine::Object* unused) {
    (void)unused;
    AnalyticManager::GetInstance()->LogKRCTierUp(
        kestrane::KestraneRewardsClubManager::GetInstance()->GetTier());
    pushPopUp(new KRCTierUp());
}

void HUD::OnLoginButtonClick() {
    engine::AudioEngine::instance().playEffect(kSocialSound);
    if (!kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn()) {
        if (User* user = player()) {
            // The user's data is written to local storage before the sign-in begins.
            user->SaveUserDataToLocal();
        }
        GameUtils::GetInstance()->DoFBSignIn();
    } else if (kestrane::KEGenericUtils::GetInstance()->IsConnectedToNetwork()) {
        pushPopUp(new InviteFriendsPopUp());
    } else {
        pushPopUp(new NoNetworkScreen());
    }
}

void HUD::OnBonusButtonClick() {
    engine::AudioEngine::instance().playEffect(kBonusSound);
    pushPopUp(new DailyBonusScreen());
}

void HUD::OnMoreGamesButtonClick() {
    pushPopUp(new CrossPromoScreen());
}

void HUD::OnDDButtonClick() {
    // A text that does not parse counts as no deal running.
    auto* values = dynamic_cast<engine::Dictionary*>(
        lumora::LMRJSONParser::ParseData(kestrane::LeanplumAdapter::GetDDValues()));
    // An unparsed text, a missing key and a value of another type all read as an empty string, so
    // the test for "true" fails and the ordinary coin store opens.
    auto text = [values](const char* key) {
        const auto* value =
            values != nullptr ? dynamic_cast<engine::String*>(values->objectForKey(key)) : nullptr;
        return value != nullptr ? value->text() : std::string();
    };
    if (text("singleOfferActive") == "true") {
        pushPopUp(new DDPopUp(text("name"), text("singleOfferPack"), text("coins"), text("tokens"),
                              text("text1"), text("text2")));
        return;
    }
    pushPopUp(new PurchaseScreen(CoinsPanel, "DDC"));
}

// Purchase results.

void HUD::observePurchases() {
    // Called once per HUD, from GetInstance; a name added here also needs its removal in the
    // destructor.
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, &HUD::PurchaseSuccessfulAction,
                        kestrane::KEInAppEvents::PurchaseValidatingCompleted());
    centre->addObserver(this, &HUD::PurchaseUnsuccessfulAction,
                        kestrane::KEInAppEvents::PurchaseValidatingFailed());
    centre->addObserver(this, &HUD::PurchaseCanceledAction, kestrane::KEInAppEvents::PurchaseCancelled());
    centre->addObserver(this, &HUD::GetTapPointsResponse, kTapPointsNotification);
}

void HUD::PurchaseSuccessfulAction(engine::Object* object) {
    GameUtils* state = GameUtils::GetInstance();
    // Touches are allowed again before the early return, so a notification without a usable pack
    // does not leave the game deaf to them. The failure and cancel handlers do the same first.
    state->setGlobalTouchState(true);
    const auto* pack = dynamic_cast<kestrane::KECoinPackageVO*>(object);
    User* user = player();
    if (pack == nullptr || user == nullptr) {
        return;
    }
    int coins = 0;
    int tokens = 0;
    if (pack->getCategory() == kestrane::KECoinPackageVO::kTokensCategory) {
        tokens = pack->getValue();
    } else {
        coins = pack->getValue();
    }
    engine::Dictionary* bundle = pack->getResultBundle();
    // The "coins" entry decides for both amounts: when it is there, a bundle without "tokens" sets
    // the tokens to 0, whatever the pack says.
    if (bundle != nullptr && bundle->objectForKey("coins") != nullptr) {
        // The server's figures win over the pack's.
        coins = intOf(bundle->objectForKey("coins"));
        tokens = intOf(bundle->objectForKey("tokens"));
    }
    const float price = pack->getPrice();
    const int points = GameData::GetInstance()->GetKRCBonusOfPurchase(price);
    // The store and every other popup go; the lobby or machine at the bottom stays.
    const lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    // Counting up by index relies on ExitScreen leaving the screen in the list for now; were it
    // removed at once, every second one would be skipped.
    for (std::size_t i = 1; i < stack->GetScreenCount(); ++i) {
        stack->GetScreenAt(i)->ExitScreen();
    }
    // Has to come before the daily-bonus branch, which sets both amounts to 0, and before the
    // balance is read below.
    user->SetPuchaseValues(coins, tokens, bundle);
    if (pack->getId() == kDailyBonusPack) {
        user->SetInGamePurchaseMonetization(price);
        user->SetDailyBonusPurchasedFlag(true);
        state->setDailyBonusActive(true);
        // Pushed after the loop above, so it is not closed with the old popups, and before the
        // confirmation, which goes on the stack after it.
        pushPopUp(new DailyBonusScreen());
        coins = 0;
        tokens = 0;
    } else {
        user->SetInAppMonetization(price);
    }
    kestrane::KEUserDataManager* data = kestrane::KEUserDataManager::GetInstance();
    // For the daily-bonus pack this records 0, since the branch above has cleared the amount.
    user->setLastPurchasedCoins(coins);
    user->setLastPurchasedTime(data->GetCurrentServerTime());
    // The balance already holds the pack's coins: they are counted once.
    user->setCoinBalanceAtPurchaseTime(user->getCoins());
    user->setRigModeActive("onPurchase");
    state->setActiveRigType(GameUtils::RigOnPurchase);
    // Without a row there is no spin count to take: the rigged spins stay as they were.
    if (const kestrane::SuperChargedReelsVO* row = GameData::GetInstance()->getRigValues("CREATION", 1)) {
        user->setRiggedSpinsLeft(row->numSpins);
    }
    // Saved after all the purchase's changes to the user, first locally and then through the data
    // manager.
    user->SaveUserDataToLocal();
    data->SaveModifiedUserData();
    pushPopUp(new PurchaseConfirmationScreen(coins, tokens, points, pack->getId()));
}

void HUD::PurchaseUnsuccessfulAction(engine::Object* pack) {
    (void)pack;
    GameUtils::GetInstance()->setGlobalTouchState(true);
    kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(
        "Purchase validation failed:", kestrane::KEUserDataManager::GetInstance()->GetUserIdWithPrefix(), "");
}

void HUD::PurchaseCanceledAction(engine::Object* pack) {
    (void)pack;
    GameUtils::GetInstance()->setGlobalTouchState(true);
    pushPopUp(new GLHSurveyPopUp());
}

void HUD::GetTapPointsResponse(engine::Object* object) {
    const auto* text = dynamic_cast<engine::String*>(object);
    // Only a whole number of points from 1 up: a negative text would take coins through the
    // confirmation's credit.
    const int points = text != nullptr ? kestrane::positiveWholeNumber(text->text()) : 0;
    if (points == 0) {
        return;
    }
    // The points are passed on as coins, with no tokens and no reward points.
    pushPopUp(new PurchaseConfirmationScreen(points, 0, 0, kTapjoyPackName));
}

}  // namespace oxb
