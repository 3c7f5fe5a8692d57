#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "game/shell/base/PopUp.h"

namespace oxb {

class GHButton;

enum UnlockType : int { UnlockRequest = 0, UnlockCelebration = 1 };

// Unlocking a locked machine with tokens: the request spends the price through the player record,
// or opens the store's token panel when the balance is short; the celebration offers to share the
// unlock. The machine's downloaded icon shows once the icon list has it, with the form's button
// painted above it. Pictures the layout lacks are left out.
class MachineUnlockScreen : public PopUp {
public:
    static constexpr const char* kLayout = "MachineUnlockScreen";

    MachineUnlockScreen(std::string displayName, engine::String* machineName, int cost, UnlockType form);
    ~MachineUnlockScreen() override;

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    // The downloaded icon; an empty path shows none.
    void SetImage(const std::string& path);
    void DrawPopUp() override;

    void OnUnlockButtonPushed();
    void OnShareButtonPushed();

    UnlockType getForm() const { return form_; }
    int getCost() const { return cost_; }
    bool isIconShown() const { return iconShown_; }
    lumora::LMRBasicObject* getIcon() const { return icon_; }
    GHButton* getFormButton() const { return formButton_; }

    // The request's question: the price and the name, 13 blanks after the number.
    static std::string RequestText(int cost, const std::string& displayName);

private:
    void hide(const char* name);
    const std::string* iconPath() const;

    UnlockType form_;
    int cost_;
    engine::String* machineName_;
    std::string displayName_;
    lumora::LMRBasicObject* icon_;
    bool iconShown_ = false;
    engine::Point iconPoint_;
    GHButton* formButton_ = nullptr;  // a display child and listed
};

}  // namespace oxb
