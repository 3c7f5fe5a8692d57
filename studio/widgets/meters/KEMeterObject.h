#pragma once

#include <cstdint>

#include "LMREngine/Display/LMRBasicObject.h"

namespace kestrane {

// 0 to 3: types 0 and 1 shorten the bar across, 2 and 3 up and down; they differ in which end of a
// frame that lies turned in its sheet is cut.
using KEMeterType = std::int32_t;

// A progress bar drawn from one sprite-sheet frame: setting a fraction cuts the frame's source
// rectangle so that only that fraction of the picture shows. The cut holds until the object copies
// a new frame; set the fraction again after changing the frame.
class KEMeterObject : public lumora::LMRBasicObject {
public:
    explicit KEMeterObject(KEMeterType meterType);
    ~KEMeterObject() override = default;

    virtual float getMeterLength() const { return meterLength_; }
    // Fractions outside 0..1 are not clamped. Without a current frame only the fraction is stored.
    void SetMeterTo(float fraction);

    KEMeterType GetMeterType() const { return meterType_; }

private:
    KEMeterType meterType_;
    float meterLength_ = 0.0f;
};

}  // namespace kestrane
