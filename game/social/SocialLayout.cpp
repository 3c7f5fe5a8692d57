/*
 * Takes the last component of a frame path as an object's name, and turns a layout rectangle into
 * a label that is already attached to its container when returned.
 */
#include "game/social/SocialLayout.h"

#include "LMREngine/Display/DisplayContainer.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRString.h"

namespace oxb {

std::string SocialLayout::ShortName(const std::string& framePath) {
    return lumora::LMRString::getLastPathComponent(framePath);
}

lumora::LMRBMFontLabel* SocialLayout::AddCentredLabel(lumora::DisplayContainer* container,
                                                      const std::string& font, const std::string& text, int x,
                                                      int y, int w, float scale) {
    auto* label = new lumora::LMRBMFontLabel(font, static_cast<float>(w), 1);
    label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    label->SetText(text);
    // At exactly 1.0 the scaling call is skipped and the label keeps the scale it was built with.
    if (scale != 1.0f) {
        label->SetScaleFromCenter(scale);
    }
    container->addDisplayChild(label);
    return label;
}

}  // namespace oxb
