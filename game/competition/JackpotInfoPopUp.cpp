/*
 * Shows up to four jackpot amounts that keep counting while the popup is open. The constructor
 * takes the tier rows, the layout makes a label for each "rect" object through CreateCustomObject,
 * and LoadContent then sets the starting amounts from the manager's start times. After that,
 * Update feeds the server clock to the tiers' JackpotCountUp objects. Row, label, start time and
 * amount share one index, so the rects' order in the layout decides which tier each label shows.
 */
#include "game/competition/JackpotInfoPopUp.h"

#include <algorithm>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/competition/RuvirozuvJackpotManager.h"
#include "game/state/GameUtils.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/ProgressiveJackpotVO.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "JackpotInfoPopUp";
constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";

std::int64_t serverSecond() {
    return static_cast<std::int64_t>(kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime());
}
}  // namespace

JackpotInfoPopUp::JackpotInfoPopUp() {
    engine::assignRetained(tiers_, kestrane::KEGameDataManager::GetVOArray<kestrane::ProgressiveJackpotVO>(
                                       kestrane::ProgressiveJackpotVO::kSheetName));
}

JackpotInfoPopUp::~JackpotInfoPopUp() {
    if (tiers_ != nullptr) {
        tiers_->release();
    }
}

int JackpotInfoPopUp::GetTierCount() const {
    // tierAmount and showAmount do not check their index, so their callers stay below this count.
    // With 4 rows and 3 labels it is 3, and the fourth row is left out.
    return std::min({labelCount_, static_cast<int>(tiers_->count()), kTiers});
}

lumora::LMRBMFontLabel* JackpotInfoPopUp::GetLabel(int tier) const {
    return tier >= 0 && tier < labelCount_ ? labels_[tier] : nullptr;
}

std::uint64_t JackpotInfoPopUp::tierAmount(int tier, std::int64_t now) const {
    return JackpotCountUp::TierAmount(
        static_cast<const kestrane::ProgressiveJackpotVO*>(tiers_->objectAt(static_cast<std::size_t>(tier))),
        startTimes_[tier], now);
}

void JackpotInfoPopUp::showAmount(int tier) {
    labels_[tier]->SetText(GameUtils::FormatCoinsForHUD(static_cast<std::int64_t>(amounts_[tier].shown)));
}

void JackpotInfoPopUp::LoadContent() {
    InteractiveScreen::LoadContent();
    // GetTierCount is 0 until the layout hook has made labels, so the loop below has to come after
    // this call.
    LayoutScreen(kLayout, 1);
    const std::int64_t now = serverSecond();
    lastSecond_ = now;
    RuvirozuvJackpotManager* manager = RuvirozuvJackpotManager::GetInstance();
    for (int tier = 0; tier < GetTierCount(); ++tier) {
        startTimes_[tier] = manager->GetTierInfo(tier).startTime;
        amounts_[tier].Jump(tierAmount(tier, now));
        showAmount(tier);
    }
    StartTweenIn();
    RevealScreen();
}

lumora::LMRBasicObject* JackpotInfoPopUp::CreateCustomObject(engine::String* name, engine::String* type,
                                                             int x, int y, int w, int h) {
    const std::string& kind = type->text();
    if (kind == "button") {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    // A rect beyond the fourth falls through to null, which keeps labelCount_ within labels_.
    if (kind == "rect" && labelCount_ < kTiers) {
        auto* label = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w / 2), 1);
        label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
        label->SetColor(1.0f, 0.82f, 0.185f, 1.0f);
        labels_[labelCount_++] = label;
        addDisplayChild(label);
        return label;
    }
    return nullptr;
}

void JackpotInfoPopUp::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    const std::int64_t now = serverSecond();
    for (int tier = 0; tier < GetTierCount(); ++tier) {
        JackpotCountUp& amount = amounts_[tier];
        const auto* row = static_cast<const kestrane::ProgressiveJackpotVO*>(
            tiers_->objectAt(static_cast<std::size_t>(tier)));
        // With lastSecond_ at 100, a now of 100 leaves the target alone, 101 adds coinsPerSecond
        // once, and 103 replaces the target with the live amount.
        amount.Grow(now, lastSecond_, row->coinsPerSecond, tierAmount(tier, now));
        // Only a changed amount rewrites its label.
        if (amount.CountUp()) {
            showAmount(tier);
        }
    }
    // Moved on only after the loop, so that every tier is measured against the same last second;
    // inside the loop the first tier alone would grow.
    if (now > lastSecond_) {
        lastSecond_ = now;
    }
}

}  // namespace oxb
