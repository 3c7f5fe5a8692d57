#pragma once

#include <string>

#include "LMREngine/Text/LMRTextFieldDelegate.h"
#include "game/shell/base/PopUp.h"

namespace lumora {
class LMRBMFontLabel;
class LMRTextFieldTTF;
}  // namespace lumora

namespace oxb {

class GHButton;
class NonPlayerObj;

// The popup in which a signed-in player invites friends who do not play yet: on the left the
// friends to invite, filtered by the search field, on the right a chip for each chosen friend, two
// clipped columns that scroll on their own with a decaying speed. A tap on a row chooses the
// friend, a tap on a chip's delete mark gives the friend back; "Select All" chooses everybody or
// nobody. The send button, enabled while somebody is chosen, sends one request to the chosen
// friends (in the list's order) through the social network and closes the popup. The friends are
// the social network's invitable friends as it holds them when the popup is made.
class InviteFriendsPopUp : public PopUp, public lumora::LMRTextFieldDelegate {
public:
    static constexpr float kRowPitch = 30.0f;
    static constexpr int kMaxSearchInsertions = 21;
    static constexpr int kTapSlop = 4;
    static constexpr int kFlickStep = 10;
    static constexpr float kSpeedDecay = 0.8f;
    static constexpr const char* kRequestMessage = "Play Glimmerhall with me!";
    // The columns' clips, in design units.
    static constexpr float kListClip[4] = {75.0f, 52.5f, 143.0f, 124.0f};
    static constexpr float kChipsClip[4] = {245.0f, 73.0f, 143.0f, 89.0f};

    InviteFriendsPopUp();
    ~InviteFriendsPopUp() override;

    virtual bool getIsSelectAll() const { return isSelectAll_; }
    virtual void setIsSelectAll(bool selectAll) { isSelectAll_ = selectAll; }

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    void DrawPopUp() override;

    bool onTextFieldAttachWithIME(lumora::LMRTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(lumora::LMRTextFieldTTF* sender) override;
    bool onTextFieldInsertText(lumora::LMRTextFieldTTF* sender, const char* text, int length) override;
    bool onTextFieldDeleteBackward(lumora::LMRTextFieldTTF* sender, const char* deleted, int length) override;

    void OnSelectAllButtonCliked();
    void OnSendButtonCliked();
    // Shows the rows whose name holds the search text, in any letter case, and hides the others.
    void SearchFriend();

    std::size_t GetRowCount() const;
    NonPlayerObj* GetRow(std::size_t index) const;
    lumora::LMRTextFieldTTF* GetSearchField() const { return searchField_; }
    GHButton* GetSendButton() const { return sendButton_; }
    GHButton* GetSelectAllButton() const { return selectAllButton_; }
    const std::string& GetSearchText() const { return searchText_; }
    int GetSearchCharacterCount() const { return searchCharacterCount_; }
    int GetChipsCount() const { return chipsCount_; }
    int GetListCount() const { return listCount_; }
    float GetListScroll() const { return listScroll_; }
    float GetChipsScroll() const { return chipsScroll_; }
    float GetListSpeed() const { return listSpeed_; }
    float GetChipsSpeed() const { return chipsSpeed_; }
    float GetListFirstY() const { return listFirstY_; }
    float GetChipsFirstY() const { return chipsFirstY_; }
    bool IsDragging() const { return dragging_; }
    bool GetSelectionChanged() const { return selectionChanged_; }

private:
    void updateSendButton();
    void restackColumns();
    // One column's scroll for this frame: its speed applied and decayed, pulled back toward its ends.
    static void settle(float& scroll, float& speed, const lumora::LMRBasicObject* area, int rows);
    static bool areaContains(lumora::LMRBasicObject* area, int x, int y);

    GHButton* closeButton_ = nullptr;  // display children and listed
    engine::Array* rows_;
    GHButton* sendButton_ = nullptr;
    GHButton* selectAllButton_ = nullptr;
    lumora::LMRBMFontLabel* selectAllLabel_ = nullptr;  // a display child
    lumora::LMRTextFieldTTF* searchField_ = nullptr;    // held, and a display child
    float listScroll_ = 0.0f;
    float chipsScroll_ = 0.0f;
    float chipsFirstY_ = 0.0f;
    float listFirstY_ = 0.0f;
    int dragDelta_ = 0;
    int lastTouchY_ = 0;
    int searchCharacterCount_ = 0;
    int chipsCount_ = 0;
    int listCount_ = 0;
    bool selectionChanged_ = false;
    bool dragging_ = false;
    int touchStartY_ = 0;
    float listSpeed_ = 0.0f;
    float chipsSpeed_ = 0.0f;
    std::string searchText_;
    bool isSelectAll_ = false;
    // Laid-out objects looked up once the layout is made.
    lumora::LMRBasicObject* listArea_ = nullptr;
    lumora::LMRBasicObject* chipsArea_ = nullptr;
    lumora::LMRBasicObject* selectAllMark_ = nullptr;
};

}  // namespace oxb
