/*
 * Shows a row of game tiles that can be dragged sideways, and opens a game's store link on a tap.
 * LoadContent makes the tiles from the sheet rows, adjusts the shared frame, derives the clip from
 * it and then lays out the screen, where CreateCustomObject spreads one board and one icon entry
 * over all tiles. Swipes set a velocity that DrawPopUp turns into the row's offset each frame, and
 * the same offset is given to the tiles for touches. The touch handlers tell a tap from a drag,
 * and OpenGame obeys their verdict.
 */
#include "game/offers/CrossPromoScreen.h"

#include <algorithm>
#include <cmath>

#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/render/MatrixStack.h"
#include "game/offers/CrossPromo.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameUtils.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/CrossPromoVO.h"
#include "studio/services/platform/KEGenericUtils.h"

namespace oxb {

namespace {
constexpr float kWiden = 25.0f;
constexpr float kStretch = 3.5f;
// The share of the velocity kept each frame. A velocity of 10 moves the row 10, then 9, then 8.1,
// about 100 in all if no end is reached.
constexpr float kGlide = 0.9f;
// The share of the overshoot taken back each frame: 100 past an end becomes 91.
constexpr float kSpring = 0.9f / 10.0f;
constexpr int kSwipeThreshold = 5;
constexpr float kSwipeGain = 1.5f;

bool contains(const std::string& text, const std::string& part) {
    // An empty part counts as not found, although find would report it in any text. An empty host
    // therefore cannot claim every link.
    return !part.empty() && text.find(part) != std::string::npos;
}

// Turns design units into the units of the row's offset, doubled on an HD display.
float drawingFactor() {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    return (settings->getIsHDDisplay() ? 2.0f : 1.0f) * settings->getResolutionHandler();
}
}  // namespace

CrossPromoScreen::CrossPromoScreen() : tiles_(new engine::Array()) {}

CrossPromoScreen::~CrossPromoScreen() {
    engine::assignRetained(tiles_, nullptr);
    setVoList(nullptr);
}

CrossPromo* CrossPromoScreen::GetTile(std::size_t index) const {
    return index < tiles_->count() ? static_cast<CrossPromo*>(tiles_->objectAt(index)) : nullptr;
}

void CrossPromoScreen::LoadContent() {
    EnableSwipeUpdate();
    // The screen holds the rows until it is destroyed or another list is set.
    setVoList(
        kestrane::KEGameDataManager::GetVOArray<kestrane::CrossPromoVO>(kestrane::CrossPromoVO::kSheetName));
    for (const engine::Object* entry : *rows_) {
        const auto* row = static_cast<const kestrane::CrossPromoVO*>(entry);
        // A row without an Android link has nothing to open, so it gets no tile and leaves no gap
        // in the row.
        if (row->androidURL.empty()) {
            continue;
        }
        auto* tile = new CrossPromo(this, static_cast<CrossPromoCallback>(&CrossPromoScreen::OpenGame));
        // The icon's bare file name is the key the tile looks up in the icon list:
        // "icons/puzzle.png" becomes "puzzle".
        tile->setImageName(lumora::LMRString::getStringByDeletingPathExtension(
            lumora::LMRString::getLastPathComponent(row->icon)));
        tile->setURL(row->androidURL);
        tiles_->addObject(tile);
        // The array is now the tile's holder.
        tile->release();
    }
    SetFrameColor(0.255f, 0.412f, 1.0f, 1.0f);
    // The tiles exist before any layout runs, since CreateCustomObject only places those already
    // in the array. The frame pieces are looked up after this call because it is what lays out the
    // shared frame.
    PopUp::LoadContent();

    // The shared frame widened round the tile window.
    auto piece = [this](const std::string& name) -> lumora::LMRBasicObject* {
        for (std::size_t i = 0; i < GetLayoutObjectCount(); ++i) {
            lumora::LMRBasicObject* object = GetLayoutObjectAt(i);
            // Either the whole name or the part after a slash must match, so "solid1" finds
            // "Sheet/solid1" but not "Sheet/solid10".
            const std::string& own = object->GetName();
            // Buttons carry their sheet's folder in their names.
            if (own == name ||
                (own.size() > name.size() &&
                 own.compare(own.size() - name.size() - 1, std::string::npos, "/" + name) == 0)) {
                return object;
            }
        }
        return nullptr;
    };
    const struct {
        const char* name;
        float dx, dy;
    } moves[] = {{"CloseButton", -kWiden, -kWiden}, {"Logo", 0.0f, -kWiden},
                 {"solid9", -kWiden, kWiden},       {"solid7", kWiden, kWiden},
                 {"solid3", -kWiden, -kWiden},      {"solid1", kWiden, -kWiden}};
    // A piece the layout lacks is skipped. Each corner shifts by the same amount as the edges it
    // joins, as solid1 and solid3 share the vertical shift of solid2, which keeps the rim in line.
    for (const auto& m : moves) {
        if (lumora::LMRBasicObject* object = piece(m.name)) {
            object->MoveX(m.dx);
            object->MoveY(m.dy);
        }
    }
    if (lumora::LMRBasicObject* centre = piece("solid5")) {
        centre->SetScaleFromCenter(kStretch);
    }
    const struct {
        const char* name;
        bool alongX;
        float dx, dy;
    } edges[] = {{"solid8", true, 0.0f, kWiden},
                 {"solid2", true, 0.0f, -kWiden},
                 {"solid6", false, -kWiden, 0.0f},
                 {"solid4", false, kWiden, 0.0f}};
    for (const auto& e : edges) {
        if (lumora::LMRBasicObject* object = piece(e.name)) {
            // Edges stretch only along their length, so the rim keeps its thickness.
            if (e.alongX) {
                SetScaleFromCenterX(object, kStretch);
            } else {
                SetScaleFromCenterY(object, kStretch);
            }
            object->MoveX(e.dx);
            object->MoveY(e.dy);
        }
    }

    // The tiles show only inside the window and the frame's rim: a dragged tile never lies over the
    // rim or past it.
    const lumora::LMRBasicObject* leftEdge = piece("solid4");
    const lumora::LMRBasicObject* rightEdge = piece("solid6");
    const lumora::LMRBasicObject* topEdge = piece("solid2");
    const lumora::LMRBasicObject* bottomEdge = piece("solid8");
    // If any edge is missing, the clip stays at the full window it was initialised with.
    if (leftEdge != nullptr && rightEdge != nullptr && topEdge != nullptr && bottomEdge != nullptr) {
        // The inner side of an edge is its centre plus or minus half its scaled size. A left edge
        // centred at 60 and 20 wide at scale 1 ends at 70, so the clip starts there and not at 57.
        const float left =
            std::max(kWindowX, leftEdge->GetCenterX() + leftEdge->GetWidth() * leftEdge->GetXScale() / 2.0f);
        const float right =
            std::min(kWindowX + kWindowWidth,
                     rightEdge->GetCenterX() - rightEdge->GetWidth() * rightEdge->GetXScale() / 2.0f);
        const float bottom = std::max(
            kWindowY, bottomEdge->GetCenterY() + bottomEdge->GetHeight() * bottomEdge->GetYScale() / 2.0f);
        const float top =
            std::min(kWindowY + kWindowHeight,
                     topEdge->GetCenterY() - topEdge->GetHeight() * topEdge->GetYScale() / 2.0f);
        // Edges that leave no room between them would give an empty or negative clip, so the full
        // window is kept.
        if (right > left && top > bottom) {
            tileClip_ = {{left, bottom}, {right - left, top - bottom}};
        }
    }

    // Runs after the frame has been adjusted, so piece never sees the objects of this layout.
    LayoutScreen(kLayout, 1);
    RevealScreen();
    // Asks the game state for the next icon. The tiles pick up what arrives through Update.
    GameUtils::GetInstance()->setDownloadNextCrossPromoIcon(true);
}

lumora::LMRBasicObject* CrossPromoScreen::CreateCustomObject(engine::String* name, engine::String* type,
                                                             int x, int y, int w, int h) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    // Pieces of the shared popup frame are left to the base class.
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    if (kind == "button") {
        GHButton* button = nullptr;
        if (contains(full, "left")) {
            button = AddLayoutButton(name, x, y, this, &CrossPromoScreen::OnLeftButtonPushed);
        } else if (contains(full, "right")) {
            button = AddLayoutButton(name, x, y, this, &CrossPromoScreen::OnRightButtonPushed);
        }
        // A button named for neither side stays null and is not created.
        if (button != nullptr) {
            button->SetName(full);
        }
        return button;
    }
    if (kind != "cp") {
        return nullptr;
    }
    const std::size_t count = tiles_->count();
    if (contains(full, "Board")) {
        // One layout entry serves as the pattern for the whole row: with x at 100 the tiles are
        // centred at 100, 220 and 340.
        for (std::size_t i = 0; i < count; ++i) {
            CrossPromo* tile = GetTile(i);
            tile->LoadFrameWithName(name);
            tile->SetTexture(lumora::LMRTextureCache::GetTextureWithName(tile->GetTextureName()));
            tile->SetCenter(static_cast<float>(x) + kTilePitch * static_cast<float>(i),
                            static_cast<float>(y));
            tile->SetName(full);
            tile->setInFirstLayer(false);
            tile->setEnableTouchRect(true);
            // The tiles are not returned as layout objects, so they have to be registered for
            // touches here.
            AddToInteractiveList(tile);
        }
        // Null because the tiles belong to the array and are drawn by DrawPopUp inside the clip.
        return nullptr;
    }
    if (contains(full, "icon") && !contains(full, "name")) {
        for (std::size_t i = 0; i < count; ++i) {
            lumora::LMRBasicObject* dummy = GetTile(i)->getDummy();
            dummy->PlayAnimationWithName(name, 0.5f, -1);
            dummy->SetTexture(lumora::LMRTextureCache::GetTextureWithName(dummy->GetTextureName()));
            dummy->SetCenter(static_cast<float>(x) + kTilePitch * static_cast<float>(i),
                             static_cast<float>(y));
        }
        // How far left the row may go: its last tile at the window's right. A row that fits the
        // window rests at 0: a minimum above 0 would pull it against the spring back to 0 and
        // leave it halfway between.
        const float n = static_cast<float>(count);
        // Starting from 0 with x at 117 and a factor of 1, five tiles put the last at 597 and give
        // 350 - 597 = -247. Two tiles would give 113, which is cut to 0.
        minimumOffset_ =
            std::min(0.0f, (minimumOffset_ - ((n - 1.0f) * kTilePitch + static_cast<float>(x)) + 350.0f) *
                               drawingFactor());
    }
    return nullptr;
}

void CrossPromoScreen::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    // Each tile checks for its own icon, so icons can appear while the screen is open.
    for (engine::Object* tile : *tiles_) {
        static_cast<CrossPromo*>(tile)->Update();
    }
}

void CrossPromoScreen::DrawPopUp() {
    GameUtils::EnableClippingInRect(tileClip_.origin.x, tileClip_.origin.y, tileClip_.size.width * GetScale(),
                                    tileClip_.size.height);
    // The offset is moved before the velocity decays, so a new swipe acts at full strength in its
    // first frame.
    offset_ += velocity_;
    velocity_ *= kGlide;
    // The row may run past its ends and is drawn back gradually. As the minimum is never above 0,
    // at most one of the two springs acts in a frame.
    if (offset_ > 0.0f) {
        offset_ += (0.0f - offset_) * kSpring;
    }
    if (offset_ < minimumOffset_) {
        offset_ += (minimumOffset_ - offset_) * kSpring;
    }
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.pushMatrix();
    matrices.translate(offset_, 0.0f, 0.0f);
    for (engine::Object* entry : *tiles_) {
        auto* tile = static_cast<CrossPromo*>(entry);
        tile->Draw();
        // Gives the tile the offset it was just drawn at, so that touches are matched to its place
        // on screen.
        tile->SetTranslationX(offset_);
    }
    // The matrix and the clipping are both undone here, or they would carry over to whatever is
    // drawn next.
    matrices.popMatrix();
    GameUtils::DisableClipping();
}

void CrossPromoScreen::UpdateSwipeSpeed(int dx, int dy) {
    PopUp::UpdateSwipeSpeed(dx, dy);
    // Movements of 5 or less leave the current glide alone. A larger one replaces the velocity
    // instead of adding to it: 10 at a resolution factor of 1 gives 15.
    if (std::abs(dx) > kSwipeThreshold) {
        const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        velocity_ = static_cast<float>(dx) * settings->getResolutionHandler() * kSwipeGain *
                    (settings->getIsHDIpad() ? 2.0f : 1.0f);
    }
}

bool CrossPromoScreen::CanSwipeAtPoint(int x, int y) {
    return lumora::LMRUtils::IsPointInsideRectangle(static_cast<float>(x), static_cast<float>(y), kWindowX,
                                                    kWindowY, kWindowWidth, kWindowHeight);
}

bool CrossPromoScreen::CanEnableTouchAtPoint(int x, int y) {
    // A tile dragged out of the window must not take touches, even though it still exists there.
    if (!CanSwipeAtPoint(x, y)) {
        return false;
    }
    // Brings the tiles to the current offset before the touch is matched against them.
    for (engine::Object* tile : *tiles_) {
        static_cast<CrossPromo*>(tile)->SetTranslationX(offset_);
    }
    return true;
}

void CrossPromoScreen::HandleTouchAtX(int x, int y) {
    PopUp::HandleTouchAtX(x, y);
    touchStartX_ = x;
}

void CrossPromoScreen::HandleTouchMoveAtX(int x, int y) {
    PopUp::HandleTouchMoveAtX(x, y);
    // Only sideways travel counts, and 20 is still a tap. Once passed, the touch stays a drag even
    // if the finger comes back.
    if (std::abs(x - touchStartX_) > kTapSlop) {
        tap_ = false;
    }
}

void CrossPromoScreen::HandleTouchEndAtX(int x, int y) {
    // The verdict must be ready before the base handles the end of the touch, since that can press
    // a tile and lead to OpenGame. A drag also resets the tap flag for the next touch.
    if (tap_) {
        mayOpen_ = true;
    } else {
        tap_ = true;
        mayOpen_ = false;
    }
    PopUp::HandleTouchEndAtX(x, y);
}

std::string CrossPromoScreen::StoreLink(const std::string& link) {
    const std::string last = lumora::LMRString::getLastPathComponent(link);
    if (contains(link, lumora::ServerAddresses::amazonStoreHost())) {
        return "amzn://apps/" + last;
    }
    if (contains(link, lumora::ServerAddresses::googlePlayStoreHost())) {
        return "market://" + last;
    }
    return link;
}

void CrossPromoScreen::OpenGame(engine::Object* link) {
    const auto* text = dynamic_cast<const engine::String*>(link);
    // Refuses a press that ended a drag, and anything that is not an engine string.
    if (!mayOpen_ || text == nullptr) {
        return;
    }
    kestrane::KEGenericUtils::GetInstance()->OpenURL(StoreLink(text->text()));
}

}  // namespace oxb
