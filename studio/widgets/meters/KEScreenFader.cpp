/*
 * Draws one filled black quad over the window, with corners fixed at construction and the alpha
 * read through getAlpha on each draw, so a later setAlpha shows at the next draw.
 */
#include "studio/widgets/meters/KEScreenFader.h"

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Settings/EngineUtils.h"

namespace kestrane {

KEScreenFader::KEScreenFader(float alpha) : faderAlpha_(alpha) {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const float w = static_cast<float>(settings->windowWidth);
    const float h = static_cast<float>(settings->windowHeight);
    corners_[0] = {0, 0};
    corners_[1] = {w, 0};
    corners_[2] = {w, h};
    corners_[3] = {0, h};
    SetName("KEScreenFader");
}

void KEScreenFader::Draw() {
    lumora::GLUtils::DrawPolygon(corners_, 4, 0.0f, 0.0f, 0.0f, getAlpha(), true);
}

}  // namespace kestrane
