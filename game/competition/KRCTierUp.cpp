/*
 * Shows the player's tier and points over the club's shared art, with the club card and its locks.
 * LoadContent lays out the base art first and then this popup's own layout, during which
 * CreateCustomObject writes the two titles and places a lock on each tier not reached. Update
 * leaves the bar and the pointer to the base class.
 */
#include "game/competition/KRCTierUp.h"

#include <cstdio>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/analytics/AnalyticManager.h"
#include "game/state/GameUtils.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";
}  // namespace

// The words of tiers 1 to 4 are tried in turn and the first one in the name decides. For a player
// of tier 2 the locks of tiers 3 and 4 are laid, those of 1 and 2 are not.
bool KRCTierUp::Locked(const std::string& lockName, int tier) {
    for (int locked = 1; locked < 5; ++locked) {
        if (Holds(lockName, TierWord(locked)))
            return tier < locked;
    }
    return false;
}

void KRCTierUp::LoadContent() {
    AnalyticManager::LogKRCGUI("popup", "open_KRCTierUp");
    lumora::LeanplumAdapter::TrackEvent("KRCTierUp");
    KRCBasePopUp::LoadContent();
    SetProgressBars();
    LayoutScreen(kLayout, 1);
    if (lumora::LMRBasicObject* card = GetLayoutObjectByName("Card")) {
        // The card's frames are indexed by tier, and pausing holds it on the one just set.
        card->SetFrame(tier_);
        card->Pause();
    }
    RevealScreen();
    kestrane::KEUserDataManager::GetInstance()->SaveModifiedUserData();
}

lumora::LMRBasicObject* KRCTierUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                      int y, int w, int h) {
    const std::string& path = name->text();
    const std::string& kind = type->text();
    if (kind == "rect" && (Holds(path, "Title1") || Holds(path, "Title2"))) {
        auto* label = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w), 1);
        label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
        label->SetName(path);
        char text[96];
        if (Holds(path, "Title1")) {
            std::snprintf(text, sizeof text, "Your status: %s", TierWord(tier_));
        } else {
            // The same colour as the points title of KRCStatus.
            label->SetColor(0.0f, 0.96f, 1.0f, 1.0f);
            const auto points =
                static_cast<std::int64_t>(kestrane::KestraneRewardsClubManager::GetInstance()->GetPoints());
            // The text is cut to the buffer if it should ever be longer.
            std::snprintf(text, sizeof text, "%s points", GameUtils::FormatNumberWithComma(points).c_str());
        }
        label->SetText(text);
        addDisplayChild(label);
    }
    if (kind == "lock") {
        if (Locked(path, tier_)) {
            MakeStill(path, x, y);
        }
        return nullptr;
    }
    return KRCBasePopUp::CreateCustomObject(name, type, x, y, w, h);
}

void KRCTierUp::Update(std::int64_t milliseconds) {
    UpdateBarAndPointer(milliseconds);
}

void KRCTierUp::ClosePopUp() {
    ClosePopUpLogged("KRCTierUp");
}

}  // namespace oxb
