/*
 * Joins a display object, which carries position and scale, with an engine label, which lays out
 * and draws the glyphs. Setters pass their values to both sides, and changes of text, width,
 * alignment or line breaking end in SetDimensions so that the display object's rectangle follows
 * the new layout. Scales are stored with the resolution factor multiplied in, and the getters
 * divide it out again. The base object is kept hidden, so a separate flag decides whether PostDraw
 * shows the text. The engine label may be null, and the code then skips it.
 */
#include "LMREngine/Text/LMRBMFontLabel.h"

#include "LMREngine/Display/LMRDrawProbe.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/text/BitmapFontLabel.h"

namespace lumora {
namespace {

engine::TextAlignment engineAlignment(int alignment) {
    return static_cast<engine::TextAlignment>(alignment);
}

float resolution() {
    return EngineUtils::GetInstance()->getResolutionHandler();
}

}  // namespace

LMRBMFontLabel::LMRBMFontLabel(const std::string& font) {
    // The automatic width is a special value and goes in unscaled, not through GetHDWidth.
    makeLabel(font, std::string(), engine::BitmapFontLabel::kAutomaticWidth, 0);
    // Reported as centred while the engine label keeps its left alignment and middle anchor.
    alignment_ = 1;
    finishConstruction();
}

LMRBMFontLabel::LMRBMFontLabel(const std::string& font, float width, int alignment) {
    makeLabel(font, std::string(), GetHDWidth(width), alignment);
    // Creation already received the alignment; this call also stores it and sets the matching
    // anchor point.
    SetAlignment(alignment);
    finishConstruction();
}

LMRBMFontLabel::LMRBMFontLabel(const std::string& font, const std::string& text, float width, int alignment) {
    makeLabel(font, text, GetHDWidth(width), alignment);
    SetAlignment(alignment);
    finishConstruction();
}

LMRBMFontLabel::~LMRBMFontLabel() {
    if (label_) {
        label_->release();
    }
}

void LMRBMFontLabel::makeLabel(const std::string& font, const std::string& text, float width, int alignment) {
    label_ = engine::BitmapFontLabel::create(text, GetHDExtesion(font), width, engineAlignment(alignment));
    if (label_) {
        // This reference is the one the destructor releases.
        label_->retain();
    }
}

// Runs after makeLabel, since the dimensions and the scale are taken from or passed to the engine
// label. Virtual calls made during construction reach this class's versions, not those of a
// derived class.
void LMRBMFontLabel::finishConstruction() {
    SetDimensions();
    SetVisible(true);
    rotationXAxis_ = 0.0f;
    rotationYAxis_ = 0.0f;
    SetScalingFactor(1.0f);
    SetOrigin({0.0f, 0.0f});
}

std::string LMRBMFontLabel::GetHDExtesion(const std::string& font) {
    return font + (EngineUtils::GetInstance()->getIsHDDisplay() ? "-hd.fnt" : ".fnt");
}

// With a resolution factor of 1.5, a width of 100 becomes 150 font pixels, or 300 on an HD
// display.
float LMRBMFontLabel::GetHDWidth(float width) {
    const float factor = resolution();
    return EngineUtils::GetInstance()->getIsHDDisplay() ? width * 2.0f * factor : width * factor;
}

void LMRBMFontLabel::PostDraw() {
    if (!ownVisible_ || !label_ || !engine::GLState::drawsEnabled()) {
        return;
    }
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    // The axis rotations apply to the text alone; the matching pop restores the matrix for
    // whatever is drawn next.
    matrices.pushMatrix();
    matrices.rotate(rotationXAxis_, 1.0f, 0.0f, 0.0f);
    matrices.rotate(rotationYAxis_, 0.0f, 1.0f, 0.0f);
    if (LMRDrawProbe* probe = LMRDrawProbe::Installed();
        probe && label_->isVisible() && label_->opacity() > 0) {
        // The probe needs the label's transform to measure its box. The inner push and pop take it
        // off again, so that visit starts from the rotated matrix alone.
        matrices.pushMatrix();
        label_->transform();
        engine::Rect box;
        if (LMRDrawProbe::SurfaceBox(label_->inkRect(), box)) {
            probe->Label(*this, label_->string(), box);
        }
        matrices.popMatrix();
    }
    label_->visit();
    matrices.popMatrix();
}

void LMRBMFontLabel::SetText(const std::string& text) {
    if (label_) {
        label_->setString(text);
    }
    // New text changes the content size, so the rectangle is rebuilt first and then centred on the
    // unchanged origin.
    SetDimensions();
    SetCenter(origin_.x, origin_.y);
}

void LMRBMFontLabel::SetWidth(float width) {
    if (label_) {
        label_->setWidth(GetHDWidth(width));
    }
    SetDimensions();
}

// Other values than 0, 1 and 2 keep the previous anchor but are still stored and passed on;
// GetLabelRect then works from the engine label's position.
void LMRBMFontLabel::SetAlignment(int alignment) {
    alignment_ = alignment;
    if (label_) {
        if (alignment == 0) {
            label_->setAnchorPoint({0.0f, 0.5f});
        } else if (alignment == 1) {
            label_->setAnchorPoint({0.5f, 0.5f});
        } else if (alignment == 2) {
            label_->setAnchorPoint({1.0f, 0.5f});
        }
        label_->setAlignment(engineAlignment(alignment));
    }
    SetDimensions();
}

void LMRBMFontLabel::SetLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (label_) {
        label_->setLineBreakWithoutSpace(breakWithoutSpace);
    }
    SetDimensions();
}

void LMRBMFontLabel::SetOrigin(const engine::Point& origin) {
    SetCenter(origin.x, origin.y);
    origin_ = origin;
}

void LMRBMFontLabel::MoveX(float distance) {
    // The stored origin moves too; otherwise the next SetText would put the label back where it
    // was before the move.
    origin_.x += distance;
    LMRBasicObject::MoveX(distance);
}

void LMRBMFontLabel::MoveY(float distance) {
    origin_.y += distance;
    LMRBasicObject::MoveY(distance);
}

void LMRBMFontLabel::SetAlpha(std::uint8_t alpha) {
    if (label_) {
        label_->setOpacity(alpha);
    }
}

std::uint8_t LMRBMFontLabel::GetAlpha() const {
    return label_ ? label_->opacity() : 0;
}

void LMRBMFontLabel::SetColor(float r, float g, float b, float a) {
    const engine::Color4B bytes = engine::Color4B::fromColor({r, g, b, a});
    SetColor(bytes.r, bytes.g, bytes.b, bytes.a);
}

void LMRBMFontLabel::SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (label_) {
        label_->setColor(r, g, b);
        label_->setOpacity(a);
    }
}

// Unlike SetColor, this leaves the opacity as it is.
void LMRBMFontLabel::SetColorRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (label_) {
        label_->setColor(r, g, b);
    }
}

// With a resolution factor of 1.5, a scale of 2 is stored as 3 on both sides, and GetScale returns
// 3 / 1.5 = 2.
void LMRBMFontLabel::SetScalingFactor(float scale) {
    const float scaled = resolution() * scale;
    if (label_) {
        label_->setScale(scaled);
    }
    LMRBasicObject::SetScalingFactor(scaled);
}

void LMRBMFontLabel::SetScaleX(float scale) {
    const float scaled = resolution() * scale;
    if (label_) {
        label_->setScaleX(scaled);
    }
    LMRBasicObject::SetScaleX(scaled);
}

void LMRBMFontLabel::SetScaleY(float scale) {
    const float scaled = resolution() * scale;
    if (label_) {
        label_->setScaleY(scaled);
    }
    LMRBasicObject::SetScaleY(scaled);
}

void LMRBMFontLabel::SetScaleFromCenter(float scale) {
    // The centre is read before scaling and set again afterwards, so the label grows or shrinks in
    // place. The scale is passed on plain because SetScalingFactor multiplies in the resolution
    // factor itself.
    const float centreX = GetCenterX();
    const float centreY = GetCenterY();
    SetScalingFactor(scale);
    SetCenter(centreX, centreY);
}

float LMRBMFontLabel::GetXScale() const {
    return LMRBasicObject::GetXScale() / resolution();
}

float LMRBMFontLabel::GetYScale() const {
    return LMRBasicObject::GetYScale() / resolution();
}

float LMRBMFontLabel::GetScale() const {
    return LMRBasicObject::GetScale() / resolution();
}

engine::Size LMRBMFontLabel::GetSize() const {
    return label_ ? label_->contentSize() : engine::Size{};
}

// The base always receives false, whatever is asked for; IsVisible and PostDraw go by the own
// flag.
void LMRBMFontLabel::SetVisible(bool visible) {
    ownVisible_ = visible;
    LMRBasicObject::SetVisible(false);
}

void LMRBMFontLabel::SetVisiblity(bool visible) {
    ownVisible_ = visible;
}

bool LMRBMFontLabel::IsVisible() const {
    return ownVisible_;
}

// Uses the content size without the label's scale; with no engine label the rectangle is empty.
void LMRBMFontLabel::SetDimensions() {
    const engine::Size size = GetSize();
    SetRect(0.0f, 0.0f, size.width, size.height);
    SetRotationCenter(size.width / 2.0f, size.height / 2.0f);
    drawingOffset_->x = 0.0f;
    drawingOffset_->y = 0.0f;
}

engine::Rect LMRBMFontLabel::GetLabelRect() const {
    const EngineUtils* settings = EngineUtils::GetInstance();
    const float labelScale = label_ ? label_->scaleX() : 1.0f;
    // Undoes the enlargement of GetHDWidth. On an HD display with a resolution factor of 1.5 this
    // is 3, so a content width of 300 at label scale 1.5 gives 300 * 1.5 / 3 = 150 design units.
    const float factor = settings->getResolutionHandler() * (settings->getIsHDDisplay() ? 2.0f : 1.0f);
    const engine::Size size = GetSize();
    const float width = size.width * labelScale / factor;
    const float height = size.height * labelScale / factor;
    float x = origin_.x;
    // The origin lies at mid-height for alignments 0 to 2. Horizontally, a width of 150 and an
    // origin x of 200 give a left edge of 200, 125 or 50 for left, centre and right.
    float y = origin_.y - height / 2.0f;
    if (alignment_ == 1) {
        x = origin_.x - width / 2.0f;
    } else if (alignment_ == 2) {
        x = origin_.x - width;
    } else if (alignment_ != 0) {
        // For any other alignment the rectangle starts at the engine label's own position, with
        // the screen offsets taken off before the division into design units.
        const engine::Point position = label_ ? label_->position() : engine::Point{};
        x = (position.x * labelScale - static_cast<float>(settings->getscreenWidthOffset())) / factor;
        y = (position.y * labelScale - static_cast<float>(settings->getscreenHeightOffset())) / factor;
    }
    return {{x, y}, {width, height}};
}

}  // namespace lumora
