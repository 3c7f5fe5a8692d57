#pragma once

#include <string>

#include "LMREngine/Display/LMRBasicObject.h"

namespace engine {
class ShaderProgram;
}

namespace lumora {

class LMRTexture2D;

// A display object whose picture shows through the alpha of a second image, the mask (sampled with
// the picture's own texture coordinates, so it should be the picture's size). Every masked object
// draws through one shared mask program; the picture texture's own program is left alone, so other
// objects drawing the same texture stay unmasked.
class LMRMaskedObject : public LMRBasicObject {
public:
    LMRMaskedObject();
    ~LMRMaskedObject() override;

    // Loads the mask image (a counted load of name + ".png", "-hd.png" on HD displays) and shows the
    // picture.
    void LoadMask(const std::string& maskName, LMRTexture2D* picture);
    const std::string& GetMaskName() const { return maskName_; }
    LMRTexture2D* GetMaskTexture() const { return maskTexture_; }

    // The shared mask program, made on first use in the current GL context and again after the
    // engine's shader cache was emptied (a new context); null when GL refuses it.
    static engine::ShaderProgram* MaskShaderProgram();

protected:
    // The picture's quad through the mask; nothing until both the picture and the mask loaded.
    void DrawQuad(float zoom, const float colour[4]) override;

private:
    std::string maskName_;
    LMRTexture2D* maskTexture_ = nullptr;
};

}  // namespace lumora
