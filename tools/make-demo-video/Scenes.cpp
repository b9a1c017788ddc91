#include "Scenes.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>

#include "media/CairoDrawing.h"
#include "media/ClipWriter.h"

namespace demoscene {

namespace {

// ---- Drawing helpers. Each scene draws in a design space of its own (320 × 180 for a wide clip,
// 240 × 240 for a square one, 320 × 240 for the album's), scaled to the clip's pixels.

using media::drawing::ellipse;
using media::drawing::fillPolygon;
using media::drawing::glow;
using media::drawing::mix;
using media::drawing::rgb;
using media::drawing::Rgb;
using media::drawing::roundedRect;
using media::drawing::source;
using media::drawing::verticalGradient;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// 0 before `from`, 1 after `to`, smooth in between.
double ease(double t, double from, double to) {
    const double p = clamp01((t - from) / (to - from));
    return p * p * (3 - 2 * p);
}
// 1 inside [from, to], easing in and out over `edge` seconds at both ends.
double window(double t, double from, double to, double edge) { return ease(t, from, from + edge) * (1 - ease(t, to - edge, to)); }

// A wisp of steam rising from (x, y): a wavy line that drifts and fades towards both ends.
void steam(cairo_t* cr, double x, double y, double height, double t, double phase, double alpha) {
    if (alpha <= 0) return;
    cairo_save(cr);
    cairo_push_group(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, height * 0.08);
    const int steps = 24;
    for (int k = 0; k <= steps; ++k) {
        const double s = static_cast<double>(k) / steps;
        const double px = x + std::sin(s * 5 + t * 2.2 + phase) * height * 0.12 * (0.3 + s), py = y - s * height;
        if (k == 0) cairo_move_to(cr, px, py);
        else cairo_line_to(cr, px, py);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, y, 0, y - height);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.35, 0, 0, 0, alpha * 0.8);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_restore(cr);
}

enum class Align { Left, Centre, Right };

// A line of text with its top at y, in the app's CJK face, size in design units.
void text(cairo_t* cr, const char* line, double x, double y, double size, Rgb c, double alpha = 1, bool bold = false,
          Align align = Align::Left) {
    if (alpha <= 0) return;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, line, -1);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    source(cr, c, alpha);
    const double w = static_cast<double>(width) / PANGO_SCALE;
    cairo_move_to(cr, align == Align::Centre ? x - w / 2 : align == Align::Right ? x - w : x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

double textWidth(cairo_t* cr, const char* line, double size, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, line, -1);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    pango_font_description_free(font);
    g_object_unref(layout);
    return static_cast<double>(width) / PANGO_SCALE;
}

// A caption on a dark rounded pill, its top left at (x, y) (its top right with Align::Right).
void caption(cairo_t* cr, const char* line, double x, double y, double size, double alpha, Align align = Align::Left) {
    if (alpha <= 0) return;
    const double w = textWidth(cr, line, size, true) + size * 1.2, h = size * 1.75;
    if (align == Align::Right) x -= w;
    source(cr, rgb(0x1E1A17), 0.62 * alpha);
    roundedRect(cr, x, y, w, h, h / 2);
    cairo_fill(cr);
    text(cr, line, x + size * 0.6, y + size * 0.25, size, rgb(0xFFFFFF), alpha, true);
}

// ---- Sound helpers: every voice is a function of the sample's index, so a clip's sound is the
// same on every run.

// The figures cards (square clips, 240 × 240) are also shown cut to a wider tile, which loses a
// tenth at the top and at the foot, and under a play button over their centre; the player shows
// its lock button at the left edge's middle and its top bar over the top tenth. Their title sits on
// a header card below that bar and inside the cut, and each row keeps its words between the lock
// and the middle (kFigureTextX on) and its pictures right of the middle (from kFigurePictureX).
constexpr double kFigureRowTop = 60, kFigureRowStep = 54, kFigureRowHeight = 48;
constexpr double kFigureTextX = 38, kFigurePictureX = 104;

// The header card of a figures card: the title on a band from `top` to `bottom` colour.
void figureHeader(cairo_t* cr, const char* title, Rgb top, Rgb bottom, Rgb titleColour) {
    cairo_save(cr);
    roundedRect(cr, 12, 16, 216, 38, 8);
    cairo_clip(cr);
    verticalGradient(cr, 12, 16, 216, 38, top, bottom);
    cairo_restore(cr);
    text(cr, title, 120, 25, 16, titleColour, 1, true, Align::Centre);
}

// One row of a figures card: a white card at y with a bar on its left (orange while it is the row's
// turn, idleBar otherwise) and its title, the whole faded in by `in`; draw adds the row's figure
// (under the title, from kFigureTextX) and its pictures (from kFigurePictureX).
template <class Draw>
void figureRow(cairo_t* cr, double y, double in, bool active, Rgb idleBar, const char* title, Rgb titleColour, Draw&& draw) {
    cairo_save(cr);
    cairo_push_group(cr);
    source(cr, rgb(0xFFFFFF));
    roundedRect(cr, 12, y, 216, kFigureRowHeight, 8);
    cairo_fill(cr);
    source(cr, active ? rgb(0xE06A2C) : idleBar);
    roundedRect(cr, 12, y, 5, kFigureRowHeight, 2.5);
    cairo_fill(cr);
    text(cr, title, kFigureTextX, y + 5, 11, titleColour);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, in);
    cairo_restore(cr);
}

// The three rows of a figures card, one under the other: each shows from the start, faint until
// its turn (`at`) comes, and is the active one until the next row's turn; draw(r, y) adds row r's
// figure and pictures.
struct FigureRowSpec {
    double at;
    const char* title;
};
template <class Draw>
void figureRows(cairo_t* cr, double t, const FigureRowSpec (&rows)[3], Rgb idleBar, Rgb titleColour, Draw&& draw) {
    for (int r = 0; r < 3; ++r) {
        const double in = 0.4 + 0.6 * ease(t, rows[r].at, rows[r].at + 0.4);
        const double y = kFigureRowTop + r * kFigureRowStep;
        const bool active = t >= rows[r].at && (r == 2 || t < rows[r + 1].at);
        figureRow(cr, y, in, active, idleBar, rows[r].title, titleColour, [&] { draw(r, y); });
    }
}

double seconds(int64_t sample) { return static_cast<double>(sample) / media::ClipWriter::kSampleRate; }

// White noise in -1…1, from the sample's index.
double noise(int64_t i) {
    uint64_t x = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<double>(x >> 11) / static_cast<double>(1ull << 52) - 1;
}

// A soft held chord: the notes' sines with a slow swell, quiet under the scene's own sounds.
double pad(double t, std::initializer_list<double> hz, double gain) {
    double v = 0;
    for (double f : hz) v += std::sin(2 * M_PI * f * t) + 0.2 * std::sin(4 * M_PI * f * t);
    return v * gain * (0.85 + 0.15 * std::sin(2 * M_PI * 0.5 * t)) / static_cast<double>(hz.size());
}

// A short bell-like note struck at `at`.
double pluck(double t, double at, double hz, double gain) {
    const double since = t - at;
    if (since < 0 || since > 1.5) return 0;
    return gain * std::min(1.0, since / 0.005) * std::exp(-since * 6) * std::sin(2 * M_PI * hz * since);
}

// Low-passed noise kept between calls: a pouring or rushing sound.
struct Rumble {
    double low = 0;
    double next(int64_t i, double smoothing) {
        low += (noise(i) - low) * smoothing;
        return low;
    }
};

using Sound = media::ClipWriter::SoundSource;

struct Entry {
    Scene scene;
    double designWidth, designHeight;
    std::function<void(cairo_t*, double t, const Scene&)> draw;
    std::function<Sound(const Scene&)> sound;
};

// Fades the sound in over its first fifth of a second and out over its last third.
float shaped(double v, double t, double length) {
    const double fade = clamp01(t / 0.2) * clamp01((length - t) / 0.3);
    return static_cast<float>(std::clamp(v * fade, -1.0, 1.0));
}

// ---- The pour-over lesson: grinding, the bloom, then the water poured in three rounds while the
// coffee rises in the server, from the kettle of the goods the lesson is about.

constexpr double kPourOverSeconds = 6;
// A wide clip's cover is also shown cut to a square around its middle (a list's thumbnail) with
// the play button over its centre: its caption sits top and centre, inside the square.
void topCentreCaption(cairo_t* cr, const char* line, double y, double size, double alpha) {
    const double w = textWidth(cr, line, size, true) + size * 1.2;
    caption(cr, line, 160 - w / 2, y, size, alpha);
}
// How far the kettle tips (0…1) at t.
double pourOverPouring(double t) {
    return std::max({window(t, 1.7, 2.3, 0.15), window(t, 3.1, 3.8, 0.15), window(t, 4.0, 4.7, 0.15), window(t, 4.9, 5.7, 0.15)});
}

// The kettles of the lesson, upright at rest, their spout's end at (131, 23) over the dripper and
// their body around (81, 57), near enough the middle that a list's square cut of the cover keeps
// most of it; drawn in the clip's design units, as their goods' pictures show them (facing the
// other way).
using KettleLook = void (*)(cairo_t*);

// The 细流: a near-black rounded body, a gooseneck from its foot, a light grey lid with its knob and
// a light grey square handle at its back.
void xiliuKettle(cairo_t* cr) {
    const Rgb dark = rgb(0x272B34), light = rgb(0xD0D0D5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    source(cr, light);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 58, 44);
    cairo_line_to(cr, 45, 44);
    cairo_line_to(cr, 45, 70);
    cairo_line_to(cr, 58, 73);
    cairo_stroke(cr);
    source(cr, dark);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 102, 72);
    cairo_curve_to(cr, 116, 74, 114, 40, 124, 26);
    cairo_line_to(cr, 131, 23);
    cairo_stroke(cr);
    cairo_arc(cr, 103, 71, 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
    roundedRect(cr, 56, 36, 50, 44, 11);
    cairo_pattern_t* body = cairo_pattern_create_linear(56, 0, 106, 0);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.12, 0.13, 0.16);
    cairo_pattern_add_color_stop_rgb(body, 0.35, 0.22, 0.24, 0.28);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.12, 0.13, 0.16);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    source(cr, light);
    ellipse(cr, 81, 36, 21, 3.6);
    cairo_fill(cr);
    roundedRect(cr, 78, 28, 6, 7, 1.5);
    cairo_fill(cr);
}

// The 山岚: a slate-blue upright body with a dark band round its middle, a wide dark lid under an
// arched dark handle, a wooden knob, and a slate-blue gooseneck.
void shanlanKettle(cairo_t* cr) {
    const Rgb slate = rgb(0x7089A3), dark = rgb(0x3A4250);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    source(cr, slate);
    cairo_set_line_width(cr, 3.5);
    cairo_move_to(cr, 100, 74);
    cairo_curve_to(cr, 116, 74, 114, 40, 124, 26);
    cairo_line_to(cr, 131, 23);
    cairo_stroke(cr);
    roundedRect(cr, 61, 32, 40, 48, 6);
    cairo_pattern_t* body = cairo_pattern_create_linear(61, 0, 101, 0);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.38, 0.47, 0.57);
    cairo_pattern_add_color_stop_rgb(body, 0.35, 0.5, 0.6, 0.7);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.38, 0.47, 0.57);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    source(cr, dark);
    cairo_rectangle(cr, 61, 54, 40, 6);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    cairo_new_path(cr);
    cairo_arc(cr, 81, 32, 16, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    ellipse(cr, 81, 32, 24, 3.6);
    cairo_fill(cr);
    source(cr, rgb(0x8B5A2B));
    roundedRect(cr, 78, 22, 6, 7, 1.5);
    cairo_fill(cr);
}

void drawPourOver(cairo_t* cr, double t, KettleLook kettle) {
    // The wall, a shelf line and the wooden counter.
    verticalGradient(cr, 0, 0, 320, 132, rgb(0xF4E9DA), rgb(0xE6D3BA));
    glow(cr, 250, 30, 120, rgb(0xFFF6E6), 0.6);
    source(cr, rgb(0xD9C3A5));
    cairo_rectangle(cr, 0, 20, 320, 3);
    cairo_fill(cr);
    verticalGradient(cr, 0, 130, 320, 50, rgb(0xA8764C), rgb(0x7A4E2E));
    cairo_set_line_width(cr, 0.8);
    source(cr, rgb(0x6A4226), 0.35);
    for (int k = 0; k < 4; ++k) {
        cairo_move_to(cr, 0, 140 + k * 10);
        cairo_curve_to(cr, 90, 137 + k * 10, 200, 145 + k * 10, 320, 139 + k * 10);
        cairo_stroke(cr);
    }
    source(cr, rgb(0xC08B5D));
    cairo_rectangle(cr, 0, 130, 320, 2.5);
    cairo_fill(cr);

    // The scale with the water's weight.
    const double poured = 30 * ease(t, 1.7, 2.3) + 70 * ease(t, 3.1, 3.8) + 70 * ease(t, 4.0, 4.7) + 70 * ease(t, 4.9, 5.7);
    source(cr, rgb(0x2F2F33));
    roundedRect(cr, 118, 121, 84, 11, 3);
    cairo_fill(cr);
    source(cr, rgb(0x0E1A12));
    roundedRect(cr, 176, 123, 22, 7, 1.5);
    cairo_fill(cr);
    char grams[16];
    std::snprintf(grams, sizeof grams, "%dg", static_cast<int>(poured + 0.5));
    text(cr, grams, 196.5, 122.8, 5.5, rgb(0x7CF0A0), 1, true, Align::Right);

    // The glass server and the coffee rising in it.
    const double level = 0.08 + 0.6 * ease(t, 2.4, 6.0);
    cairo_save(cr);
    cairo_move_to(cr, 136, 84);
    cairo_line_to(cr, 184, 84);
    cairo_curve_to(cr, 192, 100, 194, 112, 184, 121);
    cairo_line_to(cr, 136, 121);
    cairo_curve_to(cr, 126, 112, 128, 100, 136, 84);
    cairo_close_path(cr);
    cairo_path_t* glass = cairo_copy_path(cr);
    source(cr, rgb(0xDDEBF2), 0.55);
    cairo_fill(cr);
    cairo_append_path(cr, glass);
    cairo_clip(cr);
    const double surface = 121 - 37 * level;
    source(cr, rgb(0x4A2812), 0.92);
    cairo_rectangle(cr, 120, surface, 80, 40);
    cairo_fill(cr);
    source(cr, rgb(0x8A5A32), 0.8);
    cairo_rectangle(cr, 120, surface, 80, 1.5);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_append_path(cr, glass);
    source(cr, rgb(0xFFFFFF), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_path_destroy(glass);
    source(cr, rgb(0xFFFFFF), 0.7);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 139, 92);
    cairo_curve_to(cr, 135, 102, 135, 110, 139, 116);
    cairo_stroke(cr);

    // Drops falling from the dripper once there is water in it.
    if (t > 2.0) {
        source(cr, rgb(0x5A3016), 0.9);
        for (int k = 0; k < 3; ++k) {
            const double phase = std::fmod(t * 2.2 + k / 3.0, 1.0);
            const double y = 85 + phase * (surface - 85);
            if (y < surface - 1) {
                ellipse(cr, 160, y, 1.1, 1.6);
                cairo_fill(cr);
            }
        }
    }

    // The dripper: a ceramic cone on the server, its handle and the coffee bed swelling in the bloom.
    source(cr, rgb(0x6B4226));
    const double bloom = 2 + 3.5 * ease(t, 2.0, 3.0) - 1.5 * ease(t, 3.2, 4.0);
    ellipse(cr, 160, 50, 30, bloom);
    cairo_fill(cr);
    cairo_move_to(cr, 124, 50);
    cairo_line_to(cr, 196, 50);
    cairo_line_to(cr, 173, 84);
    cairo_line_to(cr, 147, 84);
    cairo_close_path(cr);
    cairo_pattern_t* ceramic = cairo_pattern_create_linear(124, 0, 196, 0);
    cairo_pattern_add_color_stop_rgb(ceramic, 0, 0.93, 0.92, 0.9);
    cairo_pattern_add_color_stop_rgb(ceramic, 0.4, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(ceramic, 1, 0.84, 0.82, 0.79);
    cairo_set_source(cr, ceramic);
    cairo_fill(cr);
    cairo_pattern_destroy(ceramic);
    source(cr, rgb(0xF7F5F1));
    roundedRect(cr, 121, 47, 78, 5, 2);
    cairo_fill(cr);
    source(cr, rgb(0xD8D3CB));
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, 196, 63, 7, -M_PI / 2.4, M_PI / 2.4);
    cairo_stroke(cr);
    source(cr, rgb(0xEDEAE4));
    roundedRect(cr, 143, 82, 34, 4, 1.5);
    cairo_fill(cr);

    // The gooseneck kettle tips over the dripper while it pours; its water falls in a curve.
    const double tip = pourOverPouring(t);
    const double angle = tip * 16 * M_PI / 180;
    const double pivotX = 80, pivotY = 46;  // the body's middle, raised off the counter as it pours
    cairo_save(cr);
    cairo_translate(cr, pivotX, pivotY);
    cairo_rotate(cr, angle);
    cairo_translate(cr, -pivotX, -pivotY - 8);
    kettle(cr);
    cairo_restore(cr);
    if (tip > 0.05) {
        // Where the spout's end is once the kettle has turned.
        const double dx = 131 - pivotX, dy = 23 - 8 - pivotY;
        const double tipX = pivotX + dx * std::cos(angle) - dy * std::sin(angle);
        const double tipY = pivotY + dx * std::sin(angle) + dy * std::cos(angle);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        source(cr, rgb(0x7FB2D3), 0.95 * clamp01((tip - 0.05) * 3));
        cairo_set_line_width(cr, 2 + 0.3 * std::sin(t * 40));
        cairo_move_to(cr, tipX, tipY);
        cairo_curve_to(cr, tipX + 12, tipY, 158, tipY + 4, 159, 50 - bloom * 0.6);
        cairo_stroke(cr);
    }

    // Steam over the dripper once the hot water is in.
    const double warm = ease(t, 1.9, 2.6);
    steam(cr, 152, 44, 26, t, 0, 0.45 * warm);
    steam(cr, 168, 44, 22, t, 2.1, 0.4 * warm);

    // The hand grinder and the beans on the right: its crank turns while the beans are ground.
    source(cr, rgb(0xF2EEE8));
    ellipse(cr, 290, 126, 20, 5);
    cairo_fill(cr);
    cairo_move_to(cr, 270, 126);
    cairo_curve_to(cr, 272, 138, 308, 138, 310, 126);
    cairo_fill(cr);
    for (int k = 0; k < 9; ++k) {
        const double bx = 277 + (k % 5) * 6 + (k / 5) * 3, by = 124 - (k / 5) * 3;
        source(cr, rgb(k % 2 ? 0x5A3418 : 0x6E4322));
        ellipse(cr, bx, by, 3, 2.1);
        cairo_fill(cr);
    }
    verticalGradient(cr, 234, 88, 26, 42, rgb(0xC9CDD2), rgb(0x8C9299));
    source(cr, rgb(0x7A5134));
    cairo_rectangle(cr, 234, 110, 26, 12);
    cairo_fill(cr);
    source(cr, rgb(0xAEB3B9));
    ellipse(cr, 247, 88, 13, 3.5);
    cairo_fill(cr);
    const double crank = t < 1.7 ? t * 2 * M_PI * 1.3 : 1.7 * 2 * M_PI * 1.3;
    const double armX = 247 + std::cos(crank) * 20, armY = 82 + std::sin(crank) * 5;
    source(cr, rgb(0x4A4D52));
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, 247, 84);
    cairo_line_to(cr, 247, 80);
    cairo_line_to(cr, armX, armY);
    cairo_stroke(cr);
    source(cr, rgb(0x6B4226));
    ellipse(cr, armX, armY - 3, 3, 3.5);
    cairo_fill(cr);

    // The step under way.
    const char* step = t < 1.6 ? "① 磨豆：中细研磨" : t < 3.0 ? "② 闷蒸 30 秒" : "③ 分三段注水";
    const double shown = t < 1.6 ? window(t, -1, 1.6, 0.15) : t < 3.0 ? window(t, 1.6, 3.0, 0.15) : window(t, 3.0, 99, 0.15);
    topCentreCaption(cr, step, 8 + 2 * (1 - shown), 10, shown);
}

void drawXiliuPourOver(cairo_t* cr, double t, const Scene&) { drawPourOver(cr, t, xiliuKettle); }
void drawShanlanPourOver(cairo_t* cr, double t, const Scene&) { drawPourOver(cr, t, shanlanKettle); }

Sound pourOverSound(const Scene& scene) {
    auto water = std::make_shared<Rumble>();
    auto grit = std::make_shared<Rumble>();
    const double length = scene.seconds;
    return [water, grit, length](int64_t first, float* samples, int count) {
        for (int k = 0; k < count; ++k) {
            const int64_t i = first + k;
            const double t = seconds(i);
            double v = pad(t, {261.63, 329.63, 392.0, 493.88}, 0.12);
            // The burrs: gritty bursts as the crank goes round.
            const double grinding = window(t, 0, 1.7, 0.1) * (0.5 + 0.5 * std::sin(2 * M_PI * 2.6 * t));
            v += grinding * 0.35 * (noise(i) - grit->next(i, 0.2));
            // The stream of water: a soft hiss that follows the kettle.
            v += pourOverPouring(t) * 0.5 * water->next(i, 0.08);
            samples[k] = shaped(v, t, length);
        }
    };
}

// ---- Coffee in one minute: the beans, the water's heat and the rhythm of the pour, one after
// another on a card.

void drawCoffeeBasics(cairo_t* cr, double t, const Scene&) {
    source(cr, rgb(0xF7EFE4));
    cairo_paint(cr);
    figureHeader(cr, "一分钟看懂手冲", rgb(0x6B4327), rgb(0x553420), rgb(0xFFF4E6));
    // Beans scattered along the card's foot.
    for (int k = 0; k < 7; ++k) {
        const double bx = 18 + k * 34 + (k % 2) * 6, by = 230 - (k % 3) * 2;
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_rotate(cr, k * 0.9);
        source(cr, rgb(0x6E4322));
        ellipse(cr, 0, 0, 6, 4.2);
        cairo_fill(cr);
        source(cr, rgb(0x3E2412));
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, -4.5, 0);
        cairo_curve_to(cr, -1, -1.5, 1, 1.5, 4.5, 0);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    const FigureRowSpec rows[3] = {{0.0, "豆子"}, {1.5, "水温"}, {3.0, "注水节奏"}};
    constexpr double px = kFigurePictureX;
    figureRows(cr, t, rows, rgb(0xD8C4AE), rgb(0x8A6A50), [&](int r, double y) {
        if (r == 0) {
            // A bowl of beans on a small scale.
            source(cr, rgb(0x2F2F33));
            roundedRect(cr, px, y + 34, 32, 6, 2);
            cairo_fill(cr);
            source(cr, rgb(0xEDE6DC));
            cairo_move_to(cr, px + 2, y + 22);
            cairo_curve_to(cr, px + 4, y + 36, px + 28, y + 36, px + 30, y + 22);
            cairo_fill(cr);
            for (int k = 0; k < 6; ++k) {
                source(cr, rgb(k % 2 ? 0x5A3418 : 0x74472A));
                ellipse(cr, px + 7 + k * 3.6, y + 21 - (k % 3) * 1.5, 3, 2.2);
                cairo_fill(cr);
            }
            // The figures are the recipe's, shown whole from the first frame; the pictures beside
            // them move.
            text(cr, "15.0 g", kFigureTextX, y + 19, 17, rgb(0x3B2414), 1, true);
            text(cr, "中细研磨", 156, y + 22, 10, rgb(0x9A7B62));
        } else if (r == 1) {
            // A thermometer whose column rises to the brewing heat.
            const double heat = ease(t, 1.6, 2.8);
            source(cr, rgb(0xE9E2D8));
            roundedRect(cr, px + 12, y + 6, 8, 30, 4);
            cairo_fill(cr);
            source(cr, rgb(0xD94B2B));
            cairo_arc(cr, px + 16, y + 38, 6, 0, 2 * M_PI);
            cairo_fill(cr);
            roundedRect(cr, px + 14, y + 34 - 26 * (0.3 + 0.7 * heat), 4, 26 * (0.3 + 0.7 * heat) + 2, 2);
            cairo_fill(cr);
            text(cr, "92°C", kFigureTextX, y + 19, 17, rgb(0x3B2414), 1, true);
            text(cr, "刚离火的热水", 150, y + 22, 10, rgb(0x9A7B62));
        } else {
            // The 细流 tipping for each of the three rounds, and a bar that fills round by round.
            double pouring = 0;
            for (int k = 0; k < 3; ++k) pouring = std::max(pouring, window(t, 3.3 + k * 0.55, 3.75 + k * 0.55, 0.08));
            const double angle = pouring * 14 * M_PI / 180, scale = 0.34;
            const double kx = 192, ky = y + 11.5;  // the kettle's middle
            cairo_save(cr);
            cairo_translate(cr, kx, ky);
            cairo_rotate(cr, angle);
            cairo_scale(cr, scale, scale);
            cairo_translate(cr, -88, -51);
            xiliuKettle(cr);
            cairo_restore(cr);
            if (pouring > 0.05) {
                const double sx = 43 * scale, sy = -28 * scale;  // the spout's end from the middle
                const double tipX = kx + sx * std::cos(angle) - sy * std::sin(angle);
                const double tipY = ky + sx * std::sin(angle) + sy * std::cos(angle);
                source(cr, rgb(0x3F8FC0), 0.9 * clamp01((pouring - 0.05) * 3));
                cairo_set_line_width(cr, 1);
                cairo_move_to(cr, tipX, tipY);
                cairo_curve_to(cr, tipX + 3, tipY, tipX + 4, tipY + 6, tipX + 4, y + 20);
                cairo_stroke(cr);
            }
            for (int k = 0; k < 3; ++k) {
                const double filled = ease(t, 3.3 + k * 0.55, 3.75 + k * 0.55);
                const double bx = kFigureTextX + k * 62;
                source(cr, rgb(0xEFE6DA));
                roundedRect(cr, bx, y + 23, 56, 8, 4);
                cairo_fill(cr);
                source(cr, rgb(0xE06A2C));
                roundedRect(cr, bx, y + 23, 56 * std::max(filled, 0.15), 8, 4);
                cairo_fill(cr);
                static const char* const kTimes[3] = {"0:30", "1:00", "1:30"};
                text(cr, kTimes[k], bx + 28, y + 33, 8, rgb(0x9A7B62), 1, false, Align::Centre);
            }
        }
    });
}

Sound coffeeBasicsSound(const Scene& scene) {
    const double length = scene.seconds;
    return [length](int64_t first, float* samples, int count) {
        for (int k = 0; k < count; ++k) {
            const double t = seconds(first + k);
            double v = pad(t, {220.0, 277.18, 329.63}, 0.12);
            // A chime as each row comes in, and a soft tick for every round of the pour.
            v += pluck(t, 0.05, 880, 0.25) + pluck(t, 1.5, 987.77, 0.25) + pluck(t, 3.0, 1108.73, 0.25);
            for (int r = 0; r < 3; ++r) v += pluck(t, 3.3 + r * 0.55, 1318.5, 0.12);
            samples[k] = shaped(v, t, length);
        }
    };
}

// ---- A weekend's camp: the tent pitched on the grass, coffee on the stove, the sun going down
// behind the hills.

void drawCampDusk(cairo_t* cr, double t, const Scene& scene) {
    const double dusk = clamp01(t / scene.seconds);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 140);
    const Rgb top = mix(rgb(0x3B4D86), rgb(0x1F2752), dusk), middle = mix(rgb(0xD9748A), rgb(0x9C4F78), dusk),
              horizon = mix(rgb(0xFFC078), rgb(0xF08A4B), dusk);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, middle.r, middle.g, middle.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, horizon.r, horizon.g, horizon.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    // Stars come out as the light goes.
    const double stars = ease(t, 0.8, scene.seconds);
    for (int k = 0; k < 24; ++k) {
        const double sx = std::fmod(k * 97.3, 320), sy = std::fmod(k * 41.7, 70) + 4;
        const double twinkle = 0.6 + 0.4 * std::sin(t * 5 + k);
        source(cr, rgb(0xFFF8E8), stars * twinkle * (k % 3 ? 0.8 : 1));
        cairo_arc(cr, sx, sy, k % 4 ? 0.7 : 1.1, 0, 2 * M_PI);
        cairo_fill(cr);
    }

    // The sun sinks behind the far hills.
    const double sunY = 100 + 30 * ease(t, 0, scene.seconds);
    glow(cr, 232, sunY, 60, rgb(0xFFD08A), 0.55 * (1 - 0.5 * dusk));
    source(cr, rgb(0xFFE2A8));
    cairo_arc(cr, 232, sunY, 14, 0, 2 * M_PI);
    cairo_fill(cr);

    source(cr, mix(rgb(0x7B5477), rgb(0x55395E), dusk));
    fillPolygon(cr, {{0, 120}, {40, 104}, {80, 114}, {130, 92}, {175, 112}, {215, 106}, {262, 118}, {300, 108}, {320, 114}, {320, 180}, {0, 180}});
    source(cr, mix(rgb(0x3F3553), rgb(0x2C2640), dusk));
    cairo_move_to(cr, 0, 132);
    cairo_curve_to(cr, 60, 118, 120, 130, 170, 126);
    cairo_curve_to(cr, 230, 122, 280, 134, 320, 128);
    cairo_line_to(cr, 320, 180);
    cairo_line_to(cr, 0, 180);
    cairo_close_path(cr);
    cairo_fill(cr);
    verticalGradient(cr, 0, 140, 320, 40, mix(rgb(0x35503A), rgb(0x24382A), dusk), rgb(0x16231A));
    source(cr, rgb(0x35503A));
    cairo_move_to(cr, 0, 141);
    cairo_curve_to(cr, 100, 137, 220, 143, 320, 139);
    cairo_line_to(cr, 320, 142);
    cairo_line_to(cr, 0, 144);
    cairo_close_path(cr);
    cairo_fill(cr);

    // The tent (the 双人露营帐篷: cream, its door rust red), lit from inside, with its guy lines.
    const double flicker = 0.85 + 0.15 * std::sin(t * 17) * std::sin(t * 7.3);
    glow(cr, 92, 150, 70, rgb(0xFFB060), 0.25 * flicker);
    source(cr, rgb(0xF3EADB));
    fillPolygon(cr, {{50, 152}, {92, 98}, {134, 152}});
    source(cr, rgb(0xD8C9B2));
    fillPolygon(cr, {{92, 98}, {134, 152}, {104, 152}});
    cairo_pattern_t* door = cairo_pattern_create_radial(92, 148, 2, 92, 140, 26);
    cairo_pattern_add_color_stop_rgb(door, 0, 0.93, 0.55 + 0.1 * flicker, 0.36);
    cairo_pattern_add_color_stop_rgb(door, 1, 0.66, 0.3, 0.2);
    cairo_set_source(cr, door);
    fillPolygon(cr, {{80, 152}, {92, 116}, {104, 152}});
    cairo_pattern_destroy(door);
    source(cr, rgb(0xF5E6D0), 0.5);
    cairo_set_line_width(cr, 0.6);
    cairo_move_to(cr, 92, 98);
    cairo_line_to(cr, 40, 156);
    cairo_move_to(cr, 92, 98);
    cairo_line_to(cr, 146, 156);
    cairo_stroke(cr);

    // The stove with the coffee pot, its flame and its steam; a mug beside it.
    glow(cr, 200, 150, 26, rgb(0x6FA8FF), 0.35 * flicker);
    source(cr, rgb(0x5C6066));
    cairo_set_line_width(cr, 1.4);
    cairo_move_to(cr, 192, 158);
    cairo_line_to(cr, 196, 148);
    cairo_move_to(cr, 208, 158);
    cairo_line_to(cr, 204, 148);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        const double fx = 195 + k * 3.3, fh = 4 + 2 * std::sin(t * 19 + k * 1.7);
        source(cr, rgb(0x8CC4FF), 0.9);
        fillPolygon(cr, {{fx - 1.4, 148}, {fx, 148 - fh}, {fx + 1.4, 148}});
    }
    source(cr, rgb(0xB8BCC2));
    roundedRect(cr, 190, 132, 20, 14, 3);
    cairo_fill(cr);
    source(cr, rgb(0x8C9096));
    cairo_rectangle(cr, 189, 131, 22, 2.5);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 210, 136);
    cairo_line_to(cr, 220, 133);
    cairo_stroke(cr);
    steam(cr, 198, 130, 24, t, 0, 0.6);
    steam(cr, 204, 130, 20, t, 1.7, 0.5);
    source(cr, rgb(0xE8D9C4));
    roundedRect(cr, 224, 146, 9, 11, 2);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_arc(cr, 234, 151, 2.6, -M_PI / 2, M_PI / 2);
    cairo_stroke(cr);

    // Grass blades in front.
    source(cr, rgb(0x0F1A12));
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < 40; ++k) {
        const double gx = k * 8.1 + std::fmod(k * 3.7, 5);
        const double sway = std::sin(t * 1.5 + k) * 1.2;
        cairo_move_to(cr, gx, 180);
        cairo_line_to(cr, gx + sway, 170 - std::fmod(k * 7.3, 8));
        cairo_stroke(cr);
    }
    topCentreCaption(cr, "周末露营 · 看日落", 8, 10, 1);
}

Sound campDuskSound(const Scene& scene) {
    auto crackle = std::make_shared<Rumble>();
    const double length = scene.seconds;
    return [crackle, length](int64_t first, float* samples, int count) {
        for (int k = 0; k < count; ++k) {
            const int64_t i = first + k;
            const double t = seconds(i);
            double v = pad(t, {196.0, 246.94, 293.66, 369.99}, 0.13);
            // Crickets: a high chirp in quick pulses, three to a burst.
            const double burst = std::fmod(t, 0.9);
            if (burst < 0.27) {
                const double pulse = std::fmod(burst, 0.09) < 0.05 ? 1 : 0;
                v += 0.05 * pulse * std::sin(2 * M_PI * 4200 * t);
            }
            // The stove's hiss and now and then a crackle.
            v += 0.05 * crackle->next(i, 0.3);
            if (noise(i / 400 + 77) > 0.93) v += 0.18 * noise(i) * std::exp(-static_cast<double>(i % 400) / 60);
            samples[k] = shaped(v, t, length);
        }
    };
}

// ---- Noise-cancelling headphones on a desk: the room's hum until the cancelling is switched on,
// then quiet and music.

constexpr double kQuietAt = 2.6;

// How one pair on the stand looks: its band, its cups and their cushions, the ring on each cup
// (none when `ringed` is false) and the clip's caption before the cancelling comes on.
struct DeskHeadphones {
    const char* caption;
    Rgb band;
    Rgb cup;
    Rgb cushion;
    Rgb ring;
    bool ringed;
};

// The 声屿 SY90: black cups with an orange ring. The Zarv Pro 二代: light grey cups on a black band.
constexpr DeskHeadphones kSy90OnDesk{"声屿 SY90 · 开箱", rgb(0x2D3035), rgb(0x34373C), rgb(0x50545A), rgb(0xC88B5A), true};
constexpr DeskHeadphones kProOnDesk{"二代降噪耳机 · 开箱", rgb(0x262A31), rgb(0xD2D2D6), rgb(0xB4B5BA), rgb(0), false};

void drawHeadphonesDesk(cairo_t* cr, double t, const Scene& scene, const DeskHeadphones& pair) {
    // A slow push in towards the headphones.
    const double zoom = 1 + 0.08 * ease(t, 0, scene.seconds);
    cairo_save(cr);
    cairo_translate(cr, 160, 95);
    cairo_scale(cr, zoom, zoom);
    cairo_translate(cr, -160, -95);

    verticalGradient(cr, 0, 0, 320, 128, rgb(0xDCE4EC), rgb(0xC7D2DC));
    // Light from a window falling across the wall.
    source(cr, rgb(0xFFFFFF), 0.28);
    fillPolygon(cr, {{190, 0}, {260, 0}, {200, 128}, {130, 128}});
    verticalGradient(cr, -20, 126, 360, 80, rgb(0xDDBF95), rgb(0xB8915F));
    source(cr, rgb(0xEFD6B2));
    cairo_rectangle(cr, -20, 126, 360, 2);
    cairo_fill(cr);

    // A desk lamp on the left and the corner of a laptop on the right.
    source(cr, rgb(0x2E3136));
    ellipse(cr, 42, 128, 16, 3.5);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 42, 127);
    cairo_line_to(cr, 30, 84);
    cairo_line_to(cr, 58, 60);
    cairo_stroke(cr);
    fillPolygon(cr, {{50, 52}, {74, 58}, {64, 72}});
    glow(cr, 68, 70, 34, rgb(0xFFF0C8), 0.5);
    source(cr, rgb(0x9EA4AB));
    fillPolygon(cr, {{252, 128}, {340, 128}, {340, 134}, {246, 134}});
    source(cr, rgb(0x3A3F46));
    fillPolygon(cr, {{262, 127}, {276, 66}, {340, 66}, {340, 127}});
    source(cr, rgb(0x5A7FA8), 0.7);
    fillPolygon(cr, {{268, 122}, {279, 71}, {340, 71}, {340, 122}});

    // The stand and the headphones hanging on it.
    source(cr, rgb(0x1F2226));
    ellipse(cr, 160, 130, 24, 4);
    cairo_fill(cr);
    cairo_rectangle(cr, 157.5, 52, 5, 78);
    cairo_fill(cr);
    roundedRect(cr, 150, 48, 20, 7, 3.5);
    cairo_fill(cr);
    const double quiet = ease(t, kQuietAt, kQuietAt + 0.6);
    // Rings around the cups pulse once the cancelling is on.
    for (int k = 0; k < 3; ++k) {
        const double phase = std::fmod(t * 0.8 + k / 3.0, 1.0);
        source(cr, rgb(0xE0853F), quiet * 0.5 * (1 - phase));
        cairo_set_line_width(cr, 1.2);
        for (double side : {-1.0, 1.0}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 160 + side * 36, 98, 20 + phase * 26, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    source(cr, pair.band);
    cairo_set_line_width(cr, 7);
    cairo_arc(cr, 160, 92, 37, M_PI * 1.05, M_PI * 1.95);
    cairo_stroke(cr);
    source(cr, rgb(0x8A8F96));
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, 160, 92, 33, M_PI * 1.12, M_PI * 1.88);
    cairo_stroke(cr);
    for (double side : {-1.0, 1.0}) {
        const double cx = 160 + side * 36;
        source(cr, rgb(0x45494F));
        cairo_rectangle(cr, cx - 3, 80, 6, 8);
        cairo_fill(cr);
        source(cr, pair.cup);
        roundedRect(cr, cx - 12, 84, 24, 32, 10);
        cairo_fill(cr);
        source(cr, pair.cushion);
        roundedRect(cr, side < 0 ? cx + 7 : cx - 15, 86, 8, 28, 4);
        cairo_fill(cr);
        if (pair.ringed) {
            source(cr, pair.ring);
            cairo_set_line_width(cr, 1.4);
            ellipse(cr, cx + side * 2, 100, 6, 9);
            cairo_stroke(cr);
        }
        // The cup's light: white while listening, amber with the cancelling on.
        source(cr, mix(rgb(0xFFFFFF), rgb(0xFFA64D), quiet));
        cairo_arc(cr, cx + side * 2, 90, 1.2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_restore(cr);

    // The room's noise as a jagged line that the cancelling smooths away.
    cairo_save(cr);
    source(cr, rgb(0x1E1A17), 0.45);
    roundedRect(cr, 214, 8, 96, 26, 6);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.3);
    source(cr, mix(rgb(0xFF8A65), rgb(0x8EE3B0), quiet));
    for (int x = 0; x <= 84; ++x) {
        const double u = 220 + x;
        const double rough = std::sin(x * 0.9 + t * 20) * 4 + std::sin(x * 2.3 - t * 31) * 2.5;
        const double y = 21 + rough * (1 - 0.9 * quiet);
        if (x == 0) cairo_move_to(cr, u, y);
        else cairo_line_to(cr, u, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    topCentreCaption(cr, pair.caption, 8, 10, 1 - ease(t, kQuietAt - 0.3, kQuietAt));
    topCentreCaption(cr, "主动降噪：开", 8, 10, quiet);
}

void drawSy90OnDesk(cairo_t* cr, double t, const Scene& scene) { drawHeadphonesDesk(cr, t, scene, kSy90OnDesk); }
void drawProOnDesk(cairo_t* cr, double t, const Scene& scene) { drawHeadphonesDesk(cr, t, scene, kProOnDesk); }

Sound headphonesDeskSound(const Scene& scene) {
    auto room = std::make_shared<Rumble>();
    const double length = scene.seconds;
    return [room, length](int64_t first, float* samples, int count) {
        for (int k = 0; k < count; ++k) {
            const int64_t i = first + k;
            const double t = seconds(i);
            const double quiet = ease(t, kQuietAt, kQuietAt + 0.6);
            // The room's hum and the street, gone once the cancelling is on.
            double v = (1 - quiet) * (0.3 * room->next(i, 0.02) + 0.04 * std::sin(2 * M_PI * 100 * t));
            // Then only the music: a slow arpeggio over a held chord.
            v += quiet * pad(t, {220.0, 261.63, 329.63}, 0.14);
            const double notes[4] = {440.0, 523.25, 659.25, 523.25};
            for (int n = 0; n < 8; ++n) v += pluck(t, kQuietAt + 0.4 + n * 0.4, notes[n % 4], 0.16);
            samples[k] = shaped(v, t, length);
        }
    };
}

// ---- Noise cancelling on the commute, on a card: the carriage's noise, then the cancelling switched
// on and the level at the ear falling, then the battery that lasts two weeks of rides. The figures
// show whole from the first frame; the pictures beside them move.

constexpr double kCommuteQuietAt = 1.6;

void drawHeadphonesCommute(cairo_t* cr, double t, const Scene&) {
    source(cr, rgb(0xEEF2F6));
    cairo_paint(cr);
    figureHeader(cr, "通勤降噪实测", rgb(0x34404E), rgb(0x27313C), rgb(0xF4F7FA));
    // The rails along the card's foot.
    source(cr, rgb(0x9AA6B2));
    cairo_rectangle(cr, 0, 228, 240, 2.5);
    cairo_fill(cr);
    for (int k = 0; k < 12; ++k) {
        const double x = std::fmod(k * 22 - t * 40, 264.0);
        source(cr, rgb(0xB9C2CC));
        cairo_rectangle(cr, x < -12 ? x + 264 : x, 231, 12, 4);
        cairo_fill(cr);
    }

    const double quiet = ease(t, kCommuteQuietAt, kCommuteQuietAt + 1.0);
    const FigureRowSpec rows[3] = {{0.0, "地铁车厢"}, {kCommuteQuietAt, "开启降噪后"}, {3.2, "一次充电"}};
    constexpr double px = kFigurePictureX;
    figureRows(cr, t, rows, rgb(0xC4CDD6), rgb(0x5E6B78), [&](int r, double y) {
        if (r == 0) {
            // A carriage seen from the side, its windows lit, and the noise as a rough line.
            source(cr, rgb(0x4F6D8A));
            roundedRect(cr, px, y + 14, 34, 20, 5);
            cairo_fill(cr);
            source(cr, rgb(0xDCE8F2));
            for (int k = 0; k < 3; ++k) {
                cairo_rectangle(cr, px + 4 + k * 10, y + 18, 7, 7);
                cairo_fill(cr);
            }
            source(cr, rgb(0x2B3036));
            for (double wx : {px + 8, px + 26}) {
                cairo_arc(cr, wx, y + 35, 2.6, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            text(cr, "78 dB", kFigureTextX, y + 19, 17, rgb(0x25303B), 1, true);
            cairo_set_line_width(cr, 1.3);
            source(cr, rgb(0xE0703F));
            for (int x = 0; x <= 68; ++x) {
                const double u = 150 + x;
                const double wave = std::sin(x * 0.9 + t * 20) * 4 + std::sin(x * 2.3 - t * 31) * 2.5;
                const double v = y + 26 + wave * ease(t, 0.1, 0.6);
                if (x == 0) cairo_move_to(cr, u, v);
                else cairo_line_to(cr, u, v);
            }
            cairo_stroke(cr);
        } else if (r == 1) {
            // The headphones (the 声屿 SY90), and the level at the ear falling as the cancelling takes hold.
            const double cx = px + 17;
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            source(cr, rgb(0x2D3035));
            cairo_set_line_width(cr, 3.5);
            cairo_new_path(cr);
            cairo_arc(cr, cx, y + 28, 14, M_PI * 1.05, M_PI * 1.95);
            cairo_stroke(cr);
            for (double side : {-1.0, 1.0}) {
                roundedRect(cr, cx + side * 14 - 5, y + 23, 10, 15, 4);
                cairo_fill(cr);
            }
            // The 声屿 SY90's orange ring on each cup.
            source(cr, rgb(0xC88B5A));
            cairo_set_line_width(cr, 1.2);
            for (double side : {-1.0, 1.0}) {
                ellipse(cr, cx + side * 14, y + 30.5, 2.6, 4.6);
                cairo_stroke(cr);
            }
            source(cr, mix(rgb(0xFFFFFF), rgb(0xFFA64D), quiet));
            cairo_arc(cr, cx, y + 12, 1.6, 0, 2 * M_PI);
            cairo_fill(cr);
            text(cr, "32 dB", kFigureTextX, y + 19, 17, rgb(0x25303B), 1, true);
            // The level as a bar, shrinking from the carriage's to the ear's.
            source(cr, rgb(0xE6EBF0));
            roundedRect(cr, 150, y + 22, 68, 8, 4);
            cairo_fill(cr);
            source(cr, mix(rgb(0xE0703F), rgb(0x3FA57A), quiet));
            roundedRect(cr, 150, y + 22, 68 * (1 - 0.59 * quiet), 8, 4);
            cairo_fill(cr);
        } else {
            // A battery filling up, and how long it lasts.
            const double charge = ease(t, 3.3, 4.3);
            source(cr, rgb(0x3A4452));
            cairo_set_line_width(cr, 2);
            roundedRect(cr, px + 2, y + 16, 28, 16, 3);
            cairo_stroke(cr);
            cairo_rectangle(cr, px + 30, y + 21, 3, 6);
            cairo_fill(cr);
            source(cr, rgb(0x3FA57A));
            cairo_rectangle(cr, px + 5, y + 19, 22 * std::max(charge, 0.1), 10);
            cairo_fill(cr);
            text(cr, "32 小时", kFigureTextX, y + 19, 17, rgb(0x25303B), 1, true);
            text(cr, "够通勤两周", 150, y + 19, 10, rgb(0x7A8794));
        }
    });
}

Sound headphonesCommuteSound(const Scene& scene) {
    auto carriage = std::make_shared<Rumble>();
    const double length = scene.seconds;
    return [carriage, length](int64_t first, float* samples, int count) {
        for (int k = 0; k < count; ++k) {
            const int64_t i = first + k;
            const double t = seconds(i);
            const double quiet = ease(t, kCommuteQuietAt, kCommuteQuietAt + 1.0);
            // The carriage's roar and the rails' beat, mostly gone once the cancelling is on.
            const double beat = std::exp(-std::fmod(t, 0.55) * 18);
            double v = (1 - 0.85 * quiet) * (0.32 * carriage->next(i, 0.015) + 0.12 * beat * noise(i + 7));
            v += quiet * pad(t, {196.0, 246.94, 293.66}, 0.12);
            v += pluck(t, 0.05, 880, 0.2) + pluck(t, kCommuteQuietAt, 987.77, 0.2) + pluck(t, 3.2, 1108.73, 0.2);
            samples[k] = shaped(v, t, length);
        }
    };
}

// ---- The album's clips: a latte on the café table, and a window sill through an afternoon.

void drawLatteTable(cairo_t* cr, double t, const Scene& scene) {
    verticalGradient(cr, 0, 0, 320, 240, rgb(0xA77A52), rgb(0x7C5536));
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < 9; ++k) {
        source(cr, rgb(0x5E3D24), 0.25);
        cairo_move_to(cr, 0, 12 + k * 27);
        cairo_curve_to(cr, 110, 6 + k * 27, 210, 20 + k * 27, 320, 10 + k * 27);
        cairo_stroke(cr);
    }
    // A band of sunlight drifts over the table.
    const double sun = -60 + 160 * t / scene.seconds;
    source(cr, rgb(0xFFF1D6), 0.16);
    fillPolygon(cr, {{sun, 0}, {sun + 120, 0}, {sun + 240, 240}, {sun + 120, 240}});

    // The saucer, the cup and the latte's heart, turning slowly as the cup is nudged.
    source(cr, rgb(0x000000), 0.18);
    ellipse(cr, 166, 136, 92, 70);
    cairo_fill(cr);
    source(cr, rgb(0xF4F1EC));
    ellipse(cr, 160, 128, 92, 70);
    cairo_fill(cr);
    source(cr, rgb(0xE2DDD5));
    ellipse(cr, 160, 128, 64, 48);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 212, 108);
    cairo_curve_to(cr, 246, 98, 252, 140, 210, 138);
    source(cr, rgb(0xD6D0C6));
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    source(cr, rgb(0xFFFFFF));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    source(cr, rgb(0xFFFFFF));
    ellipse(cr, 160, 122, 58, 46);
    cairo_fill(cr);
    source(cr, rgb(0xB07A4C));
    ellipse(cr, 160, 122, 48, 37);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 160, 122);
    cairo_scale(cr, 1, 37.0 / 48);
    cairo_rotate(cr, 0.25 * std::sin(t * 2 * M_PI / scene.seconds));
    source(cr, rgb(0xF6E9D7));
    cairo_move_to(cr, 0, 26);
    cairo_curve_to(cr, -40, 0, -24, -30, 0, -12);
    cairo_curve_to(cr, 24, -30, 40, 0, 0, 26);
    cairo_fill(cr);
    source(cr, rgb(0xB07A4C));
    cairo_move_to(cr, 0, 14);
    cairo_curve_to(cr, -20, 0, -12, -14, 0, -4);
    cairo_curve_to(cr, 12, -14, 20, 0, 0, 14);
    cairo_fill(cr);
    cairo_restore(cr);
    // The spoon on the saucer.
    source(cr, rgb(0xC9CCD1));
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 96, 170);
    cairo_line_to(cr, 128, 158);
    cairo_stroke(cr);
    ellipse(cr, 90, 172, 8, 5);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) steam(cr, 146 + k * 14, 104, 60, t, k * 2.0, 0.55);
}

Sound latteTableSound(const Scene& scene) {
    auto cafe = std::make_shared<Rumble>();
    const double length = scene.seconds;
    return [cafe, length](int64_t first, float* samples, int count) {
        for (int k = 0; k < count; ++k) {
            const int64_t i = first + k;
            const double t = seconds(i);
            // The café's murmur, a soft chord and the spoon against the cup now and then.
            double v = 0.16 * cafe->next(i, 0.03) + pad(t, {174.61, 220.0, 261.63, 329.63}, 0.1);
            for (double at : {2.0, 6.5, 9.8}) v += pluck(t, at, 2637, 0.12) + pluck(t, at + 0.12, 3136, 0.08);
            samples[k] = shaped(v, t, length);
        }
    };
}

void drawWindowSill(cairo_t* cr, double t, const Scene& scene) {
    const double evening = clamp01(t / scene.seconds);
    source(cr, rgb(0xEDE4D6));
    cairo_paint(cr);
    // The sky through the window, from the afternoon's blue to the evening's glow.
    cairo_save(cr);
    cairo_rectangle(cr, 40, 30, 170, 150);
    cairo_clip(cr);
    const Rgb top = mix(rgb(0x6FA8DC), rgb(0x4A4F86), evening), low = mix(rgb(0xBFE0F5), rgb(0xF5A66B), evening);
    verticalGradient(cr, 40, 30, 170, 150, top, low);
    for (int k = 0; k < 4; ++k) {
        const double cx = std::fmod(k * 70 + t * (2.2 + k * 0.4), 260) + 10, cy = 52 + k * 24;
        source(cr, mix(rgb(0xFFFFFF), rgb(0xF8C8A8), evening), 0.85);
        ellipse(cr, cx, cy, 22, 7);
        cairo_fill(cr);
        ellipse(cr, cx + 12, cy - 5, 13, 7);
        cairo_fill(cr);
    }
    source(cr, mix(rgb(0x8FA3B5), rgb(0x5A4E6A), evening));
    for (int k = 0; k < 6; ++k) {
        const double bx = 40 + k * 30, bh = 30 + std::fmod(k * 23.0, 40);
        cairo_rectangle(cr, bx, 180 - bh, 26, bh);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    // The window's frame and its cross bars, the sill.
    source(cr, rgb(0xFFFFFF));
    cairo_set_line_width(cr, 6);
    cairo_rectangle(cr, 40, 30, 170, 150);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 125, 30);
    cairo_line_to(cr, 125, 180);
    cairo_move_to(cr, 40, 105);
    cairo_line_to(cr, 210, 105);
    cairo_stroke(cr);
    verticalGradient(cr, 24, 180, 202, 12, rgb(0xF8F6F2), rgb(0xD9D3CA));
    verticalGradient(cr, 0, 192, 320, 48, rgb(0xC9B59A), rgb(0xB29C7F));

    // A plant on the sill, its leaves swaying a little.
    source(cr, rgb(0xC56B43));
    fillPolygon(cr, {{64, 160}, {96, 160}, {92, 182}, {68, 182}});
    for (int k = 0; k < 6; ++k) {
        const double a = -M_PI / 2 + (k - 2.5) * 0.42 + 0.05 * std::sin(t * 0.9 + k);
        const double len = 30 + (k % 3) * 6;
        cairo_save(cr);
        cairo_translate(cr, 80, 160);
        cairo_rotate(cr, a);
        source(cr, rgb(k % 2 ? 0x3F7D4E : 0x4E9460));
        ellipse(cr, len / 2, 0, len / 2, 5);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // The wall clock: its second hand ticks, its minute hand creeps.
    const double cx = 268, cy = 80;
    source(cr, rgb(0x000000), 0.12);
    cairo_arc(cr, cx + 2, cy + 3, 32, 0, 2 * M_PI);
    cairo_fill(cr);
    source(cr, rgb(0x3A3A3E));
    cairo_arc(cr, cx, cy, 32, 0, 2 * M_PI);
    cairo_fill(cr);
    source(cr, rgb(0xFBFAF7));
    cairo_arc(cr, cx, cy, 28, 0, 2 * M_PI);
    cairo_fill(cr);
    source(cr, rgb(0x3A3A3E));
    cairo_set_line_width(cr, 1.5);
    for (int k = 0; k < 12; ++k) {
        const double a = k * M_PI / 6;
        cairo_move_to(cr, cx + std::sin(a) * 23, cy - std::cos(a) * 23);
        cairo_line_to(cr, cx + std::sin(a) * 26, cy - std::cos(a) * 26);
    }
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double minutes = 10 + t / 60;  // a quarter past four, going on
    const double hour = (4 + minutes / 60) * M_PI / 6, minute = minutes * M_PI / 30, second = std::floor(t) * M_PI / 30;
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::sin(hour) * 14, cy - std::cos(hour) * 14);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::sin(minute) * 21, cy - std::cos(minute) * 21);
    cairo_stroke(cr);
    source(cr, rgb(0xD9482B));
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, cx - std::sin(second) * 6, cy + std::cos(second) * 6);
    cairo_line_to(cr, cx + std::sin(second) * 24, cy - std::cos(second) * 24);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 2, 0, 2 * M_PI);
    cairo_fill(cr);
}

Sound windowSillSound(const Scene& scene) {
    auto air = std::make_shared<Rumble>();
    const double length = scene.seconds;
    return [air, length](int64_t first, float* samples, int count) {
        for (int k = 0; k < count; ++k) {
            const int64_t i = first + k;
            const double t = seconds(i);
            // The clock's tick every second over a quiet room and a soft chord.
            double v = 0.06 * air->next(i, 0.01) + pad(t, {196.0, 246.94, 293.66}, 0.07);
            const double sinceTick = t - std::floor(t);
            if (sinceTick < 0.02) v += 0.3 * std::exp(-sinceTick * 300) * noise(i);
            samples[k] = shaped(v, t, length);
        }
    };
}

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = {
        {{"pour-over", 640, 360, kPourOverSeconds, 10, 3.4}, 320, 180, drawXiliuPourOver, pourOverSound},
        {{"pour-over-shanlan", 640, 360, kPourOverSeconds, 10, 3.4}, 320, 180, drawShanlanPourOver, pourOverSound},
        {{"coffee-basics", 360, 360, 5, 10, 4.9}, 240, 240, drawCoffeeBasics, coffeeBasicsSound},
        {{"camp-dusk", 640, 360, 4, 10, 1.6}, 320, 180, drawCampDusk, campDuskSound},
        {{"headphones-desk", 640, 360, 6, 10, 4.2}, 320, 180, drawSy90OnDesk, headphonesDeskSound},
        {{"pro-headphones-desk", 640, 360, 6, 10, 4.2}, 320, 180, drawProOnDesk, headphonesDeskSound},
        {{"headphones-commute", 720, 720, 5, 10, 4.6}, 240, 240, drawHeadphonesCommute, headphonesCommuteSound},
        {{"latte-table", 640, 480, 12, 10, 0}, 320, 240, drawLatteTable, latteTableSound},
        {{"window-sill", 640, 480, 130, 10, 0}, 320, 240, drawWindowSill, windowSillSound},
    };
    return all;
}

const Entry* entryFor(const Scene& scene) {
    for (const auto& entry : entries())
        if (entry.scene.name == scene.name) return &entry;
    return nullptr;
}

// The frame at t on a cairo surface of the clip's size; the caller destroys it.
cairo_surface_t* drawFrame(const Entry& entry, double t) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, entry.scene.width, entry.scene.height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, entry.scene.width / entry.designWidth, entry.scene.height / entry.designHeight);
    entry.draw(cr, t, entry.scene);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = [] {
        std::vector<Scene> list;
        for (const auto& entry : entries()) list.push_back(entry.scene);
        return list;
    }();
    return all;
}

const Scene* scene(std::string_view name) {
    for (const auto& s : scenes())
        if (s.name == name) return &s;
    return nullptr;
}

bool writeClip(const Scene& scene, const std::filesystem::path& file, bool indexFirst, int64_t bitRate,
               media::ClipWriter::VideoCodec codec) {
    const Entry* entry = entryFor(scene);
    if (!entry) return false;
    media::ClipWriter::Options options;
    options.width = scene.width;
    options.height = scene.height;
    options.seconds = scene.seconds;
    options.framesPerSecond = scene.framesPerSecond;
    options.indexFirst = indexFirst;
    options.bitRate = bitRate;
    options.codec = codec;
    options.source = [entry](int, double t, media::Bitmap& picture) {
        cairo_surface_t* surface = drawFrame(*entry, t);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < picture.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            uint8_t* out = &picture.rgba[static_cast<size_t>(y) * picture.width * 4];
            for (int x = 0; x < picture.width; ++x, out += 4) {
                out[0] = static_cast<uint8_t>(row[x] >> 16);
                out[1] = static_cast<uint8_t>(row[x] >> 8);
                out[2] = static_cast<uint8_t>(row[x]);
                out[3] = 255;
            }
        }
        cairo_surface_destroy(surface);
    };
    options.sound = entry->sound(scene);
    return media::ClipWriter::write(file, options);
}

bool writeCover(const Scene& scene, const std::filesystem::path& file) {
    const Entry* entry = entryFor(scene);
    if (!entry) return false;
    cairo_surface_t* surface = drawFrame(*entry, scene.coverAt);
    const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace demoscene
