/*
 * Draws one textured picture, still or animated, and keeps the state it is drawn from: position,
 * scale, rotation about a centre, colour and the part of the texture that shows. The picture comes
 * either from a named sprite animation or from a grid of equal cells, and in both cases UpdateRect
 * turns the current frame into a source rectangle. Draw applies a running motion, works out the
 * transform, draws the quad between two hooks and then steps the animation for the next call.
 * Centre, touch box and mask are worked out from the position, which is the corner with the
 * smallest coordinates. A drag is recorded in the shared EngineUtils instance, so there is at most
 * one.
 */
#include "LMREngine/Display/LMRBasicObject.h"

#include <algorithm>

#include "LMREngine/Display/LMRDrawProbe.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Motion/LMRMotionTween.h"
#include "LMREngine/Motion/LMRMotionTweenCache.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteAnimation.h"
#include "LMREngine/Sprites/LMRSpriteFrame.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/LMRTweener.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "engine/base/Color.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Primitives.h"

namespace lumora {
namespace {

constexpr const char* kTag = "LMRBasicObject";

// Swaps a held object for another, keeping one reference on the new one.
template <typename T>
void hold(T*& field, T* value) {
    if (value == field) {
        return;
    }
    // The new object is retained before the old one is released, in case the old one holds the
    // last other reference to it.
    if (value != nullptr) {
        value->retain();
    }
    if (field != nullptr) {
        field->release();
    }
    field = value;
}

}  // namespace

LMRBasicObject::LMRBasicObject()
    : rotationCentre_(new LMRVector2()),
      location_(new LMRVector2()),
      drawingPosition_(new LMRVector2()),
      drawingOffset_(new LMRVector2()),
      size_(new LMRRectangle()),
      sourceRect_(new LMRRectangle()),
      scaledSourceRect_(new LMRRectangle()) {
    // Comes after the initialiser list because it writes through the vectors and rectangles made
    // there.
    Initialize(0, 0, false, 0, 1, 0, 1);
}

// The order matters: the texture name comes from the animation that the load has just set, and
// SetCenter needs the size that the loaded frame brings. An animated object starts with speed 0,
// so it stands on its first frame until it is given a speed. The caller owns the returned
// reference and can hand it to addDisplayChild, which takes it over.
LMRBasicObject* LMRBasicObject::CreateCentred(const std::string& name, int x, int y, bool animated) {
    auto* object = new LMRBasicObject();
    if (animated) {
        object->PlayAnimationWithName(name, 0.0f);
    } else {
        object->LoadFrameWithName(name);
    }
    object->SetTexture(LMRTextureCache::GetTextureWithName(object->GetTextureName()));
    object->SetCenter(static_cast<float>(x), static_cast<float>(y));
    return object;
}

LMRBasicObject::~LMRBasicObject() {
    // The drag record must not outlive the object: the next StartDrag would stop it.
    EngineUtils* settings = EngineUtils::GetInstance();
    if (settings->draggedObject == this) {
        settings->draggedObject = nullptr;
    }
    // StopDrag started this glide on the object itself, so no owner is there to remove it.
    LMRTweener::RemoveTweenOfObject(this);
    // Each of these fields holds one reference, whether the object was made in the constructor or
    // put in later through hold.
    rotationCentre_->release();
    location_->release();
    drawingPosition_->release();
    drawingOffset_->release();
    size_->release();
    sourceRect_->release();
    scaledSourceRect_->release();
}

void LMRBasicObject::Initialize(float width, float height, bool animated, int firstFrame, int frameCount,
                                float speed, int framesPerRow) {
    rotatedFrame_ = false;
    size_->width = width;
    size_->height = height;
    sourceRect_->width = width;
    sourceRect_->height = height;
    animated_ = animated;
    firstFrame_ = firstFrame;
    frameCount_ = static_cast<float>(frameCount);
    speed_ = speed;
    framesPerRow_ = framesPerRow;
    // -1 switches off the pass limit in NextFrame, so the animation loops without end unless a
    // caller sets a repeat count.
    repeatCount_ = -1;
    SetRotationCenter(width / 2, height / 2);
}

void LMRBasicObject::InitializeSimple(float x, float y, float width, float height, LMRTexture2D* texture) {
    Initialize(width, height, false, 0, 1, 0, 1);
    SetTexture(texture);
    // Needed after Initialize, which sets the size of the source rectangle but not its corner.
    SetRect(x, y, width, height);
}

void LMRBasicObject::InitializeAnimationWithbaseX(float x, float y, float width, float height, int firstFrame,
                                                  int frameCount, float speed, int framesPerRow,
                                                  LMRTexture2D* texture) {
    Initialize(width, height, true, firstFrame, frameCount, speed, framesPerRow);
    SetTexture(texture);
    // Comes last because it calls UpdateRect, which works out the grid cell from the size and the
    // frames per row set by Initialize.
    SetBasePoint(x, y);
}

// Stores the pointer without a retain call. A null argument is accepted quietly and leaves the
// visibility alone; DrawQuad then has nothing to draw. A wrapper whose inner texture is null hides
// the object and is reported, and a later good texture does not show it again: that takes a call
// to SetVisible.
void LMRBasicObject::SetTexture(LMRTexture2D* texture) {
    texture_ = texture;
    if (texture == nullptr || texture->texture != nullptr) {
        return;
    }
    visible_ = false;
    kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(
        "Set_Texture_Error", "called with null texture " + texture->GetName(),
        kestrane::KEInhouseErrorTracker::errorOwnerId());
}

engine::String* LMRBasicObject::GetTextureName() const {
    return spriteAnimation_ != nullptr ? spriteAnimation_->getTextureName() : nullptr;
}

void LMRBasicObject::PlayAnimationWithName(const engine::String* name, float speed) {
    PlayAnimationWithName(name != nullptr ? name->text() : std::string(), speed);
}

// Plays the whole animation from its first frame; the overloads with a repeat count or a frame
// range build on this one. If the name is unknown, the method returns before touching the frame
// range, speed and source rectangle, so those keep their earlier values while spriteAnimation_ is
// already null.
void LMRBasicObject::PlayAnimationWithName(const std::string& name, float speed) {
    spriteAnimation_ = LMRSpriteFrameCache::GetInstance()->SpriteAnimationByName(name);
    if (spriteAnimation_ == nullptr) {
        engine::log(engine::LogPriority::Warn, kTag, "\nanimation not found %s", name.c_str());
        return;
    }
    SetRotationCenter(spriteAnimation_->getSourceWidth() / 2, spriteAnimation_->getSourceHeight() / 2);
    firstFrame_ = 0;
    frameCount_ = static_cast<float>(spriteAnimation_->count());
    // Forces UpdateRect to load the frame. Without it, frame 0 of a new animation would be taken
    // for the frame 0 already shown, and the old picture would stay.
    shownFrame_ = -1;
    speed_ = speed;
    // A single frame has nothing to step through, so NextFrame leaves it alone whatever the speed.
    animated_ = spriteAnimation_->count() >= 2;
    SetCurrentFrame(0);
}

void LMRBasicObject::PlayAnimationWithName(const engine::String* name, float speed, int repeatCount) {
    PlayAnimationWithName(name, speed);
    repeatCount_ = repeatCount;
    passes_ = 0;
}

void LMRBasicObject::PlayAnimationWithName(const std::string& name, float speed, int repeatCount) {
    PlayAnimationWithName(name, speed);
    repeatCount_ = repeatCount;
    passes_ = 0;
}

void LMRBasicObject::PlayAnimationWithName(const engine::String* name, float speed, int firstFrame,
                                           int frameCount, int repeatCount) {
    PlayAnimationWithName(name != nullptr ? name->text() : std::string(), speed, firstFrame, frameCount,
                          repeatCount);
}

void LMRBasicObject::PlayAnimationWithName(const std::string& name, float speed, int firstFrame,
                                           int frameCount, int repeatCount) {
    PlayAnimationWithName(name, speed);
    // The call above has set the full range and frame 0, so the narrower range must be written
    // after it. frameCount_ serves as the end of the range, not its length: a first frame of 2 and
    // a count of 5 play frames 2, 3 and 4.
    firstFrame_ = firstFrame;
    frameCount_ = static_cast<float>(frameCount);
    repeatCount_ = repeatCount;
    passes_ = 0;
    SetCurrentFrame(static_cast<float>(firstFrame));
}

void LMRBasicObject::LoadFrameWithName(const engine::String* name) {
    LoadFrameWithName(name != nullptr ? name->text() : std::string());
}

// The part before the last path component names the animation and the last one the frame in it, so
// "Sheet/Frame" looks up "Frame" in "Sheet"; a name without a folder is looked for in the default
// root folder. The result is a still picture: the frame index is set directly and animated_ is
// off, so the index is not wrapped into a range.
void LMRBasicObject::LoadFrameWithName(const std::string& name) {
    std::string folder = LMRString::getStringByRemovingLastPathComponent(name);
    const std::string frame = LMRString::getLastPathComponent(name);
    if (folder.empty()) {
        folder = LMRSpriteFrameCache::kDefaultRootFolder;
    }
    spriteAnimation_ = LMRSpriteFrameCache::GetInstance()->SpriteAnimationByName(folder);
    const int index = spriteAnimation_ != nullptr ? spriteAnimation_->FrameIndexWithName(frame) : -1;
    if (index < 0) {
        engine::log(engine::LogPriority::Warn, kTag, "\nframe not found %s", name.c_str());
        return;
    }
    animated_ = false;
    frameCount_ = 1;
    firstFrame_ = index;
    shownFrame_ = -1;
    SetCurrentFrame(static_cast<float>(index));
    // Must follow SetCurrentFrame, which reaches UpdateRect and there sets the size that is halved
    // here.
    SetRotationCenter(size_->width / 2, size_->height / 2);
}

void LMRBasicObject::SetFrame(int frame) {
    if (spriteAnimation_ != nullptr) {
        SetCurrentFrame(static_cast<float>(frame));
        return;
    }
    currentFrame_ = static_cast<float>(frame);
    UpdateRect();
}

// Sets the frame and, for an animated object, brings it back into the range from firstFrame_ up to
// but not including frameCount_. With the range 0 to 4, frame 4.5 becomes 0.5 and -1 becomes 3.
// The span is added or subtracted once, so the value may lie at most one span outside. Unlike
// NextFrame, a wrap here does not count as a pass.
void LMRBasicObject::SetCurrentFrame(float frame) {
    currentFrame_ = frame;
    if (animated_) {
        const float span = frameCount_ - static_cast<float>(firstFrame_);
        if (currentFrame_ >= frameCount_) {
            currentFrame_ -= span;
        }
        if (currentFrame_ < static_cast<float>(firstFrame_)) {
            currentFrame_ += span;
        }
    }
    UpdateRect();
}

void LMRBasicObject::NextFrame() {
    if (!animated_ || paused_) {
        return;
    }
    // The frame is fractional and UpdateRect cuts it to an index, so a speed of 0.25 shows each
    // picture for four drawn frames.
    currentFrame_ += reversed_ ? -speed_ : speed_;
    const float span = frameCount_ - static_cast<float>(firstFrame_);
    if (currentFrame_ >= frameCount_) {
        currentFrame_ -= span;
        ++passes_;
    }
    if (currentFrame_ < static_cast<float>(firstFrame_)) {
        currentFrame_ += span;
        ++passes_;
    }
    // The limit counts repeats after the first pass: 0 plays the animation once and 2 plays it
    // three times. At the end animated_ is cleared, which stops further steps, and the frame is
    // set to the last one of the range, undoing the wrap above.
    if (repeatCount_ != -1 && passes_ > repeatCount_) {
        animated_ = false;
        currentFrame_ = frameCount_ - 1;
        passes_ = 0;
    }
    UpdateRect();
}

// Brings the source rectangle in line with currentFrame_. With a sprite animation the frame also
// supplies size, offset and rotation; in the grid only the corner of the source rectangle moves.
void LMRBasicObject::UpdateRect() {
    if (spriteAnimation_ != nullptr) {
        const int index = static_cast<int>(currentFrame_);
        // Saves work when a fractional step stays on the same picture, and it also leaves a
        // rectangle cut by Clip as it is until the index changes.
        if (index == shownFrame_) {
            return;
        }
        shownFrame_ = index;
        LMRSpriteFrame* frame = spriteAnimation_->FrameAtIndex(index);
        if (frame == nullptr) {
            return;
        }
        spriteFrame_ = frame;
        const LMRRectangle* rect = frame->GetRect();
        sourceRect_->CopyFromRectangle(rect);
        rotatedFrame_ = frame->IsRotated();
        const engine::Size& source = frame->GetSourceSize();
        size_->width = source.width;
        size_->height = source.height;
        frameOffset_ = frame->GetOffset();
        // A flipped picture has its empty margin on the other side, so the offset is mirrored
        // within the full source size. With a source 100 wide, a trimmed width of 40 and an offset
        // of 10, the flipped offset is 100 - (40 + 10) = 50.
        if (flippedVertically_) {
            frameOffset_.y = source.height - (rect->height + frameOffset_.y);
        }
        if (flippedHorizontally_) {
            frameOffset_.x = source.width - (rect->width + frameOffset_.x);
        }
        return;
    }
    const int index = static_cast<int>(static_cast<float>(firstFrame_) + currentFrame_);
    // Guards the division and remainder below against a zero row length. With 4 frames per row,
    // index 6 falls in column 2 of row 1, so cells of 32 by 32 with the base at 0, 0 give the
    // corner 64, 32.
    const int perRow = framesPerRow_ != 0 ? framesPerRow_ : 1;
    const int column = index % perRow;
    const int row = index / perRow;
    sourceRect_->x =
        static_cast<float>(static_cast<int>(gridBaseX_ + static_cast<float>(column) * size_->width));
    sourceRect_->y =
        static_cast<float>(static_cast<int>(gridBaseY_ + static_cast<float>(row) * size_->height));
}

void LMRBasicObject::SetRect(float x, float y, float width, float height) {
    sourceRect_->CreateFrom(x, y, width, height);
    size_->width = width;
    size_->height = height;
}

void LMRBasicObject::SetBasePoint(float x, float y) {
    gridBaseX_ = x;
    gridBaseY_ = y;
    UpdateRect();
}

// The caller's rectangle is shared, not copied: frame changes and Clip write into it later, and
// changes made by the caller show in the next Draw. Null keeps the present one, so sourceRect_ can
// be used elsewhere without a check.
void LMRBasicObject::SetDrawRect(LMRRectangle* rect) {
    if (rect != nullptr) {
        hold(sourceRect_, rect);
    }
}

// Measures what is left after trimming and clipping, with the scale applied, whereas GetWidth
// gives the full size without scale.
float LMRBasicObject::GetDrawRectWidth() const {
    return sourceRect_->width * scaleX_;
}

float LMRBasicObject::GetDrawRectHeight() const {
    return sourceRect_->height * scaleY_;
}

void LMRBasicObject::Draw() {
    // Runs before anything is read, so that this draw already uses the motion's new position,
    // scale, rotation and alpha. It does not depend on visibility, so a motion goes on while the
    // object is hidden or faded out.
    if (motionRunning_) {
        ApplyMotionTween();
    }
    const EngineUtils* settings = EngineUtils::GetInstance();
    float zoom = 1.0f;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    // Layer 0 stays fixed on the screen, without zoom or camera. On other layers the camera offset
    // is divided by the layer, so an object on layer 2 shifts half as far as one on layer 1. The
    // test also keeps the division away from zero.
    if (objectLayer_ != 0.0f) {
        zoom = settings->getScreenZoomFactor();
        cameraX = settings->getCameraX() / objectLayer_;
        cameraY = settings->getCameraY() / objectLayer_;
    }
    const float factor = settings->getResolutionHandler();
    zoom *= factor;
    cameraX *= factor;
    cameraY *= factor;
    const float hd = settings->getIsHDDisplay() ? 2.0f : 1.0f;

    const float pivotX = location_->x + rotationCentre_->x * scaleX_;
    const float pivotY = location_->y + rotationCentre_->y * scaleY_;
    scaledSourceRect_->CreateFrom(sourceRect_->x * hd, sourceRect_->y * hd, sourceRect_->width * hd,
                                  sourceRect_->height * hd);
    // For a pivot at 100, a screen zoom of 1.5, a resolution factor of 2 and a camera at 40 on
    // layer 2, zoom is 3 and cameraX is 40, which gives 260, or 520 on an HD display.
    drawingPosition_->x = (pivotX * zoom - cameraX) * hd;
    drawingPosition_->y = (pivotY * zoom - cameraY) * hd;
    // The colour is multiplied by alpha beforehand: full red at alpha 0.5 becomes 0.5, 0, 0, 0.5.
    const float colour[4] = {red_ * alpha_, green_ * alpha_, blue_ * alpha_, alpha_};

    // The quad is placed relative to the pivot, because the matrix is moved to the pivot and
    // turned there. A frame offset of 5 with a rotation centre of 20 starts the quad 15 units
    // before the pivot, times zoom, HD factor and scale.
    drawingOffset_->x = (frameOffset_.x - rotationCentre_->x) * zoom * hd * scaleX_;
    drawingOffset_->y = (frameOffset_.y - rotationCentre_->y) * zoom * hd * scaleY_;
    // With draws off nothing reaches GL, so the transform goes too; the hooks and the frame step stay.
    const bool drawing = engine::GLState::drawsEnabled();
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    if (drawing) {
        matrices.pushMatrix();
        matrices.translate(drawingPosition_->x + static_cast<float>(settings->getscreenWidthOffset()),
                           drawingPosition_->y + static_cast<float>(settings->getscreenHeightOffset()),
                           static_cast<float>(depth_));
        matrices.rotate(rotation_, 0.0f, 0.0f, 1.0f);
    }
    PreDraw();
    // Read after PreDraw, so a change of visibility or alpha made there counts in this same draw.
    // Both hooks run for hidden objects too, and PostDraw still has the object's matrix in place.
    const bool shown = IsVisible() && alpha_ > 0.0f;
    if (shown && drawing) {
        DrawQuad(zoom, colour);
        if (LMRDrawProbe* probe = LMRDrawProbe::Installed()) {
            ReportPicture(*probe, zoom);
        }
    }
    PostDraw();
    if (drawing) {
        matrices.popMatrix();
    }
    if (shown) {
        // Steps the animation only after a shown draw, so a hidden or fully transparent object
        // keeps its frame and resumes there.
        NextFrame();
    }
}

// The scale passed on has no HD factor, since scaledSourceRect_ and drawingOffset_ already contain
// it.
void LMRBasicObject::DrawQuad(float zoom, const float colour[4]) {
    if (texture_ != nullptr && texture_->texture != nullptr) {
        LMRCCTexture2D::drawStretchedTextureAtPosition(
            texture_->texture, scaledSourceRect_, drawingOffset_, scaleX_ * zoom, scaleY_ * zoom,
            flippedHorizontally_, flippedVertically_, alpha_, skewed_, skew_, rotatedFrame_, colour);
    }
}

void LMRBasicObject::ReportPicture(LMRDrawProbe& probe, float zoom) const {
    if (texture_ == nullptr || texture_->texture == nullptr) {
        return;
    }
    // Uses the same inputs as DrawQuad, so the box matches the quad just drawn. It relies on the
    // scaled rectangle and offset that the current Draw has filled in.
    LMRQuadGeometry quad;
    LMRCCTexture2D::ComputeQuad(*texture_->texture, *scaledSourceRect_, drawingOffset_->x, drawingOffset_->y,
                                scaleX_ * zoom, scaleY_ * zoom, flippedHorizontally_, flippedVertically_,
                                skewed_, skew_, rotatedFrame_, quad);
    // Each corner takes three floats, with x and y first. Taking the smallest and largest over
    // four corners keeps the box right when a flip or skew changes which corner lies outermost.
    float left = quad.vertices[0], right = left, bottom = quad.vertices[1], top = bottom;
    for (int corner = 1; corner < 4; ++corner) {
        left = std::min(left, quad.vertices[corner * 3]);
        right = std::max(right, quad.vertices[corner * 3]);
        bottom = std::min(bottom, quad.vertices[corner * 3 + 1]);
        top = std::max(top, quad.vertices[corner * 3 + 1]);
    }
    engine::Rect box;
    if (!LMRDrawProbe::SurfaceBox({{left, bottom}, {right - left, top - bottom}}, box)) {
        return;
    }
    if (spriteFrame_ != nullptr && spriteFrame_->GetName() != nullptr) {
        // The frame's full name ("Sheet/Frame", "Sheet/Button/00"), as the pack's manifest records it:
        // a state frame's own name ("00") says nothing of whose it is.
        const std::string& frame = spriteFrame_->GetName()->text();
        if (spriteAnimation_ != nullptr && !spriteAnimation_->GetName().empty() &&
            spriteAnimation_->GetName() != frame) {
            probe.Picture(*this, spriteAnimation_->GetName() + "/" + frame, box);
        } else {
            probe.Picture(*this, frame, box);
        }
    } else {
        probe.Picture(*this, texture_->GetName(), box);
    }
}

// Fills the picture's area with a faint, dark colour drawn anew at each call: the channels stay at
// or below 0.254 and alpha is 0.1. The corners come from drawingOffset_ and scaledSourceRect_, so
// they reflect the last Draw.
void LMRBasicObject::SpecDraw() {
    const EngineUtils* settings = EngineUtils::GetInstance();
    float zoom = settings->getScreenZoomFactor();
    if (settings->getIsHDIpad()) {
        zoom *= 2.0f;
    }
    engine::Random::Mt19937& random = engine::Random::cosmetic();
    auto channel = [&random]() { return static_cast<float>(random.next() % 255) / 1000.0f; };
    const engine::Color colour{channel(), channel(), channel(), 0.1f};
    const engine::Point from{static_cast<float>(static_cast<int>(drawingOffset_->x)),
                             static_cast<float>(static_cast<int>(drawingOffset_->y))};
    const engine::Point to{
        static_cast<float>(static_cast<int>(drawingOffset_->x + scaledSourceRect_->width * zoom * scaleX_)),
        static_cast<float>(static_cast<int>(drawingOffset_->y + scaledSourceRect_->height * zoom * scaleY_))};
    engine::Primitives::drawSolidRect(from, to, colour);
}

void LMRBasicObject::SetPosition(float x, float y) {
    location_->x = x;
    location_->y = y;
}

void LMRBasicObject::SetX(float x) {
    location_->x = x;
}

void LMRBasicObject::SetY(float y) {
    location_->y = y;
}

void LMRBasicObject::MovePosition(float dx, float dy) {
    location_->x += dx;
    location_->y += dy;
}

void LMRBasicObject::MoveX(float dx) {
    location_->x += dx;
}

void LMRBasicObject::MoveY(float dy) {
    location_->y += dy;
}

float LMRBasicObject::GetX() const {
    return location_->x;
}

float LMRBasicObject::GetY() const {
    return location_->y;
}

// The vector is shared with the caller: moving either one moves the other, and two objects given
// the same vector move together.
void LMRBasicObject::SetObjectLocation(LMRVector2* location) {
    if (location != nullptr) {
        hold(location_, location);
    }
}

float LMRBasicObject::GetCenterX() const {
    return static_cast<float>(location_->x + static_cast<double>(size_->width) * scaleX_ / 2.0);
}

float LMRBasicObject::GetCenterY() const {
    return static_cast<float>(location_->y + static_cast<double>(size_->height) * scaleY_ / 2.0);
}

void LMRBasicObject::SetCenter(float x, float y) {
    SetCenterX(x);
    SetCenterY(y);
}

// Works back from the centre to the corner with the present size and scale, so both must be set
// first. For centre 100, width 40 and scale 2 the corner goes to 60, and GetCenterX then gives 100
// again.
void LMRBasicObject::SetCenterX(float x) {
    location_->x = static_cast<float>(x - static_cast<double>(size_->width) * scaleX_ / 2.0);
}

void LMRBasicObject::SetCenterY(float y) {
    location_->y = static_cast<float>(y - static_cast<double>(size_->height) * scaleY_ / 2.0);
}

void LMRBasicObject::SetScalingFactor(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
}

void LMRBasicObject::SetScaleX(float scale) {
    scaleX_ = scale;
}

void LMRBasicObject::SetScaleY(float scale) {
    scaleY_ = scale;
}

void LMRBasicObject::SetScaleFromCenter(float scale) {
    // The centre has to be read before the scale changes, because it depends on it. An object 40
    // wide at x 100 has its centre at 120; at scale 2 the corner moves to 80 and the centre stays.
    const float centreX = GetCenterX();
    const float centreY = GetCenterY();
    SetScalingFactor(scale);
    SetCenter(centreX, centreY);
}

void LMRBasicObject::SetVisible(bool visible) {
    visible_ = visible;
}

bool LMRBasicObject::IsVisible() const {
    return visible_;
}

float LMRBasicObject::GetWidth() const {
    return size_->width;
}

float LMRBasicObject::GetHeight() const {
    return size_->height;
}

// The centre is given in unscaled units from the object's corner; Draw applies the scale. The
// offset written here lasts until the next Draw works it out again with the frame offset.
void LMRBasicObject::SetRotationCenter(float x, float y) {
    rotationCentre_->x = x;
    rotationCentre_->y = y;
    drawingOffset_->x = -x;
    drawingOffset_->y = -y;
}

void LMRBasicObject::SetRotationCenter(LMRVector2* centre) {
    if (centre != nullptr) {
        hold(rotationCentre_, centre);
    }
}

void LMRBasicObject::SetColorWith(float red, float green, float blue) {
    red_ = red;
    green_ = green;
    blue_ = blue;
}

void LMRBasicObject::SetColor(float red, float green, float blue, float alpha) {
    SetColorWith(red, green, blue);
    alpha_ = alpha;
}

// A rectangle that just touches an edge counts as inside: x 320 is not outside, and neither is one
// whose right edge lies at 0.
bool LMRBasicObject::IsRectangleOutsideScreen(float x, float y, float width, float height) const {
    // Portrait bounds (320 wide, 480 high), kept as they have always been answered.
    return x > 320 || x + width < 0 || y > 480 || y + height < 0;
}

float LMRBasicObject::GetImageTouchStartX() const {
    return location_->x - touchExtents_.x + frameOffset_.x;
}

float LMRBasicObject::GetImageTouchStartY() const {
    return location_->y - touchExtents_.y + frameOffset_.y;
}

float LMRBasicObject::GetImageTouchHeight() const {
    const float extent = sourceRect_->width * scaleX_ + 2 * touchExtents_.x;
    return EngineUtils::GetInstance()->getIsHDDisplay() ? extent * 2 : extent;
}

float LMRBasicObject::GetImageTouchWidth() const {
    const float extent = sourceRect_->height * scaleY_ + 2 * touchExtents_.y;
    return EngineUtils::GetInstance()->getIsHDDisplay() ? extent * 2 : extent;
}

// Tests the point against the visible picture, widened on each side by the touch extents: a
// picture 50 wide with an extent of 10 is hit over a width of 70. As the box comes from the source
// rectangle and frame offset, parts cut away by Clip do not respond. Points on the edge count as
// hits when the object is not rotated.
bool LMRBasicObject::ContainsPoint(int x, int y) {
    const float w = sourceRect_->width * scaleX_ + 2 * touchExtents_.x;
    const float h = sourceRect_->height * scaleY_ + 2 * touchExtents_.y;
    const float left = location_->x - touchExtents_.x + frameOffset_.x;
    const float bottom = location_->y - touchExtents_.y + frameOffset_.y;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    if (rotation_ == 0.0f) {
        return left <= px && px <= left + w && bottom <= py && py <= bottom + h;
    }
    const float angle = static_cast<float>(rotation_ / 180.0 * 3.14159265);
    const engine::Point pivot{location_->x + rotationCentre_->x, location_->y + rotationCentre_->y};
    // Three turned points are enough to describe the box: one corner and the middles of the two
    // sides that meet there.
    const engine::Point a = LMRUtils::RotatePoint({left, bottom}, pivot, angle);
    const engine::Point b = LMRUtils::RotatePoint({left, bottom + h / 2}, pivot, angle);
    const engine::Point c = LMRUtils::RotatePoint({left + w / 2, bottom}, pivot, angle);
    const LMRVector2 u(c.x - a.x, c.y - a.y);
    const LMRVector2 v(b.x - a.x, b.y - a.y);
    const LMRVector2 d(px - a.x, py - a.y);
    const float uu = LMRVector2::DotProduct(&u, &u);
    const float uv = LMRVector2::DotProduct(&u, &v);
    const float ud = LMRVector2::DotProduct(&u, &d);
    const float vv = LMRVector2::DotProduct(&v, &v);
    const float vd = LMRVector2::DotProduct(&v, &d);
    const float determinant = uu * vv - uv * uv;
    // A box without area (no width or no height) is hit by nothing.
    if (determinant == 0.0f) {
        return false;
    }
    const float inverse = 1.0f / determinant;
    // Solves d = s * u + t * v for the point's place along both sides. As u and v are half sides,
    // the box runs from 0 to 2 in each: on a side of 100, a point 75 along gives s = 75 / 50 =
    // 1.5. The sum test leaves out just the corner opposite the starting one.
    const float s = (vv * ud - uv * vd) * inverse;
    const float t = (uu * vd - uv * ud) * inverse;
    return s >= 0 && s <= 2 && t >= 0 && t <= 2 && s + t < 4;
}

// Stores edges instead of a size, in the same units as the object's position, because Clip
// compares edge with edge: x 10 and width 100 give a right edge of 110. The mask has no effect
// until Clip is called.
void LMRBasicObject::SetMaskRect(int x, int y, int width, int height) {
    maskLeft_ = static_cast<float>(x);
    maskBottom_ = static_cast<float>(y);
    maskRight_ = static_cast<float>(x + width);
    maskTop_ = static_cast<float>(y + height);
}

// Cuts the source rectangle down to the part of the picture inside the mask and moves the frame
// offset so that the rest stays in place. With a current frame it starts again from that frame's
// full rectangle, so repeated calls do not add up their cuts. The result belongs to the present
// position and frame: after a move or a frame change Clip must run again before the next Draw.
void LMRBasicObject::Clip() {
    // Without a current frame the source rectangle stands in for one (its own size, no offset, not
    // turned). Read into values, so that clipping every drawn frame allocates nothing.
    const LMRSpriteFrame* frame = spriteFrame_;
    const LMRRectangle* frameRect = frame != nullptr ? frame->GetRect() : sourceRect_;
    // The values also have to be copied because frameRect may be sourceRect_ itself, which is
    // rewritten below while the original numbers are still needed.
    const struct {
        float x, y, width, height;
    } rect{frameRect->x, frameRect->y, frameRect->width, frameRect->height};
    sourceRect_->CreateFrom(rect.x, rect.y, rect.width, rect.height);
    if (frame != nullptr) {
        rotatedFrame_ = frame->IsRotated();
        size_->width = frame->GetSourceSize().width;
        size_->height = frame->GetSourceSize().height;
        frameOffset_ = frame->GetOffset();
    } else {
        rotatedFrame_ = false;
        size_->width = rect.width;
        size_->height = rect.height;
        frameOffset_ = {0.0f, 0.0f};
    }

    const float left = location_->x + frameOffset_.x;
    const float bottom = location_->y + frameOffset_.y;
    const float right = left + rect.width;
    const float top = bottom + rect.height;
    float width = rect.width;
    float height = rect.height;
    // A cut on the right only shortens the width, as the picture still starts at the same place.
    // With the left edge at 0, a width of 100 and a mask ending at 70, the width becomes 70; a
    // mask that ends before the left edge leaves 0.
    if (maskRight_ < right) {
        width = maskRight_ < left ? 0.0f : width - (right - maskRight_);
    }
    // Which source coordinate a cut moves, and from where: a frame that lies turned a quarter in the
    // sheet has the sheet's axes swapped, and its top cut moves none.
    float* const topCutMoves = rotatedFrame_ ? nullptr : &sourceRect_->y;
    float* const leftCutMoves = rotatedFrame_ ? &sourceRect_->y : &sourceRect_->x;
    const float leftCutFrom = rotatedFrame_ ? rect.y : rect.x;
    float* const bottomCutMoves = rotatedFrame_ ? &sourceRect_->x : nullptr;
    if (maskTop_ < top) {
        if (maskTop_ < bottom) {
            height = 0.0f;
        } else {
            // For an upright frame the source starts lower by the part cut off: with the top at
            // 100 and the mask top at 80, y moves on by 20 and the height shrinks by 20.
            const float d = top - maskTop_;
            if (topCutMoves != nullptr) {
                *topCutMoves = rect.y + d;
            }
            height -= d;
        }
    }
    if (maskLeft_ > left) {
        if (maskLeft_ > right) {
            width = 0.0f;
        } else {
            const float d = maskLeft_ - left;
            *leftCutMoves = leftCutFrom + d;
            // Without this shift the remaining part would slide to the old left edge. Following
            // the right cut above with a mask from 20 to 70, the offset grows by 20 and the width
            // goes from 70 to 50.
            frameOffset_.x += d;
            width -= d;
        }
    }
    if (maskBottom_ > bottom) {
        if (maskBottom_ > top) {
            height = 0.0f;
        } else {
            const float d = maskBottom_ - bottom;
            if (bottomCutMoves != nullptr) {
                *bottomCutMoves = rect.x + d;
            }
            frameOffset_.y += d;
            height -= d;
        }
    }
    sourceRect_->width = width;
    sourceRect_->height = height;
}

// Ends a running drag first. The order matters, since StopDrag reads the shared start point and
// then clears the record; storing the new object earlier would lose it. The start is the centre,
// cut to whole units.
void LMRBasicObject::StartDrag() {
    EngineUtils* settings = EngineUtils::GetInstance();
    if (settings->draggedObject != nullptr) {
        settings->draggedObject->StopDrag();
    }
    settings->draggedObject = this;
    settings->dragStartX = static_cast<int>(GetCenterX());
    settings->dragStartY = static_cast<int>(GetCenterY());
}

// Sends the object gliding back to where its drag began. The start point is shared, so this is
// meant for the object that draggedObject names. The tween gets the values as arguments, so the
// record can be cleared straight after.
void LMRBasicObject::StopDrag() {
    EngineUtils* settings = EngineUtils::GetInstance();
    LMRTweener::AddTween(this, static_cast<float>(settings->dragStartX),
                         static_cast<float>(settings->dragStartY), 10, nullptr, nullptr, nullptr);
    settings->draggedObject = nullptr;
    settings->dragStartX = 0;
    settings->dragStartY = 0;
}

// Starts a motion from its beginning, with the present rotation as the base to which the motion's
// rotation is added. The base position is left as it was; the overload with a centre sets it. If
// the name is unknown, motionTween_ is null and ApplyMotionTween does nothing.
void LMRBasicObject::PlayMotionTweenWithName(const std::string& name, int repeatCount) {
    motionTween_ = LMRMotionTweenCache::GetInstance()->GetMotionTweenByName(name);
    if (motionTween_ == nullptr) {
        return;
    }
    motionBaseRotation_ = rotation_;
    motionRunning_ = true;
    motionFrame_ = 0;
    SetRotationCenter(GetWidth() / 2.0f, GetHeight() / 2.0f);
    motionPasses_ = 0;
    motionRepeatCount_ = repeatCount;
    motionPaused_ = false;
}

void LMRBasicObject::PlayMotionTweenWithName(const std::string& name, int repeatCount, bool /*anchored*/) {
    PlayMotionTweenWithName(name, repeatCount, GetCenterX(), GetCenterY());
}

void LMRBasicObject::PlayMotionTweenWithName(const std::string& name, int repeatCount, float centreX,
                                             float centreY) {
    PlayMotionTweenWithName(name, repeatCount);
    if (motionTween_ == nullptr) {
        return;
    }
    // Subtracting the motion's first position makes its path relative to the given centre. For
    // centre 200 and a first x of 30 the base is 170, so a frame with x 50 puts the centre at 220.
    motionBaseX_ = centreX - motionTween_->GetX(0);
    motionBaseY_ = centreY - motionTween_->GetY(0);
}

// Moves the motion on by one frame per Draw and writes its values into the object. Position and
// rotation are added to the base, whereas scale and alpha replace the object's own values.
void LMRBasicObject::ApplyMotionTween() {
    if (motionPaused_ || motionTween_ == nullptr) {
        return;
    }
    // Bounded by the channels, whatever count a motion claims.
    const int count = std::min(motionTween_->GetFrameCount(), LMRMotionTween::kMaxFrames);
    if (count <= 0) {
        motionRunning_ = false;
        return;
    }
    // Steps before reading, so the first draw shows frame 1; frame 0 appears when a later pass
    // wraps round.
    ++motionFrame_;
    if (motionFrame_ >= count) {
        ++motionPasses_;
        // The count here is the total number of passes, unlike in NextFrame: 1 plays the motion
        // once and -1 repeats it without end. On the last pass the method returns before setting
        // anything, so a motion of 10 frames leaves the object in the pose of frame 9.
        if (motionRepeatCount_ != -1 && motionPasses_ >= motionRepeatCount_) {
            motionRunning_ = false;
            return;
        }
        motionFrame_ -= count;
    }
    const int f = motionFrame_;
    // The scale goes first because SetCenterX and SetCenterY use it to find the corner; the other
    // way round, the centre would be off whenever the scale changes.
    SetScaleX(motionTween_->GetScaleX(f));
    SetScaleY(motionTween_->GetScaleY(f));
    SetCenterX(motionBaseX_ + motionTween_->GetX(f));
    SetCenterY(motionBaseY_ + motionTween_->GetY(f));
    SetRotation(motionBaseRotation_ + motionTween_->GetRotation(f));
    SetAlpha(motionTween_->GetAlpha(f));
}

}  // namespace lumora
