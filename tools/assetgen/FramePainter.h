#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/ArtItem.h"
#include "tools/assetgen/TextPainter.h"

namespace assetgen {

// What one placeholder frame shows. Sizes in pixels.
struct FrameArt {
    int width = 0;
    int height = 0;
    std::string shape = "rect";
    Rgb colour;
    std::string title;     // the frame's (or animation's) name
    std::string detail;    // a second line: state word, frame number or caption
    bool lettered = true;  // false: neither title nor detail nor digits are drawn
    int symbol = -1;       // a symbol id drawn large, or -1
    int step = -1;         // the frame's place in its animation, or -1
    int steps = 0;         // the animation's frame count
    int windowWidth = 0;   // a see-through rectangle in the middle, with a border round it; 0 is none
    int windowHeight = 0;
};

struct PaintedFrame {
    Canvas canvas;
    int probeX = 0;  // the probe square, from the frame's top left: only the frame's colour
    int probeY = 0;
    int probeSize = 0;
    bool titled = false;  // the title was drawn (it is left out below a readable size)
};

// A flat shape in the frame's colour with a two-pixel darker border (also round its window, when
// it has one), its title and detail in DejaVu Sans scaled to fit, an animation's marker moving
// along the bottom, and a probe square kept clear of all of it.
class FramePainter {
public:
    static constexpr int kBorder = 2;

    explicit FramePainter(TextPainter& text) : text_(text) {}
    PaintedFrame paint(const FrameArt& art);

private:
    // Draws the title (and detail or symbol digits) in rows [textTop, textBottom); whether the
    // title was drawn. `sideReserve` pixels at each end of the lines stay clear.
    bool drawLines(Canvas& canvas, const std::vector<std::uint8_t>& interior, int textTop, int textBottom,
                   bool plain, const FrameArt& art, const Rgb& ink, int sideReserve = 0);

    TextPainter& text_;
};

}  // namespace assetgen
