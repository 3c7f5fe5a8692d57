/*
 * Drives the jackpot meter: an amount that counts up, a needle that swings to the value of a spin
 * and a banner for a newly recorded win. The constructor keeps the sheet's tier rows and
 * subscribes to the jackpot notifications, CreateCustomObject supplies the display parts, and
 * Update and Draw then work frame by frame. The current tier index ties together the sheet row,
 * the manager's record and the start time, and OnBetAmountChanged moves it. Without tier rows
 * nothing is subscribed, and Update, Draw and the bet, spin and jackpot calls return at once.
 */
#include "game/competition/ProgressiveJackpot.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/competition/JackpotAnnouncePopUp.h"
#include "game/competition/JackpotMiniGame.h"
#include "game/competition/JackpotWinnerScreen.h"
#include "game/competition/RuvirozuvJackpotManager.h"
#include "game/state/GameUtils.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/ProgressiveJackpotVO.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {

constexpr const char* kFont = "AdobeClean-BoldSemiCn_25";

// In whole seconds, so Update finds a new time at most once a second.
std::int64_t serverSecond() {
    return static_cast<std::int64_t>(kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime());
}

}  // namespace

ProgressiveJackpot::ProgressiveJackpot() : tiers_(new engine::Array()) {
    engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::ProgressiveJackpotVO>(
        kestrane::ProgressiveJackpotVO::kSheetName);
    // Row i goes with the manager's record i: rows past the fourth have none.
    for (std::size_t i = 0; i < rows->count() && i < RuvirozuvJackpotManager::kTierCount; ++i) {
        tiers_->addObject(rows->objectAt(i));
    }
    const std::int64_t now = serverSecond();
    lastSecond_ = now;
    // Until a record is at hand the tier counts as started now.
    tierStartTime_ = now;
    lastPollTime_ = now;
    if (tiers_->count() == 0) {
        return;
    }
    RuvirozuvJackpotManager* manager = RuvirozuvJackpotManager::GetInstance();
    // With records loaded the amount starts at its present value. Otherwise they are requested,
    // and OnJackpotUpdate takes the start time and the amount from them.
    if (manager->IsLoaded()) {
        tierStartTime_ = manager->GetTierInfo(0).startTime;
        amount_.Jump(tierAmount(now));
    } else {
        manager->UpdateJackpot();
    }
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, &ProgressiveJackpot::OnJackpotUpdate, RuvirozuvJackpotManager::kUpdateSuccess);
    centre->addObserver(this, &ProgressiveJackpot::OnJackpotWinnerSet, kWinnerSetNotification);
}

ProgressiveJackpot::~ProgressiveJackpot() {
    // The observers go first, because their handlers use the label, the banner and the rows
    // released below.
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    centre->removeObserver(this, RuvirozuvJackpotManager::kUpdateSuccess);
    centre->removeObserver(this, kWinnerSetNotification);
    engine::assignRetained(background_, nullptr);
    engine::assignRetained(needle_, nullptr);
    engine::assignRetained(mask_, nullptr);
    engine::assignRetained(amountLabel_, nullptr);
    engine::assignRetained(qualifyLight_, nullptr);
    engine::assignRetained(tierIndicator_, nullptr);
    engine::assignRetained(banner_, nullptr);
    engine::assignRetained(tiers_, nullptr);
}

// Null for an index outside the rows. Update and ShowJackpot use the result unchecked, so
// tierIndex_ has to stay within them.
const kestrane::ProgressiveJackpotVO* ProgressiveJackpot::row(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < tiers_->count()
               ? static_cast<const kestrane::ProgressiveJackpotVO*>(
                     tiers_->objectAt(static_cast<std::size_t>(index)))
               : nullptr;
}

std::uint64_t ProgressiveJackpot::tierAmount(std::int64_t now) const {
    return JackpotCountUp::TierAmount(row(tierIndex_), tierStartTime_, now);
}

void ProgressiveJackpot::showAmount() {
    if (amountLabel_ != nullptr) {
        amountLabel_->SetText(GameUtils::FormatCoinsForHUD(static_cast<std::int64_t>(amount_.shown)));
    }
}

lumora::LMRBasicObject* ProgressiveJackpot::CreateCustomObject(const std::string& name,
                                                               const std::string& type, int x, int y, int w,
                                                               int) {
    if (type == "bg" || type == "mask") {
        // The old part is let go before its pointer is overwritten, so laying out a second time
        // does not leak it. The new one is stored as created, with no further retain.
        engine::assignRetained(type == "bg" ? background_ : mask_, nullptr);
        (type == "bg" ? background_ : mask_) = lumora::LMRBasicObject::CreateCentred(name, x, y, false);
    } else if (type == "obj") {
        engine::assignRetained(needle_, nullptr);
        needle_ = lumora::LMRBasicObject::CreateCentred(name, x, y, false);
        // Rotation, angle and target all start at the rest angle, so stepNeedle neither moves the
        // needle nor makes it tremble until a target is set.
        needle_->SetRotation(kRestAngle);
        needleAngle_ = kRestAngle;
        needleTarget_ = static_cast<int>(kRestAngle);
        needleMoving_ = false;
        swingDirection_ = 1.0f;
    } else if (type == "rect") {
        engine::assignRetained(amountLabel_, nullptr);
        amountLabel_ = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w / 2), 1);
        amountLabel_->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
        amountLabel_->SetScalingFactor(0.4f);
        amountLabel_->SetColor(1.0f, 0.82f, 0.185f, 1.0f);
        // The constructor may already have set the amount, and Update writes the label only on a
        // change.
        if (amount_.shown > 0) {
            showAmount();
        }
    } else if (type == "btn") {
        engine::assignRetained(qualifyLight_, nullptr);
        qualifyLight_ = lumora::LMRBasicObject::CreateCentred(name, x, y, true);
        // Frame 1 stands for a bet that does not qualify, until OnBetAmountChanged says otherwise.
        qualifyLight_->SetFrame(1);
    } else if (type == "tier") {
        engine::assignRetained(tierIndicator_, nullptr);
        tierIndicator_ = lumora::LMRBasicObject::CreateCentred(name, x, y, true);
    }
    return nullptr;
}

void ProgressiveJackpot::Update() {
    if (tiers_->count() == 0) {
        return;
    }
    if (bannerShown_ && banner_ != nullptr) {
        banner_->Update();
        // Clearing the flag with the finished banner lets OnJackpotUpdate show another.
        if (!banner_->IsPopUpActive()) {
            engine::assignRetained(banner_, nullptr);
            bannerShown_ = false;
        }
    }
    const std::int64_t now = serverSecond();
    if (now > lastSecond_) {
        // Grow needs the previous second, so lastSecond_ moves on only afterwards. A clock that
        // stands still or goes back adds nothing.
        amount_.Grow(now, lastSecond_, row(tierIndex_)->coinsPerSecond, tierAmount(now));
        lastSecond_ = now;
    }
    // The label changes only with the shown amount, so a steady frame allocates nothing.
    if (amount_.CountUp()) {
        showAmount();
    }
    if (now > lastPollTime_ + kPollSeconds) {
        RuvirozuvJackpotManager::GetInstance()->UpdateJackpot();
        // Taken at the request and not at the answer, so a slow or failed answer does not cause a
        // request every frame.
        lastPollTime_ = now;
    }
    stepNeedle();
}

// The needle is in one of three states: moving half a degree a frame towards its target, still at
// the rest angle, or trembling about the angle it reached. From 85 to 35 it moves for 100 frames.
void ProgressiveJackpot::stepNeedle() {
    if (needle_ == nullptr) {
        return;
    }
    const float target = static_cast<float>(needleTarget_);
    if (needleMoving_) {
        bool arrived;
        if (needleAngle_ > target) {
            needleAngle_ -= 0.5f;
            arrived = needleAngle_ <= target;
        } else {
            needleAngle_ += 0.5f;
            arrived = needleAngle_ >= target;
        }
        // Snapped, because a needle already on its target takes the second branch and goes half a
        // degree past it. The exact angle also matters for the comparison with the rest angle
        // below.
        if (arrived) {
            needleAngle_ = target;
            needleMoving_ = false;
        }
        needle_->SetRotation(needleAngle_);
        return;
    }
    if (needle_->GetRotation() == kRestAngle) {
        return;
    }
    // At rest away from 85 the needle trembles 2 degrees about its angle.
    const int base = static_cast<int>(needleAngle_);
    // Only the drawn rotation trembles; needleAngle_ keeps the centre, from which the next move
    // starts.
    const float rotation = needle_->GetRotation() + swingDirection_ * 0.5f;
    needle_->SetRotation(rotation);
    // About 35 the needle turns back at 37.5 and at 32.5, the first half-degree steps beyond the 2
    // degrees.
    if (swingDirection_ == 1.0f) {
        if (rotation > static_cast<float>(base + 2)) {
            swingDirection_ = -1.0f;
        }
    } else if (rotation < static_cast<float>(base - 2)) {
        swingDirection_ = 1.0f;
    }
    // Counts only the trembling frames. When it runs out the needle goes 20 degrees back towards
    // rest, from 35 to 55 for instance, and trembles there; the count starts again with the next
    // spin value.
    if (idleCountdown_ > 0 && --idleCountdown_ == 0) {
        needleTarget_ = static_cast<int>(needleAngle_ + 20.0f);
        needleMoving_ = true;
    }
}

void ProgressiveJackpot::Draw() {
    if (tiers_->count() == 0) {
        return;
    }
    // Back to front: the mask is drawn over the needle, and the amount, the lights and the banner
    // follow on top.
    for (lumora::LMRBasicObject* object : {background_, needle_, mask_}) {
        if (object != nullptr) {
            object->Draw();
        }
    }
    if (amountLabel_ != nullptr) {
        amountLabel_->Draw();
    }
    for (lumora::LMRBasicObject* object : {tierIndicator_, qualifyLight_}) {
        if (object != nullptr) {
            object->Draw();
        }
    }
    if (bannerShown_ && banner_ != nullptr) {
        banner_->Draw();
    }
}

// Each higher band lies 20 degrees further from rest: 4999 gives 75 - 40 = 35, 5000 gives 15, and
// 10000000 or more gives -65.
int ProgressiveJackpot::NeedleTargetFor(std::int64_t value) {
    int level;
    if (value <= 4999) {
        level = 2;
    } else if (value <= 14999) {
        level = 3;
    } else if (value <= 499999) {
        level = 4;
    } else if (value <= 1999999) {
        level = 5;
    } else if (value <= 9999999) {
        level = 6;
    } else {
        level = 7;
    }
    return 75 - 20 * level;
}

void ProgressiveJackpot::UpdateSpinValue(std::int64_t value) {
    if (tiers_->count() == 0) {
        return;
    }
    needleTarget_ = NeedleTargetFor(value);
    needleMoving_ = true;
    // Each spin value restarts the wait in full.
    idleCountdown_ = kIdleFrames;
}

void ProgressiveJackpot::ShowJackpot() {
    if (tiers_->count() == 0) {
        return;
    }
    // Beyond the -65 of the highest spin band, so a jackpot has a position of its own.
    // OnJackpotWinnerSet sends the needle back to rest.
    needleTarget_ = -80;
    needleMoving_ = true;
    engine::Array* queue = GameUtils::GetInstance()->getPopupQueue();
    auto* winner = new JackpotWinnerScreen(JackpotWinnerScreen::kSound);
    queue->addObject(winner);
    winner->release();
    // The game gets the target amount, since the shown one may still be counting up to it.
    auto* game = new JackpotMiniGame(amount_.target, tierIndex_);
    queue->addObject(game);
    game->release();
    RuvirozuvJackpotManager::GetInstance()->JackpotHit(row(tierIndex_)->id);
}

void ProgressiveJackpot::OnBetAmountChanged(std::int64_t totalBet, bool qualifies) {
    const int count = static_cast<int>(tiers_->count());
    if (count == 0) {
        return;
    }
    int index = count - 1;
    for (int i = 0; i < count; ++i) {
        // The limit is exclusive and the first match wins, so the rows have to be in rising order.
        // With limits of 100 and 500 a bet of 100 falls to the second row, and a bet past every
        // limit stays with the last.
        if (row(i)->betMaxRange > totalBet) {
            index = i;
            break;
        }
    }
    // Within the same tier the amount goes on counting without a jump.
    if (index != tierIndex_) {
        const std::int64_t now = serverSecond();
        tierIndex_ = index;
        tierStartTime_ = RuvirozuvJackpotManager::GetInstance()->GetTierInfo(index).startTime;
        // tierAmount reads the index and the start time, so both are set before it is called.
        amount_.Jump(tierAmount(now));
        showAmount();
        // The new amount already holds the time up to now, so Update must not add those seconds
        // again.
        lastSecond_ = now;
        if (tierIndicator_ != nullptr) {
            tierIndicator_->SetFrame(index);
        }
    }
    if (qualifyLight_ != nullptr) {
        qualifyLight_->SetFrame(qualifies ? 0 : 1);
    }
}

void ProgressiveJackpot::OnJackpotUpdate(engine::Object*) {
    RuvirozuvJackpotManager* manager = RuvirozuvJackpotManager::GetInstance();
    const TierInfo record = manager->GetTierInfo(tierIndex_);
    tierStartTime_ = record.startTime;
    amount_.Jump(tierAmount(serverSecond()));
    showAmount();
    // Only a win later than the last one announced for this tier gets a banner. While a banner is
    // up the new win is not marked as announced, so a later update can still show it.
    if (bannerShown_ || record.winTime <= manager->GetAnnouncedWinTime(tierIndex_)) {
        return;
    }
    engine::assignRetained(banner_, nullptr);
    banner_ = new JackpotAnnouncePopUp();
    banner_->SetJackpot(static_cast<std::uint64_t>(record.coins),
                        record.firstName.empty() ? "Guest" : record.firstName);
    bannerShown_ = true;
    // Keeps the next poll from announcing the same win again.
    manager->SetAnnouncedWinTime(tierIndex_, record.winTime);
}

void ProgressiveJackpot::OnJackpotWinnerSet(engine::Object*) {
    // Once back at the rest angle the needle stays still, without the tremble.
    needleTarget_ = static_cast<int>(kRestAngle);
    needleMoving_ = true;
}

}  // namespace oxb
