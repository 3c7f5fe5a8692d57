#pragma once

#include <string>

#include "LMREngine/Display/LMRBasicObject.h"

namespace lumora {

// A player's picture at a given width, optionally cut to a circle by the mask image "ProfileMask".
// It holds the picture view (a masked object or a plain display object) and keeps it centred on its
// own centre; until a picture is set it draws its own frame, when one was loaded on it (a layout's
// placeholder), and otherwise nothing.
class ProfilePicLoader : public LMRBasicObject {
public:
    ProfilePicLoader(float targetWidth, float targetHeight, bool useMask);
    ~ProfilePicLoader() override;

    // Loads and shows the picture file (its "-hd" and extension are taken off the name; the HD form
    // is read on HD displays). A missing file leaves the loader empty.
    void SetImage(const std::string& path);
    void SetCenter(float x, float y) override;
    void SetScaleY(float scale) override;
    void Draw() override;

    LMRBasicObject* GetPictureView() const { return view_; }
    const std::string& GetPictureName() const { return pictureName_; }

private:
    float targetWidth_;
    float targetHeight_;
    std::string pictureName_;
    LMRBasicObject* view_ = nullptr;
    bool useMask_;
};

}  // namespace lumora
