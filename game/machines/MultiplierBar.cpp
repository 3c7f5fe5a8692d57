/*
 * Builds and draws a multiplier bar from one sprite sheet and keeps its fill cut at the current
 * pip. The constructor places the pictures, and later changes go through MoveTo, which starts the
 * scaling of the old and new pips and recuts the fill. The scaling itself advances as Draw draws
 * the pips.
 */
#include "game/machines/MultiplierBar.h"

#include <cstdio>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "game/machines/Multiplier.h"

namespace oxb {

namespace {

// Serves as both the frame name and the dictionary key, so the two must keep the same form.
std::string pipKey(int multiplier) {
    char key[8];
    std::snprintf(key, sizeof key, "%dx", multiplier);
    return key;
}

// A picture of the sheet's frame, with its texture, centred on the point.
template <typename T>
T* pictureOf(const std::string& frame, float x, float y) {
    // The caller owns the returned picture. The frame is loaded first because it supplies the
    // texture name.
    auto* picture = new T();
    picture->LoadFrameWithName(frame);
    picture->SetTexture(lumora::LMRTextureCache::GetTextureWithName(picture->GetTextureName()));
    picture->SetCenter(x, y);
    return picture;
}

}  // namespace

MultiplierBar::MultiplierBar(bonusTypes type, engine::Point centre)
    : pips(new engine::Dictionary()), bonusType(type) {
    lumora::LMRTextureCache::LoadTexture(std::string(kSheet), false, "png");
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(kSheet, false);
    const std::string prefix = std::string(kSheet) + (type == BonusIce ? "/Ice" : "/Fire");
    // The ice bar starts on its pip 1x too: the ice multiplier starts at 1.
    shownMultiplier = 1;
    barFrame = pictureOf<lumora::LMRBasicObject>(prefix + "/frame", centre.x, centre.y);
    float base = 0.0f;
    float step = 0.0f;
    if (type == BonusFire) {
        barFill = pictureOf<lumora::LMRBasicObject>(prefix + "/fill", centre.x - 2, centre.y + 12);
        base = barFill->GetY();
        // For a fill 160 high the step is 20: pip 1x is centred 20 above the lower edge and 8x on
        // the upper edge. The ice bar mirrors this from the top.
        step = barFill->GetHeight() / kPips;
    } else {
        barFill = pictureOf<lumora::LMRBasicObject>(prefix + "/fill", centre.x - 2, centre.y - 7);
        base = barFill->GetY() + barFill->GetHeight();
        step = -barFill->GetHeight() / kPips;
    }
    for (int i = 1; i <= kPips; ++i) {
        auto* pip = pictureOf<Multiplier>(prefix + "/" + pipKey(i), centre.x - 2,
                                          base + static_cast<float>(i) * step);
        if (i != shownMultiplier) {
            pip->SetScaleFromCenter(Multiplier::kHalfScale);
        }
        pips->setObject(pip, pipKey(i));
        // The dictionary keeps the pip alive from here on.
        pip->release();
    }
    // Comes last, since the cut needs the current pip in place.
    SetBar();
}

MultiplierBar::~MultiplierBar() {
    barFill->release();
    barFrame->release();
    pips->release();
    lumora::LMRTextureCache::UnloadTexture(std::string(kSheet));
}

Multiplier* MultiplierBar::GetPip(int multiplier) const {
    return static_cast<Multiplier*>(pips->objectForKey(pipKey(multiplier)));
}

void MultiplierBar::MoveTo(int multiplier) {
    // The old pip must be looked up before shownMultiplier changes.
    if (Multiplier* old = GetPip(shownMultiplier)) {
        old->ScaleDown();
    }
    shownMultiplier = multiplier;
    if (Multiplier* current = GetPip(shownMultiplier)) {
        current->ScaleUp();
    }
    SetBar();
}

void MultiplierBar::IncreaseMultiplier() {
    if (shownMultiplier < kPips) {
        MoveTo(shownMultiplier + 1);
    }
}

void MultiplierBar::DecreaseMultiplier() {
    if (shownMultiplier > 1) {
        MoveTo(shownMultiplier - 1);
    }
}

void MultiplierBar::SetBar() {
    const Multiplier* current = GetPip(shownMultiplier);
    const lumora::LMRRectangle* rect = barFill->GetDrawRect();
    if (current == nullptr || rect == nullptr) {
        return;
    }
    // Scaling keeps a pip's centre, so the cut is right even while the pip is still growing.
    const float centreY = current->GetCenterY();
    if (bonusType == BonusFire) {
        // From the fill's lower edge up to the current pip's centre.
        barFill->SetRect(rect->x, rect->y, rect->width, centreY - barFill->GetY());
    } else {
        // The upper edge stays; the lower edge comes to the current pip's centre.
        barFill->SetRect(rect->x, rect->y, rect->width, barFill->GetY() + rect->height - centreY);
        // Shortening keeps the lower edge, so the fill is moved to restore its top. With lower
        // edge 100, height 160 and a pip at 200, the height becomes 60 and the fill moves up 100,
        // leaving the top at 260.
        barFill->MoveY(centreY - barFill->GetY());
    }
}

// The pips come last, on top of the frame. Each call also advances their scaling, so it should run
// once per frame.
void MultiplierBar::Draw() {
    barFill->Draw();
    barFrame->Draw();
    for (int i = 1; i <= kPips; ++i) {
        if (Multiplier* pip = GetPip(i)) {
            pip->Draw();
        }
    }
}

}  // namespace oxb
