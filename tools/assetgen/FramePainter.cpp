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
        return {{-t, -1}, {t, -1}, {t, -t}, {1, -t}, {1, t}, {t, t}, {t, 1}, {-t, 1}, {-t, t}, {-1, t}, {-1, -t}, {-t, -t}};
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

Mask shapeMask(const std::string& shape, int w, int h) {
    Mask mask(static_cast<std::size_t>(w) * h, 0);
    const auto points = outline(shape);
    const double radius = std::min(w, h) / 4.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The pixel's centre in the unit box.
            const double u = (x + 0.5) / w * 2 - 1;
            const double v = (y + 0.5) / h * 2 - 1;
            bool inside = true;
            if (shape == "circle") {
                inside = u * u + v * v <= 1.0;
            } else if (shape == "round") {
                const double dx = std::max({0.0, radius - (x + 0.5), (x + 0.5) - (w - radius)});
                const double dy = std::max({0.0, radius - (y + 0.5), (y + 0.5) - (h - radius)});
                inside = dx * dx + dy * dy <= radius * radius;
            } else if (!points.empty()) {
                inside = insidePolygon(points, u, v);
            }
            mask[static_cast<std::size_t>(y) * w + x] = inside ? 1 : 0;
        }
    }
    return mask;
}

// The pixels whose 3 × 3 neighbourhood lies wholly in the mask (outside the canvas counts as out).
Mask erode(const Mask& mask, int w, int h) {
    Mask rows(mask.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            rows[i] = x > 0 && x + 1 < w && mask[i - 1] && mask[i] && mask[i + 1];
        }
    }
    Mask out(mask.size(), 0);
    for (int y = 1; y + 1 < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            out[i] = rows[i - w] && rows[i] && rows[i + w];
        }
    }
    return out;
}

}  // namespace

PaintedFrame FramePainter::paint(const FrameArt& art) {
    PaintedFrame result;
    Canvas& canvas = result.canvas;
    const int w = art.width;
    const int h = art.height;
    canvas.resize(w, h);

    const Mask mask = shapeMask(art.shape, w, h);
    Mask interior = mask;
    for (int i = 0; i < kBorder; ++i) {
        interior = erode(interior, w, h);
    }
    const Mask clear = erode(interior, w, h);  // one pixel off the border
    const Rgb border = Palette::darker(art.colour);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (!mask[i]) {
                continue;
            }
            const Rgb& c = interior[i] ? art.colour : border;
            std::uint8_t* p = canvas.at(x, y);
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = 255;
            canvas.writable[i] = interior[i];
        }
    }

    // The probe: the first square, row by row, that lies clear of the border.
    const int smaller = std::min(w, h);
    result.probeSize = std::clamp(smaller / 8, 2, 8);
    const int p = result.probeSize;
    std::vector<int> sums(static_cast<std::size_t>(w + 1) * (h + 1), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            sums[static_cast<std::size_t>(y + 1) * (w + 1) + x + 1] =
                clear[static_cast<std::size_t>(y) * w + x] + sums[static_cast<std::size_t>(y) * (w + 1) + x + 1] +
                sums[static_cast<std::size_t>(y + 1) * (w + 1) + x] - sums[static_cast<std::size_t>(y) * (w + 1) + x];
        }
    }
    auto block = [&](int x, int y) {
        return sums[static_cast<std::size_t>(y + p) * (w + 1) + x + p] - sums[static_cast<std::size_t>(y) * (w + 1) + x + p] -
               sums[static_cast<std::size_t>(y + p) * (w + 1) + x] + sums[static_cast<std::size_t>(y) * (w + 1) + x];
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

    // The lines, largest first, centred in the band between the probe and the bottom.
    const int band = textBottom - textTop;
    if (band < TextPainter::kSmallestSize) {
        return result;
    }
    const bool plain = art.shape == "rect" || art.shape == "round";
    const int maxWidth = plain ? w - 2 * (kBorder + 1) : w * 7 / 10;
    const Rgb ink = Palette::textOn(art.colour);
    struct Line {
        std::string text;
        int size;
        bool title;
    };
    std::vector<Line> lines;
    // Two lines where the band holds two readable ones, else the title alone.
    const bool twoLines = band >= TextPainter::kSmallestSize * 12 / 5;
    if (art.symbol >= 0) {
        const std::string digits = std::to_string(art.symbol);
        lines.push_back({digits, text_.fitSize(digits, twoLines ? band * 55 / 100 : band * 8 / 10, maxWidth), false});
        if (twoLines) {
            lines.push_back({art.title, text_.fitSize(art.title, std::min(band * 25 / 100, 40), maxWidth), true});
        }
    } else if (!art.detail.empty() && twoLines) {
        lines.push_back({art.title, text_.fitSize(art.title, std::min(band * 45 / 100, 72), maxWidth), true});
        lines.push_back({art.detail, text_.fitSize(art.detail, std::min(band * 32 / 100, 54), maxWidth), false});
    } else {
        // One line: the detail joins the title where both fit.
        const int wanted = std::min(band * 7 / 10, 72);
        const std::string both = art.detail.empty() ? art.title : art.title + " " + art.detail;
        const int size = text_.fitSize(both, wanted, maxWidth);
        lines.push_back(size > 0 ? Line{both, size, true} : Line{art.title, text_.fitSize(art.title, wanted, maxWidth), true});
    }
    int total = 0;
    for (const Line& line : lines) {
        total += line.size > 0 ? line.size + line.size / 5 : 0;
    }
    int top = textTop + (band - total) / 2;
    for (const Line& line : lines) {
        if (line.size == 0) {
            continue;
        }
        int size = line.size;
        if (!plain) {
            // Shaped frames narrow away from their middle: fit the line to the rows it covers.
            int span = w;
            for (int y = std::max(top, 0); y < std::min(top + size, h); ++y) {
                int left = w / 2;
                int right = w / 2;
                const std::size_t row = static_cast<std::size_t>(y) * w;
                while (left > 0 && interior[row + left - 1]) --left;
                while (right < w && interior[row + right]) ++right;
                span = std::min(span, right - left);
            }
            size = text_.fitSize(line.text, size, span - 2);
        }
        const int changed = text_.draw(canvas, line.text, size, w / 2, top + (line.size - size) / 2, ink);
        if (line.title && changed > 0) {
            result.titled = true;
        }
        top += line.size + line.size / 5;
    }
    return result;
}

}  // namespace assetgen
