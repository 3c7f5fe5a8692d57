#pragma once

#include <string>

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// The reel strip picture that scrolls down inside a lobby tile's screen: two copies of one picture,
// the dummy above the image, each jumping back on top of the other once it has left the band.
// Paints only the two copies.
class MachineReel : public lumora::LMRBasicObject {
public:
    // A copy jumps once its top edge is below this line (10 below the tile's clip band).
    static constexpr float kWrapLine = 115.0f;
    static constexpr float kStep = 2.25f;

    MachineReel();
    ~MachineReel() override;

    virtual lumora::LMRBasicObject* getImage() const { return image_; }
    virtual void setImage(lumora::LMRBasicObject* image) { engine::assignRetained(image_, image); }
    virtual lumora::LMRBasicObject* getDummy() const { return dummy_; }
    virtual void setDummy(lumora::LMRBasicObject* dummy) { engine::assignRetained(dummy_, dummy); }

    // Both copies show the frame; the dummy centred on the point, the image directly below it.
    void SetImage(const std::string& picture, int x, int y);
    // One scroll step; the argument is not read.
    void setReelPositons(int index);
    void Draw() override;

private:
    lumora::LMRBasicObject* image_;
    lumora::LMRBasicObject* dummy_;
};

}  // namespace oxb
