#pragma once

#include <limits>
#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"

namespace oxb {

// One friend of the invite popup who does not play yet: the row of the invite list (check box,
// name; a check mark made and moved with them but never drawn) and the chip of the chosen friends
// (chip, name, delete mark). A row is on the list, filtered out or selected; a tap on its check box
// or name selects it, a tap on the chip's delete mark gives it back to the list. The row owns its
// six parts; its popup draws and places them.
class NonPlayerObj : public lumora::LMRBasicObject {
public:
    static constexpr const char* kNameFont = "AdobeClean-BoldSemiCn_15";

    NonPlayerObj() = default;
    ~NonPlayerObj() override;

    virtual lumora::LMRBasicObject* getSelectedFriendPos() const { return selectedFriendPos_; }
    virtual void setSelectedFriendPos(lumora::LMRBasicObject* part) {
        engine::assignRetained(selectedFriendPos_, part);
    }
    virtual lumora::LMRBasicObject* getDeleteMark() const { return deleteMark_; }
    virtual void setDeleteMark(lumora::LMRBasicObject* part) { engine::assignRetained(deleteMark_, part); }
    virtual lumora::LMRBasicObject* getCheckMark() const { return checkMark_; }
    virtual void setCheckMark(lumora::LMRBasicObject* part) { engine::assignRetained(checkMark_, part); }
    virtual lumora::LMRBasicObject* getCheckBox() const { return checkBox_; }
    virtual void setCheckBox(lumora::LMRBasicObject* part) { engine::assignRetained(checkBox_, part); }
    virtual lumora::LMRBMFontLabel* getNonPlayerName() const { return nonPlayerName_; }
    virtual void setNonPlayerName(lumora::LMRBMFontLabel* label) {
        engine::assignRetained(nonPlayerName_, label);
    }
    virtual lumora::LMRBMFontLabel* getSelectedFriendName() const { return selectedFriendName_; }
    virtual void setSelectedFriendName(lumora::LMRBMFontLabel* label) {
        engine::assignRetained(selectedFriendName_, label);
    }
    virtual bool getFriendSelected() const { return friendSelected_; }
    virtual void setFriendSelected(bool selected) { friendSelected_ = selected; }
    virtual bool getIsfriendOnList() const { return isFriendOnList_; }
    virtual void setIsfriendOnList(bool onList) { isFriendOnList_ = onList; }
    virtual const std::string& getNonPlayerId() const { return nonPlayerId_; }
    virtual void setNonPlayerId(const std::string& id) { nonPlayerId_ = id; }
    virtual const std::string& getNonPlayerFriendName() const { return nonPlayerFriendName_; }
    virtual void setNonPlayerFriendName(const std::string& name);

    // The part named by the last component of the frame path: the still parts centred at (x, y),
    // the two name labels with their origin there and line width w. Other kinds make nothing.
    void SetNonPlayerObjects(const std::string& framePath, const std::string& kind, float x, float y,
                             float w);
    // Both labels show the name.
    void SetName(const std::string& name, const std::string& id);
    // The friend's name in lower case, made once with the name, for the search.
    const std::string& GetLowerCaseName() const { return lowerCaseName_; }

    void HandleTouchStart(int x, int y);
    void HandleTouchMove(int x, int y);
    // True when the touch selected or deselected the row.
    bool HandleTouchEnd(int x, int y);

    // The vertical centre of the list parts.
    void SetPositons(int y) { SetSearchedListFriend(static_cast<float>(y)); }
    void SetSearchedListFriend(float y);
    // The vertical centre of the chip's parts.
    void SetSelectedFriendPositons(int y) { SetSelectPlayer(static_cast<float>(y)); }
    void SetSelectPlayer(float y);

    // The vertical centres last given to the list parts and the chip's (NaN before any).
    float GetListY() const { return listY_; }
    float GetChipY() const { return chipY_; }

    // The list parts while the row is on the list and not selected.
    void Draw() override;
    // The chip's parts while the row is selected.
    void DrawSelectedObjects();

private:
    static bool contains(lumora::LMRBasicObject* part, int x, int y);
    static void setCentreY(lumora::LMRBasicObject* part, float y);
    static void setOriginY(lumora::LMRBMFontLabel* label, float y);

    bool selectArmed_ = false;
    bool deleteArmed_ = false;
    lumora::LMRBasicObject* selectedFriendPos_ = nullptr;
    lumora::LMRBasicObject* deleteMark_ = nullptr;
    lumora::LMRBasicObject* checkMark_ = nullptr;
    lumora::LMRBasicObject* checkBox_ = nullptr;
    lumora::LMRBMFontLabel* nonPlayerName_ = nullptr;
    lumora::LMRBMFontLabel* selectedFriendName_ = nullptr;
    bool friendSelected_ = false;
    bool isFriendOnList_ = true;
    float listY_ = std::numeric_limits<float>::quiet_NaN();
    float chipY_ = std::numeric_limits<float>::quiet_NaN();
    bool listPlaced_ = false;
    bool chipPlaced_ = false;
    std::string nonPlayerId_;
    std::string nonPlayerFriendName_;
    std::string lowerCaseName_;
};

}  // namespace oxb
