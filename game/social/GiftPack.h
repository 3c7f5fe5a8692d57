#pragma once

#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/base/Object.h"

namespace oxb {

// One gift of the gift inbox: its frame, the collect button, the coin icon and its text, for one
// sender. The pack owns its four parts; the inbox draws and moves them. A collect counts only when
// the touch starts on the button and ends there without leaving it.
class GiftPack : public engine::Object {
public:
    explicit GiftPack(const std::string& name) : name_(name) {}
    ~GiftPack() override;

    virtual lumora::LMRBasicObject* getPackBG() const { return packBG_; }
    virtual void setPackBG(lumora::LMRBasicObject* part) { engine::assignRetained(packBG_, part); }
    virtual lumora::LMRBasicObject* getButton() const { return button_; }
    virtual void setButton(lumora::LMRBasicObject* part) { engine::assignRetained(button_, part); }
    virtual lumora::LMRBasicObject* getIcon() const { return icon_; }
    virtual void setIcon(lumora::LMRBasicObject* part) { engine::assignRetained(icon_, part); }
    virtual lumora::LMRBMFontLabel* getCoins() const { return coins_; }
    virtual void setCoins(lumora::LMRBMFontLabel* label) { engine::assignRetained(coins_, label); }
    virtual const std::string& getName() const { return name_; }
    virtual void setName(const std::string& name) { name_ = name; }

    void Draw();
    void MoveY(float dy);
    // The vertical centre of all four parts.
    void SetY(float y);
    void HandleTouchStart(int x, int y);
    void HandleTouchMove(int x, int y);
    // True when the touch began on the button and ends on it.
    bool HandleTouchEnd(int x, int y);

    bool IsTouched() const { return touched_; }

private:
    bool buttonContains(int x, int y) const;

    bool touched_ = false;
    lumora::LMRBasicObject* packBG_ = nullptr;
    lumora::LMRBasicObject* button_ = nullptr;
    lumora::LMRBasicObject* icon_ = nullptr;
    lumora::LMRBMFontLabel* coins_ = nullptr;
    std::string name_;
};

}  // namespace oxb
