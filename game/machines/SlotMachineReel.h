#pragma once

#include <string>

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// A miniature reel of the machine loading screen: two copies of one reel picture, one above the
// other, that scroll down 4 units a step; the copy whose centre passes below y 30 is put back on
// top of the other. Both sit on object layer 1.
class SlotMachineReel : public lumora::LMRBasicObject {
public:
    static constexpr float kStep = 4.0f;
    static constexpr float kWrapY = 30.0f;

    SlotMachineReel();
    ~SlotMachineReel() override;

    virtual lumora::LMRBasicObject* getImage() const { return image_; }
    virtual void setImage(lumora::LMRBasicObject* image);
    virtual lumora::LMRBasicObject* getDummy() const { return dummy_; }
    virtual void setDummy(lumora::LMRBasicObject* dummy);

    // Both copies show the frame with its sheet's loaded texture: the dummy centred on (x, y), the
    // image directly below it.
    void SetImage(const std::string& frameName, float x, float y);
    void setReelPositons();
    // The dummy, then the image.
    void Draw() override;

private:
    lumora::LMRBasicObject* image_;
    lumora::LMRBasicObject* dummy_;
};

}  // namespace oxb
