/*
 * Shows the player's figures and a scrolling grid of achievement badges in one popup, switched by
 * mode_. The layout step sorts its objects into two lists, and the mode methods show one list and
 * hide the other. The badges are in neither list: DrawPopUp draws them itself, clipped to a
 * window. Scrolling by pip, by dragging the grid or by fling ends in Scroll, where the pip's
 * clamped position decides how far the grid moves. LoadContent must run the layout, then the
 * badges, then the pip, since each needs the one before.
 */
#include "game/shell/popups/StatsScreen.h"

#include <cmath>
#include <cstdio>

#include "LMREngine/Display/ProfilePicLoader.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/popups/AchievementIcon.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "StatsScreen";
constexpr const char* kAchievementsSheet = "Achievements";
constexpr const char* kValueFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kValueLabelPrefix = "StatsScreen_00/Tab";
constexpr const char* kTabs[] = {"Tab1", "Tab2", "Tab3", "Tab4", "Tab5", "Tab6", "Tab7"};
constexpr int kRightAligned = 2;
constexpr float kFrameColour[4] = {0.729f, 0.333f, 0.827f, 1.0f};
constexpr float kDragAreaWidening = 15.0f;
constexpr float kPipWidening = 20.0f;
constexpr float kPipDragFactor = 1.5f;
// A fling slower than this per update is ended; the decay alone would only creep towards zero.
constexpr float kFlingStop = 0.05f;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Index 7 gives "ach_007". The same id names the badge's frame in the sheet and its key in the
// player's earned achievements. Sixteen characters are just enough for the prefix, the longest int
// and the terminator.
std::string badgeId(int index) {
    char id[16];
    std::snprintf(id, sizeof id, "ach_%03d", index);
    return id;
}
}  // namespace

// The lists must exist before LoadContent, because the layout step fills them.
StatsScreen::StatsScreen() : statsObjects_(new engine::Array()), achievementObjects_(new engine::Array()) {}

// A screen can go before LoadContent has run. It then has no sheet to unload and no badges to
// release, hence the flag and the null test.
StatsScreen::~StatsScreen() {
    if (achievementsLoaded_) {
        lumora::LMRTextureCache::UnloadTexture(kAchievementsSheet);
    }
    statsObjects_->release();
    achievementObjects_->release();
    for (AchievementIcon* badge : badges_) {
        if (badge != nullptr) {
            badge->release();
        }
    }
}

void StatsScreen::LoadContent() {
    SetFrameColor(kFrameColour[0], kFrameColour[1], kFrameColour[2], kFrameColour[3]);
    PopUp::LoadContent();
    // Looked up before the popup's own layout empties the table of laid-out objects.
    dragArea_ = GetLayoutObjectByName("solid5");
    if (dragArea_ != nullptr) {
        // The area's touch margin grows and its centre moves down by the same amount; y decreases
        // towards the bottom of the screen.
        dragArea_->SetTouchExtraOffsetY(kDragAreaWidening);
        dragArea_->SetCenter(dragArea_->GetCenterX(), dragArea_->GetCenterY() - kDragAreaWidening);
    }
    LayoutScreen(kLayout, 1);
    // The sheet and its frames have to be loaded before makeBadges looks the frames up by name.
    lumora::LMRTextureCache::LoadTexture(kAchievementsSheet, false, "png");
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(kAchievementsSheet, false);
    achievementsLoaded_ = true;
    makeBadges();
    setUpPip();
    // The player's own picture needs both a login and a file already on disk; otherwise the frame
    // from the layout stays.
    if (profilePicture_ != nullptr && kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn()) {
        const std::string picture = GameUtils::GetInstance()->IconPath();
        if (lumora::LMRFileSaverAdapter::FileExistAtPath(picture)) {
            profilePicture_->SetImage(picture);
        }
    }
    // Comes after the layout, as it hides and shows the listed objects and looks up the two tab
    // buttons by name.
    SetStatsMode();
    if (User* user = User::GetInstance()) {
        user->SaveOffsets();
    }
}

// Fills the grid row by row from the top left. With four columns, index 5 would land in column 1
// of row 1. The array keeps the reference from new, which the destructor releases.
void StatsScreen::makeBadges() {
    const User* user = User::GetInstance();
    const engine::Dictionary* earned = user != nullptr ? user->getAchievements() : nullptr;
    int row = -1;
    for (int i = 0; i < kBadgeCount; ++i) {
        const int column = i % kColumns;
        if (column == 0) {
            ++row;
        }
        const std::string id = badgeId(i);
        auto* badge = new AchievementIcon();
        badge->LoadFrameWithName(std::string(kAchievementsSheet) + "/" + id);
        badge->SetTexture(lumora::LMRTextureCache::GetTextureWithName(badge->GetTextureName()));
        badge->SetCenter(kGridLeft + kPitch * static_cast<float>(column),
                         kGridTop - kPitch * static_cast<float>(row));
        // An achievement counts as earned when its key is present, whatever value is stored.
        // Without a player record every badge is unearned.
        badge->setEarned(earned != nullptr && earned->objectForKey(id) != nullptr);
        badges_[static_cast<std::size_t>(i)] = badge;
    }
}

void StatsScreen::setUpPip() {
    pip_ = GetLayoutObjectByName("Pip");
    const lumora::LMRBasicObject* bar = GetLayoutObjectByName("Bar");
    if (pip_ == nullptr || bar == nullptr) {
        // No pip or no bar: no travel, nothing scrolls.
        scrollRatio_ = 0.0f;
        return;
    }
    pip_->SetTouchExtraOffsetX(kPipWidening);
    // The pip's place in the layout is its upper limit. The lower one is the bar's bottom edge
    // plus half the pip's height, so that the pip stays within the bar.
    pipTop_ = pip_->GetCenterY();
    pipBottom_ = bar->GetY() + pip_->GetHeight() / 2.0f;
    // The ratio is the grid's distance per unit of pip travel. With a grid top of 200, a pitch of
    // 50 and the last badge at -100, the end is -50 and the distance 250; a pip travel of 100 then
    // gives 2.5. With the pip at the bottom, the last badge has risen from -100 to 150, one pitch
    // below the top row's place.
    const float gridEnd =
        static_cast<float>(static_cast<int>(badges_.back()->GetCenterY()) + static_cast<int>(kPitch));
    const float travel = pipTop_ - pipBottom_;
    // A pip without travel would divide by zero: the grid then stays where it is.
    scrollRatio_ = travel != 0.0f ? (kGridTop - gridEnd) / travel : 0.0f;
}

lumora::LMRBasicObject* StatsScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                        int y, int w, int h) {
    const std::string& full = name->text();
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    const std::string& kind = type->text();
    if (kind == "stats_bo") {
        lumora::LMRBasicObject* object = CreateBasicObject(name, x, y, false);
        statsObjects_->addObject(object);
        // A row with a value yields two objects, its picture and its label. Both go into the
        // statistics list, and the label is the one returned.
        for (const char* tab : kTabs) {
            if (contains(full, tab)) {
                return addValueLabel(full, x, y, w);
            }
        }
        return object;
    }
    if (kind == "profile_pic") {
        auto* picture = new lumora::ProfilePicLoader(static_cast<float>(w), static_cast<float>(h), false);
        picture->LoadFrameWithName(name);
        picture->SetTexture(lumora::LMRTextureCache::GetTextureWithName(picture->GetTextureName()));
        picture->SetCenter(static_cast<float>(x), static_cast<float>(y));
        // Keeps only the part of the name after the last slash; a name without a slash is used
        // whole.
        const std::size_t slash = full.rfind('/');
        picture->SetName(slash == std::string::npos ? full : full.substr(slash + 1));
        statsObjects_->addObject(picture);
        addDisplayChild(picture);
        profilePicture_ = picture;
        return picture;
    }
    if (kind == "ach_bo") {
        lumora::LMRBasicObject* object = CreateBasicObject(name, x, y, false);
        achievementObjects_->addObject(object);
        return object;
    }
    if (kind == "button") {
        GHButton* button = nullptr;
        if (contains(full, "MyStatsOff")) {
            button = AddLayoutButton(name, x, y, this, &StatsScreen::SetStatsMode);
        } else if (contains(full, "AchievementsOff")) {
            button = AddLayoutButton(name, x, y, this, &StatsScreen::SetAchievementMode);
        }
        // The mode methods find the tab buttons by name, so the name has to be set here.
        if (button != nullptr) {
            button->SetName(full);
        }
    }
    return nullptr;
}

lumora::LMRBasicObject* StatsScreen::addValueLabel(const std::string& name, int x, int y, int w) {
    auto* label = new lumora::LMRBMFontLabel(kValueFont, static_cast<float>(w / 2), kRightAligned);
    // The level's label alone sits beside its row's picture.
    const bool level = contains(name, "Tab7");
    // An ordinary label takes the middle half of its row: at x 100 and width 200 it starts at 150
    // and is 100 wide.
    label->SetOrigin({static_cast<float>(level ? x + 42 : x + w / 4), static_cast<float>(level ? y + 1 : y)});
    label->SetText(valueText(name));
    // The full name matters later, as showObjects recognises the value labels by its prefix.
    label->SetName(name);
    statsObjects_->addObject(label);
    addDisplayChild(label);
    return label;
}

std::string StatsScreen::valueText(const std::string& name) const {
    // The user id comes from another source and needs no player record; the other values are blank
    // without one. The tests look for a part of the name, so a "Tab10" would be answered here as
    // "Tab1".
    if (contains(name, "Tab1")) {
        return kestrane::KEUserDataManager::GetInstance()->GetUserId();
    }
    const User* user = User::GetInstance();
    if (user == nullptr) {
        return "";
    }
    if (contains(name, "Tab2")) {
        return GameUtils::FormatNumberWithComma(user->getTotalFreeSpins());
    }
    if (contains(name, "Tab3")) {
        return GameUtils::FormatNumberWithComma(user->getBonusRounds());
    }
    if (contains(name, "Tab4")) {
        return GameUtils::FormatNumberWithComma(user->getHighestPay());
    }
    if (contains(name, "Tab5")) {
        return GameUtils::FormatNumberWithComma(user->getTotalSpin());
    }
    if (contains(name, "Tab6")) {
        return GetFormattedDate(static_cast<long>(user->getJoiningDate()));
    }
    // The level is the fallback: it serves Tab7 and any name that the tests above did not take.
    return GameUtils::FormatNumberWithComma(user->getLevel());
}

// Uses the device's time zone. std::tm counts months from 0 and years from 1900, hence the
// additions: in UTC, 0 seconds gives "1 - 1 - 1970". A time that cannot be converted gives an
// empty text.
std::string StatsScreen::GetFormattedDate(long seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        return "";
    }
    // Room for any year the calendar gives, so the text is never cut.
    char text[48];
    std::snprintf(text, sizeof text, "%d%s%d%s%d", local.tm_mon + 1, " - ", local.tm_mday, " - ",
                  local.tm_year + 1900);
    return text;
}

// Modes.

void StatsScreen::showObjects(const engine::Array* objects, bool visible) {
    // The unchecked cast relies on the layout step adding nothing but LMRBasicObject types to
    // these lists. Value labels are switched through SetVisiblity and the rest through SetVisible.
    for (engine::Object* item : *objects) {
        auto* object = static_cast<lumora::LMRBasicObject*>(item);
        auto* label = dynamic_cast<lumora::LMRBMFontLabel*>(object);
        if (label != nullptr && contains(label->GetName(), kValueLabelPrefix)) {
            label->SetVisiblity(visible);
        } else {
            object->SetVisible(visible);
        }
    }
}

// The button of the tab in use is both disabled and hidden, so it cannot be pressed again, while
// the other tab's button comes back. mode_ also turns off badge drawing and scroll touches.
void StatsScreen::SetStatsMode() {
    mode_ = true;
    if (GHButton* statsTab = GetGHButtonByName("MyStatsOff")) {
        statsTab->DisableGHButton();
        statsTab->SetVisible(false);
    }
    if (GHButton* achievementsTab = GetGHButtonByName("AchievementsOff")) {
        achievementsTab->EnableGHButton();
        achievementsTab->SetVisible(true);
    }
    showObjects(achievementObjects_, false);
    showObjects(statsObjects_, true);
}

// The mirror of SetStatsMode. The badges need no call here, since DrawPopUp reads mode_.
void StatsScreen::SetAchievementMode() {
    mode_ = false;
    if (GHButton* statsTab = GetGHButtonByName("MyStatsOff")) {
        statsTab->EnableGHButton();
        statsTab->SetVisible(true);
    }
    if (GHButton* achievementsTab = GetGHButtonByName("AchievementsOff")) {
        achievementsTab->DisableGHButton();
        achievementsTab->SetVisible(false);
    }
    showObjects(achievementObjects_, true);
    showObjects(statsObjects_, false);
}

// Drawing.

void StatsScreen::DrawPopUp() {
    if (mode_) {
        // Above every other object.
        if (profilePicture_ != nullptr) {
            profilePicture_->Draw();
        }
        return;
    }
    // Cuts off badges scrolled beyond the window. Clipping has to be switched off again after the
    // loop, or whatever is drawn next would be cut too.
    GameUtils::EnableClippingInRect(kClipX, kClipY, kClipWidth, kClipHeight);
    for (AchievementIcon* badge : badges_) {
        badge->Draw();
    }
    GameUtils::DisableClipping();
}

// Scrolling.

void StatsScreen::Scroll(float dy) {
    if (pip_ == nullptr || scrollRatio_ == 0.0f) {
        return;
    }
    // The grid follows the distance the pip really moved, not the one asked for, so the two stay
    // in step at the limits. With the top at 100, the pip at 95, dy 10 and a ratio of 2.5, the pip
    // stops at 100 and the grid moves down by 12.5, not 25.
    const float before = pip_->GetCenterY();
    pip_->MoveY(dy);
    if (pip_->GetCenterY() > pipTop_) {
        pip_->SetCenterY(pipTop_);
    } else if (pip_->GetCenterY() < pipBottom_) {
        pip_->SetCenterY(pipBottom_);
    }
    const float shift = (before - pip_->GetCenterY()) * scrollRatio_;
    for (AchievementIcon* badge : badges_) {
        badge->SetCenter(badge->GetCenterX(), badge->GetCenterY() + shift);
    }
}

void StatsScreen::scrollGrid(float units) {
    // Converts a grid distance into pip travel. At a ratio of 2.5, 10 units move the pip up by 4
    // and so the grid down by 10; negative units move the grid up.
    if (scrollRatio_ != 0.0f) {
        Scroll(units / scrollRatio_);
    }
}

void StatsScreen::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    if (!flinging_) {
        return;
    }
    // Each update takes off a twentieth, so 10 becomes 9.5 and then 9.025. The step goes by
    // updates, not by the milliseconds passed.
    flingVelocity_ -= flingVelocity_ / 20.0f;
    scrollGrid(flingVelocity_);
    if (std::fabs(flingVelocity_) < kFlingStop) {
        flinging_ = false;
        flingVelocity_ = 0.0f;
    }
}

// Touches: the popup's buttons in both modes, scrolling only among the badges.

void StatsScreen::HandleTouchAtX(int x, int y) {
    PopUp::HandleTouchAtX(x, y);
    if (mode_) {
        return;
    }
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    // The pip is tested first and wins where it overlaps the grid's area.
    if (pip_ != nullptr && pip_->ContainsPoint(fx, fy)) {
        pipDragging_ = true;
        pipLastY_ = fy;
    } else if (dragArea_ != nullptr && dragArea_->ContainsPoint(fx, fy)) {
        gridDragging_ = true;
        // Touching the grid stops a running fling and forgets the last movement, so that an old
        // direction cannot leak into the next fling.
        lastDelta_ = 0;
        lastY_ = y;
        flinging_ = false;
    }
}

void StatsScreen::HandleTouchMoveAtX(int x, int y) {
    PopUp::HandleTouchMoveAtX(x, y);
    if (mode_) {
        return;
    }
    const auto fy = static_cast<float>(y);
    if (pipDragging_) {
        // pipDragging_ is set only after a null test of pip_, so the pointer is good here. A
        // finger that slides off the pip ends the drag.
        if (pip_->ContainsPoint(static_cast<float>(x), fy)) {
            Scroll((fy - pipLastY_) * kPipDragFactor);
            pipLastY_ = fy;
        } else {
            pipDragging_ = false;
        }
    } else if (gridDragging_) {
        // Positive when the finger moves down, which makes the grid follow the finger. The last
        // value is kept, because its sign sets the fling's direction.
        lastDelta_ = lastY_ - y;
        scrollGrid(static_cast<float>(lastDelta_));
        lastY_ = y;
    }
}

void StatsScreen::HandleTouchEndAtX(int x, int y) {
    PopUp::HandleTouchEndAtX(x, y);
    if (mode_) {
        return;
    }
    if (pipDragging_ && pip_->ContainsPoint(static_cast<float>(x), static_cast<float>(y))) {
        pipDragging_ = false;
    } else if (gridDragging_) {
        // A fling starts at a fixed speed however fast the finger was; only the direction of the
        // last movement counts, and Update then slows it down.
        gridDragging_ = false;
        flinging_ = true;
        // Lifting without a move counts as a drag up.
        flingVelocity_ = lastDelta_ > 0 ? kFlingSpeed : -kFlingSpeed;
    }
}

}  // namespace oxb
