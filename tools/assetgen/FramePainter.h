#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/ArtItem.h"
#include "tools/assetgen/TextPainter.h"

namespace assetgen {

// What one frame shows. Sizes in pixels.
struct FrameArt {
    int width = 0;
    int height = 0;
    std::string shape = "rect";
    Rgb colour;
    // panel, backdrop, frame, glow, flame, ice, lines, logo, ribbon, rim, burst, coin, gem, toggle, meter,
    // badge, lettering, gauge, column, shadow, reel
    std::string look = "panel";
    std::string slice;            // a "rim" look's piece of its nine-piece frame
    std::string picture;          // "letter:<text>" (an ornate card letter) or an emoji, or empty
    std::string caption;          // the only words painted
    std::vector<ReelCell> cells;  // a "reel" look's symbols, top to bottom
    std::string face = "display";
    std::string align = "centre";  // a "lettering" caption's place: "centre" or "left"
    std::string
        state;  // a button's state word ("disabled", "unlit" or "off" greys it, "held" presses it), or empty
    bool lettered = true;  // false: no caption
    // A plain panel (no caption, picture, state or motion) drawn quietly, within a few levels of
    // its colour: the panels of screens whose own texts and pictures lie on them.
    bool quiet = true;
    bool quietCaption = false;  // quiet under a caption too (a downloaded picture with a name on it)
    int step = -1;              // the frame's place in its animation, or -1
    int steps = 0;              // the animation's frame count
    int windowWidth = 0;        // a see-through rectangle in the middle, with a border round it; 0 is none
    int windowHeight = 0;
};

struct PaintedFrame {
    Canvas canvas;
    int probeX = 0;  // the probe square, from the frame's top left: one colour only
    int probeY = 0;
    int probeSize = 0;
    Rgb probeColour;   // the colour of the probe square
    std::string text;  // the words painted on it, empty where none
};

// Draws a frame with cairo: shaded shapes (gradients, gloss, bevel and outline), the looks of
// effects (glows, flames, ice, win lines), symbol pictures (ornate letters in a script face, colour
// emoji) and captions in a display face with outline and shadow. The probe is the first square of
// one colour, so a test can find the frame by the sheet's own pixels.
class FramePainter {
public:
    explicit FramePainter(TextPainter& text) : text_(text) {}
    PaintedFrame paint(const FrameArt& art);

private:
    TextPainter& text_;
};

}  // namespace assetgen
