#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class TrueTypeLabel;
}

namespace lumora {

// A TrueType label as a display object: the display object places, scales and turns it, the engine
// label renders the text into a texture and draws it. Sizes are design units; the engine label gets
// them in font pixels (resolution factor, and a texture scale of 4 on HD tablets, 2 on other HD
// displays, else 1).
class LMRTTFLabel : public LMRBasicObject {
public:
    // Font name without ".ttf"; horizontal alignment 0 left, 1 centre, 2 right.
    LMRTTFLabel(const std::string& font, float fontSize, int horizontalAlignment);
    ~LMRTTFLabel() override;

    void PostDraw() override;
    // Own visibility; the display object itself stays hidden, so only the text is drawn.
    void SetVisible(bool visible) override;
    bool IsVisible() const override;

    virtual const std::string& getText() const { return text_; }
    virtual void setText(const std::string& text);
    virtual float getRotationXAxis() const { return rotationXAxis_; }
    virtual void setRotationXAxis(float degrees) { rotationXAxis_ = degrees; }
    virtual float getRotationYAxis() const { return rotationYAxis_; }
    virtual void setRotationYAxis(float degrees) { rotationYAxis_ = degrees; }

    // The label's box in design units; (0, 0) lets the text size itself.
    void SetDimensions(const engine::Size& size);
    // Vertical alignment 0 top, 1 centre, 2 bottom.
    void SetVerticalAlignment(int alignment);
    void SetColor(float r, float g, float b);
    void SetColor(float r, float g, float b, float a);
    void SetColor(const engine::Color& colour);
    void SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void SetAlpha(float alpha);
    // The font file exactly as given and a size in design units times the texture scale.
    void SetFont(const std::string& fontFile, float fontSize);
    void SetCenter(const engine::Point& centre);
    using LMRBasicObject::SetCenter;

    engine::TrueTypeLabel* getEngineLabel() const { return label_; }
    // The pixels of the texture the text was rendered into.
    engine::Size GetTextureSize() const;

    static float TextureScale();

private:
    engine::TrueTypeLabel* label_ = nullptr;
    bool ownVisible_ = true;
    std::string text_;
    float rotationXAxis_ = 0.0f;
    float rotationYAxis_ = 0.0f;
};

}  // namespace lumora
