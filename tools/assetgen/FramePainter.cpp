#include "tools/assetgen/FramePainter.h"

#include <algorithm>
#include <cmath>
#include <memory>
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

// A quiet body for a plain panel that a screen's own texts and pictures lie on: a light fall of
// a few levels from top to bottom and a darker outline, so that it stays the colour its screen
// is laid out in.
void quietBody(cairo_t* cr, const FrameArt& art, const Colour& fill) {
    const double w = art.width;
    const double h = art.height;
    const double line = std::clamp(std::min(w, h) / 40.0, 1.5, 3.0);
    shapePath(cr, art.shape, w, h, line / 2);
    source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_pattern_t* fall = cairo_pattern_create_linear(0, 0, 0, h);
    stop(fall, 0, kWhite, 0.025);
    stop(fall, 0.5, kWhite, 0);
    stop(fall, 0.5, kBlack, 0);
    stop(fall, 1, kBlack, 0.025);
    cairo_set_source(cr, fall);
    cairo_fill(cr);
    cairo_pattern_destroy(fall);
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
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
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
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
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
    cairo_set_source(cr, band);
    cairo_paint(cr);
    cairo_pattern_destroy(band);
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
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    const double reach = std::hypot(w, h) / 2;
    cairo_pattern_t* rim = cairo_pattern_create_radial(w / 2, h / 2, reach * 0.55, w / 2, h / 2, reach);
    stop(rim, 0, kBlack, 0);
    stop(rim, 1, kBlack, 0.6);
    cairo_set_source(cr, rim);
    cairo_paint(cr);
    cairo_pattern_destroy(rim);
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
    cairo_set_source(cr, rays);
    cairo_fill(cr);
    cairo_pattern_destroy(rays);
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
    cairo_set_source(cr, metal);
    cairo_fill(cr);
    cairo_pattern_destroy(metal);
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
    // The inside: deep and plain, a shadow along its top edge.
    const Colour inside = mix(base, kBlack, 0.7);
    roundedRect(cr, ring, ring, w - 2 * ring, h - 2 * ring, r / 2);
    source(cr, inside);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_pattern_t* depth = cairo_pattern_create_linear(0, ring, 0, ring * 3);
    stop(depth, 0, kBlack, 0.6);
    stop(depth, 1, kBlack, 0);
    cairo_set_source(cr, depth);
    cairo_paint(cr);
    cairo_pattern_destroy(depth);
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
        cairo_set_source(cr, beam);
        cairo_paint(cr);
        cairo_pattern_destroy(beam);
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
            cairo_set_source(cr, heat);
            cairo_fill(cr);
            cairo_pattern_destroy(heat);
        }
    }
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
    cairo_move_to(cr, gx - r, gy);
    cairo_line_to(cr, gx, gy - r * 0.12);
    cairo_line_to(cr, gx + r, gy);
    cairo_line_to(cr, gx, gy + r * 0.12);
    cairo_close_path(cr);
    cairo_move_to(cr, gx, gy - r);
    cairo_line_to(cr, gx + r * 0.12, gy);
    cairo_line_to(cr, gx, gy + r);
    cairo_line_to(cr, gx - r * 0.12, gy);
    cairo_close_path(cr);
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
        letter(cr, face, art.caption, w / 2, h / 2, boxW, boxH, kGoldLight, kGoldDark,
               mix(base, kBlack, 0.8));
    }
    cairo_restore(cr);
    text = art.caption;
}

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
    emoji(cr, art.picture, w / 2, h / 2, std::min(w, h) * 0.8);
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
        letter(cr, face, art.caption, w / 2, h / 2 + drop, w * 0.78, h * 0.5, kWhite, mix(base, kWhite, 0.6),
               mix(base, kBlack, 0.7));
    }
    cairo_restore(cr);
    text = art.caption;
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
    } else if (art.look == "panel") {
        if (art.quiet && (art.caption.empty() || !art.lettered || art.quietCaption) && art.picture.empty() &&
            art.state.empty() && art.step < 0) {
            quietBody(cr, art, base);
        } else {
            body(cr, art, held ? mix(base, kBlack, 0.2) : base, held);
        }
        if (!art.picture.empty()) {
            picture(cr, art, base);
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
