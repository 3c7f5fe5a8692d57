#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Text/LMRTextFieldDelegate.h"
#include "game/shell/base/PopUp.h"

namespace lumora {
class LMRTextFieldTTF;
class ProfilePicLoader;
}  // namespace lumora

namespace oxb {

// The share-a-moment popup: invites a signed-in player to share a big win ("BigWin"), a fire- or
// ice-bonus win ("FireBonus", "IceBonus", with the bonus win) or a level reached ("LevelUp", with
// the level) as an explicitly shared story, with a message typed into its message box. It shows
// only the title background of its kind ("Bg" + kind), the player's picture when the picture file
// is there, and rises out of the keyboard's way while the message box has the keyboard (not on
// tablets). Sharing posts the story through the session state and closes the popup. Making the
// popup records in the session state that the share of its kind was offered.
class ExplicitOGPopUp : public PopUp, public lumora::LMRTextFieldDelegate {
public:
    static constexpr int kMaxInsertions = 72;
    static constexpr float kRise = 150.0f;
    static constexpr int kRiseSteps = 5;

    ExplicitOGPopUp(const std::string& kind, long long number);
    ~ExplicitOGPopUp() override;

    void LoadContent() override;
    void Draw() override;
    void HandleTouchEndAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    bool onTextFieldInsertText(lumora::LMRTextFieldTTF* sender, const char* text, int length) override;
    bool onTextFieldAttachWithIME(lumora::LMRTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(lumora::LMRTextFieldTTF* sender) override;
    bool onTextFieldDeleteBackward(lumora::LMRTextFieldTTF* sender, const char* deleted, int length) override;

    // The share button's action.
    void ShareExplicitOG();
    // The rise tween's step: a BoxedNumber<double>.
    void RiseViewOnKeyboardShown(engine::Object* value);

    const std::string& kind() const { return kind_; }
    long long number() const { return number_; }
    int storyId() const { return storyId_; }
    int level() const { return level_; }
    std::int64_t bonusWin() const { return bonusWin_; }
    int typedCount() const { return typedCount_; }
    int riseOffset() const { return riseOffset_; }
    const std::string& message() const { return message_; }
    bool pictureShown() const { return pictureShown_; }
    lumora::LMRTextFieldTTF* messageField() const { return messageField_; }
    lumora::ProfilePicLoader* pictureView() const { return pictureView_; }

private:
    void startRise(float from, float to);

    lumora::LMRTextFieldTTF* messageField_ = nullptr;  // held, and a display child
    lumora::ProfilePicLoader* pictureView_ = nullptr;  // held, and a display child
    int level_ = 0;
    std::int64_t bonusWin_ = 0;
    int typedCount_ = 0;
    int storyId_ = 35;
    int riseOffset_ = 0;
    std::string message_;
    std::string kind_;
    std::string titleBackground_;
    bool pictureShown_ = false;
    long long number_;
};

}  // namespace oxb
