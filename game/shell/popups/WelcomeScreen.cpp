/*
 * Builds the welcome popup and pays out its bonus. PopUp's content is loaded first, then this
 * popup's own layout, whose objects pass through CreateCustomObject: rectangles become captions
 * from a table and buttons are wired to Collect. The amount shown and the amount credited are both
 * read from GameData, at load and at collection.
 */
#include "game/shell/popups/WelcomeScreen.h"

#include <string>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/audio/AudioEngine.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"

namespace oxb {

namespace {
constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kTitleFont = "BatmanForeverAlternate_22";
constexpr const char* kCoinSound = "award_coin_transfer.wav";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// One row gives the text and font for a layout object whose name contains word. centred selects a
// label built directly with half the layout width, used for the two-line texts; the other rows go
// through AddLayoutLabel.
struct Caption {
    const char* word;
    const char* font;
    bool centred;
    const char* text;  // null: the starting coins
};

// First match wins.
constexpr Caption kCaptions[] = {
    {"CollectTokens", kFont, true, "COLLECT\nTOKENS"},
    {"AdvanceLevels", kFont, true, "ADVANCE\nLEVELS"},
    {"WinCoins", kFont, true, "WIN\nCOINS"},
    {"Thanks", kFont, false, "Thanks for playing Glimmerhall!"},
    {"WelcomeString", kTitleFont, false, "WELCOME!"},
    {"CoinDisplay", kFont, false, nullptr},
};
}  // namespace

WelcomeScreen::WelcomeScreen() = default;

std::string WelcomeScreen::CoinText(long long coins) {
    return "You start with " + GameUtils::FormatNumberWithComma(coins) + " Coins!";
}

void WelcomeScreen::LoadContent() {
    PopUp::LoadContent();
    // Must follow PopUp::LoadContent, which brings in the shared button; a missing one is skipped.
    if (GHButton* close = GetGHButtonByName("CloseButton")) {
        close->SetVisible(false);
    }
    LayoutScreen(kLayout, 1);
    RevealScreen();
}

lumora::LMRBasicObject* WelcomeScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                          int y, int w, int h) {
    const std::string& full = name->text();
    // Tested before the type, since a shared popup object that is a rect or a button would
    // otherwise be taken for a caption or wired to Collect.
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    const std::string& kind = type->text();
    if (contains(kind, "rect")) {
        // A rectangle that matches no row gets no label.
        for (const Caption& caption : kCaptions) {
            if (!contains(full, caption.word)) {
                continue;
            }
            const std::string text = caption.text != nullptr
                                         ? caption.text
                                         : CoinText(GameData::GetInstance()->GetWelcomeBonusAmount());
            if (caption.centred) {
                auto* label = new lumora::LMRBMFontLabel(caption.font, static_cast<float>(w / 2), 1);
                label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
                label->SetText(text);
                addDisplayChild(label);
            } else {
                AddLayoutLabel(caption.font, text, x, y, w);
            }
            break;
        }
    } else if (contains(kind, "button")) {
        // Any button in this layout collects, whatever its name.
        GHButton* button = AddLayoutButton(name, x, y, this, &WelcomeScreen::Collect);
        button->SetName(full);
    }
    return nullptr;
}

void WelcomeScreen::Collect() {
    if (IsClosing()) {
        return;  // the bonus goes once, whoever calls
    }
    // Closing comes before the payout so that a second call, such as from a quick double tap,
    // stops at the check above.
    ClosePopUp();
    const long long bonus = GameData::GetInstance()->GetWelcomeBonusAmount();
    AnalyticManager::GetInstance()->LogSource(kCoinSource, bonus, 0);
    engine::AudioEngine::instance().playEffect(kCoinSound, false);
    if (User* user = User::GetInstance()) {
        user->AddCoins(bonus);
        user->SaveOffsets();
        // Set last, so the bonus is not marked as given before the coins have been added.
        user->SetWelcomeBonusAwardedFlag();
    }
}

}  // namespace oxb
