/*
 * Keeps one friend's parts, flags and places for both columns of the invite popup.
 * SetNonPlayerObjects makes the parts one at a time and in any order, so the other methods cope
 * with parts that are still null. A touch arms the row at its start and takes effect at its end,
 * where the two flags change and true tells the popup to restack. Placing and drawing are
 * separate: the popup may place a row in either column, and the flags decide which parts are
 * drawn.
 */
#include "game/social/NonPlayerObj.h"

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRString.h"

namespace oxb {

NonPlayerObj::~NonPlayerObj() {
    for (lumora::LMRBasicObject* part : {selectedFriendPos_, deleteMark_, checkMark_, checkBox_,
                                         static_cast<lumora::LMRBasicObject*>(nonPlayerName_),
                                         static_cast<lumora::LMRBasicObject*>(selectedFriendName_)}) {
        if (part != nullptr) {
            part->release();
        }
    }
}

// Keeps the lower-case copy in step with the name, since the search reads only that copy. The
// labels are not touched; SetName does that.
void NonPlayerObj::setNonPlayerFriendName(const std::string& name) {
    nonPlayerFriendName_ = name;
    lowerCaseName_ = lumora::LMRString::toLower(name);
}

void NonPlayerObj::SetNonPlayerObjects(const std::string& framePath, const std::string& kind, float x,
                                       float y, float w) {
    // A new part takes the next placement, whatever the last one was.
    listPlaced_ = false;
    chipPlaced_ = false;
    if (kind == "NonPlayerName" || kind == "selectedFriendName") {
        auto* label = new lumora::LMRBMFontLabel(kNameFont, w, 0);
        label->SetColor(0.4f, 0.44f, 0.4f, 1.0f);
        label->SetOrigin({x, y});
        // The name may have come before this label was made.
        label->SetText(nonPlayerFriendName_);
        if (kind == "NonPlayerName") {
            setNonPlayerName(label);
        } else {
            setSelectedFriendName(label);
        }
        // The setter has taken the row's own reference, so the one from new is given up, here and
        // for the picture parts below.
        label->release();
        return;
    }
    // The setter is chosen before anything is made, so an unknown kind returns without creating a
    // part.
    void (NonPlayerObj::*set)(lumora::LMRBasicObject*) = nullptr;
    if (kind == "NonPlayerCheckBox") {
        set = &NonPlayerObj::setCheckBox;
    } else if (kind == "NonPlayerCheckMark") {
        set = &NonPlayerObj::setCheckMark;
    } else if (kind == "NonPlayerDeleteMark") {
        set = &NonPlayerObj::setDeleteMark;
    } else if (kind == "selectedFriendPos") {
        set = &NonPlayerObj::setSelectedFriendPos;
    } else {
        return;
    }
    auto* part = new lumora::LMRBasicObject();
    part->LoadFrameWithName(framePath);
    // The texture's name comes from the frame, so the frame must be loaded first.
    part->SetTexture(lumora::LMRTextureCache::GetTextureWithName(part->GetTextureName()));
    part->SetCenter(x, y);
    part->SetName(kind);
    // The check box and the chip give the row its first places, which the popup tests against its
    // windows before it has placed the row itself.
    if (kind == "NonPlayerCheckBox") {
        listY_ = y;
    } else if (kind == "selectedFriendPos") {
        chipY_ = y;
    }
    if (kind == "NonPlayerCheckMark") {
        part->SetVisible(friendSelected_);
    }
    (this->*set)(part);
    part->release();
}

void NonPlayerObj::SetName(const std::string& name, const std::string& id) {
    setNonPlayerFriendName(name);
    for (lumora::LMRBMFontLabel* label : {nonPlayerName_, selectedFriendName_}) {
        if (label != nullptr) {
            label->SetText(name);
        }
    }
    nonPlayerId_ = id;
}

// Taps.

bool NonPlayerObj::contains(lumora::LMRBasicObject* part, int x, int y) {
    return part != nullptr && part->ContainsPoint(x, y);
}

// Arming ignores whether the row is listed or selected; HandleTouchEnd checks that.
void NonPlayerObj::HandleTouchStart(int x, int y) {
    // Each touch arms afresh, so a touch that began elsewhere never counts as a tap on this row.
    selectArmed_ = contains(checkBox_, x, y) || contains(nonPlayerName_, x, y);
    deleteArmed_ = contains(deleteMark_, x, y) || contains(selectedFriendName_, x, y);
}

// Nothing here arms again, so a touch that has lost its arm stays without it even if it slides
// back.
void NonPlayerObj::HandleTouchMove(int x, int y) {
    if (!friendSelected_ && isFriendOnList_ && selectArmed_ && !contains(checkBox_, x, y)) {
        selectArmed_ = false;
    }
    if (deleteArmed_ && !contains(deleteMark_, x, y)) {
        deleteArmed_ = false;
    }
}

bool NonPlayerObj::HandleTouchEnd(int x, int y) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    // Selecting needs a listed, unselected and armed row, and a touch left of the delete mark by
    // more than twice its width. With the mark centred at 380 and 20 wide, a selection needs x
    // below 340 and a removal x above 360, so one touch cannot meet both. Without a delete mark
    // neither can happen.
    if ((contains(checkBox_, x, y) || contains(nonPlayerName_, x, y)) && !friendSelected_ &&
        isFriendOnList_ && selectArmed_ && deleteMark_ != nullptr && checkBox_ != nullptr &&
        fx < deleteMark_->GetCenterX() - 2.0f * deleteMark_->GetWidth() &&
        fy > checkBox_->GetCenterY() - 1.2f * checkBox_->GetHeight()) {
        selectArmed_ = false;
        isFriendOnList_ = false;
        friendSelected_ = true;
        return true;
    }
    if ((contains(deleteMark_, x, y) || contains(selectedFriendName_, x, y)) && deleteArmed_ &&
        friendSelected_ && deleteMark_ != nullptr &&
        fx > deleteMark_->GetCenterX() - deleteMark_->GetWidth()) {
        deleteArmed_ = false;
        // The friend returns to the list whatever the search text is, and stays there until the
        // next search.
        friendSelected_ = false;
        isFriendOnList_ = true;
        return true;
    }
    return false;
}

// Places.

void NonPlayerObj::setCentreY(lumora::LMRBasicObject* part, float y) {
    if (part != nullptr) {
        part->SetCenterY(y);
    }
}

// Labels are placed by their origin and pictures by their centre, both with the same y; the
// label's x is kept.
void NonPlayerObj::setOriginY(lumora::LMRBMFontLabel* label, float y) {
    if (label != nullptr) {
        label->SetOrigin({label->GetOrigin().x, y});
    }
}

void NonPlayerObj::SetSearchedListFriend(float y) {
    // The popup places every row every frame: a row whose place holds leaves its parts as they are.
    if (listPlaced_ && y == listY_) {
        return;
    }
    listPlaced_ = true;
    listY_ = y;
    setCentreY(checkBox_, y);
    setCentreY(checkMark_, y);
    setOriginY(nonPlayerName_, y);
}

void NonPlayerObj::SetSelectPlayer(float y) {
    if (chipPlaced_ && y == chipY_) {
        return;
    }
    chipPlaced_ = true;
    chipY_ = y;
    setCentreY(selectedFriendPos_, y);
    setOriginY(selectedFriendName_, y);
    // The delete mark belongs to the chip and moves with it, not with the list row.
    setCentreY(deleteMark_, y);
}

// Drawing.

void NonPlayerObj::Draw() {
    if (!isFriendOnList_ || friendSelected_) {
        return;
    }
    for (lumora::LMRBasicObject* part : {checkBox_, static_cast<lumora::LMRBasicObject*>(nonPlayerName_)}) {
        if (part != nullptr) {
            part->Draw();
        }
    }
}

void NonPlayerObj::DrawSelectedObjects() {
    if (!friendSelected_) {
        return;
    }
    // The chip is drawn first, so that the name and the delete mark lie on top of it.
    for (lumora::LMRBasicObject* part :
         {selectedFriendPos_, static_cast<lumora::LMRBasicObject*>(selectedFriendName_), deleteMark_}) {
        if (part != nullptr) {
            part->Draw();
        }
    }
}

}  // namespace oxb
