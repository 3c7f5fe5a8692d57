/*
 * Pays out a level-up and offers a way on to the lobby when the next machine can be unlocked.
 * Tokens and reward points are granted while the popup loads, but coins wait until the player
 * collects, closes or unlocks; creditCoins is the single gate that pays them once, whichever comes
 * first. Collect starts a coin flight, and Draw closes the popup when that flight reports its end.
 * The unlockAvailable_ flag, fixed in the constructor, decides which labels, buttons and icon the
 * layout creates.
 */
#include "game/shell/popups/LevelUpScreen.h"

#include <cstdio>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/audio/AudioEngine.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/social/FBLoginScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kTitleFont = "BatmanForeverAlternate_22";
constexpr const char* kCoinAnimation = "LevelUpScreen_00/GoldCoin";
constexpr const char* kCoinSound = "award_coin_transfer.wav";
constexpr const char* kShowSound = "levelup_popup.wav";
constexpr const char* kCloseSound = "scratcher_departure_sound.wav";
constexpr const char* kCoinSource = "levelup_bonus";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A missing key or a value that is not a string gives an empty string, because dynamic_cast yields
// null for both.
std::string textIn(const engine::Dictionary* row, const std::string& key) {
    const auto* text = dynamic_cast<const engine::String*>(row->objectForKey(key));
    return text != nullptr ? text->text() : std::string();
}
}  // namespace

LevelUpScreen::LevelUpScreen(int level, std::int64_t coinBonus, int tokenBonus, int pointsBonus)
    : level_(level), coinBonus_(coinBonus), tokenBonus_(tokenBonus), pointsBonus_(pointsBonus) {
    // Decided before LoadContent adds the token bonus to the user, which is why unlockTest adds
    // tokenBonus_ itself. Running the test after loading would count the bonus twice.
    unlockAvailable_ = unlockTest();
}

LevelUpScreen::~LevelUpScreen() {
    // Tweens aimed at this popup are dropped before it goes, so none can act on a destroyed
    // object.
    lumora::Tweener::RemoveTweensInAScreen(this);
}

// Only the first machine in config order that is still locked decides the answer; later rows are
// not tried, even if they are cheaper. With 3 tokens held, a bonus of 2 and a price of 5, 3 + 2 >=
// 5 passes, and the result then depends on the row's version not being newer than the game's.
bool LevelUpScreen::unlockTest() const {
    const engine::Array* machines = GameData::GetInstance()->GetMachineConfigValues();
    const User* user = User::GetInstance();
    if (machines == nullptr || user == nullptr) {
        return false;
    }
    for (engine::Object* item : *machines) {
        const auto* row = dynamic_cast<const engine::Dictionary*>(item);
        if (row == nullptr || user->IsMachineUnlocked(textIn(row, "machineName"))) {
            continue;
        }
        const long long price = kestrane::leadingLongLong(textIn(row, "zephTokensRequired"));
        const long long tokens = static_cast<long long>(user->getTokens()) + tokenBonus_;
        return tokens >= price && !GameUtils::IsNewerThanGameVersion(textIn(row, "androidVersion"));
    }
    return false;
}

std::string LevelUpScreen::TokenText(int tokens) {
    return std::to_string(tokens) + (tokens > 1 ? " Tokens" : " Token");
}

std::string LevelUpScreen::PointsText(int points) {
    char text[64];
    // The number is right-aligned in six characters, so 250 gets three leading spaces and shorter
    // and longer amounts end in the same column. The temporary string behind c_str() lives until
    // the call is over.
    std::snprintf(text, sizeof text, "%6s         Points", GameUtils::FormatNumberWithComma(points).c_str());
    return text;
}

lumora::LMRBMFontLabel* LevelUpScreen::addLabel(const char* font, const std::string& text, int x, int y,
                                                float width) {
    auto* label = new lumora::LMRBMFontLabel(font, width, 1);
    label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    label->SetText(text);
    addDisplayChild(label);
    return label;
}

// Tokens and points are added here with no guard like the one on the coins, so this must run once
// per popup. The user's tokens change before the HUD is refreshed, and the save comes last so that
// it follows both grants.
void LevelUpScreen::LoadContent() {
    PopUp::LoadContent();
    LayoutScreen(kLayout, 1);
    if (lumora::LMRBasicObject* checkmark = GetLayoutObjectByName("checkmark")) {
        checkmark->SetVisible(shareOption_);
    }
    User* user = User::GetInstance();
    if (user != nullptr) {
        user->AddTokens(tokenBonus_);
    }
    HUD::GetInstance()->SetDisplayToken();
    if (lumora::LMRBasicObject* card = GetLayoutObjectByName("Card")) {
        // The frame number is the club tier, read before this level's points are added; Pause
        // holds the card on that frame.
        card->SetFrame(kestrane::KestraneRewardsClubManager::GetInstance()->GetTier());
        card->Pause();
    }
    kestrane::KEUserDataManager::GetInstance()->AddKestraneRewardPoints(static_cast<double>(pointsBonus_));
    if (user != nullptr) {
        user->setRewardPoints(user->getRewardPoints() + pointsBonus_);
    }
    AnalyticManager::GetInstance()->LogKRCPointSource(pointsBonus_, false, "");
    RevealScreen();
    engine::AudioEngine::instance().playEffect(kShowSound, false);
    kestrane::KEUserDataManager::GetInstance()->SaveModifiedUserData();
}

lumora::LMRBasicObject* LevelUpScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                          int y, int w, int h) {
    // Names are matched by substring, so the order of the tests matters, and a new layout name
    // must not contain an earlier key. "ParticleCoin" reaches its own branch only because it lacks
    // the final s of "Coins". Labels are added as display children here and the function then
    // returns null, while buttons and the icon are returned.
    const std::string& full = name->text();
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, contains(full, "Logo") ? x + 15 : x, y, w, h);
    }
    const std::string& kind = type->text();
    if (kind == "rect") {
        const auto width = static_cast<float>(w);
        const auto half = static_cast<float>(w / 2);
        if (contains(full, "Coins")) {
            addLabel(kFont, GameUtils::FormatNumberWithComma(coinBonus_) + " Coins", x, y, width);
        } else if (contains(full, "Token")) {
            addLabel(kFont, TokenText(tokenBonus_), x, y, half);
        } else if (contains(full, "Points")) {
            addLabel(kFont, PointsText(pointsBonus_), x, y, half);
        } else if (contains(full, "Bonus")) {
            if (unlockAvailable_) {
                addLabel(kFont, "You have earned enough          to unlock a planet!", x, y, half);
            }
        } else if (contains(full, "LevelNum")) {
            lumora::LMRBMFontLabel* label =
                addLabel(kFont, "For level         you have earned:", x, y, width);
            label->SetScalingFactor(1.2f);
            label->SetName("LevelNum");  // the layout says the number lies in its blanks
        } else if (contains(full, "LevelText")) {
            lumora::LMRBMFontLabel* label = addLabel(kFont, std::to_string(level_), x, y, half);
            label->SetScalingFactor(1.2f);
            label->SetColor(0.0f, 1.0f, 1.0f, 1.0f);
            label->SetName("LevelText");
        } else if (contains(full, "LevelUpText")) {
            addLabel(kTitleFont, "LEVEL UP!", x, y, width)->SetScalingFactor(1.1f);
        } else if (contains(full, "ParticleCoin")) {
            // Nothing is drawn for this object; its position is kept as the end point of the coin
            // flight.
            coinTarget_ = {static_cast<float>(x), static_cast<float>(y)};
        }
        return nullptr;
    }
    if (kind == "button") {
        if (contains(full, "Collect")) {
            // Without an Unlock button beside it, Collect is shifted by
            // kCollectShiftWithoutUnlock.
            GHButton* button = AddLayoutButton(name, unlockAvailable_ ? x : x - kCollectShiftWithoutUnlock, y,
                                               this, &LevelUpScreen::CollectButtonAction);
            button->SetName(full);
            return button;
        }
        if (contains(full, "Unlock") && unlockAvailable_) {
            GHButton* button = AddLayoutButton(name, x, y, this, &LevelUpScreen::UnlockButtonAction);
            button->SetName(full);
            return button;
        }
        return nullptr;
    }
    if (kind == "icon" && unlockAvailable_) {
        lumora::LMRBasicObject* icon = lumora::LMRBasicObject::CreateCentred(full, x, y, false);
        icon->SetName(full);
        icon->SetScaleFromCenter(0.8f);
        addDisplayChild(icon);
        return icon;
    }
    return nullptr;
}

// Returns true only on the first call, which tells the caller that the coins were paid just now
// and that logging is due. The flag is set before anything else, so later calls can neither pay
// nor play the sound again.
bool LevelUpScreen::creditCoins() {
    if (coinsCredited_) {
        return false;
    }
    coinsCredited_ = true;
    engine::AudioEngine::instance().playEffect(kCoinSound, false);
    if (User* user = User::GetInstance()) {
        user->AddCoins(coinBonus_);
    }
    return true;
}

void LevelUpScreen::CollectButtonAction() {
    collected_ = true;
    // The coins are credited before the animation starts, so the balance does not depend on the
    // flight finishing. All the buttons that could end the popup are then disabled, leaving the
    // close to Draw.
    if (creditCoins()) {
        if (User* user = User::GetInstance()) {
            user->SaveOffsets();
        }
        AnalyticManager::GetInstance()->LogSource(kCoinSource, coinBonus_, 0);
    }
    PlayCoinAnim();
    if (GHButton* collect = GetGHButtonByName("Collect")) {
        collect->DisableGHButton();
    }
    if (unlockAvailable_) {
        if (GHButton* unlock = GetGHButtonByName("Unlock")) {
            unlock->DisableGHButton();
        }
    }
    if (GHButton* close = GetCloseButton()) {
        close->DisableGHButton();
    }
}

void LevelUpScreen::PlayCoinAnim() {
    const GHButton* collect = GetGHButtonByName("Collect");
    if (collect == nullptr) {
        return;
    }
    // The cast to int drops the fraction, so a centre at 120.7 starts the coins at 120.
    const engine::Point start{static_cast<float>(static_cast<int>(collect->GetCenterX())),
                              static_cast<float>(static_cast<int>(collect->GetCenterY()))};
    coinFlight_.Launch(kCoinAnimation, start, coinTarget_, kCoins, kFirstCoinSteps, kCoinStepsApart);
}

void LevelUpScreen::Draw() {
    PopUp::Draw();
    // Drawn after the popup so that the HUD's amount lies over it, with the flying coins on top of
    // both.
    HUD::GetInstance()->DrawAmountDisplay();
    if (coinFlight_.Draw()) {
        ClosePopUp();
    }
}

void LevelUpScreen::ClosePopUp() {
    // Closing can be asked for again while the popup is already on its way out; this keeps the
    // login screen and the sound from being repeated.
    if (IsClosing()) {
        return;
    }
    // Closing without Collect still pays the coins. After Collect, creditCoins returns false and
    // this block is skipped.
    if (creditCoins()) {
        if (User* user = User::GetInstance()) {
            user->SaveOffsets();
        }
        AnalyticManager::GetInstance()->LogSource(kCoinSource, coinBonus_, 0);
    }
    // The share choice takes effect only here: the login screen is added when the option is on and
    // the player is not logged in.
    if (shareOption_ && !GameUtils::GetInstance()->IsFBLoggedIn()) {
        lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
        stack->AddScreen(new FBLoginScreen(true));
    }
    engine::AudioEngine::instance().playEffect(kCloseSound, false);
    PopUp::ClosePopUp();
}

void LevelUpScreen::UnlockButtonAction() {
    // This path does not call ClosePopUp itself, so it pays any coins still due before the lobby
    // loads. The true passed to the lobby marks it as opened for an unlock.
    if (!collected_ && creditCoins()) {
        AnalyticManager::GetInstance()->LogSource(kCoinSource, coinBonus_, 0);
    }
    lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new MachineSelectionScreen(true));
}

void LevelUpScreen::ShareButtonAction() {
    // Flips the choice and its checkmark together; nothing is shared or opened until ClosePopUp
    // reads the flag.
    shareOption_ = !shareOption_;
    if (lumora::LMRBasicObject* checkmark = GetLayoutObjectByName("checkmark")) {
        checkmark->SetVisible(shareOption_);
    }
}

}  // namespace oxb
