#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Geometry.h"

namespace engine {
class BitmapFontLabel;
}

namespace lumora {

// A bitmap-font label as a display object: the display object places, scales and turns it, the
// engine label lays out and draws the glyphs. The label is centred on its origin and re-centres
// there whenever its text changes. Widths are design units, turned into font pixels by the
// resolution factor and, on HD displays, 2 (HD fonts are twice the size).
class LMRBMFontLabel : public LMRBasicObject {
public:
    // Alignment 0 left, 1 centre, 2 right; it also sets the anchor the text hangs on.
    explicit LMRBMFontLabel(const std::string& font);
    LMRBMFontLabel(const std::string& font, float width, int alignment);
    LMRBMFontLabel(const std::string& font, const std::string& text, float width, int alignment);
    ~LMRBMFontLabel() override;

    void PostDraw() override;
    void SetScalingFactor(float scale) override;
    void SetScaleX(float scale) override;
    void SetScaleY(float scale) override;
    void SetScaleFromCenter(float scale) override;
    // Own visibility; the display object itself stays hidden, so only the text is drawn.
    void SetVisible(bool visible) override;
    bool IsVisible() const override;

    virtual float getRotationXAxis() const { return rotationXAxis_; }
    virtual void setRotationXAxis(float degrees) { rotationXAxis_ = degrees; }
    virtual float getRotationYAxis() const { return rotationYAxis_; }
    virtual void setRotationYAxis(float degrees) { rotationYAxis_ = degrees; }

    void SetText(const std::string& text);
    void SetWidth(float width);
    void SetAlignment(int alignment);
    int GetAlignment() const { return alignment_; }
    void SetLineBreakWithoutSpace(bool breakWithoutSpace);
    void SetOrigin(const engine::Point& origin);
    const engine::Point& GetOrigin() const { return origin_; }
    void MoveX(float distance);
    void MoveY(float distance);
    void SetAlpha(std::uint8_t alpha);
    std::uint8_t GetAlpha() const;
    void SetColor(float r, float g, float b, float a);
    void SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void SetColorRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // The display object's scales without the resolution factor.
    float GetXScale() const;
    float GetYScale() const;
    float GetScale() const;
    // The engine label's content size, in font pixels.
    engine::Size GetSize() const;
    void SetVisiblity(bool visible);
    // The display object's rectangle becomes the engine label's content size, turning about its middle.
    void SetDimensions();
    // The label's rectangle in design units around its origin.
    engine::Rect GetLabelRect() const;

    static std::string GetHDExtesion(const std::string& font);
    static float GetHDWidth(float width);

    // The engine label, null when its font could not be loaded (the label then draws nothing).
    engine::BitmapFontLabel* getEngineLabel() const { return label_; }

private:
    void makeLabel(const std::string& font, const std::string& text, float width, int alignment);
    void finishConstruction();

    engine::BitmapFontLabel* label_ = nullptr;
    float rotationXAxis_ = 0.0f;
    float rotationYAxis_ = 0.0f;
    engine::Point origin_;
    bool ownVisible_ = true;
    int alignment_ = 1;
};

}  // namespace lumora
