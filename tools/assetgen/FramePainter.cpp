#include "tools/assetgen/FramePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/Palette.h"

namespace assetgen {
namespace {

using Mask = std::vector<std::uint8_t>;

// The outline of a shape in a box from -1 to 1 on both axes, y down.
std::vector<std::pair<double, double>> outline(const std::string& shape) {
    const double pi = 3.14159265358979323846;
    auto regular = [&](int corners, double turn) {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < corners; ++i) {
            const double angle = turn + 2 * pi * i / corners;
            points.emplace_back(std::cos(angle), std::sin(angle));
        }
        return points;
    };
    if (shape == "diamond") {
        return {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    }
    if (shape == "triangle") {
        return {{0, -1}, {1, 1}, {-1, 1}};
    }
    if (shape == "pentagon") {
        return regular(5, -pi / 2);
    }
    if (shape == "hexagon") {
        return regular(6, 0);
    }
    if (shape == "octagon") {
        return regular(8, pi / 8);
    }
    if (shape == "star") {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 1.0 : 0.48;
            const double angle = -pi / 2 + pi * i / 5;
            points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
        }
        return points;
    }
    if (shape == "cross") {
        const double t = 0.38;
        return {{-t, -1}, {t, -1}, {t, -t}, {1, -t}, {1, t},   {t, t},
                {t, 1},   {-t, 1}, {-t, t}, {-1, t}, {-1, -t}, {-t, -t}};
    }
    return {};
}

bool insidePolygon(const std::vector<std::pair<double, double>>& points, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

// The pixels whose centre lies inside the shape.
Mask shapeMask(const std::string& shape, int w, int h) {
    Mask mask(static_cast<std::size_t>(w) * h, 0);
    std::uint8_t* out = mask.data();
    if (shape == "rect") {
        std::fill(mask.begin(), mask.end(), 1);
        return mask;
    }
    const auto points = outline(shape);
    const bool circle = shape == "circle";
    const double radius = std::min(w, h) / 4.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The pixel's centre in the unit box.
            const double u = (x + 0.5) / w * 2 - 1;
            const double v = (y + 0.5) / h * 2 - 1;
            bool inside = true;
            if (circle) {
                inside = u * u + v * v <= 1.0;
            } else if (points.empty()) {  // "round"
                const double dx = std::max({0.0, radius - (x + 0.5), (x + 0.5) - (w - radius)});
                const double dy = std::max({0.0, radius - (y + 0.5), (y + 0.5) - (h - radius)});
                inside = dx * dx + dy * dy <= radius * radius;
            } else {
                inside = insidePolygon(points, u, v);
            }
            out[static_cast<std::size_t>(y) * w + x] = inside ? 1 : 0;
        }
    }
    return mask;
}

// The pixels whose 3 × 3 neighbourhood lies wholly in the mask (outside the canvas counts as out).
Mask erode(const Mask& mask, int w, int h) {
    Mask rows(mask.size(), 0);
    const std::uint8_t* in = mask.data();
    std::uint8_t* across = rows.data();
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        for (int x = 1; x + 1 < w; ++x) {
            across[row + x] = in[row + x - 1] & in[row + x] & in[row + x + 1];
        }
    }
    Mask out(mask.size(), 0);
    std::uint8_t* down = out.data();
    for (int y = 1; y + 1 < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            down[row + x] = across[row - w + x] & across[row + x] & across[row + w + x];
        }
    }
    return out;
}

// A rectangle's mask eroded k times: the pixels at least k from its edge.
Mask inset(int w, int h, int k) {
    Mask mask(static_cast<std::size_t>(w) * h, 0);
    for (int y = k; y < h - k; ++y) {
        std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(y) * w + k, std::max(0, w - 2 * k), 1);
    }
    return mask;
}

}  // namespace

PaintedFrame FramePainter::paint(const FrameArt& art) {
    PaintedFrame result;
    Canvas& canvas = result.canvas;
    const int w = art.width;
    const int h = art.height;
    canvas.resize(w, h);

    Mask mask = shapeMask(art.shape, w, h);
    Mask interior = mask;
    Mask clear;  // one pixel off the border
    if (art.shape == "rect") {
        interior = inset(w, h, kBorder);
        clear = inset(w, h, kBorder + 1);
    } else {
        for (int i = 0; i < kBorder; ++i) {
            interior = erode(interior, w, h);
        }
        clear = erode(interior, w, h);
    }
    if (art.windowWidth > 0 && art.windowHeight > 0) {
        // The window is see-through, its border drawn, and nothing else comes near it.
        const int x0 = (w - art.windowWidth) / 2;
        const int y0 = (h - art.windowHeight) / 2;
        for (int y = std::max(0, y0 - kBorder - 1); y < std::min(h, y0 + art.windowHeight + kBorder + 1);
             ++y) {
            for (int x = std::max(0, x0 - kBorder - 1); x < std::min(w, x0 + art.windowWidth + kBorder + 1);
                 ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                const int outside = std::max(
                    {x0 - x, x - (x0 + art.windowWidth - 1), y0 - y, y - (y0 + art.windowHeight - 1), 0});
                clear[i] = 0;
                if (outside == 0) {
                    mask[i] = 0;
                }
                if (outside <= kBorder) {
                    interior[i] = 0;
                }
            }
        }
    }
    const Rgb border = Palette::darker(art.colour);
    const std::uint8_t fill[4] = {static_cast<std::uint8_t>(art.colour.r),
                                  static_cast<std::uint8_t>(art.colour.g),
                                  static_cast<std::uint8_t>(art.colour.b), 255};
    const std::uint8_t edge[4] = {static_cast<std::uint8_t>(border.r), static_cast<std::uint8_t>(border.g),
                                  static_cast<std::uint8_t>(border.b), 255};
    std::uint8_t* pixels = canvas.rgba.data();
    std::uint8_t* writable = canvas.writable.data();
    const std::size_t area = static_cast<std::size_t>(w) * h;
    for (std::size_t i = 0; i < area; ++i) {
        if (mask[i]) {
            std::copy_n(interior[i] ? fill : edge, 4, pixels + i * 4);
            writable[i] = interior[i];
        }
    }

    // The probe: the first square, row by row, that lies clear of the border.
    const int smaller = std::min(w, h);
    result.probeSize = std::clamp(smaller / 8, 2, 8);
    const int p = result.probeSize;
    const std::size_t stride = static_cast<std::size_t>(w) + 1;
    std::vector<int> table(stride * (h + 1), 0);
    int* sums = table.data();
    const std::uint8_t* clearAt = clear.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            sums[(y + 1) * stride + x + 1] = clearAt[static_cast<std::size_t>(y) * w + x] +
                                             sums[y * stride + x + 1] + sums[(y + 1) * stride + x] -
                                             sums[y * stride + x];
        }
    }
    auto block = [&](int x, int y) {
        return sums[(y + p) * stride + x + p] - sums[y * stride + x + p] - sums[(y + p) * stride + x] +
               sums[y * stride + x];
    };
    bool found = false;
    for (int y = 0; y + p <= h && !found; ++y) {
        for (int x = 0; x + p <= w && !found; ++x) {
            if (block(x, y) == p * p) {
                result.probeX = x;
                result.probeY = y;
                found = true;
            }
        }
    }
    if (!found) {  // too small for any clear square: the centre pixel
        result.probeSize = 1;
        result.probeX = w / 2;
        result.probeY = h / 2;
    }
    // Nothing is drawn on the probe or on the rows above its bottom.
    const int textTop = found ? result.probeY + result.probeSize + 2 : 0;
    for (int y = 0; y < std::min(textTop, h); ++y) {
        std::fill_n(canvas.writable.begin() + static_cast<std::ptrdiff_t>(y) * w, w, 0);
    }
    if (!found) {
        canvas.writable[static_cast<std::size_t>(result.probeY) * w + result.probeX] = 0;
    }

    // The animation's marker: a square of the border's shade that walks from left to right.
    int textBottom = h - kBorder - 1;
    if (art.step >= 0) {
        const int m = std::clamp(smaller / 7, 3, 24);
        const bool square = art.shape == "rect" || art.shape == "round";
        const int y0 = square ? h - kBorder - 1 - m : h * 62 / 100;
        // Shaped frames: the marker walks along the inside of its row.
        int left = kBorder + 1;
        int right = w - kBorder - 1;
        if (!square) {
            left = right = w / 2;
            const std::size_t row = static_cast<std::size_t>(std::min(y0 + m / 2, h - 1)) * w;
            while (left > 0 && interior[row + left - 1]) --left;
            while (right < w && interior[row + right]) ++right;
        }
        const int span = std::max(0, right - left - m);
        const int x0 = left + (art.steps > 1 ? span * art.step / (art.steps - 1) : 0);
        for (int y = std::max(y0, textTop); y < std::min(y0 + m, h); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x0 + m, w); ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                if (interior[i]) {
                    std::uint8_t* q = canvas.at(x, y);
                    q[0] = static_cast<std::uint8_t>(border.r);
                    q[1] = static_cast<std::uint8_t>(border.g);
                    q[2] = static_cast<std::uint8_t>(border.b);
                }
            }
        }
        textBottom = std::min(textBottom, y0 - 2);
        for (int y = std::max(textBottom, 0); y < h; ++y) {
            std::fill_n(canvas.writable.begin() + static_cast<std::ptrdiff_t>(y) * w, w, 0);
        }
    }

    if (!art.lettered) {
        return result;
    }
    const bool plain = art.shape == "rect" || art.shape == "round";
    const Rgb ink = Palette::textOn(art.colour);
    result.titled = drawLines(canvas, interior, textTop, textBottom, plain, art, ink);
    if (!result.titled && h >= 2 * w) {
        // A tall narrow frame: the lines run up its length, drawn on a turned copy.
        Canvas turned;
        turned.resize(h, w);
        Mask turnedInterior(interior.size(), 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Turned a quarter to the left: (x, y) goes to (y, w - 1 - x).
                const std::size_t from = static_cast<std::size_t>(y) * w + x;
                const std::size_t to = static_cast<std::size_t>(w - 1 - x) * h + y;
                std::copy_n(&canvas.rgba[from * 4], 4, &turned.rgba[to * 4]);
                turned.writable[to] = canvas.writable[from];
                turnedInterior[to] = interior[from];
            }
        }
        // The probe and the marker sit at the frame's ends: keep the lines off both.
        const int reserve = std::max(textTop, h - textBottom);
        FrameArt turnedArt = art;
        turnedArt.width = h;
        turnedArt.height = w;
        if (drawLines(turned, turnedInterior, kBorder + 1, w - kBorder - 1, plain, turnedArt, ink, reserve)) {
            result.titled = true;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::size_t from = static_cast<std::size_t>(w - 1 - x) * h + y;
                    std::copy_n(&turned.rgba[from * 4], 4,
                                &canvas.rgba[(static_cast<std::size_t>(y) * w + x) * 4]);
                }
            }
        }
    }
    return result;
}

bool FramePainter::drawLines(Canvas& canvas, const std::vector<std::uint8_t>& interior, int textTop,
                             int textBottom, bool plain, const FrameArt& art, const Rgb& ink,
                             int sideReserve) {
    const int w = canvas.width;
    const int h = canvas.height;
    const int band = textBottom - textTop;
    if (band < TextPainter::kSmallestSize) {
        return false;
    }
    const int maxWidth = (plain ? w - 2 * (kBorder + 1) : w * 7 / 10) - 2 * sideReserve;
    struct Line {
        std::string text;
        int share;  // percent of the band
        int cap;    // largest size
        bool title;
        int size = 0;
    };
    // Candidates, best first: the first whose lines all fit at a readable size is drawn.
    std::vector<std::vector<Line>> candidates;
    if (art.symbol >= 0) {
        const std::string digits = std::to_string(art.symbol);
        candidates.push_back({{digits, 55, 400, false}, {art.title, 25, 40, true}});
        candidates.push_back({{digits, 80, 400, false}});
    } else if (!art.detail.empty()) {
        candidates.push_back({{art.title, 45, 72, true}, {art.detail, 32, 54, false}});
        candidates.push_back({{art.title + " " + art.detail, 70, 72, true}});
    }
    candidates.push_back({{art.title, 70, 72, true}});

    // The widest run of the shape's inside across rows [top, top + size) around the middle.
    auto span = [&](int top, int size) {
        int narrowest = w;
        for (int y = std::max(top, 0); y < std::min(top + size, h); ++y) {
            int left = w / 2;
            int right = w / 2;
            const std::size_t row = static_cast<std::size_t>(y) * w;
            while (left > 0 && interior[row + left - 1]) --left;
            while (right < w && interior[row + right]) ++right;
            narrowest = std::min(narrowest, right - left);
        }
        return narrowest;
    };
    // Each candidate laid out; the most complete one whose title comes out largest is drawn.
    int bestScore = 0;
    std::vector<Line> best;
    std::vector<int> bestTops;
    for (std::vector<Line>& lines : candidates) {
        // Shapes narrow away from their middle: a candidate that does not fit tries smaller.
        for (int scale = 100; scale >= 40; scale = scale * 4 / 5) {
            int total = 0;
            bool fits = true;
            for (Line& line : lines) {
                line.size = text_.fitSize(
                    line.text, std::min(band * line.share / 100, line.cap) * scale / 100, maxWidth);
                fits = fits && line.size > 0;
                total += line.size + line.size / 5;
            }
            if (!fits) {
                break;
            }
            // Square frames centre the block in the band; shapes centre it on their middle, where
            // most are widest.
            int top = plain ? textTop + (band - total) / 2
                            : std::max(textTop, std::min(h / 2 - total / 2, textBottom - total));
            std::vector<int> tops;
            int score = 0;
            for (Line& line : lines) {
                const int slot = line.size;
                if (!plain) {
                    line.size = text_.fitSize(line.text, line.size, span(top, slot) - 2);
                    fits = fits && line.size > 0;
                }
                tops.push_back(top + (slot - line.size) / 2);
                top += slot + slot / 5;
                score += line.title ? line.size : 0;
            }
            if (!fits) {
                continue;
            }
            // Lines that carry the detail or the digits as well beat a larger title alone.
            score += lines.size() > 1 || lines[0].text != art.title ? 1000 : 0;
            if (score > bestScore) {
                bestScore = score;
                best = lines;
                bestTops = tops;
            }
            break;
        }
    }
    bool titled = false;
    for (std::size_t i = 0; i < best.size(); ++i) {
        if (text_.draw(canvas, best[i].text, best[i].size, w / 2, bestTops[i], ink) > 0 && best[i].title) {
            titled = true;
        }
    }
    return titled;
}

}  // namespace assetgen
