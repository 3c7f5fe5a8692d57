/*
 * Runs the invite popup over a single array of rows, each of which can show as a list row or as a
 * chip. The constructor makes one row per invitable friend, the layout then gives the rows their
 * parts, and from there taps, the search and "Select All" change the rows' flags and the two
 * column counts. DrawPopUp scrolls both columns and works out row places from those flags on every
 * frame, so the order of the array is the order on screen. The counts must follow the flags, since
 * they set how far a column scrolls and whether the send button is enabled.
 */
#include "game/social/InviteFriendsPopUp.h"

#include <algorithm>
#include <cstdlib>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Text/LMRTextFieldTTF.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Array.h"
#include "engine/platform/Log.h"
#include "game/shell/base/GHButton.h"
#include "game/social/NonPlayerObj.h"
#include "game/social/SocialLayout.h"
#include "studio/services/platform/KEFacebookAdapter.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "InviteFriendsPopUp";
constexpr const char* kSearchFont = "arial";
constexpr float kSearchFontSize = 15.0f;
constexpr float kTouchMargin = 10.0f;
// The share of an overshoot taken back per frame, 0.08: a column 50 units past its end is 46 past
// it after one frame without speed.
constexpr float kPullBack = 0.8f / 10.0f;

bool isLineFeed(const char* text, int length) {
    return length == 1 && text[0] == '\n';
}
}  // namespace

// The friends' data is saved before the count is read, and a negative count is taken as zero. The
// rows must exist before LoadContent, because the layout only adds parts to rows already in the
// array.
InviteFriendsPopUp::InviteFriendsPopUp() : rows_(new engine::Array()) {
    kestrane::KEFacebookAdapter* social = kestrane::KEFacebookAdapter::GetInstance();
    social->SaveInvitableFriendsData();
    const int count = std::max(0, social->GetInvitableFriendsCount());
    for (int i = 0; i < count; ++i) {
        auto* row = new NonPlayerObj();
        rows_->addObject(row);
        // The array holds the row from here on, so the reference from new is given up.
        row->release();
    }
    // New rows start on the list and unselected, so the list's count is the full number.
    listCount_ = count;
}

InviteFriendsPopUp::~InviteFriendsPopUp() {
    if (searchField_ != nullptr) {
        // A keyboard the field still holds is put away, without asking this popup, which is going.
        searchField_->setDelegate(nullptr);
        if (searchField_->isAttachedWithIME()) {
            searchField_->detachWithIME();
        }
        searchField_->release();
    }
    rows_->release();
}

std::size_t InviteFriendsPopUp::GetRowCount() const {
    return rows_->count();
}

NonPlayerObj* InviteFriendsPopUp::GetRow(std::size_t index) const {
    return index < rows_->count() ? static_cast<NonPlayerObj*>(rows_->objectAt(index)) : nullptr;
}

// The lookups by name come after LayoutScreen, which makes the objects they find. A missing one
// stays null, and the code that uses these three pointers checks for that.
void InviteFriendsPopUp::LoadContent() {
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    StartTweenIn();
    RevealScreen();
    listArea_ = GetLayoutObjectByName("clipRectNonPlaying");
    chipsArea_ = GetLayoutObjectByName("clipRectSelected");
    selectAllMark_ = GetLayoutObjectByName("SelectAllCheckMark");
    if (selectAllMark_ != nullptr) {
        selectAllMark_->SetVisible(false);
    }
}

lumora::LMRBasicObject* InviteFriendsPopUp::CreateCustomObject(engine::String* name, engine::String* type,
                                                               int x, int y, int w, int h) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    if (kind == "button") {
        GHButton* button = nullptr;
        if (SocialLayout::Contains(full, "CloseButton")) {
            button = closeButton_ = AddLayoutButton(name, x, y, this, &InviteFriendsPopUp::ClosePopUp);
        } else if (SocialLayout::Contains(full, "SendButton")) {
            button = sendButton_ = AddLayoutButton(name, x, y, this, &InviteFriendsPopUp::OnSendButtonCliked);
            // Nobody is chosen yet; updateSendButton enables the button once chipsCount_ is no
            // longer zero.
            button->DisableGHButton();
        } else if (SocialLayout::Contains(full, "SelectAll")) {
            button = selectAllButton_ =
                AddLayoutButton(name, x, y, this, &InviteFriendsPopUp::OnSelectAllButtonCliked);
        }
        if (button != nullptr) {
            button->SetTouchExtraOffsetX(kTouchMargin);
            button->SetTouchExtraOffsetY(kTouchMargin);
            button->SetName(SocialLayout::ShortName(full));
        }
        return button;
    }
    // One layout entry describes a part of the first row, and every row gets its own copy, 30
    // units lower per index: with y = 160, row 2 gets 100. The rows hold these parts and DrawPopUp
    // draws them, so no object is returned.
    if (kind == "nonPlayer") {
        const std::string part = SocialLayout::ShortName(full);
        if (part == "NonPlayerCheckBox") {
            // The check box sets the height of the list's first place, from which all later places
            // are counted down.
            listFirstY_ = fy;
        }
        kestrane::KEFacebookAdapter* social = kestrane::KEFacebookAdapter::GetInstance();
        for (std::size_t i = 0; i < rows_->count(); ++i) {
            NonPlayerObj* row = GetRow(i);
            row->SetNonPlayerObjects(full, part, fx, fy - kRowPitch * static_cast<float>(i),
                                     static_cast<float>(w));
            // The index into the social network's friends is the row's index, so the rows must
            // keep the order in which they were made. The row keeps the name, and a chip label
            // laid out later takes it from there.
            if (part == "NonPlayerName") {
                const auto index = static_cast<std::int32_t>(i);
                row->SetName(social->GetInvitableFriendsName(index), social->GetInvitableFriendsID(index));
            }
        }
        return nullptr;
    }
    if (kind == "selectedFriend") {
        const std::string part = SocialLayout::ShortName(full);
        if (part == "selectedFriendPos") {
            chipsFirstY_ = fy;
        }
        // Chips all start at the same place, as none is shown before its friend is chosen;
        // restackColumns, "Select All" and DrawPopUp spread them out.
        for (engine::Object* row : *rows_) {
            static_cast<NonPlayerObj*>(row)->SetNonPlayerObjects(full, part, fx, fy, static_cast<float>(w));
        }
        return nullptr;
    }
    if (kind == "Text") {
        if (SocialLayout::Contains(full, "TextBox")) {
            auto* field = new lumora::LMRTextFieldTTF(kSearchFont, kSearchFontSize, 0);
            field->SetDimensions({static_cast<float>(w), static_cast<float>(h / 2)});
            field->SetCenter(engine::Point{fx, fy});
            field->SetColor(0.44f, 0.44f, 0.1f);
            field->setDelegate(this);
            field->setPlaceHolder("Search here...");
            field->SetName(SocialLayout::ShortName(full));
            addDisplayChild(field);
            // This reference is the popup's own, given back in the destructor, which still needs
            // the field to detach the keyboard.
            field->retain();
            searchField_ = field;
            return field;
        }
        if (SocialLayout::Contains(full, "selectAllText")) {
            auto* label = new lumora::LMRBMFontLabel(NonPlayerObj::kNameFont, static_cast<float>(w), 0);
            label->SetColor(0.4f, 0.44f, 0.4f, 1.0f);
            label->SetOrigin({fx, fy});
            label->SetText("Select All");
            addDisplayChild(label);
            selectAllLabel_ = label;
        }
        return nullptr;
    }
    return CreateBasicObject(name, x, y, false);
}

// Touches.

bool InviteFriendsPopUp::areaContains(lumora::LMRBasicObject* area, int x, int y) {
    return area != nullptr && area->ContainsPoint(x, y);
}

// Touches during the opening or closing tween reach only the base class. Otherwise every row sees
// the start, wherever it lies, so that arms left from an earlier touch are cleared.
void InviteFriendsPopUp::HandleTouchAtX(int x, int y) {
    if (!IsTweening()) {
        for (engine::Object* row : *rows_) {
            static_cast<NonPlayerObj*>(row)->HandleTouchStart(x, y);
        }
        if (areaContains(listArea_, x, y) || areaContains(chipsArea_, x, y)) {
            dragging_ = true;
            dragDelta_ = 0;
            lastTouchY_ = y;
            touchStartY_ = y;
        }
    }
    PopUp::HandleTouchAtX(x, y);
}

// A move sets a speed rather than moving the column itself. From 100 to 120 the delta is -20 and
// the speed -16; a negative scroll raises the rows, so they follow the finger. A step of 10 or
// less leaves the speed as it was. The column under the finger now gets the speed, not the one
// where the drag began.
void InviteFriendsPopUp::HandleTouchMoveAtX(int x, int y) {
    PopUp::HandleTouchMoveAtX(x, y);
    if (!dragging_) {
        return;
    }
    dragDelta_ = lastTouchY_ - y;
    if (std::abs(dragDelta_) > kFlickStep) {
        const float speed = static_cast<float>(dragDelta_) * kSpeedDecay;
        if (areaContains(listArea_, x, y)) {
            listSpeed_ = speed;
        } else if (areaContains(chipsArea_, x, y)) {
            chipsSpeed_ = speed;
        }
    }
    lastTouchY_ = y;
}

// Recounts both columns from the rows' flags and closes the gaps. With five rows of which 1 and 3
// are selected, those two take chip places 0 and 1, while rows 0, 2 and 4 take list places 0 to 2.
// A row that is filtered out and not selected counts in neither column. The chips go back to their
// top; the list keeps its scroll.
void InviteFriendsPopUp::restackColumns() {
    listCount_ = 0;
    int chips = 0;
    for (engine::Object* item : *rows_) {
        auto* row = static_cast<NonPlayerObj*>(item);
        if (row->getFriendSelected()) {
            row->SetSelectPlayer(chipsFirstY_ - kRowPitch * static_cast<float>(chips++));
        } else if (row->getIsfriendOnList()) {
            row->SetSearchedListFriend(listFirstY_ - kRowPitch * static_cast<float>(listCount_++));
        }
    }
    chipsScroll_ = 0.0f;
    chipsCount_ = chips;
}

void InviteFriendsPopUp::HandleTouchEndAtX(int x, int y) {
    if (!IsTweening()) {
        // An end more than 4 units above or below the recorded start is a scroll, not a tap, and
        // changes no row.
        if (std::abs(y - touchStartY_) <= kTapSlop) {
            selectionChanged_ = false;
            for (engine::Object* row : *rows_) {
                if (static_cast<NonPlayerObj*>(row)->HandleTouchEnd(x, y)) {
                    selectionChanged_ = true;
                    // One tap changes at most one row, the first in the array that accepts it.
                    break;
                }
            }
            if (selectionChanged_) {
                // After a single change the choice is no longer "everybody", so the mark goes and
                // the next press of "Select All" selects all again.
                if (isSelectAll_) {
                    isSelectAll_ = false;
                    if (selectAllMark_ != nullptr) {
                        selectAllMark_->SetVisible(false);
                    }
                }
                restackColumns();
            }
        }
        if (dragging_) {
            // dragging_ is set only by a touch that began in one of the columns, so the search
            // field sees just the touches that began outside both.
            dragging_ = false;
        } else if (searchField_ != nullptr) {
            searchField_->HandleTouchEnd(x, y);
        }
    }
    PopUp::HandleTouchEndAtX(x, y);
    updateSendButton();
}

void InviteFriendsPopUp::updateSendButton() {
    if (sendButton_ == nullptr) {
        return;
    }
    if (chipsCount_ != 0) {
        sendButton_->EnableGHButton();
    } else {
        sendButton_->DisableGHButton();
    }
}

// Buttons.

void InviteFriendsPopUp::OnSelectAllButtonCliked() {
    isSelectAll_ = !isSelectAll_;
    listScroll_ = 0.0f;
    chipsScroll_ = 0.0f;
    if (selectAllMark_ != nullptr) {
        selectAllMark_->SetVisible(isSelectAll_);
    }
    // Everybody, filtered out or not: the search is not applied again until the next edit.
    for (std::size_t i = 0; i < rows_->count(); ++i) {
        NonPlayerObj* row = GetRow(i);
        row->setIsfriendOnList(!isSelectAll_);
        row->setFriendSelected(isSelectAll_);
        const float y = (isSelectAll_ ? chipsFirstY_ : listFirstY_) - kRowPitch * static_cast<float>(i);
        if (isSelectAll_) {
            row->SetSelectPlayer(y);
        } else {
            row->SetSearchedListFriend(y);
        }
    }
    if (isSelectAll_) {
        chipsCount_ = static_cast<int>(rows_->count());
    } else {
        chipsCount_ = 0;
        listCount_ = static_cast<int>(rows_->count());
    }
    engine::log(engine::LogPriority::Debug, "InviteFriendsPopUp", "count of frnd : %d", chipsCount_);
    updateSendButton();
}

// Gathers the ids in the array's order. With nobody selected it returns early: no request is sent
// and the popup stays open.
void InviteFriendsPopUp::OnSendButtonCliked() {
    auto* ids = engine::Array::create();
    for (engine::Object* item : *rows_) {
        const auto* row = static_cast<const NonPlayerObj*>(item);
        if (row->getFriendSelected()) {
            ids->addObject(engine::String::create(row->getNonPlayerId()));
        }
    }
    if (ids->count() == 0) {
        return;
    }
    kestrane::KEFacebookAdapter::GetInstance()->SendFrictionlessRequestToSelectedFriends(kRequestMessage,
                                                                                         ids);
    ClosePopUp();
}

// The search field.

bool InviteFriendsPopUp::onTextFieldAttachWithIME(lumora::LMRTextFieldTTF* sender) {
    sender->setString("");
    searchCharacterCount_ = 0;
    return false;
}

bool InviteFriendsPopUp::onTextFieldDetachWithIME(lumora::LMRTextFieldTTF* sender) {
    (void)sender;
    return false;
}

// The field does not hold the new text yet, so the text to search for is put together here.
// Returning false leaves the insertion to the field, while true at the limit keeps the text out.
// The limit counts calls, not characters: "abc" arriving at once uses one of the 21. A line feed
// uses one too but is left out of the search text.
bool InviteFriendsPopUp::onTextFieldInsertText(lumora::LMRTextFieldTTF* sender, const char* text,
                                               int length) {
    if (searchCharacterCount_ >= kMaxSearchInsertions) {
        return true;
    }
    ++searchCharacterCount_;
    const std::string current = sender->getContentText();
    searchText_ =
        isLineFeed(text, length) ? current : current + std::string(text, static_cast<std::size_t>(length));
    sender->setString(current.c_str());
    SearchFriend();
    return false;
}

bool InviteFriendsPopUp::onTextFieldDeleteBackward(lumora::LMRTextFieldTTF* sender, const char* deleted,
                                                   int length) {
    (void)deleted;
    std::string current = sender->getContentText();
    // The length is capped at the size of the text, so an empty field cannot make the subtraction
    // wrap around.
    current.resize(current.size() - std::min(current.size(), static_cast<std::size_t>(length)));
    searchText_ = current;
    SearchFriend();
    if (searchCharacterCount_ == 0) {
        // One insertion may have brought several characters: the field deletes the rest on its
        // own, and the filter follows it.
        return false;
    }
    --searchCharacterCount_;
    // The shortened text is set here and true returned, so that the field does not delete the same
    // characters a second time.
    sender->setString(current.c_str());
    return true;
}

// Both sides are compared in lower case, and an empty search text is found in every name, which
// brings all rows back. For "an" among Anna, Bob and Dan, Anna takes place 0, Dan place 1, and the
// count is 2. If Anna is already selected, she stays a chip and takes no list place, so Dan moves
// up to place 0.
void InviteFriendsPopUp::SearchFriend() {
    listScroll_ = 0.0f;
    const std::string wanted = lumora::LMRString::toLower(searchText_);
    int shown = 0;
    for (engine::Object* item : *rows_) {
        auto* row = static_cast<NonPlayerObj*>(item);
        if (row->GetLowerCaseName().find(wanted) != std::string::npos) {
            row->setIsfriendOnList(true);
            if (!row->getFriendSelected()) {
                row->SetSearchedListFriend(listFirstY_ - kRowPitch * static_cast<float>(shown++));
            }
        } else {
            row->setIsfriendOnList(false);
        }
    }
    listCount_ = shown;
}

// Drawing.

void InviteFriendsPopUp::settle(float& scroll, float& speed, const lumora::LMRBasicObject* area, int rows) {
    scroll += speed;
    speed *= kSpeedDecay;
    const float height = area != nullptr ? area->GetHeight() : 0.0f;
    const float limit = height - kRowPitch * static_cast<float>(rows);
    // Both pull-backs in one frame: a column shorter than its window settles between its ends.
    if (scroll > 0.0f) {
        scroll += (0.0f - scroll) * kPullBack;
    }
    if (scroll < limit) {
        scroll += (limit - scroll) * kPullBack;
    }
}

void InviteFriendsPopUp::DrawPopUp() {
    settle(listScroll_, listSpeed_, listArea_, listCount_);
    settle(chipsScroll_, chipsSpeed_, chipsArea_, chipsCount_);

    // A row two pitches past its column's window shows nothing of itself there: drawing only the
    // others keeps a list of thousands of friends to the few rows in view.
    const auto within = [](float y, const float clip[4]) {
        // Written as a negation so that NaN, the place of a row not yet placed, passes and the row
        // is drawn. For the list the bounds are 52.5 - 60 = -7.5 and 176.5 + 60 = 236.5.
        return !(y < clip[1] - 2.0f * kRowPitch || y > clip[1] + clip[3] + 2.0f * kRowPitch);
    };
    lumora::GLUtils::EnableClippingInRect(kListClip[0], kListClip[1], kListClip[2], kListClip[3]);
    int listed = 0;
    for (engine::Object* item : *rows_) {
        auto* row = static_cast<NonPlayerObj*>(item);
        if (within(row->GetListY(), kListClip)) {
            row->Draw();
        }
        // Set after drawing, so a scroll shows one frame later. Rows outside the window are placed
        // as well, or they could never come into view. The cast drops the fraction, so a slow
        // scroll often yields the same place and the row skips the work.
        row->SetPositons(
            static_cast<int>(listFirstY_ - kRowPitch * static_cast<float>(listed) - listScroll_));
        // The same condition as in NonPlayerObj::Draw. A hidden row gets the place of the next
        // listed one but does not use it up, so no gap appears.
        if (row->getIsfriendOnList() && !row->getFriendSelected()) {
            ++listed;
        }
    }
    lumora::GLUtils::DisableClipping();

    lumora::GLUtils::EnableClippingInRect(kChipsClip[0], kChipsClip[1], kChipsClip[2], kChipsClip[3]);
    int chips = 0;
    for (engine::Object* item : *rows_) {
        auto* row = static_cast<NonPlayerObj*>(item);
        if (within(row->GetChipY(), kChipsClip)) {
            row->DrawSelectedObjects();
        }
        row->SetSelectedFriendPositons(
            static_cast<int>(chipsFirstY_ - kRowPitch * static_cast<float>(chips) - chipsScroll_));
        if (row->getFriendSelected()) {
            ++chips;
        }
    }
    lumora::GLUtils::DisableClipping();
}

}  // namespace oxb
