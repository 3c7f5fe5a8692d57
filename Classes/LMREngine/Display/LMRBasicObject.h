#pragma once

#include <string>

#include "LMREngine/Textures/LMRCCTexture2D.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

class LMRDrawProbe;
class LMRMotionTween;
class LMRRectangle;
class LMRSpriteAnimation;
class LMRSpriteFrame;
class LMRTexture2D;
class LMRVector2;

// The framework's display object: one textured quad showing a frame of a sprite-sheet animation
// (or a cell of a grid of equal cells when it has no animation), with a location, a rotation about
// a pivot, two scales, two mirror flags, a tint, an alpha and a parallax layer. Units are design
// points with y up, angles degrees, colours 0..1. GL thread only.
class LMRBasicObject : public engine::Object {
public:
    LMRBasicObject();
    ~LMRBasicObject() override;
    // A new object of the named frame or, animated, of the animation held at speed 0 for its owner to
    // step, with its texture, centred on the point; the caller owns it.
    static LMRBasicObject* CreateCentred(const std::string& name, int x, int y, bool animated);

    virtual float getCurrentFrame() const { return currentFrame_; }
    // The mask rectangle (left x, bottom y, x + width, y + height), in the unscaled space of the
    // location, to which Clip crops the current frame.
    virtual void SetMaskRect(int x, int y, int width, int height);
    virtual void Clip();
    // Sets the transform, calls PreDraw, draws the quad, calls PostDraw and advances the frame. A
    // hidden or fully transparent object draws nothing and keeps its frame.
    virtual void PreDraw() {}
    virtual void Draw();
    virtual void PostDraw() {}
    // A translucent rectangle of random colour over the drawn area, for finding objects on screen.
    virtual void SpecDraw();
    virtual void NextFrame();
    // Whether the point (design points, y up) lies in the touch box: the frame widened by the touch
    // extents, turned with the object.
    virtual bool ContainsPoint(int x, int y);
    virtual void SetCenter(float x, float y);
    virtual void SetCenterX(float x);
    virtual void SetCenterY(float y);
    virtual void SetScalingFactor(float scale);
    virtual void SetScaleX(float scale);
    virtual void SetScaleY(float scale);
    // Scales about the centre: the centre stays where it was.
    virtual void SetScaleFromCenter(float scale);
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const;

    // Construction and frames.
    void Initialize(float width, float height, bool animated, int firstFrame, int frameCount, float speed,
                    int framesPerRow);
    // A still grid object showing that rectangle of the texture.
    void InitializeSimple(float x, float y, float width, float height, LMRTexture2D* texture);
    void InitializeAnimationWithbaseX(float x, float y, float width, float height, int firstFrame,
                                      int frameCount, float speed, int framesPerRow, LMRTexture2D* texture);
    // Not retained: textures belong to the texture cache. A texture whose picture failed hides the
    // object and is reported.
    void SetTexture(LMRTexture2D* texture);
    LMRTexture2D* GetTexture() const { return texture_; }
    // The texture name of the current animation, or null.
    engine::String* GetTextureName() const;
    void PlayAnimationWithName(const engine::String* name, float speed);
    void PlayAnimationWithName(const engine::String* name, float speed, int repeatCount);
    void PlayAnimationWithName(const engine::String* name, float speed, int firstFrame, int frameCount,
                               int repeatCount);
    void PlayAnimationWithName(const std::string& name, float speed);
    void PlayAnimationWithName(const std::string& name, float speed, int repeatCount);
    void PlayAnimationWithName(const std::string& name, float speed, int firstFrame, int frameCount,
                               int repeatCount);
    // "folder/frame" shows one still frame; "/frame" looks in "LMRDefaultRootFolder".
    void LoadFrameWithName(const engine::String* name);
    void LoadFrameWithName(const std::string& name);
    void SetFrame(int frame);
    void SetCurrentFrame(float frame);
    int GetFrame() const { return static_cast<int>(currentFrame_); }
    int GetMaxFrames() const { return static_cast<int>(frameCount_); }
    void UpdateRect();
    void SetRect(float x, float y, float width, float height);
    void SetBasePoint(float x, float y);
    void SetAnimSpeed(float speed) { speed_ = speed; }
    float GetAnimSpeed() const { return speed_; }
    void SetAnimated(bool animated) { animated_ = animated; }
    bool IsAnimated() const { return animated_; }
    void SetAnimReverse(bool reversed) { reversed_ = reversed; }
    bool GetAnimReverse() const { return reversed_; }
    void Pause() { paused_ = true; }
    void UnPause() { paused_ = false; }
    bool IsPaused() const { return paused_; }
    int GetRepeatCount() const { return repeatCount_; }
    LMRRectangle* GetDrawRect() const { return sourceRect_; }
    // The object holds the given rectangle instead of its own.
    void SetDrawRect(LMRRectangle* rect);
    float GetDrawRectWidth() const;
    float GetDrawRectHeight() const;
    LMRSpriteAnimation* GetSpriteAnimation() const { return spriteAnimation_; }
    LMRSpriteFrame* GetSpriteFrame() const { return spriteFrame_; }
    bool IsRotatedFrame() const { return rotatedFrame_; }

    // Placement and look.
    void SetPosition(float x, float y);
    void SetX(float x);
    void SetY(float y);
    void MovePosition(float dx, float dy);
    void MoveX(float dx);
    void MoveY(float dy);
    float GetX() const;
    float GetY() const;
    LMRVector2* GetObjectLocation() const { return location_; }
    void SetObjectLocation(LMRVector2* location);
    float GetOffsetX() const { return frameOffset_.x; }
    float GetOffsetY() const { return frameOffset_.y; }
    float GetCenterX() const;
    float GetCenterY() const;
    float GetXScale() const { return scaleX_; }
    float GetYScale() const { return scaleY_; }
    float GetScale() const { return (scaleX_ + scaleY_) / 2.0f; }
    float GetWidth() const;
    float GetHeight() const;
    void SetRotation(float degrees) { rotation_ = degrees; }
    float GetRotation() const { return rotation_; }
    void SetRotationCenter(float x, float y);
    void SetRotationCenter(LMRVector2* centre);
    LMRVector2* GetRotationCenter() const { return rotationCentre_; }
    void SetObjectLayer(float layer) { objectLayer_ = layer; }
    float GetObjectLayer() const { return objectLayer_; }
    void SetColorWith(float red, float green, float blue);
    void SetColor(float red, float green, float blue, float alpha);
    float GetRed() const { return red_; }
    float GetGreen() const { return green_; }
    float GetBlue() const { return blue_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    float GetAlpha() const { return alpha_; }
    void SetFlipHorizontal(bool flip) { flippedHorizontally_ = flip; }
    void SetFlipVertical(bool flip) { flippedVertically_ = flip; }
    bool IsFlipHorizontal() const { return flippedHorizontally_; }
    bool IsFlipVertical() const { return flippedVertically_; }
    void SetNoOffset(bool noOffset) { noOffset_ = noOffset; }
    void SetDepth(int depth) { depth_ = depth; }
    bool IsRectangleOutsideScreen(float x, float y, float width, float height) const;
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // The touch box's extra margin on each side.
    void SetTouchExtraOffsetX(float extra) { touchExtents_.x = extra; }
    void SetTouchExtraOffsetY(float extra) { touchExtents_.y = extra; }
    float GetTouchExtraOffsetX() const { return touchExtents_.x; }
    float GetTouchExtraOffsetY() const { return touchExtents_.y; }
    float GetImageTouchStartX() const;
    float GetImageTouchStartY() const;
    // The horizontal extent of the touch box (doubled on HD displays), under this name.
    float GetImageTouchHeight() const;
    // The vertical extent of the touch box (doubled on HD displays), under this name.
    float GetImageTouchWidth() const;

    // Dragging: at most one object in the program is dragged; starting a drag ends the previous
    // one's. StopDrag glides the object back to its centre at the start of the drag, a tenth of the
    // way a frame; an object already gliding is left to its glide.
    void StartDrag();
    void StopDrag();

    // Motion tweens from the motion cache, one step per drawn frame. The plain form takes the
    // motion's x and y as absolute centres; the anchored form shifts them so that the first frame
    // puts the centre on (centreX, centreY). A repeat count of -1 plays forever. A name the cache
    // does not hold starts nothing.
    void PlayMotionTweenWithName(const std::string& name, int repeatCount);
    void PlayMotionTweenWithName(const std::string& name, int repeatCount, bool anchored);
    void PlayMotionTweenWithName(const std::string& name, int repeatCount, float centreX, float centreY);
    void ApplyMotionTween();
    void StopMotionTween() { motionRunning_ = false; }
    bool IsMotionTweening() const { return motionRunning_; }
    void PauseMotionTween() { motionPaused_ = true; }
    void ResumeMotionTween() { motionPaused_ = false; }

    // What the last Draw computed, in window pixels: the translation and the quad's corner
    // relative to it.
    const LMRVector2* GetDrawingPosition() const { return drawingPosition_; }
    const LMRVector2* GetDrawingOffset() const { return drawingOffset_; }

protected:
    // Draw's quad step, inside the object's transform: the texture's frame at the given zoom and
    // premultiplied colour. Derived objects that draw another quad (masked pictures) replace it.
    virtual void DrawQuad(float zoom, const float colour[4]);
    // Tells the probe of the quad Draw just drew.
    void ReportPicture(LMRDrawProbe& probe, float zoom) const;

    // Held so that derived objects (masked pictures, labels) can draw their own quads.
    bool reversed_ = false;
    bool animated_ = false;
    bool visible_ = true;
    bool paused_ = false;
    bool flippedHorizontally_ = false;
    bool flippedVertically_ = false;
    bool skewed_ = false;
    bool noOffset_ = false;
    bool rotatedFrame_ = false;
    int shownFrame_ = -1;
    int firstFrame_ = 0;
    int framesPerRow_ = 1;
    int depth_ = 1;
    int passes_ = 0;
    int repeatCount_ = -1;
    float alpha_ = 1.0f;
    float red_ = 1.0f;
    float green_ = 1.0f;
    float blue_ = 1.0f;
    float rotation_ = 0.0f;
    float currentFrame_ = 0.0f;
    float frameCount_ = 1.0f;
    float speed_ = 0.0f;
    float gridBaseX_ = 0.0f;
    float gridBaseY_ = 0.0f;
    float objectLayer_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    std::string name_;
    engine::Point frameOffset_;
    engine::Point touchExtents_;
    LMRVector2* rotationCentre_;
    LMRVector2* location_;
    LMRVector2* drawingPosition_;
    LMRVector2* drawingOffset_;
    LMRRectangle* size_;
    LMRRectangle* sourceRect_;
    LMRRectangle* scaledSourceRect_;
    LMRSkewParams skew_;
    LMRSpriteAnimation* spriteAnimation_ = nullptr;
    LMRSpriteFrame* spriteFrame_ = nullptr;
    LMRTexture2D* texture_ = nullptr;
    float maskLeft_ = 0.0f;
    float maskBottom_ = 0.0f;
    float maskRight_ = 0.0f;
    float maskTop_ = 0.0f;
    bool motionRunning_ = false;
    bool motionPaused_ = false;
    LMRMotionTween* motionTween_ = nullptr;  // belongs to the motion cache
    int motionFrame_ = 0;
    int motionRepeatCount_ = 0;
    int motionPasses_ = 0;
    float motionBaseX_ = 0.0f;
    float motionBaseY_ = 0.0f;
    float motionBaseRotation_ = 0.0f;
};

}  // namespace lumora
