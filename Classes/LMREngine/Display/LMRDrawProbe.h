#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace lumora {

class LMRBasicObject;

// Told of every picture and label as it is drawn, in drawing order, while one is installed: the
// host's layout audit reads a frame's layout this way. Boxes are surface pixels, origin top left,
// already cut to the scissor box in force; what the scissor hides entirely is not reported. With
// none installed drawing pays one pointer test per object. GL thread only.
class LMRDrawProbe {
public:
    virtual ~LMRDrawProbe() = default;

    // A textured quad of a display object, with the sheet frame or texture it shows.
    virtual void Picture(const LMRBasicObject& object, const std::string& frame, const engine::Rect& box) = 0;
    // A label's inked text.
    virtual void Label(const LMRBasicObject& label, const std::string& text, const engine::Rect& box) = 0;
    // What follows lies over everything drawn before it, as a layer of its own: a screen of the
    // stack (a popup over the dimmed screen below it), a toast sliding over the HUD.
    virtual void Layer() {}

    static LMRDrawProbe* Installed() { return installed_; }
    // Not owned; null removes it.
    static void Install(LMRDrawProbe* probe) { installed_ = probe; }

    // The bounding box on the surface of a rectangle of the current model-view space, cut to the
    // scissor box; false when nothing of it is left.
    static bool SurfaceBox(const engine::Rect& local, engine::Rect& box);

private:
    static LMRDrawProbe* installed_;
};

}  // namespace lumora
