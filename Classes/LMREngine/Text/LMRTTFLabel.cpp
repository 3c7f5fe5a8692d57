/*
 * Couples a display object to an engine label: the constructor creates and retains the label,
 * setters translate design units and float colours into the label's pixels and bytes, and PostDraw
 * draws it under this object's rotation and scale. Two visibility flags exist side by side. The
 * base object's is switched off once at construction, while ownVisible_ alone decides whether
 * PostDraw draws the text. The last call wins for vertical alignment, because SetDimensions sets
 * it too.
 */
#include "LMREngine/Text/LMRTTFLabel.h"

#include "LMREngine/Display/LMRDrawProbe.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/text/TrueTypeLabel.h"

namespace lumora {
namespace {

// What the engine label shows until the first real text: wide enough to be seen.
std::string placeholderText() {
    std::string text;
    for (int i = 0; i < 15; ++i) {
        text += "Label";
    }
    return text;
}

}  // namespace

LMRTTFLabel::LMRTTFLabel(const std::string& font, float fontSize, int horizontalAlignment) : text_("Label") {
    const float size = fontSize * EngineUtils::GetInstance()->getResolutionHandler();
    label_ = engine::TrueTypeLabel::create(placeholderText(), font + ".ttf", size * TextureScale(), {64, 32},
                                           static_cast<engine::TextAlignment>(horizontalAlignment),
                                           engine::VerticalTextAlignment::Top);
    // This reference keeps label_ valid for the object's whole life; the destructor gives it back.
    label_->retain();
    // The qualified call hides only the base object. A plain SetVisible would clear ownVisible_
    // and the text would not be drawn.
    LMRBasicObject::SetVisible(false);
    SetObjectLayer(0.0f);
    SetDimensions({0.0f, 0.0f});
}

LMRTTFLabel::~LMRTTFLabel() {
    label_->release();
}

float LMRTTFLabel::TextureScale() {
    const EngineUtils* settings = EngineUtils::GetInstance();
    // Tested first so that a device reporting both flags gets 4 and not 2.
    if (settings->getIsHDIpad()) {
        return 4.0f;
    }
    return settings->getIsHDDisplay() ? 2.0f : 1.0f;
}

void LMRTTFLabel::PostDraw() {
    if (!ownVisible_ || !engine::GLState::drawsEnabled()) {
        return;
    }
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.pushMatrix();
    matrices.rotate(rotationXAxis_, 1.0f, 0.0f, 0.0f);
    matrices.rotate(rotationYAxis_, 0.0f, 1.0f, 0.0f);
    matrices.scale(scaleX_, scaleY_, 1.0f);
    if (LMRDrawProbe* probe = LMRDrawProbe::Installed();
        probe && label_->isVisible() && label_->opacity() > 0) {
        // transform() changes the current matrix, so the measuring runs inside its own push and
        // pop, and visit() below starts from the same matrix as without a probe.
        matrices.pushMatrix();
        label_->transform();
        engine::Rect box;
        if (LMRDrawProbe::SurfaceBox(label_->inkRect(), box)) {
            probe->Label(*this, text_, box);
        }
        matrices.popMatrix();
    }
    label_->visit();
    matrices.popMatrix();
}

void LMRTTFLabel::SetVisible(bool visible) {
    ownVisible_ = visible;
}

bool LMRTTFLabel::IsVisible() const {
    return ownVisible_;
}

void LMRTTFLabel::setText(const std::string& text) {
    // An empty text is passed on each time, while an unchanged non-empty one is skipped and the
    // engine label is left alone.
    if (text.empty()) {
        text_.clear();
        label_->setString(text_);
    } else if (text != text_) {
        text_ = text;
        label_->setString(text_);
    }
}

void LMRTTFLabel::SetDimensions(const engine::Size& size) {
    SetRect(0.0f, 0.0f, size.width, size.height);
    // Rotation turns about the middle of the box. A 100 by 40 box gets the centre (50, 20), and
    // with an HD display and a resolution factor of 1.5 the engine label gets 300 by 120.
    SetRotationCenter(size.width / 2.0f, size.height / 2.0f);
    const EngineUtils* settings = EngineUtils::GetInstance();
    const float hd = settings->getIsHDDisplay() ? 2.0f : 1.0f;
    const float factor = settings->getResolutionHandler();
    // Overrides any earlier alignment, so SetVerticalAlignment has to be called after
    // SetDimensions to last.
    label_->setVerticalAlignment(engine::VerticalTextAlignment::Center);
    label_->setDimensions({size.width * hd * factor, size.height * hd * factor});
    drawingOffset_->x = 0.0f;
    drawingOffset_->y = 0.0f;
}

void LMRTTFLabel::SetVerticalAlignment(int alignment) {
    label_->setVerticalAlignment(static_cast<engine::VerticalTextAlignment>(alignment));
}

void LMRTTFLabel::SetColor(float r, float g, float b) {
    // The 1.0 only completes the colour for the conversion; the three-byte overload leaves the
    // label's opacity as it was.
    const engine::Color4B bytes = engine::Color4B::fromColor({r, g, b, 1.0f});
    SetColor(bytes.r, bytes.g, bytes.b);
}

void LMRTTFLabel::SetColor(float r, float g, float b, float a) {
    SetColor(engine::Color{r, g, b, a});
}

void LMRTTFLabel::SetColor(const engine::Color& colour) {
    const engine::Color4B bytes = engine::Color4B::fromColor(colour);
    SetColor(bytes.r, bytes.g, bytes.b, bytes.a);
}

void LMRTTFLabel::SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    label_->setColor(r, g, b);
    label_->setOpacity(a);
}

void LMRTTFLabel::SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    label_->setColor(r, g, b);
}

void LMRTTFLabel::SetAlpha(float alpha) {
    // Expects 0 to 1. The product is truncated, so 0.5 gives 127, and only the low byte is kept,
    // so a product of 257 would become 1.
    label_->setOpacity(static_cast<std::uint8_t>(static_cast<int>(alpha * 255.0f) & 0xFF));
}

void LMRTTFLabel::SetFont(const std::string& fontFile, float fontSize) {
    label_->setFontName(fontFile);
    // Unlike the constructor, this applies no resolution factor, so the caller includes it in
    // fontSize where it is wanted.
    label_->setFontSize(fontSize * TextureScale());
}

void LMRTTFLabel::SetCenter(const engine::Point& centre) {
    LMRBasicObject::SetCenter(centre.x, centre.y);
}

engine::Size LMRTTFLabel::GetTextureSize() const {
    return label_->textureSize();
}

}  // namespace lumora
