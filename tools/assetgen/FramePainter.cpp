#include "tools/assetgen/FramePainter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/assetgen/Palette.h"

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour of(const Rgb& rgb) {
    return {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0};
}

Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

const Colour kWhite{1, 1, 1};
const Colour kBlack{0, 0, 0};
const Colour kGoldLight{1.0, 0.96, 0.62};
const Colour kGold{1.0, 0.74, 0.16};
const Colour kGoldDark{0.62, 0.33, 0.04};

void stop(cairo_pattern_t* pattern, double at, const Colour& c, double alpha = 1) {
    cairo_pattern_add_color_stop_rgba(pattern, at, c.r, c.g, c.b, alpha);
}

void source(cairo_t* cr, const Colour& c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Fills the current path (or paints the clip) with a pattern made for it, then lets the pattern go.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

// A quiet panel's soft fall of light over the current path: a touch lighter at the top, darker at
// the foot, so a flat fill reads as shaded without drawing the eye.
void fillWithFallOfLight(cairo_t* cr, double h) {
    cairo_pattern_t* fall = cairo_pattern_create_linear(0, 0, 0, h);
    stop(fall, 0, kWhite, 0.06);
    stop(fall, 0.5, kWhite, 0);
    stop(fall, 0.5, kBlack, 0);
    stop(fall, 1, kBlack, 0.045);
    fillWith(cr, fall);
}

void paintWith(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
}

// The path of a four-pointed sparkle centred at (x, y), its points r out and its waist r * waist.
void sparklePath(cairo_t* cr, double x, double y, double r, double waist) {
    cairo_move_to(cr, x - r, y);
    cairo_line_to(cr, x, y - r * waist);
    cairo_line_to(cr, x + r, y);
    cairo_line_to(cr, x, y + r * waist);
    cairo_close_path(cr);
    cairo_move_to(cr, x, y - r);
    cairo_line_to(cr, x + r * waist, y);
    cairo_line_to(cr, x, y + r);
    cairo_line_to(cr, x - r * waist, y);
    cairo_close_path(cr);
}

// The faces of the display captions, the script titles and card letters, and the colour emoji:
// loaded once per run.
class Faces {
public:
    static Faces& get() {
        static Faces faces;
        return faces;
    }
    cairo_font_face_t* display() const { return display_; }
    cairo_font_face_t* script() const { return script_; }
    FT_Face emoji() const { return emoji_; }

private:
    Faces() {
        if (FT_Init_FreeType(&library_) != 0) {
            return;
        }
        display_ = load(GLH_ASSETGEN_DISPLAY_FONT, displayFt_);
        script_ = load(GLH_ASSETGEN_SCRIPT_FONT, scriptFt_);
        if (FT_New_Face(library_, GLH_ASSETGEN_EMOJI_FONT, 0, &emoji_) == 0 && emoji_->num_fixed_sizes > 0) {
            FT_Select_Size(emoji_, 0);
        } else {
            emoji_ = nullptr;
        }
    }
    cairo_font_face_t* load(const char* path, FT_Face& face) {
        if (FT_New_Face(library_, path, 0, &face) != 0) {
            face = nullptr;
            return nullptr;
        }
        return cairo_ft_font_face_create_for_ft_face(face, 0);
    }

    FT_Library library_ = nullptr;
    FT_Face displayFt_ = nullptr;
    FT_Face scriptFt_ = nullptr;
    FT_Face emoji_ = nullptr;
    cairo_font_face_t* display_ = nullptr;
    cairo_font_face_t* script_ = nullptr;
};

// Outlines that do not hang on the machine's settings: no hinting, grey antialiasing.
void setFont(cairo_t* cr, cairo_font_face_t* face, double size) {
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// The outline of a shape in a box from -1 to 1 on both axes, y down.
std::vector<std::pair<double, double>> outline(const std::string& shape) {
    auto regular = [&](int corners, double turn) {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < corners; ++i) {
            const double angle = turn + 2 * kPi * i / corners;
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
    if (shape == "left") {
        return {{-1, 0}, {1, -1}, {1, 1}};
    }
    if (shape == "right") {
        return {{1, 0}, {-1, 1}, {-1, -1}};
    }
    if (shape == "pentagon") {
        return regular(5, -kPi / 2);
    }
    if (shape == "hexagon") {
        return regular(6, 0);
    }
    if (shape == "octagon") {
        return regular(8, kPi / 8);
    }
    if (shape == "star") {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 1.0 : 0.48;
            const double angle = -kPi / 2 + kPi * i / 5;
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

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The shape's path, `in` pixels inside the frame's edge.
void shapePath(cairo_t* cr, const std::string& shape, double w, double h, double in) {
    cairo_new_path(cr);
    const double x = in;
    const double y = in;
    const double iw = std::max(1.0, w - 2 * in);
    const double ih = std::max(1.0, h - 2 * in);
    if (shape == "rect") {
        cairo_rectangle(cr, x, y, iw, ih);
        return;
    }
    if (shape == "round") {
        roundedRect(cr, x, y, iw, ih, std::min(w, h) / 4.0 - in);
        return;
    }
    if (shape == "circle") {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, iw / 2, ih / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        return;
    }
    const auto points = outline(shape);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double px = w / 2 + points[i].first * iw / 2;
        const double py = h / 2 + points[i].second * ih / 2;
        i == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

// A stable pseudo-random number in [0, 1) for flickers and sparkles.
double noise(int a, int b) {
    std::uint32_t h = 2166136261u;
    for (int v : {a, b}) {
        for (int i = 0; i < 4; ++i) {
            h = (h ^ static_cast<std::uint32_t>((v >> (8 * i)) & 0xFF)) * 16777619u;
        }
    }
    return (h % 10007) / 10007.0;
}

// The phase of an animation's frame, 0 to 1 (a still is 0.5).
double phase(const FrameArt& art) {
    return art.step < 0 || art.steps < 2 ? 0.5 : static_cast<double>(art.step) / (art.steps - 1);
}

// A shaded body: the fill, a gloss on the upper part, a shade on the lower, a highlight edge and a
// darker outline. The band between gloss and shade is the flat fill.
void body(cairo_t* cr, const FrameArt& art, const Colour& fill, bool pressed);

// A quiet body for a plain panel that a screen's own texts and pictures lie on: a soft fall of
// light from top to bottom (enough to read as shading, not as a flat fill) and a darker outline,
// so that it stays near the colour its screen is laid out in.
void quietBody(cairo_t* cr, const FrameArt& art, const Colour& fill) {
    const double w = art.width;
    const double h = art.height;
    const double line = std::clamp(std::min(w, h) / 40.0, 1.5, 3.0);
    shapePath(cr, art.shape, w, h, line / 2);
    source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillWithFallOfLight(cr, h);
    cairo_restore(cr);
    // A faint light edge inside a darker outline.
    shapePath(cr, art.shape, w, h, line * 1.5);
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, 0, 0, h);
    stop(edge, 0, kWhite, 0.35);
    stop(edge, 1, kWhite, 0.05);
    cairo_set_source(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_pattern_destroy(edge);
    shapePath(cr, art.shape, w, h, line / 2);
    source(cr, mix(fill, kBlack, 0.45));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void body(cairo_t* cr, const FrameArt& art, const Colour& fill, bool pressed) {
    const double w = art.width;
    const double h = art.height;
    const double line = std::clamp(std::min(w, h) / 28.0, 1.5, 5.0);
    shapePath(cr, art.shape, w, h, line / 2);
    source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 0, 0, h);
    stop(gloss, 0, pressed ? kBlack : kWhite, pressed ? 0.3 : 0.45);
    stop(gloss, 0.4, kWhite, 0);
    cairo_set_source(cr, gloss);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gloss);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, h);
    stop(shade, 0.7, kBlack, 0);
    stop(shade, 1, pressed ? kWhite : kBlack, pressed ? 0.15 : 0.35);
    fillWith(cr, shade);
    cairo_restore(cr);
    // The bevel: a light edge fading downwards inside a darker outline.
    shapePath(cr, art.shape, w, h, line * 1.5);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, 0, 0, h);
    stop(bevel, 0, kWhite, pressed ? 0.15 : 0.7);
    stop(bevel, 0.5, kWhite, 0);
    cairo_set_source(cr, bevel);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    shapePath(cr, art.shape, w, h, line / 2);
    source(cr, mix(fill, kBlack, 0.55));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// Text as a path centred on (cx, cy), as large as fits w x h; the size used.
double textPath(cairo_t* cr, cairo_font_face_t* face, const std::string& text, double cx, double cy, double w,
                double h) {
    setFont(cr, face, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    if (e.width <= 0 || e.height <= 0) {
        return 0;
    }
    const double size = 100 * std::min(w / e.width, h / e.height);
    setFont(cr, face, size);
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
    return size;
}

// Lettering a player reads: a gradient fill, a dark outline and a shadow.
void letter(cairo_t* cr, cairo_font_face_t* face, const std::string& text, double cx, double cy, double w,
            double h, const Colour& top, const Colour& bottom, const Colour& edge) {
    const double size = textPath(cr, face, text, cx, cy, w, h);
    if (size <= 0) {
        return;
    }
    const double line = std::max(1.0, size / 14);
    cairo_save(cr);
    cairo_translate(cr, line * 0.8, line * 1.2);
    textPath(cr, face, text, cx, cy, w, h);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_set_line_width(cr, line * 2);
    // Round joins: a mitred one runs out in spikes at the letters' sharp corners.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    textPath(cr, face, text, cx, cy, w, h);
    source(cr, edge);
    cairo_set_line_width(cr, line * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, cy - h / 2, 0, cy + h / 2);
    stop(fill, 0, top);
    stop(fill, 1, bottom);
    fillWith(cr, fill);
}

// The first code point of UTF-8 text.
std::uint32_t firstCodePoint(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    if (text.empty()) {
        return 0;
    }
    if (s[0] < 0x80) {
        return s[0];
    }
    const int extra = s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : 1;
    std::uint32_t cp = s[0] & (0x3F >> extra);
    for (int i = 1; i <= extra && i < static_cast<int>(text.size()); ++i) {
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return cp;
}

// A colour emoji scaled down into the box centred on (cx, cy), with a soft shadow.
void emoji(cairo_t* cr, const std::string& text, double cx, double cy, double box) {
    FT_Face face = Faces::get().emoji();
    if (face == nullptr) {
        return;
    }
    const FT_UInt glyph = FT_Get_Char_Index(face, firstCodePoint(text));
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) {
        return;
    }
    const int bw = static_cast<int>(bitmap.width);
    const int bh = static_cast<int>(bitmap.rows);
    cairo_surface_t* glyphSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
    cairo_surface_flush(glyphSurface);
    unsigned char* data = cairo_image_surface_get_data(glyphSurface);
    const int stride = cairo_image_surface_get_stride(glyphSurface);
    // Premultiplied BGRA is cairo's ARGB32 on a little-endian machine; built byte by byte so that
    // it is on any.
    for (int y = 0; y < bh; ++y) {
        const unsigned char* from = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < bw; ++x) {
            const unsigned char* p = from + x * 4;
            to[x] =
                (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
        }
    }
    cairo_surface_mark_dirty(glyphSurface);
    const double scale = std::min(1.0, box / std::max(bw, bh));
    for (int pass = 0; pass < 2; ++pass) {
        cairo_save(cr);
        const double off = pass == 0 ? box * 0.04 : 0;
        cairo_translate(cr, cx - bw * scale / 2 + off, cy - bh * scale / 2 + off);
        cairo_scale(cr, scale, scale);
        if (pass == 0) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_mask_surface(cr, glyphSurface, 0, 0);
        } else {
            cairo_set_source_surface(cr, glyphSurface, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
        }
        cairo_restore(cr);
    }
    cairo_surface_destroy(glyphSurface);
}

// A shine band that crosses the shape over an animation's frames.
void shine(cairo_t* cr, const FrameArt& art) {
    const double w = art.width;
    const double h = art.height;
    const double t = phase(art);
    const double x = -0.4 * w + t * 1.8 * w;
    cairo_save(cr);
    shapePath(cr, art.shape, w, h, 0);
    cairo_clip(cr);
    cairo_pattern_t* band = cairo_pattern_create_linear(x - w * 0.18, 0, x + w * 0.18, h * 0.3);
    stop(band, 0, kWhite, 0);
    stop(band, 0.5, kWhite, 0.55);
    stop(band, 1, kWhite, 0);
    paintWith(cr, band);
    cairo_restore(cr);
    // The pulse: a glow round the edge that swells and fades.
    const double pulse = std::sin(kPi * t);
    shapePath(cr, art.shape, w, h, std::min(w, h) * 0.04);
    source(cr, kGoldLight, 0.25 + 0.6 * pulse);
    cairo_set_line_width(cr, std::min(w, h) * (0.03 + 0.05 * pulse));
    cairo_stroke(cr);
}

void backdrop(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    source(cr, base);
    cairo_paint(cr);
    // Light from above and a darker rim, leaving the middle the plain colour.
    cairo_pattern_t* light = cairo_pattern_create_radial(w / 2, 0, 0, w / 2, 0, h * 0.35);
    stop(light, 0, kWhite, 0.3);
    stop(light, 1, kWhite, 0);
    paintWith(cr, light);
    const double reach = std::hypot(w, h) / 2;
    cairo_pattern_t* rim = cairo_pattern_create_radial(w / 2, h / 2, reach * 0.55, w / 2, h / 2, reach);
    stop(rim, 0, kBlack, 0);
    stop(rim, 1, kBlack, 0.6);
    paintWith(cr, rim);
    // Rays fanning out from below, faint.
    cairo_save(cr);
    for (int i = 0; i < 14; ++i) {
        const double a0 = kPi + kPi * i / 14;
        const double a1 = a0 + kPi / 28;
        cairo_move_to(cr, w / 2, h * 1.1);
        cairo_line_to(cr, w / 2 + std::cos(a0) * reach * 2, h * 1.1 + std::sin(a0) * reach * 2);
        cairo_line_to(cr, w / 2 + std::cos(a1) * reach * 2, h * 1.1 + std::sin(a1) * reach * 2);
        cairo_close_path(cr);
    }
    cairo_pattern_t* rays =
        cairo_pattern_create_radial(w / 2, h * 1.1, reach * 0.2, w / 2, h * 1.1, reach * 1.1);
    stop(rays, 0, kWhite, 0.12);
    stop(rays, 0.6, kWhite, 0);
    fillWith(cr, rays);
    cairo_restore(cr);
}

void reelFrame(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    const double ring = std::max(4.0, std::min(w, h) * 0.05);
    const double r = ring * 1.5;
    roundedRect(cr, 0, 0, w, h, r);
    cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, 0, h);
    stop(metal, 0, mix(base, kWhite, 0.7));
    stop(metal, 0.25, mix(base, kWhite, 0.2));
    stop(metal, 0.5, mix(base, kBlack, 0.3));
    stop(metal, 0.75, mix(base, kWhite, 0.3));
    stop(metal, 1, mix(base, kBlack, 0.5));
    fillWith(cr, metal);
    roundedRect(cr, 1, 1, w - 2, h - 2, r);
    source(cr, mix(base, kBlack, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Studs round the ring.
    const int across = std::max(2, static_cast<int>(w / (ring * 5)));
    for (int i = 0; i <= across; ++i) {
        for (double y : {ring / 2, h - ring / 2}) {
            const double x = ring + (w - 2 * ring) * i / across;
            cairo_pattern_t* stud =
                cairo_pattern_create_radial(x - ring * 0.1, y - ring * 0.1, 0, x, y, ring * 0.3);
            stop(stud, 0, kWhite);
            stop(stud, 1, kGold);
            cairo_set_source(cr, stud);
            cairo_arc(cr, x, y, ring * 0.28, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(stud);
        }
    }
    // The inside: deep, a sheen of light from above over it and a shadow along its top edge.
    const Colour inside = mix(base, kBlack, 0.7);
    roundedRect(cr, ring, ring, w - 2 * ring, h - 2 * ring, r / 2);
    source(cr, inside);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, ring, 0, h - ring);
    stop(sheen, 0, kWhite, 0.09);
    stop(sheen, 1, kWhite, 0);
    paintWith(cr, sheen);
    cairo_pattern_t* depth = cairo_pattern_create_linear(0, ring, 0, ring * 3);
    stop(depth, 0, kBlack, 0.6);
    stop(depth, 1, kBlack, 0);
    paintWith(cr, depth);
    cairo_restore(cr);
}

// A glow: a ring round a clear middle for a frame of some size, a beam along a thin one. Its
// strength pulses over an animation.
void glow(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    const double strength = art.step < 0 ? 1.0 : 0.55 + 0.45 * std::sin(kPi * phase(art));
    const Colour hot = mix(base, kWhite, 0.65);
    if (std::min(w, h) < 40) {
        const bool across = w < h;
        cairo_pattern_t* beam =
            across ? cairo_pattern_create_linear(0, 0, w, 0) : cairo_pattern_create_linear(0, 0, 0, h);
        stop(beam, 0, base, 0);
        stop(beam, 0.3, base, 0.7 * strength);
        stop(beam, 0.5, hot, strength);
        stop(beam, 0.7, base, 0.7 * strength);
        stop(beam, 1, base, 0);
        paintWith(cr, beam);
        // Sparks along the beam, moving with the frames.
        const double length = across ? h : w;
        const double thick = across ? w : h;
        for (int i = 0; i < 6; ++i) {
            const double at = std::fmod(noise(i, 3) + phase(art) * 0.5, 1.0) * length;
            const double x = across ? thick / 2 : at;
            const double y = across ? at : thick / 2;
            cairo_pattern_t* spark = cairo_pattern_create_radial(x, y, 0, x, y, thick * 0.6);
            stop(spark, 0, kWhite, strength);
            stop(spark, 1, kWhite, 0);
            cairo_set_source(cr, spark);
            cairo_arc(cr, x, y, thick * 0.6, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(spark);
        }
        return;
    }
    const double g = std::min(w, h) * 0.09;
    for (int i = 6; i >= 1; --i) {
        roundedRect(cr, g, g, w - 2 * g, h - 2 * g, g * 1.2);
        source(cr, base, 0.16 * strength);
        cairo_set_line_width(cr, g * 2 * i / 6.0);
        cairo_stroke(cr);
    }
    roundedRect(cr, g, g, w - 2 * g, h - 2 * g, g * 1.2);
    source(cr, hot, strength);
    cairo_set_line_width(cr, g * 0.45);
    cairo_stroke(cr);
    // Corner glints.
    for (const auto& [x, y] : {std::pair{g, g}, {w - g, g}, {g, h - g}, {w - g, h - g}}) {
        cairo_pattern_t* glint = cairo_pattern_create_radial(x, y, 0, x, y, g * 1.4);
        stop(glint, 0, kWhite, strength);
        stop(glint, 1, kWhite, 0);
        cairo_set_source(cr, glint);
        cairo_arc(cr, x, y, g * 1.4, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(glint);
    }
}

// Flames: tongues from the bottom edge that sway and flicker from frame to frame.
void flame(cairo_t* cr, const FrameArt& art) {
    const double w = art.width;
    const double h = art.height;
    const int step = std::max(0, art.step);
    const int tongues = 3 + static_cast<int>(w / std::max(24.0, h * 0.5));
    for (int layer = 0; layer < 2; ++layer) {
        for (int i = 0; i < tongues; ++i) {
            const double spread = w / tongues;
            const double x = spread * (i + 0.5) + (noise(i, step * 7 + layer) - 0.5) * spread * 0.5;
            const double top = h * (0.08 + 0.35 * noise(i + 31, step * 5 + layer)) + layer * h * 0.2;
            const double half = spread * (layer == 0 ? 0.9 : 0.55);
            const double sway = (noise(i + 7, step) - 0.5) * spread;
            const double base = h * 0.98;
            cairo_move_to(cr, x - half, base);
            cairo_curve_to(cr, x - half, base - (base - top) * 0.5, x + sway - half * 0.2,
                           top + (base - top) * 0.3, x + sway, top);
            cairo_curve_to(cr, x + sway + half * 0.2, top + (base - top) * 0.3, x + half,
                           base - (base - top) * 0.5, x + half, base);
            cairo_close_path(cr);
            cairo_pattern_t* heat = cairo_pattern_create_linear(0, base, 0, top);
            if (layer == 0) {
                stop(heat, 0, {1.0, 0.85, 0.3});
                stop(heat, 0.4, {1.0, 0.45, 0.05});
                stop(heat, 1, {0.8, 0.05, 0.0}, 0.2);
            } else {
                stop(heat, 0, kWhite, 0.95);
                stop(heat, 0.5, {1.0, 0.92, 0.45}, 0.9);
                stop(heat, 1, {1.0, 0.6, 0.1}, 0);
            }
            fillWith(cr, heat);
        }
    }
    // The white-hot core at the foot, one solid colour.
    const double core = std::min(w, h) * 0.12;
    cairo_arc(cr, w / 2, h * 0.98 - core, core, 0, 2 * kPi);
    source(cr, {1.0, 0.93, 0.62});
    cairo_fill(cr);
    // Embers rising.
    for (int i = 0; i < 8; ++i) {
        const double x = noise(i, 11) * w;
        const double y = h * (1 - std::fmod(noise(i, 13) + step * 0.13, 1.0));
        const double r = std::max(1.5, std::min(w, h) * 0.025);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        source(cr, {1.0, 0.8, 0.3}, 0.8);
        cairo_fill(cr);
    }
}

// Ice: pale crystals with bright edges, and a glint that travels over the frames.
void ice(cairo_t* cr, const FrameArt& art) {
    const double w = art.width;
    const double h = art.height;
    const int shards = 5 + static_cast<int>(w / std::max(30.0, h * 0.6));
    for (int i = 0; i < shards; ++i) {
        const double cx = w * (i + 0.5) / shards;
        const double top = h * (0.1 + 0.4 * noise(i, 2));
        const double half = w / shards * (0.5 + 0.4 * noise(i, 5));
        cairo_move_to(cr, cx, top);
        cairo_line_to(cr, cx + half, h * 0.7);
        cairo_line_to(cr, cx, h * 0.98);
        cairo_line_to(cr, cx - half, h * 0.7);
        cairo_close_path(cr);
        cairo_pattern_t* frost = cairo_pattern_create_linear(cx - half, top, cx + half, h);
        stop(frost, 0, {0.92, 0.98, 1.0}, 0.95);
        stop(frost, 0.5, {0.55, 0.82, 1.0}, 0.85);
        stop(frost, 1, {0.15, 0.45, 0.85}, 0.9);
        cairo_set_source(cr, frost);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(frost);
        source(cr, kWhite, 0.8);
        cairo_set_line_width(cr, std::max(1.0, std::min(w, h) * 0.012));
        cairo_stroke(cr);
    }
    const double t = phase(art);
    const double gx = w * (0.1 + 0.8 * t);
    const double gy = h * (0.3 + 0.3 * std::sin(t * kPi * 2));
    const double r = std::min(w, h) * 0.22;
    cairo_pattern_t* glint = cairo_pattern_create_radial(gx, gy, 0, gx, gy, r);
    stop(glint, 0, kWhite, 1);
    stop(glint, 1, kWhite, 0);
    cairo_set_source(cr, glint);
    sparklePath(cr, gx, gy, r, 0.12);
    cairo_fill(cr);
    cairo_arc(cr, gx, gy, r * 0.5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glint);
}

// A win line's course across five reels on a dark plate: frame n shows line n, in a colour of its
// own.
void lines(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    roundedRect(cr, 1, 1, w - 2, h - 2, std::min(w, h) * 0.15);
    source(cr, mix(base, kBlack, 0.75));
    cairo_fill_preserve(cr);
    source(cr, mix(base, kWhite, 0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const int n = std::max(0, art.step);
    // The grid of three rows by five reels, faint.
    for (int reel = 0; reel < 5; ++reel) {
        for (int row = 0; row < 3; ++row) {
            cairo_arc(cr, w * (reel + 0.5) / 5, h * (row + 1) / 4, std::min(w, h) * 0.04, 0, 2 * kPi);
            source(cr, kWhite, 0.25);
            cairo_fill(cr);
        }
    }
    const double hue = std::fmod(n * 0.161, 1.0);
    const Colour colour{0.5 + 0.5 * std::cos(2 * kPi * hue), 0.5 + 0.5 * std::cos(2 * kPi * (hue - 0.33)),
                        0.5 + 0.5 * std::cos(2 * kPi * (hue - 0.67))};
    int code = n;
    for (int pass = 0; pass < 2; ++pass) {
        code = n;
        for (int reel = 0; reel < 5; ++reel) {
            const int row = (code + reel * (n / 9)) % 3;
            code /= 3;
            const double x = w * (reel + 0.5) / 5;
            const double y = h * (row + 1) / 4;
            reel == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        if (pass == 0) {
            source(cr, colour, 0.4);
            cairo_set_line_width(cr, std::min(w, h) * 0.16);
        } else {
            source(cr, mix(colour, kWhite, 0.4));
            cairo_set_line_width(cr, std::min(w, h) * 0.06);
        }
        cairo_stroke(cr);
    }
}

// A title: a plaque with the caption in the script face, gold on the machine's colour, run up a
// tall frame.
void logo(cairo_t* cr, const FrameArt& art, const Colour& base, std::string& text) {
    const double w = art.width;
    const double h = art.height;
    FrameArt plaque = art;
    plaque.shape = "round";
    body(cr, plaque, mix(base, kBlack, 0.35), false);
    roundedRect(cr, w * 0.06, h * 0.04, w * 0.88, h * 0.92, std::min(w, h) * 0.2);
    source(cr, kGold, 0.9);
    cairo_set_line_width(cr, std::max(2.0, std::min(w, h) * 0.025));
    cairo_stroke(cr);
    if (!art.lettered || art.caption.empty()) {
        return;
    }
    cairo_font_face_t* face = art.face == "display" ? Faces::get().display() : Faces::get().script();
    if (face == nullptr) {
        return;
    }
    cairo_save(cr);
    double boxW = w * 0.8;
    double boxH = h * 0.6;
    if (h > 1.5 * w) {
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, -kPi / 2);
        cairo_translate(cr, -h / 2, -w / 2);
        boxW = h * 0.86;
        boxH = w * 0.62;
        letter(cr, face, art.caption, h / 2, w / 2, boxW, boxH, kGoldLight, kGoldDark,
               mix(base, kBlack, 0.8));
    } else {
        // A large title glows: its outline widened in fading gold behind it.
        if (h >= 100) {
            for (int i = 4; i >= 1; --i) {
                textPath(cr, face, art.caption, w / 2, h / 2, boxW, boxH);
                source(cr, kGoldLight, 0.12);
                cairo_set_line_width(cr, h * 0.035 * i);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(cr);
            }
        }
        letter(cr, face, art.caption, w / 2, h / 2, boxW, boxH, kGoldLight, kGoldDark,
               mix(base, kBlack, 0.8));
    }
    cairo_restore(cr);
    text = art.caption;
}

bool drawnPicture(cairo_t* cr, const std::string& what, double x, double y, double w, double h,
                  const Colour& base, double turn);

// A symbol's picture over its body: an ornate letter or a colour emoji.
void picture(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    const std::string prefix = "letter:";
    if (art.picture.compare(0, prefix.size(), prefix) == 0) {
        cairo_font_face_t* face = Faces::get().script();
        if (face != nullptr) {
            letter(cr, face, art.picture.substr(prefix.size()), w / 2, h / 2, w * 0.7, h * 0.66,
                   mix(base, kWhite, 0.9), mix(base, kWhite, 0.3), kGoldDark);
        }
        return;
    }
    const double box = std::min(w, h) * 0.8;
    if (!drawnPicture(cr, art.picture, (w - box) / 2, (h - box) / 2, box, box, base, phase(art))) {
        emoji(cr, art.picture, w / 2, h / 2, box);
    }
}

// A miniature reel strip: its cells top to bottom, each symbol's picture on a shaded tile of its
// colour with a dark gap round it, on a deep drum that is shaded across only (dark at its sides,
// lit evenly down its middle), so that copies stacked end to end run on as one reel.
void reelStrip(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    cairo_rectangle(cr, 0, 0, w, h);
    source(cr, mix(base, kBlack, 0.75));
    cairo_fill(cr);
    const std::size_t n = art.cells.size();
    const double cell = h / static_cast<double>(n);
    const double gap = std::max(1.0, w * 0.05);
    for (std::size_t i = 0; i < n; ++i) {
        FrameArt tile;
        tile.width = static_cast<int>(std::lround(w - 2 * gap));
        tile.height = static_cast<int>(std::lround(cell - 2 * gap));
        tile.shape = "round";
        tile.picture = art.cells[i].picture;
        const Colour colour = of(art.cells[i].colour);
        cairo_save(cr);
        cairo_translate(cr, gap, cell * static_cast<double>(i) + gap);
        body(cr, tile, colour, false);
        picture(cr, tile, colour);
        cairo_restore(cr);
    }
    cairo_pattern_t* drum = cairo_pattern_create_linear(0, 0, w, 0);
    stop(drum, 0, kBlack, 0.55);
    stop(drum, 0.22, kBlack, 0.1);
    stop(drum, 0.4, kWhite, 0.1);
    stop(drum, 0.6, kWhite, 0.1);
    stop(drum, 0.8, kBlack, 0.12);
    stop(drum, 1, kBlack, 0.6);
    cairo_rectangle(cr, 0, 0, w, h);
    fillWith(cr, drum);
}

// A picture above a caption on a squarish frame: in its upper part.
void abovePicture(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    const double box = std::min(w * 0.8, h * 0.6);
    if (!drawnPicture(cr, art.picture, (w - box) / 2, h * 0.36 - box / 2, box, box, base, 0)) {
        emoji(cr, art.picture, w / 2, h * 0.36, box);
    }
}

// A picture beside a caption on a wide button: the picture at the left, in a square box of the
// button's height.
void sidePicture(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double h = art.height;
    const double box = h * 0.72;
    const double x = h * 0.2;
    if (!drawnPicture(cr, art.picture, x, (h - box) / 2, box, box, base, 0)) {
        emoji(cr, art.picture, x + box / 2, h / 2, box);
    }
}

// A downloaded picture's subject (a machine's icon): its picture on a soft light in its upper
// middle, below a band along the top that stays the ground's colour (where a tile's title bar
// meets it) and above the lower part that a tile's miniature reels cover.
void iconPicture(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    const double cx = w / 2;
    const double cy = h * 0.44;
    const double r = std::min(w, h) * 0.28;
    cairo_pattern_t* light = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    stop(light, 0, mix(base, kWhite, 0.7), 0.75);
    stop(light, 0.6, mix(base, kWhite, 0.4), 0.3);
    stop(light, 1, base, 0);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    fillWith(cr, light);
    const double box = std::min(w, h) * 0.44;
    if (!drawnPicture(cr, art.picture, cx - box / 2, cy - box / 2, box, box, base, 0)) {
        emoji(cr, art.picture, cx, cy, box);
    }
}

// A button's caption in the display face, white with a dark edge.
void caption(cairo_t* cr, const FrameArt& art, const Colour& base, double drop, std::string& text) {
    cairo_font_face_t* face = art.face == "script" ? Faces::get().script() : Faces::get().display();
    if (face == nullptr || art.caption.empty() || !art.lettered) {
        return;
    }
    const double w = art.width;
    const double h = art.height;
    cairo_save(cr);
    if (h >= 2 * w) {
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, -kPi / 2);
        cairo_translate(cr, -h / 2, -w / 2);
        letter(cr, face, art.caption, h / 2, w / 2 + drop, h * 0.8, w * 0.55, kWhite, mix(base, kWhite, 0.6),
               mix(base, kBlack, 0.7));
    } else {
        if (!art.picture.empty() && w < 2 * h) {
            // Under a picture: a band along the bottom.
            letter(cr, face, art.caption, w / 2, h * 0.8 + drop, w * 0.84, h * 0.22, kWhite,
                   mix(base, kWhite, 0.6), mix(base, kBlack, 0.7));
        } else {
            // Beside a picture the caption takes the room right of it.
            const double left = art.picture.empty() ? 0 : h * 0.95;
            letter(cr, face, art.caption, left + (w - left) / 2, h / 2 + drop, (w - left) * 0.78, h * 0.5,
                   kWhite, mix(base, kWhite, 0.6), mix(base, kBlack, 0.7));
        }
    }
    cairo_restore(cr);
    text = art.caption;
}

// One piece of a popup's nine-piece frame, in greys that the popup's colour tints: a metal rim
// (dark outer line, bright bevel, a flat band, a groove and an inner lip) whose bands run along
// the edges and round the corners, so that the pieces meet without a seam however the edges are
// stretched; the middle is a quiet fill.
void rim(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const int w = art.width;
    const int h = art.height;
    const std::string& s = art.slice;
    if (s == "c") {
        // The middle meets the edges' inner lips: a fill with a soft fall of light and no outline of
        // its own, which stretched would show as a second rim inside the first.
        cairo_rectangle(cr, 0, 0, w, h);
        source(cr, base);
        cairo_fill_preserve(cr);
        fillWithFallOfLight(cr, h);
        return;
    }
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const bool top = s[0] == 't';
    const bool bottom = s[0] == 'b';
    const bool left = s.back() == 'l';
    const bool right = s.back() == 'r';
    const bool whole = s == "all";
    const bool corner = s.size() == 2 && !whole;
    const double thick = whole             ? std::clamp(std::min(w, h) * 0.07, 10.0, 36.0)
                         : corner          ? std::min(w, h)
                         : (top || bottom) ? h
                                           : w;
    // The band's grey at a fraction of the rim's thickness from its outer side.
    auto band = [](double f) {
        if (f < 0.1)
            return 0.32;
        if (f < 0.45)
            return 1.0 - 0.4 * (f - 0.1);
        if (f < 0.8)
            return 0.8;
        if (f < 0.9)
            return 0.4;
        return 0.92;
    };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            double u = 0;      // distance from the outer side
            double light = 1;  // light from above: top bright, sides less, bottom least
            double cover = 1;
            if (whole) {
                // A whole panel: the rim round its edge, rounded at the corners, and a deep middle.
                const double cx = std::clamp(px, thick, w - thick);
                const double cy = std::clamp(py, thick, h - thick);
                const double d = std::hypot(px - cx, py - cy);
                if (cx != px && cy != py) {
                    u = thick - d;
                    cover = std::clamp(thick - d + 0.5, 0.0, 1.0);
                    const double up = (cy - py) / std::max(1e-6, d);
                    light = up > 0 ? 0.9 + 0.1 * up : 0.9 + 0.14 * up;
                } else {
                    const double fromTop = py;
                    const double fromBottom = h - py;
                    const double fromSide = std::min(px, w - px);
                    u = std::min({fromTop, fromBottom, fromSide});
                    light = u == fromTop ? 1.0 : u == fromBottom ? 0.76 : 0.9;
                }
                if (u >= thick) {
                    // Deep, with a sheen of light from above.
                    const double fall = 0.45 - 0.06 * py / h;
                    const Colour c = mix(mix(base, kBlack, 1 - fall), kWhite, 0.07 * (1 - py / h));
                    const auto channel = [&](double v) {
                        return static_cast<std::uint32_t>(std::lround(v * 255));
                    };
                    row[x] = (255u << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
                    continue;
                }
            } else if (corner) {
                // The bands turn on an ellipse as wide as the side edge and as tall as the top or
                // bottom edge, so each band meets its own on both neighbours.
                const double ix = left ? w : 0;
                const double iy = top ? h : 0;
                const double d = thick * std::hypot((px - ix) / w, (py - iy) / h);
                u = thick - d;
                cover = std::clamp(thick - d + 0.5, 0.0, 1.0);
                const double up = std::abs(py - iy) / h / std::max(1e-6, d / thick);
                light = top ? 0.9 + 0.1 * up : 0.9 - 0.14 * up;
            } else if (top || bottom) {
                u = top ? py : h - py;
                light = top ? 1.0 : 0.76;
            } else {
                u = left ? px : w - px;
                light = 0.9;
            }
            if (cover <= 0) {
                row[x] = 0;
                continue;
            }
            const double f = std::clamp(u / thick, 0.0, 0.999);
            const double grey = std::clamp(band(f) * light, 0.0, 1.0);
            const Colour c{base.r * grey, base.g * grey, base.b * grey};
            const auto channel = [&](double v) {
                return static_cast<std::uint32_t>(std::lround(v * 255 * cover));
            };
            row[x] = (channel(1) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
        }
    }
    cairo_surface_mark_dirty(target);
    (void)right;
}

// A title ribbon: a band with folded tails at both ends, a gold edge and, where given, the caption.
void ribbon(cairo_t* cr, const FrameArt& art, const Colour& base, std::string& text) {
    const double w = art.width;
    const double h = art.height;
    const double tail = std::min(w * 0.14, h * 0.9);
    // The tails, darker and lower, with a notch.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 0 : w;
        const double x1 = side == 0 ? tail * 1.4 : w - tail * 1.4;
        cairo_move_to(cr, x0, h * 0.3);
        cairo_line_to(cr, x1, h * 0.3);
        cairo_line_to(cr, x1, h * 0.98);
        cairo_line_to(cr, x0, h * 0.98);
        cairo_line_to(cr, side == 0 ? tail * 0.45 : w - tail * 0.45, h * 0.64);
        cairo_close_path(cr);
        source(cr, mix(base, kBlack, 0.45));
        cairo_fill_preserve(cr);
        source(cr, mix(base, kBlack, 0.7));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The fold: a dark triangle under the band's end.
        const double xb = side == 0 ? tail : w - tail;
        cairo_move_to(cr, xb, h * 0.82);
        cairo_line_to(cr, x1, h * 0.98);
        cairo_line_to(cr, x1, h * 0.82);
        cairo_close_path(cr);
        source(cr, mix(base, kBlack, 0.75));
        cairo_fill(cr);
    }
    // The band.
    FrameArt band = art;
    band.shape = "round";
    cairo_save(cr);
    cairo_translate(cr, tail, 0);
    band.width = static_cast<int>(w - 2 * tail);
    band.height = static_cast<int>(h * 0.84);
    body(cr, band, base, false);
    const double line = std::max(1.5, h * 0.04);
    roundedRect(cr, line * 2, line * 2, band.width - line * 4, band.height - line * 4, band.height / 5.0);
    source(cr, kGold, 0.85);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (!art.picture.empty() && (art.caption.empty() || !art.lettered)) {
        // An emblem in the middle of the band.
        const double box = h * 0.62;
        if (!drawnPicture(cr, art.picture, (w - box) / 2, h * 0.42 - box / 2, box, box, base, 0.3)) {
            emoji(cr, art.picture, w / 2, h * 0.42, box);
        }
    }
    if (!art.lettered || art.caption.empty()) {
        return;
    }
    cairo_font_face_t* face = art.face == "script" ? Faces::get().script() : Faces::get().display();
    if (face == nullptr) {
        return;
    }
    letter(cr, face, art.caption, w / 2, h * 0.42, (w - 2 * tail) * 0.8, h * 0.5, kWhite, kGoldLight,
           mix(base, kBlack, 0.75));
    text = art.caption;
}

// A celebration's light: a sunburst of rays round a hot middle that turns over an animation's frames,
// or, in a long thin frame, one ray of a burst that its screen turns round its foot: the point on the
// frame's left edge a quarter of its length above its lower end. The ray runs from there to the far
// end, solid near its foot and fading to its tip, over a half disc round the foot that the turned
// copies close into the burst's core, so that nothing shows through where they meet.
void burst(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    const Colour hot = mix(base, kWhite, 0.7);
    if (h > 2 * w || w > 2 * h) {
        const bool upright = h > w;
        cairo_save(cr);
        if (!upright) {
            cairo_translate(cr, w, 0);
            cairo_rotate(cr, kPi / 2);
        }
        const double rw = upright ? w : h;
        const double rh = upright ? h : w;
        const double footY = rh * 0.75;
        const double strength = art.step < 0 ? 1.0 : 0.6 + 0.4 * std::sin(kPi * phase(art));
        cairo_move_to(cr, 0, footY);
        cairo_line_to(cr, rw * 0.22, 0);
        cairo_line_to(cr, rw * 0.78, 0);
        cairo_close_path(cr);
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, footY, 0, 0);
        stop(fade, 0, hot);
        stop(fade, 0.25, hot);
        stop(fade, 0.55, base, 0.7 * strength);
        stop(fade, 1, base, 0);
        fillWith(cr, fade);
        // The core: solid gold round the foot, a softer rim.
        const double core = rw * 0.5;
        cairo_arc(cr, 0, footY, core, -kPi / 2, kPi / 2);
        cairo_close_path(cr);
        cairo_pattern_t* glowing = cairo_pattern_create_radial(0, footY, 0, 0, footY, core);
        stop(glowing, 0, base);
        stop(glowing, 0.6, base);
        stop(glowing, 1, base, 0.15);
        fillWith(cr, glowing);
        cairo_restore(cr);
        return;
    }
    const double cx = w / 2;
    const double cy = h / 2;
    const double reach = std::hypot(w, h) / 2;
    const int rays = 16;
    const double turn = phase(art) * 2 * kPi / rays;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    for (int i = 0; i < rays; ++i) {
        const double a0 = turn + 2 * kPi * i / rays;
        const double a1 = a0 + kPi / rays;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a0) * reach, cy + std::sin(a0) * reach);
        cairo_line_to(cr, cx + std::cos(a1) * reach, cy + std::sin(a1) * reach);
        cairo_close_path(cr);
    }
    cairo_pattern_t* light = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::min(w, h) / 2);
    stop(light, 0, hot, 0.95);
    stop(light, 0.6, base, 0.55);
    stop(light, 1, base, 0);
    fillWith(cr, light);
    cairo_pattern_t* core = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::min(w, h) * 0.3);
    stop(core, 0, kWhite, 0.9);
    stop(core, 1, hot, 0);
    paintWith(cr, core);
    // Sparkles that twinkle from frame to frame.
    const int step = std::max(0, art.step);
    for (int i = 0; i < 10; ++i) {
        const double a = 2 * kPi * noise(i, 17);
        const double r = std::min(w, h) * (0.15 + 0.33 * noise(i, 19 + step));
        const double x = cx + std::cos(a) * r;
        const double y = cy + std::sin(a) * r;
        const double s = std::min(w, h) * 0.035 * (0.5 + noise(i, step));
        cairo_move_to(cr, x - s * 2, y);
        cairo_line_to(cr, x, y - s * 0.4);
        cairo_line_to(cr, x + s * 2, y);
        cairo_line_to(cr, x, y + s * 0.4);
        cairo_close_path(cr);
        cairo_move_to(cr, x, y - s * 2);
        cairo_line_to(cr, x + s * 0.4, y);
        cairo_line_to(cr, x, y + s * 2);
        cairo_line_to(cr, x - s * 0.4, y);
        cairo_close_path(cr);
        source(cr, kWhite, 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A five-pointed star's path centred on (cx, cy).
void starPath(cairo_t* cr, double cx, double cy, double r) {
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? r : r * 0.45;
        const double angle = -kPi / 2 + kPi * i / 5;
        const double x = cx + radius * std::cos(angle);
        const double y = cy + radius * std::sin(angle);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// A gold coin in the box (x, y, w, h): a milled rim, a raised face with an embossed star. `turn`
// (0 to 1) spins it: the face narrows to its edge and widens again.
void coinIn(cairo_t* cr, double x, double y, double w, double h, double turn) {
    const double r = std::min(w, h) / 2 * 0.94;
    const double squeeze = std::max(0.12, std::abs(std::cos(kPi * turn)));
    const double cx = x + w / 2;
    const double cy = y + h / 2;
    const double edge = r * 0.16 * (1 - squeeze);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The edge seen as the coin turns.
    if (edge > 0.5) {
        cairo_save(cr);
        cairo_translate(cr, edge, 0);
        cairo_scale(cr, squeeze, 1);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        cairo_restore(cr);
        source(cr, kGoldDark);
        cairo_fill(cr);
    }
    cairo_scale(cr, squeeze, 1);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_pattern_t* rimPattern = cairo_pattern_create_linear(-r, -r, r, r);
    stop(rimPattern, 0, kGoldLight);
    stop(rimPattern, 0.5, kGold);
    stop(rimPattern, 1, kGoldDark);
    fillWith(cr, rimPattern);
    cairo_arc(cr, 0, 0, r * 0.78, 0, 2 * kPi);
    cairo_pattern_t* face = cairo_pattern_create_radial(-r * 0.3, -r * 0.3, 0, 0, 0, r);
    stop(face, 0, {1.0, 0.93, 0.55});
    stop(face, 0.4, {0.98, 0.72, 0.12});
    stop(face, 0.75, {0.98, 0.72, 0.12});
    stop(face, 1, {0.8, 0.5, 0.06});
    fillWith(cr, face);
    starPath(cr, r * 0.03, r * 0.04, r * 0.5);
    source(cr, kGoldDark, 0.7);
    cairo_fill(cr);
    starPath(cr, 0, 0, r * 0.5);
    source(cr, {1.0, 0.88, 0.4});
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, r * 0.97, 0, 2 * kPi);
    source(cr, {0.45, 0.24, 0.02});
    cairo_set_line_width(cr, std::max(1.0, r * 0.07));
    cairo_stroke(cr);
    cairo_restore(cr);
    // A glint.
    const double gx = cx - r * 0.4 * squeeze;
    const double gy = cy - r * 0.45;
    cairo_pattern_t* glint = cairo_pattern_create_radial(gx, gy, 0, gx, gy, r * 0.35);
    stop(glint, 0, kWhite, 0.9);
    stop(glint, 1, kWhite, 0);
    cairo_set_source(cr, glint);
    cairo_arc(cr, gx, gy, r * 0.35, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glint);
}

// A cut gem in the box (x, y, w, h): a table, crown and pavilion facets in shades of its colour, a
// sparkle that moves with `turn`.
void gemIn(cairo_t* cr, double x, double y, double w, double h, const Colour& base, double turn) {
    const double cx = x + w / 2;
    // The girdle line across, the crown above it, the pavilion to the point below.
    const double top = y + h * 0.12;
    const double girdle = y + h * 0.4;
    const double tip = y + h * 0.95;
    const double half = w * 0.46;
    const double table = w * 0.24;
    auto facet = [&](std::initializer_list<std::pair<double, double>> points, double shade) {
        bool first = true;
        for (const auto& [px, py] : points) {
            first ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
            first = false;
        }
        cairo_close_path(cr);
        source(cr, shade >= 0 ? mix(base, kWhite, shade) : mix(base, kBlack, -shade));
        cairo_fill_preserve(cr);
        source(cr, mix(base, kWhite, 0.7), 0.6);
        cairo_set_line_width(cr, std::max(0.8, w * 0.015));
        cairo_stroke(cr);
    };
    facet({{cx - table, top}, {cx + table, top}, {cx + table * 0.6, girdle}, {cx - table * 0.6, girdle}},
          0.45);
    facet({{cx - half, girdle}, {cx - table, top}, {cx - table * 0.6, girdle}}, 0.2);
    facet({{cx + half, girdle}, {cx + table, top}, {cx + table * 0.6, girdle}}, -0.1);
    facet({{cx - half, girdle}, {cx - table * 0.6, girdle}, {cx, tip}}, -0.05);
    facet({{cx - table * 0.6, girdle}, {cx + table * 0.6, girdle}, {cx, tip}}, 0.12);
    facet({{cx + table * 0.6, girdle}, {cx + half, girdle}, {cx, tip}}, -0.4);
    cairo_move_to(cr, cx - half, girdle);
    cairo_line_to(cr, cx - table, top);
    cairo_line_to(cr, cx + table, top);
    cairo_line_to(cr, cx + half, girdle);
    cairo_line_to(cr, cx, tip);
    cairo_close_path(cr);
    source(cr, mix(base, kBlack, 0.6));
    cairo_set_line_width(cr, std::max(1.0, w * 0.03));
    cairo_stroke(cr);
    // The sparkle.
    const double sx = cx - table + 2 * table * turn;
    const double sy = top + (girdle - top) * 0.4;
    const double s = std::min(w, h) * 0.16;
    cairo_pattern_t* spark = cairo_pattern_create_radial(sx, sy, 0, sx, sy, s);
    stop(spark, 0, kWhite, 1);
    stop(spark, 1, kWhite, 0);
    cairo_set_source(cr, spark);
    sparklePath(cr, sx, sy, s, 0.15);
    cairo_fill(cr);
    cairo_pattern_destroy(spark);
}

void caption(cairo_t* cr, const FrameArt& art, const Colour& base, double drop, std::string& text);

// A switch: a rounded track with a knob, lit and at the right when on, dark at the left when off.
// With a caption the button is a panel with the caption at its left and the switch at its right.
void toggle(cairo_t* cr, const FrameArt& art, const Colour& base, std::string& text) {
    const bool on = art.state != "off";
    if (!art.caption.empty() && art.lettered && art.width > 2.2 * art.height) {
        FrameArt panel = art;
        panel.state.clear();
        body(cr, panel, mix(base, kBlack, 0.45), false);
        FrameArt words = panel;
        words.width = static_cast<int>(art.width - art.height * 1.7);
        caption(cr, words, mix(base, kBlack, 0.45), 0, text);
        FrameArt knob = art;
        knob.caption.clear();
        knob.width = static_cast<int>(art.height * 1.5);
        knob.height = static_cast<int>(art.height * 0.7);
        cairo_save(cr);
        cairo_translate(cr, art.width - art.height * 1.65, art.height * 0.15);
        std::string none;
        toggle(cr, knob, base, none);
        cairo_restore(cr);
        return;
    }
    const double w = art.width;
    const double h = art.height;
    const double line = std::max(1.5, h * 0.05);
    roundedRect(cr, line, line, w - 2 * line, h - 2 * line, h / 2);
    const Colour track = on ? base : mix(base, kBlack, 0.7);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    stop(fill, 0, mix(track, kBlack, 0.35));
    stop(fill, 0.4, track);
    stop(fill, 0.75, track);
    stop(fill, 1, mix(track, kWhite, 0.25));
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    source(cr, mix(base, kBlack, 0.6));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    const double r = h / 2 - line * 2;
    const double kx = on ? w - h / 2 : h / 2;
    const double ky = h / 2;
    cairo_arc(cr, kx + r * 0.08, ky + r * 0.12, r, 0, 2 * kPi);
    source(cr, kBlack, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, kx, ky, r, 0, 2 * kPi);
    cairo_pattern_t* knob = cairo_pattern_create_radial(kx - r * 0.3, ky - r * 0.4, 0, kx, ky, r);
    stop(knob, 0, kWhite);
    stop(knob, 1, {0.72, 0.74, 0.78});
    cairo_set_source(cr, knob);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(knob);
    source(cr, {0.35, 0.36, 0.4});
    cairo_set_line_width(cr, line * 0.7);
    cairo_stroke(cr);
}

// A filled bar (a meter cropped to its progress): a glossy tube with slanted stripes.
void meter(cairo_t* cr, const FrameArt& art, const Colour& colour) {
    double w = art.width;
    double h = art.height;
    if (h > w) {
        // A standing fill, whose length is its height, for a bar that lays it along itself turned a
        // quarter clockwise: the tube is painted along the height, its top edge on the left and its
        // start at the bottom.
        cairo_matrix_t along;
        cairo_matrix_init(&along, 0, -1, 1, 0, 0, h);
        cairo_transform(cr, &along);
        std::swap(w, h);
    }
    const Colour base = art.state == "fire"  ? Colour{1.0, 0.5, 0.05}
                        : art.state == "ice" ? Colour{0.25, 0.7, 1.0}
                                             : colour;
    roundedRect(cr, 0, 0, w, h, h / 2);
    cairo_pattern_t* tube = cairo_pattern_create_linear(0, 0, 0, h);
    stop(tube, 0, mix(base, kWhite, 0.65));
    stop(tube, 0.35, base);
    stop(tube, 0.7, base);
    stop(tube, 1, mix(base, kBlack, 0.45));
    fillWith(cr, tube);
    cairo_save(cr);
    roundedRect(cr, 0, 0, w, h, h / 2);
    cairo_clip(cr);
    for (double x = -h; x < w + h; x += h * 1.6) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h * 0.6, h);
        cairo_line_to(cr, x + h * 1.4, 0);
        cairo_line_to(cr, x + h * 0.8, 0);
        cairo_close_path(cr);
    }
    source(cr, kWhite, 0.14);
    cairo_fill(cr);
    cairo_restore(cr);
    roundedRect(cr, h * 0.3, h * 0.12, w - h * 0.6, h * 0.22, h * 0.11);
    source(cr, kWhite, 0.45);
    cairo_fill(cr);
}

// A gauge's case: a metal case round a glass slot that the gauge's fill, drawn under it, shows
// through; the slot's sides are shaded like a tube, a highlight runs down its glass and rivets
// hold the case at both ends.
void gauge(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    FrameArt casing = art;
    casing.shape = "round";
    body(cr, casing, base, false);
    const double slotW = w * 0.64;
    const double slotH = h - w * 0.4;
    const double sx = (w - slotW) / 2;
    const double sy = (h - slotH) / 2;
    // A dark groove round the slot, then the slot itself cut clear.
    roundedRect(cr, sx - 2, sy - 2, slotW + 4, slotH + 4, slotW / 2 + 2);
    source(cr, mix(base, kBlack, 0.7));
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    roundedRect(cr, sx, sy, slotW, slotH, slotW / 2);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_save(cr);
    roundedRect(cr, sx, sy, slotW, slotH, slotW / 2);
    cairo_clip(cr);
    cairo_pattern_t* tube = cairo_pattern_create_linear(sx, 0, sx + slotW, 0);
    stop(tube, 0, kBlack, 0.55);
    stop(tube, 0.3, kBlack, 0);
    stop(tube, 0.75, kBlack, 0);
    stop(tube, 1, kBlack, 0.6);
    paintWith(cr, tube);
    cairo_pattern_t* top = cairo_pattern_create_linear(0, sy, 0, sy + slotW);
    stop(top, 0, kBlack, 0.45);
    stop(top, 1, kBlack, 0);
    paintWith(cr, top);
    roundedRect(cr, sx + slotW * 0.2, sy + slotW * 0.4, slotW * 0.14, slotH - slotW * 0.8, slotW * 0.07);
    cairo_pattern_t* streak = cairo_pattern_create_linear(0, sy, 0, sy + slotH);
    stop(streak, 0, kWhite, 0.55);
    stop(streak, 0.5, kWhite, 0.2);
    stop(streak, 1, kWhite, 0.45);
    fillWith(cr, streak);
    cairo_restore(cr);
    for (const double y : {sy / 2, h - sy / 2}) {
        const double r = std::max(1.5, sy * 0.22);
        cairo_pattern_t* rivet = cairo_pattern_create_radial(w / 2 - r * 0.3, y - r * 0.3, 0, w / 2, y, r);
        stop(rivet, 0, kWhite);
        stop(rivet, 1, mix(base, kBlack, 0.4));
        cairo_set_source(cr, rivet);
        cairo_arc(cr, w / 2, y, r, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(rivet);
    }
}

// A gauge's fill: a glowing column lit down its middle like a liquid in a tube, with bubbles in it.
// Shaded across, not along, so that it looks the same wherever the gauge cuts it.
void column(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, w, 0);
    stop(across, 0, mix(base, kBlack, 0.45));
    stop(across, 0.3, base);
    stop(across, 0.42, mix(base, kWhite, 0.6));
    stop(across, 0.55, base);
    stop(across, 1, mix(base, kBlack, 0.5));
    cairo_rectangle(cr, 0, 0, w, h);
    fillWith(cr, across);
    const int bubbles = std::max(6, static_cast<int>(h / (w * 0.5)));
    for (int i = 0; i < bubbles; ++i) {
        const double r = w * (0.05 + 0.07 * noise(i, 41));
        const double x = r + (w - 2 * r) * noise(i, 43);
        const double y = h * (i + noise(i, 47)) / bubbles;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        source(cr, mix(base, kWhite, 0.7), 0.55);
        cairo_set_line_width(cr, std::max(1.0, r * 0.35));
        cairo_stroke(cr);
        cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.3, 0, 2 * kPi);
        source(cr, kWhite, 0.8);
        cairo_fill(cr);
    }
}

// A soft shadow for something to stand on: darkest in its middle, lighter towards its top, fading
// out over its outer part so that it never shows a hard edge round what it lies under.
void softShadow(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    const double feather = std::min(w, h) * 0.16;
    const int rings = 12;
    for (int i = 0; i < rings; ++i) {
        const double in = feather * i / rings;
        roundedRect(cr, in, in, w - 2 * in, h - 2 * in, feather * 1.5 - in);
        source(cr, base, 0.075);
        cairo_fill(cr);
    }
    roundedRect(cr, feather, feather, w - 2 * feather, h - 2 * feather, feather / 2);
    cairo_pattern_t* fall = cairo_pattern_create_linear(0, feather, 0, h - feather);
    stop(fall, 0, mix(base, kWhite, 0.25), 0.35);
    stop(fall, 0.5, base, 0.25);
    stop(fall, 1, mix(base, kBlack, 0.5), 0.55);
    fillWith(cr, fall);
}

// A white cross with a dark edge: the close button's mark.
void crossMark(cairo_t* cr, double cx, double cy, double size) {
    const double a = size * 0.3;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, cx - a, cy - a);
        cairo_line_to(cr, cx + a, cy + a);
        cairo_move_to(cr, cx + a, cy - a);
        cairo_line_to(cr, cx - a, cy + a);
        source(cr, pass == 0 ? Colour{0.25, 0.04, 0.04} : kWhite);
        cairo_set_line_width(cr, size * (pass == 0 ? 0.24 : 0.14));
        cairo_stroke(cr);
    }
}

// A tick, white with a dark edge.
void tickMark(cairo_t* cr, double cx, double cy, double size) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, cx - size * 0.32, cy);
        cairo_line_to(cr, cx - size * 0.08, cy + size * 0.24);
        cairo_line_to(cr, cx + size * 0.34, cy - size * 0.28);
        source(cr, pass == 0 ? Colour{0.05, 0.25, 0.08} : kWhite);
        cairo_set_line_width(cr, size * (pass == 0 ? 0.24 : 0.13));
        cairo_stroke(cr);
    }
}

// A pile of coins, taller for a bigger pack (`count` coins, 1 to 9), in the box.
void coinPile(cairo_t* cr, double x, double y, double w, double h, int count) {
    const double d = std::min(w, h) * 0.6;
    const int n = std::clamp(count, 1, 9);
    for (int i = 0; i < n; ++i) {
        const int layer = i < 4 ? 0 : i < 7 ? 1 : 2;
        const int inLayer = i < 4 ? i : i < 7 ? i - 4 : i - 7;
        const int perLayer = layer == 0 ? 4 : layer == 1 ? 3 : 2;
        const double spread = (w - d) / 3;
        const double cx = x + w / 2 + (inLayer - (perLayer - 1) / 2.0) * spread * 0.8;
        const double cy = y + h - d / 2 - layer * d * 0.4 - (inLayer % 2) * d * 0.05;
        coinIn(cr, cx - d / 2, cy - d / 2, d, d, 0);
    }
}

// A stack of gems (the tokens), more for a bigger pack.
void gemStack(cairo_t* cr, double x, double y, double w, double h, int count, const Colour& base) {
    const int n = std::clamp(count, 1, 6);
    const double d = std::min(w, h) * (n == 1 ? 0.8 : 0.55);
    for (int i = 0; i < n; ++i) {
        const double cx = x + w / 2 + (n == 1 ? 0 : (i % 3 - 1) * d * 0.45);
        const double cy = y + h - d / 2 - (i / 3) * d * 0.45 - (i % 3 == 1 ? d * 0.12 : 0);
        gemIn(cr, cx - d / 2, cy - d / 2, d, d, base, 0.3);
    }
}

// A drawn picture ("draw:<what>[:<count>]") in the box: a close cross, a tick, a coin, a gem, a
// pile of coins or a stack of gems.
bool drawnPicture(cairo_t* cr, const std::string& what, double x, double y, double w, double h,
                  const Colour& base, double turn) {
    const std::string prefix = "draw:";
    if (what.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    std::string name = what.substr(prefix.size());
    int count = 1;
    const auto colon = name.find(':');
    if (colon != std::string::npos) {
        count = std::atoi(name.c_str() + colon + 1);
        name = name.substr(0, colon);
    }
    const double size = std::min(w, h);
    // Tokens are blue gems whatever the frame's colour.
    const Colour token{0.25, 0.63, 0.94};
    (void)base;
    if (name == "cross") {
        crossMark(cr, x + w / 2, y + h / 2, size);
    } else if (name == "tick") {
        tickMark(cr, x + w / 2, y + h / 2, size);
    } else if (name == "coin") {
        coinIn(cr, x + (w - size) / 2, y + (h - size) / 2, size, size, turn);
    } else if (name == "gem") {
        gemIn(cr, x + (w - size) / 2, y + (h - size) / 2, size, size, token, turn);
    } else if (name == "coins") {
        coinPile(cr, x, y, w, h, count);
    } else if (name == "gems") {
        gemStack(cr, x, y, w, h, count, token);
    }
    return true;
}

// The metal of a tier named by its state word, or the frame's colour.
Colour metalOf(const std::string& state, const Colour& base) {
    std::string s = state;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    // A winner's place wears its medal's metal.
    if (s == "first")
        s = "gold";
    if (s == "second")
        s = "silver";
    if (s == "third")
        s = "bronze";
    if (s == "bronze")
        return {0.72, 0.42, 0.2};
    if (s == "silver")
        return {0.74, 0.76, 0.8};
    if (s == "gold")
        return {0.96, 0.74, 0.18};
    if (s == "platinum")
        return {0.62, 0.86, 0.92};
    if (s == "kestrane")
        return {0.7, 0.3, 0.85};
    return base;
}

// A badge: a medallion in its tier's metal (by its state word) or its colour, a ridged rim, ribbon
// tails below and its picture in the middle.
void badge(cairo_t* cr, const FrameArt& art, const Colour& base) {
    const double w = art.width;
    const double h = art.height;
    const Colour metal = metalOf(art.state, base);
    const double r = std::min(w, h * 0.86) / 2 * 0.92;
    const double cx = w / 2;
    const double cy = r + std::max(1.0, h * 0.02);
    if (h > 1.15 * w || h > 2 * r * 1.1) {
        for (int side = -1; side <= 1; side += 2) {
            const double x0 = cx + side * r * 0.2;
            const double x1 = cx + side * r * 0.75;
            cairo_move_to(cr, x0, cy);
            cairo_line_to(cr, x1, cy);
            cairo_line_to(cr, x1 + side * r * 0.1, h * 0.99);
            cairo_line_to(cr, (x0 + x1) / 2, h * 0.9);
            cairo_line_to(cr, x0 - side * r * 0.05, h * 0.99);
            cairo_close_path(cr);
            source(cr, side < 0 ? Colour{0.75, 0.12, 0.16} : Colour{0.15, 0.3, 0.75});
            cairo_fill(cr);
        }
    }
    // The ridged rim: a star of many points.
    const int ridges = 24;
    for (int i = 0; i < 2 * ridges; ++i) {
        const double a = kPi * i / ridges;
        const double rr = i % 2 == 0 ? r : r * 0.92;
        i == 0 ? cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a))
               : cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_pattern_t* ring = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    stop(ring, 0, mix(metal, kWhite, 0.6));
    stop(ring, 0.5, metal);
    stop(ring, 1, mix(metal, kBlack, 0.5));
    fillWith(cr, ring);
    cairo_arc(cr, cx, cy, r * 0.76, 0, 2 * kPi);
    cairo_pattern_t* face = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, 0, cx, cy, r * 0.8);
    stop(face, 0, mix(metal, kWhite, 0.55));
    stop(face, 0.4, metal);
    stop(face, 0.8, metal);
    stop(face, 1, mix(metal, kBlack, 0.35));
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    source(cr, mix(metal, kBlack, 0.55));
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    cairo_stroke(cr);
    if (!art.picture.empty()) {
        if (!drawnPicture(cr, art.picture, cx - r * 0.6, cy - r * 0.6, r * 1.2, r * 1.2, metal, 0.3)) {
            emoji(cr, art.picture, cx, cy, r * 1.1);
        }
    } else {
        starPath(cr, cx + r * 0.03, cy + r * 0.05, r * 0.5);
        source(cr, mix(metal, kBlack, 0.5), 0.7);
        cairo_fill(cr);
        starPath(cr, cx, cy, r * 0.5);
        source(cr, mix(metal, kWhite, 0.45));
        cairo_fill(cr);
    }
}

// A disabled button: its colours drained towards a light grey.
void greyOut(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int grey = (rgba[i] * 30 + rgba[i + 1] * 59 + rgba[i + 2] * 11) / 100;
        const int light = 70 + grey * 55 / 100;
        for (int c = 0; c < 3; ++c) {
            rgba[i + c] = static_cast<std::uint8_t>((light * 85 + rgba[i + c] * 15) / 100);
        }
    }
}

// The first square, row by row, of one opaque colour; smaller squares where none fits.
void findProbe(PaintedFrame& result, int w, int h) {
    const std::uint8_t* px = result.canvas.rgba.data();
    auto same = [&](std::size_t a, std::size_t b) {
        return px[a * 4] == px[b * 4] && px[a * 4 + 1] == px[b * 4 + 1] && px[a * 4 + 2] == px[b * 4 + 2] &&
               px[a * 4 + 3] == px[b * 4 + 3];
    };
    // run[i]: how many pixels from i rightwards share its colour, opaque.
    std::vector<int> run(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = w - 1; x >= 0; --x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (px[i * 4 + 3] != 255) {
                run[i] = 0;
            } else {
                run[i] = x + 1 < w && same(i, i + 1) ? run[i + 1] + 1 : 1;
            }
        }
    }
    for (int p = std::clamp(std::min(w, h) / 8, 2, 8); p >= 1; --p) {
        for (int y = 0; y + p <= h; ++y) {
            for (int x = 0; x + p <= w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                bool ok = run[i] >= p;
                for (int k = 1; k < p && ok; ++k) {
                    const std::size_t j = i + static_cast<std::size_t>(k) * w;
                    ok = run[j] >= p && same(i, j);
                }
                if (ok) {
                    result.probeX = x;
                    result.probeY = y;
                    result.probeSize = p;
                    result.probeColour = {px[i * 4], px[i * 4 + 1], px[i * 4 + 2]};
                    return;
                }
            }
        }
    }
    // Nothing opaque: the centre pixel.
    result.probeSize = 1;
    result.probeX = w / 2;
    result.probeY = h / 2;
    const std::size_t i = static_cast<std::size_t>(result.probeY) * w + result.probeX;
    result.probeColour = {px[i * 4], px[i * 4 + 1], px[i * 4 + 2]};
}

}  // namespace

// A caption alone on a clear ground, as large as the frame holds: a counter's digit, a row's title
// beside the value a screen writes. Light lettering with a dark edge and a shadow, left-aligned
// when asked so that the titles of a column start on one line.
void lettering(cairo_t* cr, const FrameArt& art, const Colour& base, std::string& text) {
    cairo_font_face_t* face = art.face == "script" ? Faces::get().script() : Faces::get().display();
    if (face == nullptr || art.caption.empty() || !art.lettered) {
        return;
    }
    const double w = art.width;
    const double h = art.height;
    const double pad = std::max(1.0, h * 0.08);
    const double boxW = w - 2 * pad;
    const double boxH = h * 0.78;
    double cx = w / 2;
    if (art.align == "left") {
        const double size = textPath(cr, face, art.caption, 0, 0, boxW, boxH);
        cairo_new_path(cr);
        if (size <= 0) {
            return;
        }
        cairo_text_extents_t e;
        cairo_text_extents(cr, art.caption.c_str(), &e);
        cx = pad + e.width / 2;
    }
    letter(cr, face, art.caption, cx, h / 2, boxW, boxH, mix(base, kWhite, 0.85), base,
           mix(base, kBlack, 0.8));
    text = art.caption;
}

PaintedFrame FramePainter::paint(const FrameArt& art) {
    (void)text_;
    PaintedFrame result;
    const int w = art.width;
    const int h = art.height;
    result.canvas.resize(w, h);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    const Colour base = of(art.colour);
    const bool held = art.state == "held" || art.state == "pressed";

    if (art.look == "backdrop") {
        backdrop(cr, art, base);
    } else if (art.look == "frame") {
        reelFrame(cr, art, base);
    } else if (art.look == "glow") {
        glow(cr, art, base);
    } else if (art.look == "flame") {
        flame(cr, art);
    } else if (art.look == "ice") {
        ice(cr, art);
    } else if (art.look == "lines") {
        lines(cr, art, base);
    } else if (art.look == "logo") {
        logo(cr, art, base, result.text);
    } else if (art.look == "ribbon") {
        ribbon(cr, art, base, result.text);
    } else if (art.look == "rim") {
        rim(cr, art, base);
    } else if (art.look == "burst") {
        burst(cr, art, base);
    } else if (art.look == "coin") {
        coinIn(cr, 0, 0, w, h, art.step < 0 ? 0 : phase(art));
    } else if (art.look == "gem") {
        gemIn(cr, 0, 0, w, h, base, phase(art));
    } else if (art.look == "toggle") {
        toggle(cr, art, base, result.text);
    } else if (art.look == "meter") {
        meter(cr, art, base);
    } else if (art.look == "badge") {
        badge(cr, art, base);
    } else if (art.look == "lettering") {
        lettering(cr, art, base, result.text);
    } else if (art.look == "gauge") {
        gauge(cr, art, base);
    } else if (art.look == "column") {
        column(cr, art, base);
    } else if (art.look == "shadow") {
        softShadow(cr, art, base);
    } else if (art.look == "reel") {
        reelStrip(cr, art, base);
    } else if (art.look == "panel") {
        const Colour metal = metalOf(art.state, base);
        const bool quietPicture = art.quietCaption && !art.picture.empty();
        if (art.quiet && (art.caption.empty() || !art.lettered || art.quietCaption) &&
            (art.picture.empty() || quietPicture) && art.state.empty() && art.step < 0) {
            quietBody(cr, art, base);
        } else {
            body(cr, art, held ? mix(metal, kBlack, 0.2) : metal, held);
        }
        if (quietPicture) {
            iconPicture(cr, art, base);
        } else if (!art.picture.empty()) {
            art.caption.empty() || !art.lettered ? picture(cr, art, base)
            : w < 2 * h                          ? abovePicture(cr, art, base)
                                                 : sidePicture(cr, art, base);
        }
        caption(cr, art, base, held ? h * 0.04 : 0, result.text);
        if (art.step >= 0 && art.state.empty()) {
            shine(cr, art);
        }
    }
    if (art.windowWidth > 0 && art.windowHeight > 0) {
        const double x0 = (w - art.windowWidth) / 2;
        const double y0 = (h - art.windowHeight) / 2;
        cairo_rectangle(cr, x0 - 1, y0 - 1, art.windowWidth + 2, art.windowHeight + 2);
        source(cr, mix(base, kBlack, 0.55));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(cr, x0, y0, art.windowWidth, art.windowHeight);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_surface_flush(surface);

    // Premultiplied native-endian ARGB to straight RGBA.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint8_t* out = result.canvas.rgba.data();
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            std::uint8_t* q = out + (static_cast<std::size_t>(y) * w + x) * 4;
            if (a == 0) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const int v = static_cast<int>((p >> (16 - 8 * c)) & 0xFF);
                q[c] = static_cast<std::uint8_t>(std::min(255, (v * 255 + a / 2) / a));
            }
            q[3] = static_cast<std::uint8_t>(a);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (art.state == "disabled" || art.state == "unlit" || art.state == "off") {
        greyOut(result.canvas.rgba);
    }
    findProbe(result, w, h);
    return result;
}

}  // namespace assetgen
